#pragma once
// Fonts by family name, size and style, rendered with FreeType (SDL2_ttf). Sizes are points at
// 96 pixels per inch, as on Windows: a 12-point font is 16 pixels high. Family names of the
// game's data that are Windows fonts map to metric-compatible families (FontFileForFamily).

#include "common/rgba.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;
struct SDL_Texture;

namespace kelvane {

class Surface;

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend constexpr bool operator==(const FontStyle&, const FontStyle&) = default;
};

struct FontSettings {
    std::string family = "Tahoma"; // a new Windows font's default face
    double size = 8;               // points at 96 DPI
    // When above 0, the font is sized by its cell height in pixels instead (Windows' positive
    // font Height: ascent plus descent), and Size is ignored.
    int height = 0;
    FontStyle style;
    Rgba color{0, 0, 0, 255};
};

// The font file that serves a family with a style: the alias table first ("Calibri" ->
// Carlito, "Times New Roman" -> Liberation Serif, "Lucida Console" -> DejaVu Sans Mono, ...),
// then fontconfig's best match. Throws LoadError naming the family when no font file exists.
struct FontFile {
    std::filesystem::path file;
    int index = 0;      // face index in the file
    std::string family; // the family found
    bool bold = false;  // the face itself is bold / italic (else it is synthesised)
    bool italic = false;
};
FontFile FontFileForFamily(std::string_view family, FontStyle style);

class Font {
public:
    // Opens the font; throws LoadError naming the family when it cannot be opened.
    explicit Font(FontSettings settings);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FontSettings& Settings() const { return settings_; }
    const std::string& Family() const { return settings_.family; }
    // The family that actually draws (after aliases and fontconfig's choice).
    const std::string& ResolvedFamily() const { return file_.family; }
    Rgba Color() const { return settings_.color; }
    void SetColor(Rgba color) { settings_.color = color; }

    // Single line of UTF-8 text; control characters (line breaks included) are not drawn and
    // take no room. Pixels.
    int TextWidth(std::string_view text) const;
    // The line height of the font (the same for every text, as on Windows).
    int TextHeight(std::string_view text = {}) const;
    // Ascent plus descent in pixels: the height of one line.
    int LineHeight() const;

    // Draws one line with its top-left corner at (x, y) on the surface, in the font's colour
    // with the colour's alpha. Recently drawn texts are kept as textures, so drawing the same
    // text every frame costs one copy.
    void TextOut(Surface& surface, int x, int y, std::string_view text);

    // [Platform] A new 32-bit surface with the text in Color on a transparent background;
    // nullptr for an empty text. The caller frees it (SDL_FreeSurface).
    SDL_Surface* RenderToSurface(std::string_view text, Rgba color) const;

private:
    struct CachedText {
        std::string key;
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    void ClearCache();

    FontSettings settings_;
    FontFile file_;
    TTF_Font* font_ = nullptr;
    // Least recently drawn at the back.
    std::list<CachedText> cache_;
    std::unordered_map<std::string, std::list<CachedText>::iterator> cacheIndex_;
    const Surface* cacheSurface_ = nullptr;
    std::weak_ptr<void> cacheGeneration_;
};

} // namespace kelvane
