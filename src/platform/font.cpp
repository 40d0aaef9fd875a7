/*
 * Finds a font file for a family name through an alias table and fontconfig, opens it with SDL_ttf
 * at a size in points or at a cell height, and draws single lines of text. Measuring and rendering
 * both strip control characters first. TextOut keeps rendered lines as textures in a
 * least-recently-used list indexed by text and colour. That cache is tied to one surface and to
 * the surface's generation, and drawing on another surface or after the generation expires empties
 * it first.
 */
#include "platform/font.h"

#include "common/fatal_error.h"
#include "common/strings.h"
#include "platform/surface.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <array>
#include <cmath>
#include <fontconfig/fontconfig.h>

namespace kelvane {

namespace {

// Windows families the game's data names, mapped to installed families with the same metrics
// (or, for the console face, the same fixed pitch), so texts wrap where they did.
struct FamilyAlias {
    std::string_view windows;
    std::string_view installed;
};
constexpr std::array kFamilyAliases{
    FamilyAlias{"Calibri", "Carlito"},
    FamilyAlias{"Times New Roman", "Liberation Serif"},
    FamilyAlias{"Arial", "Liberation Sans"},
    FamilyAlias{"Courier New", "Liberation Mono"},
    FamilyAlias{"Lucida Console", "DejaVu Sans Mono"},
    FamilyAlias{"Tahoma", "DejaVu Sans"},
    FamilyAlias{"Verdana", "DejaVu Sans"},
};

// This is the most textures one Font keeps; drawing a 65th distinct text destroys the one drawn
// least recently.
constexpr size_t kTextCacheSize = 64;

std::string_view AliasFor(std::string_view family)
{
    for (const FamilyAlias& alias : kFamilyAliases) {
        // The comparison ignores case, so "arial" maps as "Arial" does; a family not in the table
        // passes through unchanged to fontconfig.
        if (EqualsIgnoreCase(alias.windows, family))
            return alias.installed;
    }
    return family;
}

// Line breaks and other control characters have no glyph; Windows draws boxes for them, which
// no caller wants.
std::string Printable(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are kept, so UTF-8 sequences for non-ASCII characters pass through
        // whole; only ASCII control bytes and DEL are dropped.
        if (byte >= 0x20 && byte != 0x7F)
            result += c;
    }
    return result;
}

struct TtfLibrary {
    TtfLibrary()
    {
        if (TTF_Init() != 0)
            throw LoadError(std::string("The font library could not be started: ") + TTF_GetError());
    }
    ~TtfLibrary() { TTF_Quit(); }
};

} // namespace

FontFile FontFileForFamily(std::string_view family, FontStyle style)
{
    const std::string wanted(AliasFor(family));
    const std::string notFound =
        "The font \"" + std::string(family) + "\" could not be found: no font file is installed for it.";
    if (!FcInit())
        throw LoadError(notFound);

    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, style.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The config and default substitutions fill in what the pattern leaves open before matching;
    // the best match may be a different family from the one asked for.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        throw LoadError(notFound);

    FontFile found;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        found.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
        found.index = index;
    FcChar8* matchedFamily = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily)
        found.family = reinterpret_cast<const char*>(matchedFamily);
    int weight = FC_WEIGHT_REGULAR;
    // A weight at or above demibold counts as a bold face, so the constructor does not embolden it
    // a second time.
    if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch)
        found.bold = weight >= FC_WEIGHT_DEMIBOLD;
    int slant = FC_SLANT_ROMAN;
    if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch)
        found.italic = slant != FC_SLANT_ROMAN;
    FcPatternDestroy(match);

    std::error_code error;
    // A match with no file, or whose file is not a regular file, is reported as the family not
    // found; passing the error code keeps is_regular_file from throwing.
    if (found.file.empty() || !std::filesystem::is_regular_file(found.file, error))
        throw LoadError(notFound);
    return found;
}

