#pragma once
// TFontInfo: the description of a bitmap font, which maps characters to glyph tiles of the
// font's picture. The terminals load one per font.
//
// Font description "fnt\" + name + ".cfi" (INI-style text):
//   [main]  TileWidth=8, TileHeight=16 (pixels, positive decimal integers) and the optional
//           TransCol=#FF00FF, the colour of the picture that is drawn transparent.
//   [font]  one line per character: the character, "=", its glyph number ("A=33"). The key is
//           the text before the last "=", so "==29" defines "="; a line starting with "=" and
//           nothing else ("=5") is skipped. Only the first character of a key counts.
// The picture "fnt\" + name + ".bmp" holds the glyphs as TileWidth x TileHeight tiles,
// numbered in reading order from 0.

#include "common/colors.h"
#include "common/key_value.h"

#include <bitset>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvane {

class TFontInfo {
public:
    // Reads the font description FileName, a game path such as "fnt\Lucida Console.cfi".
    // A missing file ends the program ("Failed to load fontfile ..."); a malformed one throws
    // LoadError naming the file, section and key.
    explicit TFontInfo(const std::string& FileName);
    // Parses the lines of a font description; SourceName names it in load errors.
    TFontInfo(const StringList& Lines, const std::string& SourceName);

    // Glyph number of the first entry of Chars equal to X; 0 when the font lacks X, so missing
    // characters draw glyph 0.
    int IndexOf(char32_t X) const;

    // The characters of section "font" in file order, and their glyph numbers.
    const std::vector<char32_t>& Chars() const { return Chars_; }
    const std::vector<int>& Indices() const { return Indices_; }
    // Every character's code modulo 256: what typed input is filtered against.
    const std::bitset<256>& CharSet() const { return FCharSet; }
    // Tile size in pixels.
    int Width() const { return Width_; }
    int Height() const { return Height_; }
    // The picture's colour that is drawn transparent; none when the file gives none.
    std::optional<TColor> TransparentColor() const { return TransparentColor_; }

private:
    void Parse(const StringList& Lines, const std::string& SourceName);

    std::vector<char32_t> Chars_;
    std::vector<int> Indices_;
    std::bitset<256> FCharSet;
    int Width_ = 0;
    int Height_ = 0;
    std::optional<TColor> TransparentColor_;
    // First glyph of each character, so drawing a row does not search Chars per character.
    std::unordered_map<char32_t, int> firstIndex_;
};

} // namespace kelvane
