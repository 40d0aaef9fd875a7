#include "editor/field_form.h"

#include "common/numbers.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kelvane::editor {

FieldForm::FieldForm(std::vector<FormField> fields, FieldForm::Commit commit, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)), commit_(std::move(commit))
{
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    outer->addLayout(form);
    for (size_t i = 0; i < fields_.size(); ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(fields_[i].label);
        edit->setPlaceholderText(fields_[i].placeholder);
        form->addRow(fields_[i].label, edit);
        edits_.push_back(edit);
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
        const QString text = QString::fromStdString(fields_[i].get(content));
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

void FieldForm::CommitField(size_t index)
{
    if (!shown_)
        return;
    const std::string text = edits_[index]->text().toStdString();
    if (text == fields_[index].get(*shown_))
        return;
    // Tried on a copy first, so a refused value changes nothing and records nothing.
    LevelContent trial = *shown_;
    const std::string problem = fields_[index].set(trial, text);
    if (!problem.empty()) {
        Problem->setText(fields_[index].label + QStringLiteral(": ") + QString::fromStdString(problem));
        edits_[index]->setText(QString::fromStdString(fields_[index].get(*shown_)));
        return;
    }
    Problem->clear();
    const auto set = fields_[index].set;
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
