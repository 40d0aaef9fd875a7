// make-bitmap-font: renders the game's two bitmap fonts from an installed monospace TrueType
// font and writes each as a font description ".cfi" beside its glyph picture ".bmp".
//
//     make-bitmap-font [--family FAMILY] OUTPUT_FOLDER
//
// The game's fonts are regenerated with (from the repository root, after a build):
//
//     build/tools/make-bitmap-font/make-bitmap-font data/fnt
//
// which writes "Lucida Console.cfi/.bmp" (the text adventure's full-screen terminal: white
// glyphs in an 8 x 16 cell, 128 columns and 48 rows at 1024 x 768) and
// "Lucida Dialog.cfi/.bmp" (dialog boxes and the quiz's answer line, which sit on light
// frames: black glyphs in a slightly taller cell). FAMILY defaults to DejaVu Sans Mono, then
// Liberation Mono, whichever is installed.
//
// Glyphs are rendered unscaled in monochrome with the font's hinting for monochrome output,
// so every pixel is either glyph colour or the transparent key (magenta, "TransCol"): no
// blurred edges, and no coloured fringe where the key is cut out. The characters are the
// printable ASCII characters (the space is glyph 0, which also stands for characters the font
// lacks) followed by the printable Windows-1252 characters, the code page of the game's data.
// Tiles are numbered in reading order, 16 to a row.

#include "common/fatal_error.h"
#include "common/strings.h"
#include "common/text_encoding.h"
#include "common/utf8.h"
#include "platform/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kFailure = 1;
constexpr int kBadArguments = 2;
constexpr int kTilesPerRow = 16;
constexpr SDL_Color kKeyColour{255, 0, 255, 255};
constexpr const char* kKeyColourText = "#FF00FF";

struct FontTarget {
    std::string name;
    int cellHeight = 16; // pixels; the largest font size whose glyphs fit is chosen
    SDL_Color colour{255, 255, 255, 255};
};

const std::vector<FontTarget> kTargets{
    {"Lucida Console", 16, {255, 255, 255, 255}},
    // The quiz's answer area is about 35 pixels high and must show two rows (the prompt and
    // the last answer), so this cell may not exceed 17 pixels.
    {"Lucida Dialog", 17, {0, 0, 0, 255}},
};

const std::vector<std::string> kDefaultFamilies{"DejaVu Sans Mono", "Liberation Mono"};

void PrintUsage(std::ostream& out)
{
    out << "Usage: make-bitmap-font [--family FAMILY] OUTPUT_FOLDER\n"
           "Writes \"Lucida Console.cfi/.bmp\" and \"Lucida Dialog.cfi/.bmp\" into OUTPUT_FOLDER,\n"
           "rendered from the monospace TrueType family FAMILY (default: DejaVu Sans Mono, else\n"
           "Liberation Mono). The game's fonts: make-bitmap-font data/fnt\n";
}

int Fail(const std::string& reason)
{
    std::cerr << "make-bitmap-font: " << reason << "\n";
    return kFailure;
}

// Printable ASCII, then the printable characters of Windows-1252 above it. The soft hyphen is
// left out: it has no visible glyph of its own.
std::vector<char32_t> CharacterSet()
{
    std::vector<char32_t> characters;
    for (char32_t c = 0x20; c < 0x7F; ++c)
        characters.push_back(c);
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (byte == 0xAD)
            continue;
        const std::string utf8 = kelvane::Windows1252ToUtf8(std::string(1, static_cast<char>(byte)));
        const char32_t code = kelvane::utf8::DecodeAt(utf8, 0).codePoint;
        // Bytes Windows-1252 leaves undefined decode to C1 controls.
        if (code >= 0x80 && code < 0xA0)
            continue;
        characters.push_back(code);
    }
    return characters;
}

std::string Utf8Of(char32_t code)
{
    std::string text;
    kelvane::utf8::Append(text, code);
    return text;
}

struct TtfFontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontPtr = std::unique_ptr<TTF_Font, TtfFontDeleter>;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// One character rendered at a font size: its ink as a mask of the cell's columns over the
// whole line height (baseline at the same row for every character).
struct RenderedGlyph {
    std::vector<bool> ink; // advance x lineHeight, row by row
    bool clipped = false;  // ink reached past the cell's left or right edge
};

struct RenderedFont {
    int pixelSize = 0;
    int advance = 0;
    int lineHeight = 0;
    int inkTop = 0;    // first line row any glyph uses
    int inkBottom = 0; // last line row any glyph uses
    std::vector<RenderedGlyph> glyphs;
};

