/*
 * Table-driven checks of the string helpers: splitting with a piece limit, word wrapping with CR
 * LF breaks, bit counting, Unicode simple case folding for comparison, hashing, mapping and
 * search, and trimming. The folding tests tie EqualsIgnoreCase to HashIgnoreCase, so texts that
 * compare equal must hash alike, and show that invalid UTF-8 bytes pass through unchanged and only
 * ever match themselves.
 */
#include "common/strings.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace kelvane {
namespace {

using Pieces = std::vector<std::string>;

// The rows show the rules: a limit of 0 means no limit, a positive limit leaves the rest in the
// last piece ("a,b,c" with 2 gives "a" and "b,c"), a negative one gives no pieces, a trailing
// delimiter adds no empty piece though a leading one does, and an empty delimiter returns the text
// whole.
TEST(SplitString, CutsAtDelimitersUpToTheLimit)
{
    const struct {
        const char* delimiter;
        const char* text;
        int limit;
        Pieces pieces;
    } cases[] = {
        {",", "a,,b,", 0, {"a", "", "b"}},
        {",", "a,b,c", 2, {"a", "b,c"}},
        {",", "a,b,c", 1, {"a,b,c"}},
        {",", "a,b,c", 5, {"a", "b", "c"}},
        {",", ",a", 0, {"", "a"}},
        {",", "", 0, {}},
        {",", "a,b", -1, {}},
        {"", "a,b", 0, {"a,b"}},
        {"::", "x::y::", 0, {"x", "y"}},
        {"|", "Größe|→|z", 0, {"Größe", "→", "z"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.text) + " limit " + std::to_string(testCase.limit));
        EXPECT_EQ(SplitString(testCase.delimiter, testCase.text, testCase.limit), testCase.pieces);
    }
}

// A CR LF goes in after the blank, tab or hyphen, which stays on the first line. Columns count
// UTF-16 units: "éé x" takes 4 of 5 columns and stays whole, but two emoji take 4 columns and the
// blank the 5th, so "x" moves to a new line.
TEST(WrapLines, BreaksAfterBlanksAndHyphensOnly)
{
    const struct {
        const char* behaviour;
        const char* text;
        int maxCol;
        const char* wrapped;
    } cases[] = {
        {"long text without a break character stays unchanged", "abcdefghijklmnopqrstuvwxyz", 5,
         "abcdefghijklmnopqrstuvwxyz"},
        {"a blank keeps its line", "aaaa bbbb", 5, "aaaa \r\nbbbb"},
        {"a hyphen allows a break", "well-known words", 6, "well-\r\nknown \r\nwords"},
        {"a tab allows a break", "aaaa\tbbbb", 5, "aaaa\t\r\nbbbb"},
        {"short text is untouched", "aaaa bbbb", 20, "aaaa bbbb"},
        {"existing CR LF is kept and resets the column", "abcdef\r\nab cd", 6, "abcdef\r\nab cd"},
        {"an existing break is not doubled", "aaaa \r\nbbbb", 4, "aaaa \r\nbbbb"},
        {"quotation marks are ordinary text", "'aaaa bbbb'", 5, "'aaaa \r\nbbbb'"},
        {"a character of the basic plane counts one column", "éé x", 5, "éé x"},
        {"a surrogate pair counts two columns", "\U0001F600\U0001F600 x", 5, "\U0001F600\U0001F600 \r\nx"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.behaviour);
        EXPECT_EQ(WrapLines(testCase.text, testCase.maxCol), testCase.wrapped);
    }
}

TEST(WrapLines, NeverLosesText)
{
    const std::string text = "Der  Weg -- ist\r\n\r\nweit\t und  \U0001F600 lang, sehr-sehr lang.  ";
    // maxCol starts at 0, so widths that force a break at every blank and hyphen are checked as
    // well.
    for (int maxCol = 0; maxCol < 30; ++maxCol) {
        std::string wrapped = WrapLines(text, maxCol);
        std::string withoutAddedBreaks;
        // Every added break is a CR LF the original does not hold at that place; removing all CR LF
        // from both must leave the same characters.
        for (size_t i = 0; i < wrapped.size(); ++i) {
            if (wrapped.compare(i, 2, "\r\n") == 0)
                ++i;
            else
                withoutAddedBreaks += wrapped[i];
        }
        std::string original;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 2, "\r\n") == 0)
                ++i;
            else
                original += text[i];
        }
        EXPECT_EQ(withoutAddedBreaks, original) << "MaxCol " << maxCol;
    }
}

