/*
 * Case mapping, splitting, wrapping and case-insensitive matching of UTF-8 text. LowerOf, UpperOf
 * and FoldOf map single code points by ranges and parity rules over Latin, Greek and Cyrillic
 * blocks. MapText runs one of them over a whole string. FoldedUnitAt feeds folded units to the
 * equality, hash, prefix and search functions, so all four agree on which texts are the same.
 * Invalid UTF-8 bytes are never altered: the mappers copy them, and the comparisons treat each one
 * as a unit of its own.
 */
#include "common/strings.h"

#include "common/utf8.h"

#include <bit>

namespace kelvane {

namespace {

// In many blocks a capital sits at one parity and its small letter at the next code point, so
// these tests pick one side of such pairs.
bool IsEvenIn(char32_t c, char32_t first, char32_t last)
{
    return c >= first && c <= last && c % 2 == 0;
}
bool IsOddIn(char32_t c, char32_t first, char32_t last)
{
    return c >= first && c <= last && c % 2 == 1;
}

// Simple lower-case mapping of the scripts our texts are written in.
char32_t LowerOf(char32_t c)
{
    // Blocks are tried in code-point order, and anything unmatched is returned as is; 'A' (0x41) +
    // 32 gives 'a' (0x61).
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c < 0x100)
        return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 32 : c;
    if (c < 0x180) {
        // Here 0x130 lowers to plain 'i', while FoldOf keeps it as itself, so ToLowerCase and
        // FoldCase differ on it.
        if (c == 0x130)
            return 'i';
        if (c == 0x178)
            return 0xFF;
        // Most pairs here start at an even code point (0x100 -> 0x101), but 0x139..0x148 and
        // 0x179..0x17E start at odd ones (0x139 -> 0x13A), hence the mixed tests.
        if (IsEvenIn(c, 0x100, 0x12F) || IsEvenIn(c, 0x132, 0x137) || IsEvenIn(c, 0x14A, 0x177) ||
            IsOddIn(c, 0x139, 0x148) || IsOddIn(c, 0x179, 0x17E))
            return c + 1;
        return c;
    }
    if (c >= 0x370 && c < 0x400) {
        if (c == 0x370 || c == 0x372 || c == 0x376 || IsEvenIn(c, 0x3D8, 0x3EF) || c == 0x3F7 || c == 0x3FA)
            return c + 1;
        if (c == 0x37F)
            return 0x3F3;
        if (c == 0x386)
            return 0x3AC;
        if (c >= 0x388 && c <= 0x38A)
            return c + 37;
        if (c == 0x38C)
            return 0x3CC;
        if (c == 0x38E || c == 0x38F)
            return c + 63;
        if ((c >= 0x391 && c <= 0x3A1) || (c >= 0x3A3 && c <= 0x3AB))
            return c + 32;
        if (c == 0x3CF)
            return 0x3D7;
        if (c == 0x3F4)
            return 0x3B8;
        if (c == 0x3F9)
            return 0x3F2;
        if (c >= 0x3FD && c <= 0x3FF)
            return c - 130;
        return c;
    }
    if (c >= 0x400 && c < 0x530) {
        // 0x400..0x40F move by 80 into 0x450..0x45F, and 0x410..0x42F move by 32 into
        // 0x430..0x44F.
        if (c <= 0x40F)
            return c + 80;
        if (c <= 0x42F)
            return c + 32;
        if (c == 0x4C0)
            return 0x4CF;
        if (IsEvenIn(c, 0x460, 0x481) || IsEvenIn(c, 0x48A, 0x4BF) || IsOddIn(c, 0x4C1, 0x4CE) ||
            IsEvenIn(c, 0x4D0, 0x52F))
            return c + 1;
        return c;
    }
    if (c >= 0x1E00 && c <= 0x1EFF) {
        if (c == 0x1E9E)
            return 0xDF;
        if (IsEvenIn(c, 0x1E00, 0x1E95) || IsEvenIn(c, 0x1EA0, 0x1EFF))
            return c + 1;
        return c;
    }
    if (c == 0x2126)
        return 0x3C9;
    if (c == 0x212A)
        return 'k';
    if (c == 0x212B)
        return 0xE5;
    return c;
}

char32_t UpperOf(char32_t c)
{
    // This is the reverse of LowerOf, plus sources without their own partner (0xB5, 0x131, 0x17F).
    // 0xDF stays unchanged, so upper-casing does not undo LowerOf(0x1E9E).
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (c < 0x100) {
        if (c == 0xB5)
            return 0x39C;
        if (c == 0xFF)
            return 0x178;
        return (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? c - 32 : c;
    }
    if (c < 0x180) {
        if (c == 0x131)
            return 'I';
        if (c == 0x17F)
            return 'S';
        if (IsOddIn(c, 0x101, 0x12F) || IsOddIn(c, 0x133, 0x137) || IsOddIn(c, 0x14B, 0x177) ||
            IsEvenIn(c, 0x13A, 0x148) || IsEvenIn(c, 0x17A, 0x17E))
            return c - 1;
        return c;
    }
    if (c >= 0x345 && c < 0x400) {
        switch (c) {
        case 0x345:
            return 0x399;
        case 0x3C2:
            return 0x3A3;
        case 0x3D0:
            return 0x392;
        case 0x3D1:
            return 0x398;
        case 0x3D5:
            return 0x3A6;
        case 0x3D6:
            return 0x3A0;
        case 0x3F0:
            return 0x39A;
        case 0x3F1:
            return 0x3A1;
        case 0x3F5:
            return 0x395;
        case 0x3F3:
            return 0x37F;
        case 0x3AC:
            return 0x386;
        case 0x3CC:
            return 0x38C;
        case 0x3D7:
            return 0x3CF;
        case 0x3F2:
            return 0x3F9;
        default:
            break;
        }
        if (c == 0x371 || c == 0x373 || c == 0x377 || IsOddIn(c, 0x3D9, 0x3EF) || c == 0x3F8 || c == 0x3FB)
            return c - 1;
        if (c >= 0x37B && c <= 0x37D)
            return c + 130;
        if (c >= 0x3AD && c <= 0x3AF)
            return c - 37;
        if (c == 0x3CD || c == 0x3CE)
            return c - 63;
        if ((c >= 0x3B1 && c <= 0x3C1) || (c >= 0x3C3 && c <= 0x3CB))
            return c - 32;
        return c;
    }
    if (c >= 0x400 && c < 0x530) {
        if (c >= 0x450 && c <= 0x45F)
            return c - 80;
        if (c >= 0x430 && c <= 0x44F)
            return c - 32;
        if (c == 0x4CF)
            return 0x4C0;
        if (IsOddIn(c, 0x461, 0x481) || IsOddIn(c, 0x48B, 0x4BF) || IsEvenIn(c, 0x4C2, 0x4CE) ||
            IsOddIn(c, 0x4D1, 0x52F))
            return c - 1;
        return c;
    }
    if (IsOddIn(c, 0x1E01, 0x1E95) || IsOddIn(c, 0x1EA1, 0x1EFF))
        return c - 1;
    if (c == 0x1E9B)
        return 0x1E60;
    return c;
}

// Simple case folding: lower case, plus the letters whose lower-case form is itself but that
// fold to another letter (long s, final sigma, the Greek symbol variants, micro sign).
char32_t FoldOf(char32_t c)
{
    // These cases run before LowerOf so that variant letters fold onto the same unit as their
    // capital: 0x3C2 folds to 0x3C3, which is also what LowerOf gives for 0x3A3.
    switch (c) {
    case 0xB5:
        return 0x3BC;
    case 0x130: // folds only under Turkish rules, so it stays apart from both i and I
        return 0x130;
    case 0x17F:
        return 's';
    case 0x345:
        return 0x3B9;
    case 0x3C2:
        return 0x3C3;
    case 0x3D0:
        return 0x3B2;
    case 0x3D1:
        return 0x3B8;
    case 0x3D5:
        return 0x3C6;
    case 0x3D6:
        return 0x3C0;
    case 0x3F0:
        return 0x3BA;
    case 0x3F1:
        return 0x3C1;
    case 0x3F5:
        return 0x3B5;
    case 0x1E9B:
        return 0x1E61;
    default:
        return LowerOf(c);
    }
}

// An invalid byte is copied alone, and decoding resumes at the next byte. The output length may
// differ from the input: 0x212A (3 bytes) lowers to 'k' (1 byte).
template <typename Map> std::string MapText(std::string_view text, Map map)
{
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const utf8::Decoded decoded = utf8::DecodeAt(text, pos);
        if (decoded.valid)
            utf8::Append(out, map(decoded.codePoint));
        else
            out += text[pos];
        pos += decoded.length;
    }
    return out;
}

// One unit of a case-insensitive comparison: a folded code point, or an invalid byte kept apart
// from every code point.
char32_t FoldedUnitAt(std::string_view text, size_t& pos)
{
    // IDs and keys are nearly always ASCII, where folding is a range check; this spares them the
    // decoder and the table walk below.
    const auto first = static_cast<unsigned char>(text[pos]);
    // Requires pos < text.size(); pos is left just past the unit.
    if (first < 0x80) {
        ++pos;
        return (first >= 'A' && first <= 'Z') ? first + 32 : first;
    }
    const utf8::Decoded decoded = utf8::DecodeAt(text, pos);
    // An invalid byte becomes 0x110000 plus its value, above every code point DecodeAt accepts, so
    // it matches only the same invalid byte.
    const char32_t unit =
        decoded.valid ? FoldOf(decoded.codePoint) : 0x110000 + static_cast<unsigned char>(text[pos]);
    pos += decoded.length;
    return unit;
}

bool IsWrapBreak(char c)
{
    return c == '\t' || c == ' ' || c == '-';
}

} // namespace

