/*
 * Checks how TFontInfo turns a font description into glyph indices, tile size, transparent colour
 * and a 256-bit character set. Most cases parse text directly through Parse; others load a .cfi
 * file from a scratch game folder or from the shipped data folder. Malformed values must raise a
 * LoadError that names the file, section and key, and a missing file must raise a FatalError.
 * ScratchGameFolder restores the previous game folder when it is destroyed, so each test that
 * loads from disk keeps one alive.
 */
#include "common/fatal_error.h"
#include "common/text_encoding.h"
#include "terminal_test_support.h"
#include "terminals/font_info.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using testing::ScratchGameFolder;

// Every parse reports the same file name, which the malformed-value cases expect to find in
// LoadError::file().
TFontInfo Parse(const std::string& text)
{
    return TFontInfo(SplitLines(text), "fnt\\Test.cfi");
}

TEST(FontInfoTest, ReadsTheGlyphTableAndTileSize)
{
    // Of the eight font lines, "=5" and "no equals sign" yield no entry, and "==29" is the key "="
    // with the value 29, which leaves the six entries below.
    const TFontInfo font =
        Parse("[main]\nTileWidth=8\nTileHeight=16\nTransCol=#FF8000\n"
              "[font]\nA=33\n==29\n=5\nB=2\nno equals sign\nA=40\n\xC3\xA9=7\n\xE2\x82\xAC=9\n");
    // "=5" names no character, the line without "=" is no key; "A" is listed twice and both
    // entries read the key's last line.
    EXPECT_EQ(font.Chars(), (std::vector<char32_t>{U'A', U'=', U'B', U'A', U'é', U'€'}));
    // Indices runs parallel to Chars, so each entry is the glyph of the character at the same
    // position; both "A" entries carry 40.
    EXPECT_EQ(font.Indices(), (std::vector<int>{40, 29, 2, 40, 7, 9}));
    EXPECT_EQ(font.IndexOf(U'='), 29);
    EXPECT_EQ(font.IndexOf(U'é'), 7);
    EXPECT_EQ(font.IndexOf(U'Z'), 0) << "characters the font lacks draw glyph 0";
    EXPECT_EQ(font.Width(), 8);
    EXPECT_EQ(font.Height(), 16);
    // "#FF8000" reads as three hex pairs: FF is 255, 80 is 128 and 00 is 0.
    EXPECT_EQ(font.TransparentColor(), MakeColor(255, 128, 0));

    // Codes are kept modulo 256: the euro sign U+20AC lands on 0xAC.
    EXPECT_TRUE(font.CharSet().test('A'));
    // é is U+00E9, which is below 256, so it keeps its own code.
    EXPECT_TRUE(font.CharSet().test(0xE9));
    EXPECT_TRUE(font.CharSet().test(0xAC));
    EXPECT_FALSE(font.CharSet().test('Z'));
    // The bits set are A, =, B, 0xE9 and 0xAC; the second "A" sets a bit that is already set, so
    // six entries give five bits.
    EXPECT_EQ(font.CharSet().count(), 5u);
}

TEST(FontInfoTest, OnlyTheFirstCharacterOfAKeyCounts)
{
    // The key "AB" stands for "A", whose value is read from the line of the key "A".
    const TFontInfo font = Parse("[main]\nTileWidth=1\nTileHeight=1\n[font]\nA=3\nAB=4\n");
    EXPECT_EQ(font.Chars(), (std::vector<char32_t>{U'A', U'A'}));
    EXPECT_EQ(font.Indices(), (std::vector<int>{3, 3}));
}

TEST(FontInfoTest, TransparentColourIsOptional)
{
    // Without a TransCol key the optional stays empty rather than raising an error.
    EXPECT_FALSE(Parse("[main]\nTileWidth=1\nTileHeight=1\n").TransparentColor().has_value());
    // A colour name is accepted as well as the #RRGGBB form.
    EXPECT_EQ(Parse("[main]\nTileWidth=1\nTileHeight=1\nTransCol=fuchsia\n").TransparentColor(),
              MakeColor(255, 0, 255));
}

