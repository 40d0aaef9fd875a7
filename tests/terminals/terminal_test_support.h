#pragma once
// A small bitmap font for terminal tests, written into a scratch game folder: 4 x 6 pixel
// tiles, four to a row, each glyph a solid colour of its own so a pixel shows which glyph
// landed where. Glyph 0 is the transparent key, as the blank of a real font.

#include "common/files.h"
#include "common/text_encoding.h"
#include "platform/render_test_support.h"
#include "support/test_support.h"

#include <filesystem>
#include <string>

namespace kelvane::testing {

inline constexpr int kTestTileWidth = 4;
inline constexpr int kTestTileHeight = 6;
inline constexpr int kTestGlyphCount = 8;

// Colour of glyph n of the test font (n >= 1; glyph 0 is transparent).
inline Rgba TestGlyphColour(int n)
{
    return Rgba{uint8_t(30 * n), uint8_t(250 - 25 * n), uint8_t(60 + 10 * n), 255};
}

// The description of the test font: space, A, B, H, i, "=", é and the en dash (U+2013, whose
// code modulo 256 is a control character).
inline std::string TestFontDescription()
{
    return "[main]\r\nTileWidth=4\r\nTileHeight=6\r\nTransCol=#FF00FF\r\n\r\n[font]\r\n"
           " =0\r\nA=1\r\nB=2\r\nH=3\r\ni=4\r\n==5\r\n\xE9=6\r\n\x96=7\r\n";
}

// Writes "fnt\<name>.cfi" (Windows-1252, as authored) and, unless left out, "fnt\<name>.bmp"
// into Folder.
inline void WriteTestFont(const std::filesystem::path& folder, const std::string& name = "Test",
                          bool withPicture = true)
{
    WriteFile(folder / "fnt" / (name + ".cfi"), TestFontDescription());
    if (!withPicture)
        return;
    WritePicture(
        folder / "fnt" / (name + ".bmp"), 4 * kTestTileWidth, 2 * kTestTileHeight,
        [](int x, int y) {
            const int glyph = (y / kTestTileHeight) * 4 + x / kTestTileWidth;
            return glyph == 0 ? Rgba{255, 0, 255, 255} : TestGlyphColour(glyph);
        },
        PictureFormat::Bmp);
}

// Points the game folder at a scratch folder for the life of the object.
class ScratchGameFolder {
public:
    ScratchGameFolder() : previous_(GameFolder()) { SetGameFolder(dir_.path()); }
    ~ScratchGameFolder() { SetGameFolder(previous_); }
    ScratchGameFolder(const ScratchGameFolder&) = delete;
    ScratchGameFolder& operator=(const ScratchGameFolder&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::filesystem::path previous_;
};

} // namespace kelvane::testing
