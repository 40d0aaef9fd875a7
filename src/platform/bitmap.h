#pragma once
// An off-screen RGBA raster for pictures the game composes itself (popups, dialog and quiz
// boxes, achievement cards): fills, stretched copies, text measured and drawn with a Font,
// then uploaded into an Image with one colour made transparent.
//
// Sections:
//   [Raster]   size, load, fill, pixels
//   [Copies]   stretched and unscaled copies between bitmaps
//   [Text]     single lines and word-wrapped blocks
//   [Upload]   transparent colour, ToImage / UploadTo

#include "common/rect.h"
#include "common/rgba.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

struct SDL_Surface;

namespace kelvane {

class Font;
class Image;
class Surface;

enum class TextAlign { Left, Center, Right };

class Bitmap {
public:
    // -----------------------------------------------------------------------------------------
    // [Raster]

    // An empty bitmap (0 x 0).
    Bitmap();
    // Width x Height pixels of opaque white, as a new canvas bitmap starts.
    Bitmap(int width, int height);
    ~Bitmap();
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    Bitmap Clone() const;

    // Loads a BMP, PNG or JPEG picture (its alpha channel kept). Throws LoadError naming the
    // file when it is missing or unreadable; the bitmap is unchanged then.
    void LoadFromFile(const std::filesystem::path& file);
    // Writes the pixels as PNG; throws LoadError naming the file when it cannot be written.
    void SavePng(const std::filesystem::path& file) const;

    int Width() const;
    int Height() const;
    bool IsEmpty() const { return Width() == 0 || Height() == 0; }
    // Changes the size keeping the pixels that still fit at the top left; new pixels are
    // opaque white.
    void SetSize(int width, int height);

    // Sets every pixel (no blending).
    void Fill(Rgba color);
    // Sets the pixels of Rect, clipped to the bitmap (no blending).
    void FillRect(const Rect& rect, Rgba color);
    // Opaque black outside the bitmap.
    Rgba PixelAt(int x, int y) const;
    void SetPixel(int x, int y, Rgba color);

    // -----------------------------------------------------------------------------------------
    // [Copies]  Pixels are replaced, not blended (a canvas copy).

    // Source's pixels in SourceRect scaled onto DestRect (nearest neighbour). Parts outside
    // either bitmap are clipped. An empty rectangle copies nothing.
    void StretchCopy(const Bitmap& source, const Rect& sourceRect, const Rect& destRect);
    // Source unscaled with its top-left corner at (x, y); pixels of the source's transparent
    // colour (when set) are skipped, so an icon keeps its shape.
    void Draw(int x, int y, const Bitmap& source);

    // -----------------------------------------------------------------------------------------
    // [Text]  In the font's colour on a transparent background (the text is blended over the
    // pixels below). Line breaks are CR LF, LF or CR.

    // One line with its top-left corner at (x, y).
    void TextOut(const Font& font, int x, int y, std::string_view text);
    // Size of the text broken into lines no wider than Width where spaces allow: the widest
    // line and the total height (lines times the line height). A word wider than Width stays
    // whole on its own line, so the result may be wider than Width. Empty text: 0 x 0.
    Size MeasureWrappedText(const Font& font, std::string_view text, int width) const;
    // Draws the text wrapped as MeasureWrappedText breaks it into Box.Width(), each line
    // aligned within the box, starting at Box.Top; nothing is drawn outside Box. Returns the
    // height used (as MeasureWrappedText gives it).
    int DrawWrappedText(const Font& font, std::string_view text, const Rect& box, TextAlign align);

    // -----------------------------------------------------------------------------------------
    // [Upload]

    // Pixels of this colour become transparent when uploaded (and when drawn with Draw).
    void SetTransparentColor(std::optional<TColor> color) { transparentColor_ = color; }
    std::optional<TColor> TransparentColor() const { return transparentColor_; }

    // A new image on the surface holding these pixels.
    std::unique_ptr<Image> ToImage(Surface& surface) const;
    // Replaces the image's picture with these pixels (its pattern size is kept).
    void UploadTo(Image& image) const;

    // [Platform] The raster (32-bit RGBA), owned by the bitmap; nullptr when empty.
    SDL_Surface* Raster() const { return surface_; }

private:
    explicit Bitmap(SDL_Surface* adopted);

    SDL_Surface* surface_ = nullptr;
    std::optional<TColor> transparentColor_;
};

} // namespace kelvane
