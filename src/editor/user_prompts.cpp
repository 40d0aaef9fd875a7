/*
 * Implements UserPrompts with Qt's modal standard dialogs, hidden in an anonymous namespace and
 * reached only through MakeQtUserPrompts. Each method converts std::string to QString with ToQt
 * and back with FromQt. A cancelled dialog becomes nullopt, No or Cancel. Messages and errors
 * carry the application name as their caption; the other questions use the caption passed in or a
 * fixed one.
 */
#include "editor/user_prompts.h"

#include "editor/qt_text.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace kelvane::editor {

namespace {

const QString kApplicationName = QStringLiteral("Quillery");
const QString kFileFilter = QStringLiteral("Kelvane Text Adventure (*.kta)");

class QtUserPrompts final : public UserPrompts {
public:
    std::optional<std::string> InputBox(QWidget* parent, const std::string& caption,
                                        const std::string& prompt, const std::string& defaultText,
                                        const TextProblemCheck& check) override
    {
        // The dialog lives on the stack and exec blocks until it closes. The check runs inside it
        // as the user types, so Accepted comes back only for a text the check had no problem with
        // at that moment.
        TextInputDialog dialog(parent, ToQt(caption), ToQt(prompt), ToQt(defaultText), check);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return FromQt(dialog.Edit->text());
    }

    void ShowMessage(QWidget* parent, const std::string& text) override
    {
        QMessageBox::information(parent, kApplicationName, ToQt(text));
    }

    void ShowError(QWidget* parent, const std::string& text) override
    {
        QMessageBox::warning(parent, kApplicationName, ToQt(text));
    }

    bool AskYesNo(QWidget* parent, const std::string& caption, const std::string& text) override
    {
        // No is the default button, so pressing Enter without choosing answers No, and only an
        // explicit Yes returns true.
        return QMessageBox::warning(parent, ToQt(caption), ToQt(text), QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes;
    }

    UnsavedChangesAnswer AskUnsavedChanges(QWidget* parent, const std::string& text) override
    {
        // Save is the default button, so Enter chooses Save; the fixed caption ignores the
        // application name used by the message boxes.
        switch (QMessageBox::warning(parent, QStringLiteral("Warning"), ToQt(text),
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                     QMessageBox::Save)) {
        case QMessageBox::Save:
            return UnsavedChangesAnswer::Save;
        case QMessageBox::Discard:
            return UnsavedChangesAnswer::Discard;
        // Any result other than Save or Discard, including the Cancel button or closing the box,
        // is treated as Cancel, so the caller never proceeds by accident.
        default:
            return UnsavedChangesAnswer::Cancel;
        }
    }

    std::optional<std::string> ChooseFileToOpen(QWidget* parent) override
    {
        // getOpenFileName accepts only existing files.
        const QString name = QFileDialog::getOpenFileName(parent, QString(), QString(), kFileFilter);
        // Qt returns an empty name when the dialog is cancelled, and that is the only case mapped
        // to nullopt.
        if (name.isEmpty())
            return std::nullopt;
        return FromQt(name);
    }

    std::optional<std::string> ChooseFileToSave(QWidget* parent, const std::string& proposedName) override
    {
        // getSaveFileName asks before overwriting an existing file.
        const QString name = QFileDialog::getSaveFileName(parent, QString(), ToQt(proposedName), kFileFilter);
        if (name.isEmpty())
            return std::nullopt;
        return FromQt(name);
    }

    std::optional<std::string> ChooseFolder(QWidget* parent, const std::string& caption) override
    {
        const QString name = QFileDialog::getExistingDirectory(parent, ToQt(caption));
        // An empty name again means the user cancelled the folder dialog.
        if (name.isEmpty())
            return std::nullopt;
        return FromQt(name);
    }
};

} // namespace

// Returns a new instance owned by the caller; the class holds no state, so separate instances
// behave alike.
std::unique_ptr<UserPrompts> MakeQtUserPrompts()
{
    return std::make_unique<QtUserPrompts>();
}

} // namespace kelvane::editor