std::optional<RenderedFont> Render(const kelvane::FontFile& file, int pixelSize,
                                   const std::vector<char32_t>& characters, std::string& error)
{
    FontPtr font(TTF_OpenFontIndex(file.file.string().c_str(), pixelSize, file.index));
    if (!font) {
        error = "cannot open " + file.file.string() + ": " + TTF_GetError();
        return std::nullopt;
    }
    TTF_SetFontHinting(font.get(), TTF_HINTING_MONO);
    TTF_SetFontKerning(font.get(), 0);
    if (!TTF_FontFaceIsFixedWidth(font.get())) {
        error = file.family + " is not a monospace font";
        return std::nullopt;
    }

    RenderedFont rendered;
    rendered.pixelSize = pixelSize;
    rendered.lineHeight = TTF_FontHeight(font.get());
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    TTF_GlyphMetrics32(font.get(), 'M', &minx, &maxx, &miny, &maxy, &rendered.advance);
    if (rendered.advance <= 0) {
        error = "the font reports no glyph width";
        return std::nullopt;
    }
    rendered.inkTop = rendered.lineHeight;
    rendered.inkBottom = -1;

    const int advance = rendered.advance;
    for (const char32_t character : characters) {
        if (!TTF_GlyphIsProvided32(font.get(), character)) {
            error = file.family + " has no glyph for U+" + std::to_string(static_cast<unsigned>(character));
            return std::nullopt;
        }
        // Spaces on both sides: the character's cell is the second one, and ink that
        // overhangs the cell falls on blank neighbours instead of shifting the line.
        const std::string text = " " + Utf8Of(character) + " ";
        SurfacePtr line(TTF_RenderUTF8_Solid(font.get(), text.c_str(), SDL_Color{255, 255, 255, 255}));
        if (!line || line->format->BytesPerPixel != 1) {
            error = std::string("cannot render a glyph: ") + TTF_GetError();
            return std::nullopt;
        }
        RenderedGlyph glyph;
        glyph.ink.assign(static_cast<size_t>(advance * rendered.lineHeight), false);
        const auto* pixels = static_cast<const Uint8*>(line->pixels);
        for (int y = 0; y < std::min(line->h, rendered.lineHeight); ++y) {
            for (int x = 0; x < line->w; ++x) {
                // Palette entry 0 is the background of a solid rendering.
                if (pixels[y * line->pitch + x] == 0)
                    continue;
                if (x < advance || x >= 2 * advance) {
                    glyph.clipped = true;
                    continue;
                }
                glyph.ink[static_cast<size_t>(y * advance + (x - advance))] = true;
                rendered.inkTop = std::min(rendered.inkTop, y);
                rendered.inkBottom = std::max(rendered.inkBottom, y);
            }
        }
        rendered.glyphs.push_back(std::move(glyph));
    }
    return rendered;
}