Font::Font(FontSettings settings) : settings_(std::move(settings))
{
    static TtfLibrary library; // started once, on the first font
    file_ = FontFileForFamily(settings_.family, settings_.style);

    const std::string path = file_.file.string();
    auto failed = [&] {
        return LoadError("The font \"" + settings_.family + "\" could not be opened from \"" + path +
                         "\": " + TTF_GetError());
    };

    if (settings_.height > 0) {
        // Windows sizes a font by its cell height here: find the largest em size whose line
        // height does not exceed it.
        font_ = TTF_OpenFontIndex(path.c_str(), settings_.height, file_.index);
        if (!font_)
            throw failed();
        // For example, take height 16 and a face whose line height at em 16 is 19: em becomes
        // round(16*16/19) = 13, then drops by one while the line height is still above 16.
        int em = settings_.height;
        const int cell = TTF_FontHeight(font_);
        if (cell > 0 && cell != settings_.height) {
            em = std::max(1,
                          static_cast<int>(std::lround(double(settings_.height) * settings_.height / cell)));
            TTF_SetFontSize(font_, em);
            while (em > 1 && TTF_FontHeight(font_) > settings_.height)
                TTF_SetFontSize(font_, --em);
        }
    } else {
        // Points at 96 pixels per inch: FreeType at 72 DPI takes the em size in pixels.
        const int em = std::max(1, static_cast<int>(std::lround(settings_.size * 96.0 / 72.0)));
        // 8 points become round(8*96/72) = 11 pixels of em.
        font_ = TTF_OpenFontIndex(path.c_str(), em, file_.index);
        if (!font_)
            throw failed();
    }

    int style = TTF_STYLE_NORMAL;
    // Synthesise what the face found does not have itself.
    if (settings_.style.bold && !file_.bold)
        style |= TTF_STYLE_BOLD;
    if (settings_.style.italic && !file_.italic)
        style |= TTF_STYLE_ITALIC;
    if (settings_.style.underline)
        style |= TTF_STYLE_UNDERLINE;
    TTF_SetFontStyle(font_, style);
}

Font::~Font()
{
    ClearCache();
    if (font_)
        TTF_CloseFont(font_);
}

void Font::ClearCache()
{
    // When the surface's generation has expired, the textures are only forgotten, not destroyed
    // here.
    const bool texturesAlive = !cacheGeneration_.expired();
    for (CachedText& entry : cache_) {
        if (texturesAlive && entry.texture)
            SDL_DestroyTexture(entry.texture);
    }
    cache_.clear();
    cacheIndex_.clear();
    cacheSurface_ = nullptr;
    cacheGeneration_.reset();
}

int Font::TextWidth(std::string_view text) const
{
    const std::string printable = Printable(text);
    if (printable.empty())
        return 0;
    int width = 0;
    int height = 0;
    // A measuring failure gives width 0, the same as an empty text.
    if (TTF_SizeUTF8(font_, printable.c_str(), &width, &height) != 0)
        return 0;
    return width;
}

int Font::TextHeight(std::string_view) const
{
    return LineHeight();
}

int Font::LineHeight() const
{
    return TTF_FontHeight(font_);
}

SDL_Surface* Font::RenderToSurface(std::string_view text, Rgba color) const
{
    const std::string printable = Printable(text);
    if (printable.empty())
        return nullptr;
    // The colour's alpha is left out here: the texture is drawn opaque and TextOut applies the
    // alpha on each draw.
    return TTF_RenderUTF8_Blended(font_, printable.c_str(), SDL_Color{color.r, color.g, color.b, 255});
}

void Font::TextOut(Surface& surface, int x, int y, std::string_view text)
{
    if (!surface.IsInitialized() || settings_.color.a == 0)
        return;
    // The cache belongs to one surface, so switching surfaces or an expired generation empties it
    // before any lookup.
    if (cacheSurface_ != &surface || cacheGeneration_.expired()) {
        ClearCache();
        cacheSurface_ = &surface;
        cacheGeneration_ = surface.Generation();
    }

    // The key is the raw text, a zero byte, then red, green and blue. Alpha is not part of it
    // because it is set on the texture at each draw, so one texture serves every alpha of a
    // colour.
    std::string key(text);
    key += '\0';
    key += static_cast<char>(settings_.color.r);
    key += static_cast<char>(settings_.color.g);
    key += static_cast<char>(settings_.color.b);

    auto found = cacheIndex_.find(key);
    if (found != cacheIndex_.end()) {
        // A hit moves the entry to the front as most recently drawn; list iterators stay valid
        // across splice, so the index needs no update.
        cache_.splice(cache_.begin(), cache_, found->second);
    } else {
        SDL_Surface* rendered = RenderToSurface(text, settings_.color);
        // When there is nothing printable or rendering fails, nothing is drawn or cached.
        if (!rendered)
            return;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(surface.Renderer(), rendered);
        const int width = rendered->w;
        const int height = rendered->h;
        SDL_FreeSurface(rendered);
        if (!texture)
            return;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        cache_.push_front(CachedText{key, texture, width, height});
        cacheIndex_[key] = cache_.begin();
        // Eviction takes the back entry, the one drawn least recently; the new entry sits at the
        // front, so it is never the one evicted.
        if (cache_.size() > kTextCacheSize) {
            SDL_DestroyTexture(cache_.back().texture);
            cacheIndex_.erase(cache_.back().key);
            cache_.pop_back();
        }
    }

    // Either path leaves this text's entry at the front.
    const CachedText& entry = cache_.front();
    SDL_SetTextureAlphaMod(entry.texture, settings_.color.a);
    const SDL_Rect target{x, y, entry.width, entry.height};
    SDL_RenderCopy(surface.Renderer(), entry.texture, nullptr, &target);
}

} // namespace kelvane
