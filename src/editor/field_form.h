#pragma once
// A form of named fields, each a line of text that reads one value out of the level and
// writes it back. The labels are the keys of the files, the placeholders their defaults, so
// an author who knows the files knows the form. A field commits when it loses the focus or
// Return is pressed; a value its setter refuses is explained beside the form and taken back.

#include "editor/level_document.h"

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace kelvane::editor {

struct FormField {
    QString label;
    QString placeholder; // the default the game uses when the key is missing or empty
    std::function<std::string(const LevelContent&)> get;
    // Writes text into the content; returns why it cannot when it cannot (empty: done).
    std::function<std::string(LevelContent&, const std::string& text)> set;
    // For a field that names something: what exists, as {value, what it is}; the field is
    // then a drop-down of those that still takes any typed text.
    std::function<std::vector<std::pair<std::string, std::string>>(const LevelContent&)> choices;
};

class FieldForm : public QWidget {
    Q_OBJECT

public:
    // commit records one field's change: it gets the field's label and the edit to make.
    using Commit = std::function<void(const QString& what, const std::function<void(LevelContent&)>& edit)>;

    FieldForm(std::vector<FormField> fields, Commit commit, QWidget* parent = nullptr);

    // Shows the values of content; fields being typed in keep what is typed.
    void Show(const LevelContent& content);
    // The line edit of the field labelled label, or nullptr.
    QLineEdit* Field(const QString& label) const;
    // The drop-down of a field with choices, or nullptr.
    QComboBox* Choices(const QString& label) const;
    // A read-only form shows the values and takes no typing.
    void SetReadOnly(bool readOnly);
    QLabel* Problem = nullptr;

private:
    void CommitField(size_t index);

    std::vector<FormField> fields_;
    std::vector<QLineEdit*> edits_;
    std::vector<QComboBox*> boxes_; // per field; null for a plain text field
    Commit commit_;
    const LevelContent* shown_ = nullptr;
};

// The value of a whole-number or real field; the reason when text is none.
std::string ParseIntField(const std::string& text, int32_t& value);
std::string ParseRealField(const std::string& text, double& value);

} // namespace kelvane::editor
