#pragma once
// Every question the editor asks its user goes through UserPrompts: input boxes, message
// boxes and file dialogs. The program answers them with Qt's standard dialogs; tests install
// their own answers, so every path behind a question can be driven without a person.

#include "editor/text_input_dialog.h"

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace kelvane::editor {

enum class UnsavedChangesAnswer { Save, Discard, Cancel };

class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    // A one-line input box starting with defaultText: the confirmed text, or nullopt when
    // cancelled. check says why a text cannot be taken; the box shows that beside the field
    // and keeps OK disabled meanwhile.
    virtual std::optional<std::string> InputBox(QWidget* parent, const std::string& caption,
                                                const std::string& prompt, const std::string& defaultText,
                                                const TextProblemCheck& check) = 0;
    virtual void ShowMessage(QWidget* parent, const std::string& text) = 0;
    virtual void ShowError(QWidget* parent, const std::string& text) = 0;
    // True for Yes.
    virtual bool AskYesNo(QWidget* parent, const std::string& caption, const std::string& text) = 0;
    virtual UnsavedChangesAnswer AskUnsavedChanges(QWidget* parent, const std::string& text) = 0;
    // An existing ".kta" file, or nullopt when cancelled.
    virtual std::optional<std::string> ChooseFileToOpen(QWidget* parent) = 0;
    // The name to save under (the dialog already asked before overwriting), or nullopt.
    virtual std::optional<std::string> ChooseFileToSave(QWidget* parent, const std::string& proposedName) = 0;
    // A folder (a level folder to open, a game folder, a folder to save a level into), or
    // nullopt when cancelled.
    virtual std::optional<std::string> ChooseFolder(QWidget* parent, const std::string& caption) = 0;
};

// The standard Qt dialogs.
std::unique_ptr<UserPrompts> MakeQtUserPrompts();

} // namespace kelvane::editor
