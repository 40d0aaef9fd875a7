#include "editor/edit_dialog.h"

#include "editor/main_form.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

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
    // A multi-line text keeps Enter for its line breaks; Ctrl+Enter confirms from there.
    for (QPlainTextEdit* text : findChildren<QPlainTextEdit*>())
        text->installEventFilter(this);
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
        confirmButton_ = button;
    }
    return button;
}

bool EditDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QPlainTextEdit*>(watched) != nullptr) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ControlModifier) && confirmButton_ != nullptr) {
            if (confirmButton_->isEnabled())
                confirmButton_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void EditDialog::FormClose()
{
    if (!opener_)
        return;
    opener_->raise();
    opener_->activateWindow();
}

} // namespace kelvane::editor