bool WriteFont(const std::filesystem::path& folder, const FontTarget& target, const kelvane::FontFile& file,
               const std::vector<char32_t>& characters, std::string& error)
{
    // The largest size whose every glyph fits the cell height.
    std::optional<RenderedFont> chosen;
    for (int size = target.cellHeight; size >= 6 && !chosen; --size) {
        std::optional<RenderedFont> candidate = Render(file, size, characters, error);
        if (!candidate)
            return false;
        if (candidate->inkBottom - candidate->inkTop + 1 <= target.cellHeight)
            chosen = std::move(candidate);
    }
    if (!chosen) {
        error = "no font size fits a cell " + std::to_string(target.cellHeight) + " pixels high";
        return false;
    }
    const RenderedFont& font = *chosen;
    const int cellWidth = font.advance;
    const int cellHeight = target.cellHeight;
    // Spare rows go half above and half below the ink, so rows of text keep apart evenly.
    const int firstRow = font.inkTop - (cellHeight - (font.inkBottom - font.inkTop + 1)) / 2;

    const int count = static_cast<int>(characters.size());
    const int rows = (count + kTilesPerRow - 1) / kTilesPerRow;
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, kTilesPerRow * cellWidth, rows * cellHeight, 24,
                                                      SDL_PIXELFORMAT_BGR24));
    if (!picture) {
        error = std::string("cannot make the picture: ") + SDL_GetError();
        return false;
    }
    SDL_FillRect(picture.get(), nullptr,
                 SDL_MapRGB(picture->format, kKeyColour.r, kKeyColour.g, kKeyColour.b));
    const Uint32 ink = SDL_MapRGB(picture->format, target.colour.r, target.colour.g, target.colour.b);
    int clipped = 0;
    for (int index = 0; index < count; ++index) {
        const RenderedGlyph& glyph = font.glyphs[static_cast<size_t>(index)];
        clipped += glyph.clipped ? 1 : 0;
        const int left = (index % kTilesPerRow) * cellWidth;
        const int top = (index / kTilesPerRow) * cellHeight;
        for (int y = 0; y < cellHeight; ++y) {
            const int sourceRow = firstRow + y;
            if (sourceRow < 0 || sourceRow >= font.lineHeight)
                continue;
            for (int x = 0; x < cellWidth; ++x) {
                if (!glyph.ink[static_cast<size_t>(sourceRow * cellWidth + x)])
                    continue;
                SDL_Rect pixel{left + x, top + y, 1, 1};
                SDL_FillRect(picture.get(), &pixel, ink);
            }
        }
    }

    const std::filesystem::path bmp = folder / (target.name + ".bmp");
    if (SDL_SaveBMP(picture.get(), bmp.string().c_str()) != 0) {
        error = "cannot write " + bmp.string() + ": " + SDL_GetError();
        return false;
    }

    kelvane::StringList lines{
        "Generated by make-bitmap-font from " + file.family + " at " + std::to_string(font.pixelSize) +
            " pixels; regenerate instead of editing.",
        "[main]",
        "TileWidth=" + std::to_string(cellWidth),
        "TileHeight=" + std::to_string(cellHeight),
        std::string("TransCol=") + kKeyColourText,
        "",
        "[font]",
    };
    for (int index = 0; index < count; ++index)
        lines.push_back(Utf8Of(characters[static_cast<size_t>(index)]) + "=" + std::to_string(index));
    const std::filesystem::path cfi = folder / (target.name + ".cfi");
    std::string writeError;
    if (!kelvane::WriteTextFile(cfi, lines, &writeError)) {
        error = "cannot write " + cfi.string() + ": " + writeError;
        return false;
    }

    std::cout << "Wrote " << cfi.string() << " and " << bmp.filename().string() << ": " << count
              << " glyphs, " << cellWidth << " x " << cellHeight << " pixel cells, " << file.family << " at "
              << font.pixelSize << " pixels";
    if (clipped > 0)
        std::cout << " (" << clipped << " glyphs trimmed at the cell's sides)";
    std::cout << "\n";
    return true;
}

// The installed file of the first family that is really installed (fontconfig would otherwise
// substitute some other face).
std::optional<kelvane::FontFile> FindFamily(const std::vector<std::string>& families, std::string& error)
{
    for (const std::string& family : families) {
        try {
            kelvane::FontFile file = kelvane::FontFileForFamily(family, {});
            if (kelvane::EqualsIgnoreCase(file.family, family))
                return file;
            error = "the family \"" + family + "\" is not installed (fontconfig offers " + file.family + ")";
        } catch (const kelvane::LoadError& failure) {
            error = failure.what();
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> families = kDefaultFamilies;
    std::optional<std::filesystem::path> folder;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            PrintUsage(std::cout);
            return 0;
        }
        if (argument == "--family") {
            if (i + 1 >= argc) {
                PrintUsage(std::cerr);
                return kBadArguments;
            }
            families = {argv[++i]};
        } else if (!folder && !argument.starts_with("-")) {
            folder = argument;
        } else {
            PrintUsage(std::cerr);
            return kBadArguments;
        }
    }
    if (!folder) {
        PrintUsage(std::cerr);
        return kBadArguments;
    }

    std::error_code created;
    std::filesystem::create_directories(*folder, created);
    if (created)
        return Fail("cannot create " + folder->string() + ": " + created.message());

    std::string error;
    const std::optional<kelvane::FontFile> file = FindFamily(families, error);
    if (!file)
        return Fail(error);
    if (TTF_Init() != 0)
        return Fail(std::string("the font library does not start: ") + TTF_GetError());

    const std::vector<char32_t> characters = CharacterSet();
    int status = 0;
    for (const FontTarget& target : kTargets) {
        if (!WriteFont(*folder, target, *file, characters, error)) {
            status = Fail(target.name + ": " + error);
            break;
        }
    }
    TTF_Quit();
    return status;
}
