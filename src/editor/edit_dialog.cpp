#include "editor/edit_dialog.h"

#include "editor/main_form.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace kelvane::editor {

EditDialog::EditDialog(TForm1& form, const QString& caption) : QDialog(&form), form_(form)
{
    setWindowTitle(caption);
    // Nested openings (main window, welcome-text dialog, action dialog) block every window
    // behind the newest one, as the opener chain requires.
    setWindowModality(Qt::ApplicationModal);
    connect(this, &QDialog::finished, this, &EditDialog::FormClose);
}

void EditDialog::OpenFrom(QWidget* opener)
{
    opener_ = opener;
    FormShow();
    show();
    raise();
    activateWindow();
}

QPushButton* EditDialog::MakeButton(const QString& caption, ButtonRole role)
{
    auto* button = new QPushButton(caption, this);
    if (role == ButtonRole::Confirm) {
        button->setDefault(true);
        // A multi-line text keeps Enter for its line breaks; Ctrl+Enter confirms from there.
        for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
            auto* shortcut = new QShortcut(keys, this);
            connect(shortcut, &QShortcut::activated, button, [button] {
                if (button->isEnabled())
                    button->click();
            });
        }
    }
    return button;
}

void EditDialog::FormClose()
{
    if (!opener_)
        return;
    opener_->raise();
    opener_->activateWindow();
}

} // namespace kelvane::editor
