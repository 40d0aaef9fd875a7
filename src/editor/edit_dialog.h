#pragma once
// What the six edit dialogs share: each is made once with the main window and reused; the
// window that opens one takes no input until it closes and comes back to the front then.
// Enter confirms (Ctrl+Enter inside a multi-line text) and Escape cancels, in every dialog.

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace kelvane::editor {

class TForm1;

class EditDialog : public QDialog {
    Q_OBJECT

public:
    // form owns the dialog (as its Qt parent) and holds the document the dialog edits.
    EditDialog(TForm1& form, const QString& caption);

    // Prepares the controls for the mode flags the opener has set, then shows the dialog in
    // front of opener. Returns at once; OK and Cancel act later.
    void OpenFrom(QWidget* opener);

protected:
    // Runs each time the dialog opens, after the mode flags were set.
    virtual void FormShow() {}

    enum class ButtonRole { Other, Confirm };
    // A push button; the Confirm button is the one Enter presses unless another button has
    // the focus.
    QPushButton* MakeButton(const QString& caption, ButtonRole role = ButtonRole::Other);

    bool eventFilter(QObject* watched, QEvent* event) override;

    TForm1& form_;

private:
    void FormClose();

    QPointer<QWidget> opener_;
    QPushButton* confirmButton_ = nullptr;
};

} // namespace kelvane::editor
