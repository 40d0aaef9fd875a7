#pragma once
// Images: a texture on a Surface, cut into equal patterns (tiles) numbered in reading order
// from 0, drawn unscaled, stretched, with alpha or in part. ImageList owns images by name.
//
// Sections:
//   [Transparency]  the colour key applied when a picture is loaded
//   [Image]         load, pattern size, draw
//   [ImageList]     images by name, found ignoring case

#include "common/rect.h"
#include "common/rgba.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;

namespace kelvane {

class Surface;
class Bitmap;

// ---------------------------------------------------------------------------------------------
// [Transparency]

// When enabled, every pixel of exactly that colour becomes fully transparent at load. A colour
// outside 24 bits (kNoColor) matches no pixel; the picture's own alpha channel (PNG) is kept
// either way.
struct Transparency {
    bool enabled = false;
    TColor color = kMagenta;
};

// ---------------------------------------------------------------------------------------------
// [Image]

class Image {
public:
    // An empty image (nothing is drawn) on a surface that must be initialised and outlive it.
    explicit Image(Surface& surface, std::string name = {});
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Loads a BMP, PNG or JPEG picture and uploads it. Throws LoadError naming the file when
    // it is missing or not a readable picture; the image is unchanged then.
    void LoadFromFile(const std::filesystem::path& file, Transparency transparency = {});
    // Uploads the bitmap's pixels; its transparent colour (if set) becomes transparent.
    void LoadFromBitmap(const Bitmap& bitmap);
    // Releases the texture; the image is empty again.
    void Clear();
    bool IsEmpty() const { return texture_ == nullptr; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Size of the whole picture in pixels (0 when empty).
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Pattern size in pixels; 0 (the default) means the whole picture's width or height.
    // Effective values are never larger than the picture.
    void SetPatternWidth(int width) { patternWidth_ = width; }
    void SetPatternHeight(int height) { patternHeight_ = height; }
    void SetPatternSize(int width, int height)
    {
        patternWidth_ = width;
        patternHeight_ = height;
    }
    int PatternWidth() const;
    int PatternHeight() const;
    // Whole patterns that fit: (Width / PatternWidth) * (Height / PatternHeight); 0 when empty.
    int PatternCount() const;
    // Source rectangle of a pattern in the picture; empty for a pattern out of range.
    Rect PatternRect(int pattern) const;

    // A pattern outside 0 .. PatternCount() - 1 draws nothing. Alpha 0..255 multiplies the
    // picture's own alpha.

    // The pattern unscaled with its top-left corner at (x, y).
    void Draw(int x, int y, int pattern = 0) const;
    // The pattern stretched over Dest.
    void DrawStretch(const Rect& dest, int pattern = 0) const;
    void DrawStretch(const RectF& dest, int pattern = 0, uint8_t alpha = 255) const;
    // The pattern stretched over Dest with an opacity.
    void DrawAlpha(const Rect& dest, int pattern, uint8_t alpha) const;
    // Any part of the picture (picture pixels) stretched over Dest with an opacity.
    void DrawPart(const Rect& source, const Rect& dest, uint8_t alpha = 255) const;

private:
    void Upload(SDL_Surface* rgba); // takes a 32-bit RGBA surface; does not free it
    void Render(const Rect* source, const RectF& dest, uint8_t alpha) const;

    Surface* surface_;
    std::string name_;
    SDL_Texture* texture_ = nullptr;
    std::weak_ptr<void> generation_;
    int width_ = 0;
    int height_ = 0;
    int patternWidth_ = 0;
    int patternHeight_ = 0;
};

// ---------------------------------------------------------------------------------------------
// [ImageList]

class ImageList {
public:
    // Images are made on Surface, which must outlive the list.
    explicit ImageList(Surface& surface) : surface_(surface) {}

    // The first image whose name equals Name ignoring case; nullptr when there is none.
    Image* Find(std::string_view name) const;
    // A new empty image with that name, owned by the list (names need not be unique; Find
    // returns the first).
    Image& Add(std::string name);
    void Clear() { images_.clear(); }
    int Count() const { return static_cast<int>(images_.size()); }
    Image& operator[](int index) const { return *images_.at(static_cast<size_t>(index)); }

private:
    Surface& surface_;
    std::vector<std::unique_ptr<Image>> images_;
};

} // namespace kelvane
