/*
 * Converts between a plain text box and a list of lines so that each function undoes the other,
 * trailing empty line included.
 */
#include "editor/qt_text.h"

#include <QPlainTextEdit>

namespace kelvane::editor {

StringList MemoLines(const QPlainTextEdit& memo)
{
    const QString text = memo.toPlainText();
    StringList lines;
    if (text.isEmpty())
        return lines;
    QStringList pieces = text.split(QLatin1Char('\n'));
    // Without this, "a\n" would give {a, ""}; with it, {a}, while "a\n\n" still gives {a, ""}.
    if (text.endsWith(QLatin1Char('\n')))
        pieces.removeLast();
    for (QString& piece : pieces) {
        piece.remove(QLatin1Char('\r'));
        lines.push_back(FromQt(piece));
    }
    return lines;
}

void SetMemoLines(QPlainTextEdit& memo, const StringList& lines)
{
    QString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += ToQt(lines[i]);
    }
    // {a, ""} is written as "a\n\n": the join gives "a\n", and this extra break is the one
    // MemoLines removes.
    if (!lines.empty() && lines.back().empty())
        text += QLatin1Char('\n');
    memo.setPlainText(text);
}

} // namespace kelvane::editor
