#pragma once
// The action dialog: one action of a condition set, of the else actions of a parameter entry,
// or of the initial actions. A drop-down picks the kind; each kind with parameters has its
// own panel. Parameters the chosen kind does not use keep what the action held.

#include "editor/edit_dialog.h"
#include "textadventure/format/text_adventure.h"

#include <string>
#include <string_view>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace kelvane::editor {

class TActionEditForm : public EditDialog {
    Q_OBJECT

public:
    explicit TActionEditForm(TForm1& form);

    // True: the selected action of the chosen list is overwritten; false: Action is appended.
    bool EditMode = false;
    bool ElseList = false; // the else actions of the selected parameter entry
    bool InitList = false; // the initial actions (opened from the welcome-text dialog)
    TTAAction Action;      // the action being edited

    QComboBox* ComboBox1 = nullptr; // item index = ordinal of TTAActionType
    QWidget* VarPanel = nullptr;
    QComboBox* VCBox = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* VEdit = nullptr;
    QWidget* TextOutPanel = nullptr;
    QPlainTextEdit* TextMemo = nullptr;
    QWidget* AchPanel = nullptr;
    QLabel* LAbel2 = nullptr;
    QLineEdit* AchEdit = nullptr;
    QWidget* InputPanel = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ICBox = nullptr;
    QWidget* QPanel = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* QEdit = nullptr; // digits only
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    // Why the action cannot be taken as it stands; hidden while it can, and OK is enabled then.
    QLabel* ProblemLabel = nullptr;

    // Shows the panel of the chosen kind (none for "Clear Screen" and "End Adventure").
    void ComboBox1Click();
    // A question number that is not a whole number becomes "0".
    void QEditExit();
    void OKBtnClick();
    void CancelBtnClick();

    // Text with every occurrence of Ersetzen (case-sensitive) replaced by Mit, scanning on after
    // each inserted Mit. An empty Ersetzen changes nothing.
    static std::string replace(std::string_view Text, std::string_view Ersetzen, std::string_view Mit);

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Kind 0, variable lists refilled, edits and memo emptied, question number "0", panels hidden.
    void Reset();
    void ShowPanelOfKind();
    // The chosen kind, or nullopt-like -1 when the drop-down shows none.
    int ChosenKind() const;
    // A set-variable or input action needs its variable; empty when the action can be taken.
    std::string InputProblem() const;
    void CheckInput();
};

} // namespace kelvane::editor
