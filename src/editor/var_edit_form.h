#pragma once
// The variable dialog: a name and its initial value. OK sets every variable of that name
// (ignoring case) or adds a new one.

#include "editor/edit_dialog.h"

class QLabel;
class QLineEdit;

namespace kelvane::editor {

class TVarEditForm : public EditDialog {
    Q_OBJECT

public:
    explicit TVarEditForm(TForm1& form);

    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* NEdit = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* VEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    // Why the name or value cannot be stored; hidden while both can, and OK is enabled then.
    QLabel* ProblemLabel = nullptr;

    void OKBtnClick();
    // Closes and keeps what the edits hold, so the next "Add" starts with it.
    void CancelBtnClick();

protected:
    void FormShow() override;

private:
    void CheckInput();
};

} // namespace kelvane::editor
