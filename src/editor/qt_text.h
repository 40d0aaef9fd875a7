#pragma once
// Between the document's UTF-8 strings and Qt's widgets: plain conversions and the lines of a
// multi-line text box.

#include "common/key_value.h"

#include <QString>
#include <string>

class QPlainTextEdit;

namespace kelvane::editor {

inline QString ToQt(const std::string& text)
{
    return QString::fromStdString(text);
}

inline std::string FromQt(const QString& text)
{
    return text.toStdString();
}

// The lines of a text box as a string list: a final line break ends the last line rather
// than starting an empty one, and an empty box has no lines. Carriage returns are dropped,
// since no stored value may hold a line break.
StringList MemoLines(const QPlainTextEdit& memo);

// Shows lines in a text box so that MemoLines gives exactly them back (a trailing empty line
// included).
void SetMemoLines(QPlainTextEdit& memo, const StringList& lines);

} // namespace kelvane::editor
