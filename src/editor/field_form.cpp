/*
 * Builds a form with one labelled line edit per field, or an editable combo box for fields that
 * offer choices, and fills each edit from a LevelContent through the field's get. When editing
 * finishes or a choice is taken, CommitField tries the field's set on a copy of the shown content.
 * A refusal shows the reason and restores the shown value; an acceptance passes the label and a
 * change function to commit_. Show must run before any edit can commit, and only the address of
 * its content is kept, so that content must stay alive until the next Show.
 */
#include "editor/field_form.h"

#include "common/numbers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kelvane::editor {

FieldForm::FieldForm(std::vector<FormField> fields, FieldForm::Commit commit, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)), commit_(std::move(commit))
{
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    outer->addLayout(form);
    for (size_t i = 0; i < fields_.size(); ++i) {
        QLineEdit* edit = nullptr;
        QComboBox* box = nullptr;
        if (fields_[i].choices) {
            box = new QComboBox(this);
            box->setEditable(true);
            // Typed text is taken as it is, not added to the list of what exists.
            box->setInsertPolicy(QComboBox::NoInsert);
            box->setObjectName(fields_[i].label);
            edit = box->lineEdit();
            form->addRow(fields_[i].label, box);
            // A choice writes its value, not the description shown beside it.
            connect(box, &QComboBox::activated, this, [this, i, box](int index) {
                // itemData holds the bare value given as the second addItem argument below; the
                // shown text may also carry a description.
                edits_[i]->setText(box->itemData(index).toString());
                CommitField(i);
            });
        } else {
            edit = new QLineEdit(this);
            form->addRow(fields_[i].label, edit);
        }
        edit->setObjectName(fields_[i].label);
        edit->setPlaceholderText(fields_[i].placeholder);
        edits_.push_back(edit);
        boxes_.push_back(box);
        connect(edit, &QLineEdit::editingFinished, this, [this, i] { CommitField(i); });
    }
    Problem = new QLabel(this);
    Problem->setWordWrap(true);
    Problem->setStyleSheet(QStringLiteral("color: #b00000"));
    outer->addWidget(Problem);
    outer->addStretch();
}

void FieldForm::Show(const LevelContent& content)
{
    shown_ = &content;
    for (size_t i = 0; i < fields_.size(); ++i) {
        // The choices are rebuilt only while the popup is closed, so an open list is not replaced
        // under the user. Signals are blocked so the rebuild fires no activated, and the typed
        // text and its modified flag are saved because clear would replace them.
        if (QComboBox* box = boxes_[i]; box && !box->view()->isVisible()) {
            const QString typed = edits_[i]->text();
            const bool modified = edits_[i]->isModified();
            const QSignalBlocker blocker(box);
            box->clear();
            for (const auto& [value, description] : fields_[i].choices(content)) {
                const QString shown = QString::fromStdString(value);
                box->addItem(description.empty()
                                 ? shown
                                 : shown + QStringLiteral("  ") + QString::fromStdString(description),
                             shown);
            }
            // No item is current, so the edit keeps the text restored on the next line rather than
            // the first choice.
            box->setCurrentIndex(-1);
            edits_[i]->setText(typed);
            edits_[i]->setModified(modified);
        }
        const QString text = QString::fromStdString(fields_[i].get(content));
        // An edit that has focus and was typed into keeps the user's text; every other edit
        // follows the content.
        if (edits_[i]->text() != text && !(edits_[i]->hasFocus() && edits_[i]->isModified()))
            edits_[i]->setText(text);
        edits_[i]->setModified(false);
    }
}

QLineEdit* FieldForm::Field(const QString& label) const
{
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].label == label)
            return edits_[i];
    }
    return nullptr;
}

QComboBox* FieldForm::Choices(const QString& label) const
{
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].label == label)
            return boxes_[i];
    }
    return nullptr;
}

void FieldForm::SetReadOnly(bool readOnly)
{
    for (QLineEdit* edit : edits_)
        edit->setReadOnly(readOnly);
    for (QComboBox* box : boxes_) {
        if (box)
            box->setEnabled(!readOnly);
    }
}

void FieldForm::CommitField(size_t index)
{
    if (!shown_)
        return;
    const std::string text = edits_[index]->text().toStdString();
    // An unchanged value commits nothing, so leaving a field without a change records no change.
    if (text == fields_[index].get(*shown_))
        return;
    // Tried on a copy first, so a refused value changes nothing and records nothing.
    LevelContent trial = *shown_;
    const std::string problem = fields_[index].set(trial, text);
    if (!problem.empty()) {
        Problem->setText(fields_[index].label + QStringLiteral(": ") + QString::fromStdString(problem));
        // The refused text is replaced by the value still in the content, so the edit never shows
        // something that was not stored.
        edits_[index]->setText(QString::fromStdString(fields_[index].get(*shown_)));
        return;
    }
    Problem->clear();
    const auto set = fields_[index].set;
    // The set function and text are captured by value, so the change does not depend on this form
    // or on shown_ when commit_ runs it.
    commit_(fields_[index].label, [set, text](LevelContent& content) { set(content, text); });
}

std::string ParseIntField(const std::string& text, int32_t& value)
{
    const std::optional<int32_t> number = ParseInt32(text);
    if (!number)
        return "\"" + text + "\" is not a whole number";
    value = *number;
    return {};
}

std::string ParseRealField(const std::string& text, double& value)
{
    const std::optional<double> number = ParseDecimal(text);
    if (!number)
        return "\"" + text + "\" is not a number";
    value = *number;
    return {};
}

} // namespace kelvane::editor