// SplitString(",", "a,b,c", 2) finds "a"; the second piece is then the last allowed, so it takes
// "b,c" with no search. "a," gives only "a", while ",a" gives "" and "a".
std::vector<std::string> SplitString(std::string_view Delimiter, std::string_view Text, int Limit)
{
    std::vector<std::string> pieces;
    if (Text.empty() || Limit < 0)
        return pieces;
    // An empty Delimiter would be found at pos forever.
    if (Delimiter.empty()) {
        pieces.emplace_back(Text);
        return pieces;
    }
    size_t pos = 0;
    while (pos < Text.size()) {
        const bool lastAllowed = Limit > 0 && pieces.size() + 1 == static_cast<size_t>(Limit);
        const size_t found = lastAllowed ? std::string_view::npos : Text.find(Delimiter, pos);
        if (found == std::string_view::npos) {
            pieces.emplace_back(Text.substr(pos));
            break;
        }
        pieces.emplace_back(Text.substr(pos, found - pos));
        pos = found + Delimiter.size();
    }
    return pieces;
}

// linePos starts the current line, breakPos is the last break character seen, and col is one more
// than the units since linePos. With MaxCol 4 on "ab cd", col reaches 5 at 'c' with the space at
// 2, so "ab " and CR LF are written and "cd" is the rest.
std::string WrapLines(std::string_view Text, int MaxCol)
{
    // Positions are byte offsets; every break character is a single byte, so the pieces cut
    // at them are whole characters. Col counts UTF-16 code units.
    const auto length = static_cast<std::ptrdiff_t>(Text.size());
    const auto isLineBreakAt = [&](std::ptrdiff_t at) {
        return at + 1 < length && Text[at] == '\r' && Text[at + 1] == '\n';
    };
    std::string result;
    result.reserve(Text.size() + Text.size() / 8);
    std::ptrdiff_t pos = 0;
    std::ptrdiff_t linePos = 0;
    std::ptrdiff_t breakPos = -1;
    int col = 1;
    while (pos < length) {
        bool existingBreak = false;
        const char c = Text[pos];
        // pos moves to the character's last byte; past the BMP it counts two columns, and an
        // invalid byte counts one.
        if (static_cast<unsigned char>(c) >= 0x80) {
            const utf8::Decoded decoded = utf8::DecodeAt(Text, static_cast<size_t>(pos));
            pos += static_cast<std::ptrdiff_t>(decoded.length) - 1;
            if (decoded.valid && decoded.codePoint >= 0x10000)
                ++col;
        } else if (isLineBreakAt(pos)) {
            ++pos;
            breakPos = pos;
            existingBreak = true;
        } else if (IsWrapBreak(c)) {
            breakPos = pos;
        }
        ++pos;
        ++col;

        // With no break after linePos nothing is cut, so a word longer than MaxCol runs past it.
        if (existingBreak || (col > MaxCol && breakPos > linePos)) {
            col = 1;
            result.append(
                Text.substr(static_cast<size_t>(linePos), static_cast<size_t>(breakPos - linePos + 1)));
            // Only decides whether a break must be added; the skipped characters start the next
            // line, so no text is dropped.
            while (pos < length) {
                if (IsWrapBreak(Text[pos])) {
                    ++pos;
                    existingBreak = false;
                } else if (isLineBreakAt(pos)) {
                    pos += 2;
                    existingBreak = true;
                } else {
                    break;
                }
            }
            // No CR LF is added at the end of the text, or where the skip ended on an existing CR
            // LF.
            if (pos < length && !existingBreak)
                result.append("\r\n");
            // The next line starts one byte past the break character, and scanning restarts there.
            ++breakPos;
            linePos = breakPos;
            pos = linePos;
        }
    }
    result.append(Text.substr(static_cast<size_t>(linePos)));
    return result;
}

