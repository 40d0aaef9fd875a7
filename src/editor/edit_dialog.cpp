#include "editor/edit_dialog.h"

#include "editor/main_form.h"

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
    FormShow();
    show();
    raise();
    activateWindow();
}

QPushButton* EditDialog::MakeButton(const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setAutoDefault(false);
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
