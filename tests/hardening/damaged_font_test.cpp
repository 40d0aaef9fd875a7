// Damaged bitmap-font descriptions (".cfi"): a missing file ends the game with its message, any
// other damage is a load error naming the file, section and key, before a terminal could draw
// with it.

#include "common/fatal_error.h"
#include "common/files.h"
#include "damaged_inputs.h"
#include "terminals/font_info.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kelvane {
namespace {

// One damaged description: its text, the section and key the load error must name, and a phrase
// its message must contain.
struct Case {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    const char* says;
};

TEST(DamagedFontTest, ADamagedFontDescriptionIsALoadErrorNamingFileAndKey)
{
    // Valid tile sizes, so the glyph cases can fail only on their [font] line.
    const std::string tiles = "[main]\r\nTileWidth=8\r\nTileHeight=16\r\n";
    // 4294967312 is 2^32 plus 16: read into 32 bits it would wrap to an allowed 16, so it must be
    // refused as not a whole number instead. The truncated file breaks off inside TileHeight's
    // key, so that key counts as missing.
    const Case cases[] = {
        {"non-numeric tile width", "[main]\r\nTileWidth=eight\r\nTileHeight=16\r\n", "main", "TileWidth",
         "not a whole number"},
        {"missing tile height", "[main]\r\nTileWidth=8\r\n", "main", "TileHeight", "missing"},
        {"zero tile width", "[main]\r\nTileWidth=0\r\nTileHeight=16\r\n", "main", "TileWidth", "from 1"},
        {"absurd tile width", "[main]\r\nTileWidth=2000000000\r\nTileHeight=16\r\n", "main", "TileWidth",
         "from 1 to 1024"},
        {"absurd tile height", "[main]\r\nTileWidth=8\r\nTileHeight=65536\r\n", "main", "TileHeight",
         "from 1 to 1024"},
        {"tile size beyond 32 bits", "[main]\r\nTileWidth=8\r\nTileHeight=4294967312\r\n", "main",
         "TileHeight", "not a whole number"},
        {"non-numeric glyph", tiles + "[font]\r\nA=x1\r\n", "font", "A", "not a whole number"},
        {"empty glyph", tiles + "[font]\r\nA=\r\n", "font", "A", "missing"},
        {"truncated file", "[main]\r\nTileWidth=8\r\nTileHe", "main", "TileHeight", "missing"},
    };
    testing::TempDir game;
    SetGameFolder(game.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same file under the game folder.
        testing::WriteFile(game.path() / "fnt" / "Damaged.cfi", c.text);
        try {
            // The path uses backslashes and is relative to the game folder; the error names it in
            // that same form.
            TFontInfo font("fnt\\Damaged.cfi");
            ADD_FAILURE() << "the damaged font loaded";
        } catch (const LoadError& error) {
            EXPECT_EQ(error.file(), "fnt\\Damaged.cfi");
            EXPECT_EQ(error.section(), c.section);
            EXPECT_EQ(error.key(), c.key);
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
        }
    }
}

// A missing file is a FatalError with a fixed message, unlike the LoadError of a damaged one.
TEST(DamagedFontTest, AMissingFontEndsTheGameWithItsMessage)
{
    testing::TempDir game;
    SetGameFolder(game.path());
    try {
        TFontInfo font("fnt\\Missing.cfi");
        ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "Failed to load fontfile fnt\\Missing.cfi.");
    }
}

} // namespace
} // namespace kelvane
