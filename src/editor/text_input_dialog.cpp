/*
 * Builds the one-line input dialog and keeps its OK button in step with the check. Each edit
 * reruns the check, whose sentence is shown in red below the field. An empty result enables OK.
 * Acceptance goes through OkEnabled, so the dialog closes as accepted only while the check reports
 * no problem.
 */
#include "editor/text_input_dialog.h"

#include "editor/qt_text.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvane::editor {

TextInputDialog::TextInputDialog(QWidget* parent, const QString& caption, const QString& prompt,
                                 const QString& defaultText, TextProblemCheck check)
    : QDialog(parent), check_(std::move(check))
{
    setWindowTitle(caption);
    auto* label = new QLabel(prompt, this);
    label->setWordWrap(true);
    Edit = new QLineEdit(defaultText, this);
    Edit->setMinimumWidth(360);
    label->setBuddy(Edit);
    Problem = new QLabel(this);
    Problem->setWordWrap(true);
    Problem->setStyleSheet(QStringLiteral("color: #b00020;"));
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Edit);
    layout->addWidget(Problem);
    layout->addWidget(Buttons);

    connect(Buttons, &QDialogButtonBox::accepted, this, [this] {
        // Enter reaches accept even when OK is disabled in some styles; the check decides.
        if (OkEnabled())
            accept();
    });
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Edit, &QLineEdit::textChanged, this, &TextInputDialog::CheckText);
    // Selecting the default text lets the first keystroke replace it.
    Edit->selectAll();
    // Runs the check once on defaultText, so a default that is already unacceptable starts with OK
    // disabled and its problem shown; the textChanged connection only covers later edits.
    CheckText();
}

bool TextInputDialog::OkEnabled() const
{
    return Buttons->button(QDialogButtonBox::Ok)->isEnabled();
}

void TextInputDialog::CheckText()
{
    // An empty check_ yields an empty problem, so every text is accepted and the problem label
    // stays hidden.
    const std::string problem = check_ ? check_(FromQt(Edit->text())) : std::string();
    Problem->setText(ToQt(problem));
    Problem->setVisible(!problem.empty());
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(problem.empty());
}

} // namespace kelvane::editor