TEST(CountSetBits, CountsEveryByte)
{
    const uint8_t bytes[] = {0x00, 0xFF, 0x81, 0x10};
    // 0x00, 0xFF, 0x81 and 0x10 hold 0, 8, 2 and 1 set bits, 11 in all; a length of 0 reads no
    // bytes.
    EXPECT_EQ(CountSetBits(bytes, sizeof bytes), 11);
    EXPECT_EQ(CountSetBits(bytes, 0), 0);
}

TEST(CaseFolding, ComparesLettersOfEveryScriptIgnoringCase)
{
    EXPECT_TRUE(EqualsIgnoreCase("Schlüssel ÄÖÜ", "SCHLÜSSEL äöü"));
    EXPECT_TRUE(EqualsIgnoreCase("ΣΊΣΥΦΟΣ", "σίσυφος")); // final sigma folds like sigma
    EXPECT_TRUE(EqualsIgnoreCase("ПРИВЕТ ЁЖ", "привет ёж"));
    EXPECT_TRUE(EqualsIgnoreCase("Łódź", "ŁÓDŹ"));
    EXPECT_FALSE(EqualsIgnoreCase("Größe", "GRÖSSE")); // simple folding keeps ß one letter
    EXPECT_FALSE(EqualsIgnoreCase("abc", "abcd"));
    EXPECT_FALSE(EqualsIgnoreCase("\xC3", "\xE3")); // invalid bytes stay apart and never match letters
    EXPECT_TRUE(EqualsIgnoreCase("a\xFFz", "A\xFFZ"));
}

TEST(CaseFolding, TextsEqualIgnoringCaseHashAlike)
{
    const struct {
        const char* a;
        const char* b;
    } cases[] = {
        {"Gull12", "gULL12"},   {"Schlüssel ÄÖÜ", "SCHLÜSSEL äöü"},
        {"ΣΊΣΥΦΟΣ", "σίσυφος"}, {"ſ µ K", "S Μ k"},
        {"a\xFFz", "A\xFFZ"},   {"", ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(EqualsIgnoreCase(c.a, c.b)) << c.a;
        EXPECT_EQ(HashIgnoreCase(c.a), HashIgnoreCase(c.b)) << c.a;
    }
}

TEST(CaseFolding, MapsWholeTextsAndKeepsInvalidBytes)
{
    EXPECT_EQ(ToUpperCase("straße éñ ÿ ω"), "STRAßE ÉÑ Ÿ Ω");
    EXPECT_EQ(ToLowerCase("ÀÉÎ İ Ж"), "àéî i ж");
    EXPECT_EQ(FoldCase("Maße ſ µ"), "maße s μ");
    EXPECT_EQ(ToUpperCase("a\xFF\xC3"), "A\xFF\xC3");
}

TEST(CaseFolding, SearchesAndMatchesPrefixes)
{
    EXPECT_TRUE(StartsWithIgnoreCase("Größe.txt", "GRÖ"));
    EXPECT_FALSE(StartsWithIgnoreCase("Gr", "GRÖ"));
    EXPECT_TRUE(StartsWithIgnoreCase("anything", ""));
    // Simple folding does not turn ß into SS, so "GRÖSSE" is not found.
    EXPECT_EQ(FindIgnoreCase("Die Größe zählt", "GRÖSSE"), std::string_view::npos);
    // The offset is in bytes: "Die " takes 4 and "Größe" 7, since ö and ß take two bytes each in
    // UTF-8, so the match starts at 12.
    EXPECT_EQ(FindIgnoreCase("Die Größe zählt", "ZÄHL"), 12u); // byte offset
    EXPECT_EQ(FindIgnoreCase("abc", ""), 0u);
    EXPECT_EQ(FindIgnoreCase("", "a"), std::string_view::npos);
}

TEST(Trim, RemovesBlanksAtBothEnds)
{
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(Trim(" \t "), "");
}

} // namespace
} // namespace kelvane
