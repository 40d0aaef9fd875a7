#pragma once
// Splitting, word wrapping, bit counting and the one case-insensitive compare that every
// "ignoring case" of the game and the editor goes through. Text is UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// Pieces of Text between Delimiters. Limit > 0 makes piece number Limit take the whole rest;
// 0 means no limit; a negative Limit or an empty Text gives no pieces.
std::vector<std::string> SplitString(std::string_view Delimiter, std::string_view Text, int Limit);

// Inserts CR LF so lines do not run past MaxCol where a tab, space or hyphen allows a break.
// Columns count UTF-16 code units (a character outside the BMP counts as two).
std::string WrapLines(std::string_view Text, int MaxCol);

// Number of 1 bits in the Count bytes at Data.
int CountSetBits(const void* Data, size_t Count);

// Unicode simple case folding of UTF-8 text (Latin-1, Latin Extended-A, Greek and Cyrillic
// letters included). Invalid UTF-8 bytes are kept as they are.
std::string FoldCase(std::string_view Text);
std::string ToUpperCase(std::string_view Text);
std::string ToLowerCase(std::string_view Text);
bool EqualsIgnoreCase(std::string_view A, std::string_view B);
// A hash on which texts equal by EqualsIgnoreCase agree.
size_t HashIgnoreCase(std::string_view Text);
bool StartsWithIgnoreCase(std::string_view Text, std::string_view Prefix);
// Byte offset in Text of the first match of Needle ignoring case, or std::string_view::npos.
size_t FindIgnoreCase(std::string_view Text, std::string_view Needle);

// Text between double quotes, as messages name files, entries, keys and values.
std::string Quoted(std::string_view Text);

// Leading and trailing blanks (space, tab, CR, LF) removed.
std::string_view Trim(std::string_view Text);

} // namespace kelvane
