#pragma once
// The condition dialog: the conditions of one condition set (each a variable and the value it
// must have), for a new set or the selected one.

#include "editor/edit_dialog.h"
#include "textadventure/format/text_adventure.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace kelvane::editor {

class TConEditForm : public EditDialog {
    Q_OBJECT

public:
    explicit TConEditForm(TForm1& form);

    std::vector<TTAValue> Cons; // the conditions being edited
    // True: the set selected in the main window is edited; false: a new set is added to the
    // selected parameter entry.
    bool EditMode = false;

    QLabel* Label1 = nullptr;
    QListWidget* ConList = nullptr;
    QComboBox* VCBox = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* VEdit = nullptr;
    QPushButton* AddBtn = nullptr;
    QPushButton* RemBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    // Why the typed value cannot be stored; hidden while it can, and Add and OK are enabled then.
    QLabel* ProblemLabel = nullptr;

    // Needs a chosen variable; a set tests each variable at most once, so a second condition
    // on the same variable replaces the value of the first.
    void AddBtnClick();
    void RemBtnClick();
    // A condition chosen but not yet added is added first, so nothing typed is lost.
    void OKBtnClick();
    void CancelBtnClick();
    // Rebuilds ConList from Cons.
    void VRefresh();

protected:
    void FormShow() override;

private:
    void CheckInput();
    // Why the typed condition cannot be taken; empty when it can.
    std::string InputProblem() const;
};

} // namespace kelvane::editor
