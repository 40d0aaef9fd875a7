#include "editor/user_prompts.h"

#include "editor/qt_text.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace kelvane::editor {

namespace {

const QString kApplicationName = QStringLiteral("Quillery");
const QString kFileFilter = QStringLiteral("Kelvane Text Adventure (*.kta)");

class QtUserPrompts final : public UserPrompts {
public:
    std::string InputBox(QWidget* parent, const std::string& caption, const std::string& prompt,
                         const std::string& defaultText) override
    {
        bool confirmed = false;
        const QString answer = QInputDialog::getText(parent, ToQt(caption), ToQt(prompt), QLineEdit::Normal,
                                                     ToQt(defaultText), &confirmed);
        return confirmed ? FromQt(answer) : defaultText;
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
        return QMessageBox::warning(parent, ToQt(caption), ToQt(text), QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes;
    }

    UnsavedChangesAnswer AskUnsavedChanges(QWidget* parent, const std::string& text) override
    {
        switch (QMessageBox::warning(parent, QStringLiteral("Warning"), ToQt(text),
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                     QMessageBox::Save)) {
        case QMessageBox::Save:
            return UnsavedChangesAnswer::Save;
        case QMessageBox::Discard:
            return UnsavedChangesAnswer::Discard;
        default:
            return UnsavedChangesAnswer::Cancel;
        }
    }

    std::optional<std::string> ChooseFileToOpen(QWidget* parent) override
    {
        // getOpenFileName accepts only existing files.
        const QString name = QFileDialog::getOpenFileName(parent, QString(), QString(), kFileFilter);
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
};

} // namespace

std::unique_ptr<UserPrompts> MakeQtUserPrompts()
{
    return std::make_unique<QtUserPrompts>();
}

} // namespace kelvane::editor
