#include "textadventure/format/text_conventions.h"

#include "common/strings.h"

#include <cstddef>
#include <limits>

namespace kelvane {

namespace {

constexpr size_t kNotABoundary = std::numeric_limits<size_t>::max();

// Bytes of the UTF-8 sequence that starts at pos; 1 for a byte that cannot start one, which
// FoldCase keeps unchanged as well.
size_t SequenceLength(std::string_view text, size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = 1;
    if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    else if ((lead & 0xF8) == 0xF0)
        length = 4;
    if (pos + length > text.size())
        return 1;
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

// The case-folded text with, for every folded byte that starts a character, the offset of that
// character in the original. Folding may change a character's byte length, so a match found
// in the folded text is mapped back through this table.
struct FoldedText {
    std::string folded;
    std::vector<size_t> originalOffset; // folded.size() + 1 entries
};

FoldedText Fold(std::string_view text)
{
    FoldedText result;
    result.folded.reserve(text.size());
    result.originalOffset.reserve(text.size() + 1);
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = SequenceLength(text, pos);
        const std::string piece = FoldCase(text.substr(pos, length));
        for (size_t i = 0; i < piece.size(); ++i)
            result.originalOffset.push_back(i == 0 ? pos : kNotABoundary);
        result.folded += piece;
        pos += length;
    }
    result.originalOffset.push_back(text.size());
    return result;
}

std::string ReplaceIgnoringCase(std::string_view text, std::string_view pattern, std::string_view replacement)
{
    const std::string foldedPattern = FoldCase(pattern);
    const FoldedText haystack = Fold(text);
    std::string result;
    size_t copiedUpTo = 0;
    size_t searchFrom = 0;
    while (true) {
        const size_t found = haystack.folded.find(foldedPattern, searchFrom);
        if (found == std::string::npos)
            break;
        const size_t begin = haystack.originalOffset[found];
        const size_t end = haystack.originalOffset[found + foldedPattern.size()];
        if (begin == kNotABoundary || end == kNotABoundary) {
            searchFrom = found + 1;
            continue;
        }
        result.append(text.substr(copiedUpTo, begin - copiedUpTo)).append(replacement);
        copiedUpTo = end;
        searchFrom = found + foldedPattern.size();
    }
    result.append(text.substr(copiedUpTo));
    return result;
}

} // namespace

std::string JoinDisplayText(const StringList& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += kDisplayLineSeparator;
        text += lines[i];
    }
    return text;
}

StringList SplitDisplayText(std::string_view text)
{
    return SplitString(kDisplayLineSeparator, text, 0);
}

std::string SubstituteVars(std::string_view line, const std::vector<TTAValue>& vars)
{
    std::string result(line);
    for (const TTAValue& var : vars)
        result = ReplaceIgnoringCase(result, "%" + var.Name + "%", var.Value);
    return result;
}

} // namespace kelvane