TEST(FontInfoTest, MalformedValuesFailNamingTheirPlace)
{
    // One malformed description, with the section and key the error must name.
    struct Case {
        const char* text;
        const char* section;
        const char* key;
    };
    // The cases cover a non-numeric, a missing, a fractional, a zero and a negative tile size,
    // then a non-numeric glyph index and an index too large for int.
    const Case cases[] = {
        {"[main]\nTileWidth=eight\nTileHeight=16\n", "main", "TileWidth"},
        {"[main]\nTileWidth=8\n", "main", "TileHeight"},
        {"[main]\nTileWidth=8\nTileHeight=1.5\n", "main", "TileHeight"},
        {"[main]\nTileWidth=0\nTileHeight=16\n", "main", "TileWidth"},
        {"[main]\nTileWidth=8\nTileHeight=-2\n", "main", "TileHeight"},
        {"[main]\nTileWidth=8\nTileHeight=16\n[font]\nA=x1\n", "font", "A"},
        {"[main]\nTileWidth=8\nTileHeight=16\n[font]\nA=99999999999\n", "font", "A"},
        // Only "A" is looked up, and the file has no line of that key.
        {"[main]\nTileWidth=8\nTileHeight=16\n[font]\nAB=4\n", "font", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Parse(c.text);
            // This line is reached only when Parse returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const LoadError& error) {
            EXPECT_EQ(error.file(), "fnt\\Test.cfi");
            EXPECT_EQ(error.section(), c.section);
            EXPECT_EQ(error.key(), c.key);
        }
    }
}

// The written description holds single Windows-1252 bytes for é and the en dash, so both indices
// found here show the file was decoded into those characters. No picture is needed, because
// TFontInfo reads only the .cfi.
TEST(FontInfoTest, LoadsAWindows1252FileFromTheGameFolder)
{
    ScratchGameFolder folder;
    testing::WriteTestFont(folder.path(), "Test", /*withPicture=*/false);
    const TFontInfo font("fnt\\Test.cfi");
    EXPECT_EQ(font.IndexOf(U'é'), 6);
    EXPECT_EQ(font.IndexOf(U'–'), 7);
    EXPECT_EQ(font.Width(), 4);
    EXPECT_EQ(font.Height(), 6);
}

TEST(FontInfoTest, MissingFileIsFatal)
{
    ScratchGameFolder folder;
    try {
        TFontInfo font("fnt\\Nothing.cfi");
        ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& error) {
        // The message quotes the requested path exactly as it was passed.
        EXPECT_STREQ(error.what(), "Failed to load fontfile fnt\\Nothing.cfi.");
    }
}

TEST(FontInfoTest, ShippedFontsCoverPrintableAsciiAndWindows1252Letters)
{
    ScratchGameFolder folder;
    // This repoints the game folder to the data directory; the scratch folder still restores the
    // earlier folder at the end of the test.
    SetGameFolder(testing::DataPath(""));
    for (const char* name : {"Lucida Console", "Lucida Dialog"}) {
        SCOPED_TRACE(name);
        const TFontInfo font(std::string("fnt\\") + name + ".cfi");
        // In the shipped fonts the space is glyph 0, the blank.
        EXPECT_EQ(font.IndexOf(U' '), 0);
        std::vector<int> glyphs;
        for (char32_t c = 0x21; c < 0x7F; ++c)
            glyphs.push_back(font.IndexOf(c));
        for (char32_t c : std::u32string(U"éüßÄÖÜàçñøÆŒœŠž€„“”–—…"))
            glyphs.push_back(font.IndexOf(c));
        // A character the font lacks maps to glyph 0, so any gap in coverage fails this check.
        for (int glyph : glyphs)
            EXPECT_GT(glyph, 0);
        EXPECT_TRUE(font.TransparentColor().has_value());
    }
}

} // namespace
} // namespace kelvane
