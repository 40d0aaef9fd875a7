#pragma once
// The error-message dialog: the lines of one common error message, new or selected.

#include "editor/edit_dialog.h"

class QLabel;
class QPlainTextEdit;

namespace kelvane::editor {

class TErrorEditForm : public EditDialog {
    Q_OBJECT

public:
    explicit TErrorEditForm(TForm1& form);

    // True: the message selected in the main window is replaced; false: a message is added.
    bool EditMode = false;

    QLabel* StaticText1 = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* Button1 = nullptr; // OK
    QPushButton* CancelBtn = nullptr;

    // Takes the memo's lines over (an empty memo makes an empty message) and empties the memo.
    void Button1Click();
    // Closes and leaves the memo's text, so the next "Add" starts with it.
    void CancelBtnClick();
};

} // namespace kelvane::editor
