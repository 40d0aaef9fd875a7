#pragma once
// The one-line input box of the editor (keyword, syntax, parameter alternative). What the
// file format or the document cannot take is said beside the field while it is typed, and OK
// stays disabled until the text is acceptable; Enter confirms and Escape cancels.

#include <QDialog>
#include <functional>
#include <string>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace kelvane::editor {

// Why a text cannot be taken, as a sentence for the author; empty when it can.
using TextProblemCheck = std::function<std::string(const std::string& text)>;

class TextInputDialog : public QDialog {
    Q_OBJECT

public:
    // check may be empty: then every text is accepted.
    TextInputDialog(QWidget* parent, const QString& caption, const QString& prompt,
                    const QString& defaultText, TextProblemCheck check);

    QLineEdit* Edit = nullptr;
    QLabel* Problem = nullptr; // empty while the text is acceptable
    QDialogButtonBox* Buttons = nullptr;

    bool OkEnabled() const;

private:
    void CheckText();

    TextProblemCheck check_;
};

} // namespace kelvane::editor
