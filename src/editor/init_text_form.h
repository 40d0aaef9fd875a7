#pragma once
// The welcome-text dialog: the text printed when the adventure starts, and the initial
// actions run after it. The text is taken over with OK only; initial actions change at once,
// whatever button closes the dialog afterwards.

#include "editor/edit_dialog.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace kelvane::editor {

class TInitTextForm : public EditDialog {
    Q_OBJECT

public:
    explicit TInitTextForm(TForm1& form);

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* AddInitActionBtn = nullptr;
    QPushButton* RemInitActionBtn = nullptr;
    QListWidget* ActionList = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void OKBtnClick();
    void CancelBtnClick();
    void AddInitActionBtnClick();
    void RemInitActionBtnClick();
    void ActionListDblClick();
    // Rebuilds ActionList from the document's initial actions, keeping the selected row.
    void VRefresh();

protected:
    void FormShow() override;
};

} // namespace kelvane::editor
