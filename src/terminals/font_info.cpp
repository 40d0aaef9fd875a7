/*
 * Loads a bitmap font description, from a game file or from lines already read, and builds several
 * views of its [font] section: parallel lists of characters and glyph numbers, a 256-bit set of
 * character codes, and a map from each character to its first glyph. The [main] section supplies
 * the tile size, which must lie in a fixed range, and an optional transparent colour. Both
 * constructors end in Parse, and IndexOf answers from the map that Parse fills.
 */
#include "terminals/font_info.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/key_value.h"
#include "common/numbers.h"
#include "common/text_encoding.h"
#include "common/utf8.h"

#include <filesystem>
#include <system_error>

namespace kelvane {

namespace {

// Upper bound for TileWidth and TileHeight; the accepted range is 1 to 1024 inclusive.
constexpr int kMaxTileSize = 1024;

} // namespace

TFontInfo::TFontInfo(const std::string& FileName)
{
    const std::filesystem::path path = ResolveGamePath(FileName);
    std::error_code ignored;
    // A missing file and a file that exists but cannot be read are reported differently:
    // ShowFatalError for the first, LoadError for the second.
    if (!std::filesystem::is_regular_file(path, ignored))
        ShowFatalError("Failed to load fontfile " + FileName + ".");
    StringList lines;
    if (!ReadTextFile(path, lines))
        throw LoadError(FileName, "", "", "the file exists but cannot be read");
    Parse(lines, FileName);
}

TFontInfo::TFontInfo(const StringList& Lines, const std::string& SourceName)
{
    Parse(Lines, SourceName);
}

void TFontInfo::Parse(const StringList& Lines, const std::string& SourceName)
{
    const StringList keys = getConfigSection(Lines, "font");
    Chars_.reserve(keys.size());
    Indices_.reserve(keys.size());
    for (const std::string& key : keys) {
        // getConfigSection never lists an empty key.
        const utf8::Decoded first = utf8::DecodeAt(key, 0);
        // When the first byte does not start valid UTF-8, that byte's own value becomes the
        // character, so a lone byte 0xE9 maps to U+00E9.
        const char32_t character = first.valid ? first.codePoint : static_cast<unsigned char>(key[0]);
        const std::string single = key.substr(0, first.length);
        // The glyph number is looked up under the key's first character alone, which is how only
        // the first character of a key counts.
        const int glyph = RequiredConfigInt(Lines, "font", single, SourceName);
        Chars_.push_back(character);
        Indices_.push_back(glyph);
        // Folding by 256 means a character above 255 also marks a low code: U+2013 sets bit 0x13.
        FCharSet.set(character % 256);
        // try_emplace keeps the earliest glyph when a character repeats, while Chars and Indices
        // keep every entry.
        firstIndex_.try_emplace(character, glyph);
    }

    Width_ = RequiredConfigInt(Lines, "main", "TileWidth", SourceName);
    Height_ = RequiredConfigInt(Lines, "main", "TileHeight", SourceName);
    // Rows and columns are counted by dividing by the tile size, and glyphs are placed by
    // multiplying with it: a tile larger than any font picture is damage, and would make pixel
    // positions overflow.
    if (Width_ <= 0 || Width_ > kMaxTileSize)
        throw LoadError(SourceName, "main", "TileWidth",
                        "the tile width must be from 1 to " + std::to_string(kMaxTileSize) + " pixels");
    if (Height_ <= 0 || Height_ > kMaxTileSize)
        throw LoadError(SourceName, "main", "TileHeight",
                        "the tile height must be from 1 to " + std::to_string(kMaxTileSize) + " pixels");

    const std::string transparent = getConfigValue(Lines, "main", "TransCol");
    // An empty or absent TransCol leaves TransparentColor_ empty.
    if (!transparent.empty())
        TransparentColor_ = HTMLToColor(transparent);
}

int TFontInfo::IndexOf(char32_t X) const
{
    const auto found = firstIndex_.find(X);
    return found == firstIndex_.end() ? 0 : found->second;
}

} // namespace kelvane