int CountSetBits(const void* Data, size_t Count)
{
    const auto* bytes = static_cast<const unsigned char*>(Data);
    int bits = 0;
    for (size_t i = 0; i < Count; ++i)
        bits += std::popcount(bytes[i]);
    return bits;
}

std::string FoldCase(std::string_view Text)
{
    return MapText(Text, FoldOf);
}

std::string ToUpperCase(std::string_view Text)
{
    return MapText(Text, UpperOf);
}

std::string ToLowerCase(std::string_view Text)
{
    return MapText(Text, LowerOf);
}

// Equal units can span different byte counts (0x212A against 'k'), so the indices advance
// separately. The texts are equal only when both end together, so a proper prefix is unequal.
bool EqualsIgnoreCase(std::string_view A, std::string_view B)
{
    size_t a = 0;
    size_t b = 0;
    while (a < A.size() && b < B.size()) {
        if (FoldedUnitAt(A, a) != FoldedUnitAt(B, b))
            return false;
    }
    return a == A.size() && b == B.size();
}

size_t HashIgnoreCase(std::string_view Text)
{
    // FNV-1a over the folded units, the very units EqualsIgnoreCase compares.
    uint64_t hash = 14695981039346656037ull;
    size_t pos = 0;
    while (pos < Text.size()) {
        // Equal texts yield the same unit sequence, hence the same hash.
        hash ^= FoldedUnitAt(Text, pos);
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

bool StartsWithIgnoreCase(std::string_view Text, std::string_view Prefix)
{
    size_t t = 0;
    size_t p = 0;
    // An empty Prefix matches every Text; a Text that ends first does not match.
    while (p < Prefix.size()) {
        if (t >= Text.size() || FoldedUnitAt(Text, t) != FoldedUnitAt(Prefix, p))
            return false;
    }
    return true;
}

// Every character start is tried, including the end of Text, so an empty Needle is found at 0 and
// each result begins a character or an invalid byte.
size_t FindIgnoreCase(std::string_view Text, std::string_view Needle)
{
    size_t pos = 0;
    while (true) {
        if (StartsWithIgnoreCase(Text.substr(pos), Needle))
            return pos;
        if (pos >= Text.size())
            return std::string_view::npos;
        pos += utf8::DecodeAt(Text, pos).length;
    }
}

std::string_view Trim(std::string_view Text)
{
    // The result views the caller's storage.
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!Text.empty() && isBlank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && isBlank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

std::string Quoted(std::string_view Text)
{
    // Quotes inside Text are not escaped.
    return "\"" + std::string(Text) + "\"";
}

} // namespace kelvane
