/*
 * Turns pictures and bitmaps into a renderer texture and draws rectangular patterns cut from it.
 * Both load paths build a 32-bit raster that Upload turns into a texture, stamping it with the
 * surface's current generation; Render and Clear test that generation first, so a texture whose
 * renderer was replaced is neither drawn nor destroyed a second time. Pattern size, count and
 * source rectangles all derive from the picture's size and the pattern size, and every public draw
 * resolves a pattern to a source rectangle before going through Render. ImageList owns its images
 * through unique_ptr and finds them by name.
 */
#include "platform/image.h"

#include "common/fatal_error.h"
#include "common/strings.h"
#include "platform/bitmap.h"
#include "platform/picture_file.h"
#include "platform/surface.h"

#include <SDL.h>
#include <algorithm>

namespace kelvane {

Image::Image(Surface& surface, std::string name) : surface_(&surface), name_(std::move(name))
{
}

Image::~Image()
{
    Clear();
}

void Image::Clear()
{
    // A texture of a renderer that is gone was freed with it.
    if (texture_ && !generation_.expired())
        SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    generation_.reset();
    width_ = 0;
    height_ = 0;
}

void Image::LoadFromFile(const std::filesystem::path& file, Transparency transparency)
{
    // The limits start as LoadPicture's defaults and are narrowed to the renderer's texture limits
    // only when it reports them (a value above 0); a reported limit never raises a default.
    PictureLimits limits;
    if (surface_->MaxTextureWidth() > 0)
        limits.maxWidth = std::min(limits.maxWidth, surface_->MaxTextureWidth());
    if (surface_->MaxTextureHeight() > 0)
        limits.maxHeight = std::min(limits.maxHeight, surface_->MaxTextureHeight());
    SurfacePtr raster = LoadPicture(file, limits);
    if (transparency.enabled)
        ApplyColorKey(raster.get(), transparency.color);
    Upload(raster.get());
}

void Image::LoadFromBitmap(const Bitmap& bitmap)
{
    if (bitmap.IsEmpty()) {
        Clear();
        return;
    }
    // The bitmap's own raster is left untouched; the converted copy in kRasterFormat is what gets
    // keyed and uploaded, and SurfacePtr frees it when this returns or throws.
    SurfacePtr copy(SDL_ConvertSurfaceFormat(bitmap.Raster(), kRasterFormat, 0));
    if (!copy)
        throw std::bad_alloc();
    if (bitmap.TransparentColor())
        ApplyColorKey(copy.get(), *bitmap.TransparentColor());
    Upload(copy.get());
}

void Image::Upload(SDL_Surface* rgba)
{
    KELVANE_ASSERT(surface_->IsInitialized());
    SDL_Texture* texture = SDL_CreateTextureFromSurface(surface_->Renderer(), rgba);
    if (!texture)
        throw LoadError(name_, "", "",
                        std::string("the picture could not be uploaded (") + SDL_GetError() + ").");
    // The old texture is released only after the new one exists, so a failed upload throws with
    // the image still showing its previous picture.
    Clear();
    texture_ = texture;
    // Expires when the surface's renderer goes away, which is what Render and Clear check before
    // touching the texture.
    generation_ = surface_->Generation();
    width_ = rgba->w;
    height_ = rgba->h;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
}

int Image::PatternWidth() const
{
    // For a 100-pixel-wide picture, a pattern width of 40 gives 40, of 0 gives 100 and of 150
    // gives 100.
    return patternWidth_ > 0 ? std::min(patternWidth_, width_) : width_;
}

int Image::PatternHeight() const
{
    return patternHeight_ > 0 ? std::min(patternHeight_, height_) : height_;
}

int Image::PatternCount() const
{
    const int pw = PatternWidth();
    const int ph = PatternHeight();
    if (pw <= 0 || ph <= 0)
        return 0;
    // Partial patterns are dropped: a 100x64 picture with 40x32 patterns gives 2 * 2 = 4, and the
    // 20-pixel strip on the right is never drawn.
    return (width_ / pw) * (height_ / ph);
}

Rect Image::PatternRect(int pattern) const
{
    if (pattern < 0 || pattern >= PatternCount())
        return Rect{};
    const int pw = PatternWidth();
    const int ph = PatternHeight();
    const int columns = width_ / pw;
    // Patterns run left to right, then down; with 40x32 patterns and 2 columns, pattern 3 is
    // column 1, row 1, at (40, 32).
    return Rect::FromSize((pattern % columns) * pw, (pattern / columns) * ph, pw, ph);
}

void Image::Render(const Rect* source, const RectF& dest, uint8_t alpha) const
{
    if (!texture_ || generation_.expired() || alpha == 0)
        return;
    // Scale mode and alpha modulation are texture state that outlives the call, so both are set on
    // every draw rather than left from the last one.
    SDL_SetTextureScaleMode(texture_, surface_->Antialias() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureAlphaMod(texture_, alpha);
    const SDL_FRect target{static_cast<float>(dest.Left), static_cast<float>(dest.Top),
                           static_cast<float>(dest.Width()), static_cast<float>(dest.Height())};
    if (source) {
        const SDL_Rect part{source->Left, source->Top, source->Width(), source->Height()};
        SDL_RenderCopyF(surface_->Renderer(), texture_, &part, &target);
    } else {
        SDL_RenderCopyF(surface_->Renderer(), texture_, nullptr, &target);
    }
}

void Image::Draw(int x, int y, int pattern) const
{
    const Rect source = PatternRect(pattern);
    if (source.IsEmpty())
        return;
    // Unscaled: the destination has exactly the pattern's width and height.
    Render(&source, RectF{double(x), double(y), double(x + source.Width()), double(y + source.Height())},
           255);
}

void Image::DrawStretch(const Rect& dest, int pattern) const
{
    DrawAlpha(dest, pattern, 255);
}

void Image::DrawStretch(const RectF& dest, int pattern, uint8_t alpha) const
{
    const Rect source = PatternRect(pattern);
    if (source.IsEmpty() || dest.Width() <= 0 || dest.Height() <= 0)
        return;
    Render(&source, dest, alpha);
}

void Image::DrawAlpha(const Rect& dest, int pattern, uint8_t alpha) const
{
    DrawStretch(RectF{double(dest.Left), double(dest.Top), double(dest.Right), double(dest.Bottom)}, pattern,
                alpha);
}

void Image::DrawPart(const Rect& source, const Rect& dest, uint8_t alpha) const
{
    if (source.IsEmpty() || dest.IsEmpty())
        return;
    Render(&source, RectF{double(dest.Left), double(dest.Top), double(dest.Right), double(dest.Bottom)},
           alpha);
}

Image* ImageList::Find(std::string_view name) const
{
    for (const auto& image : images_) {
        if (EqualsIgnoreCase(image->Name(), name))
            return image.get();
    }
    return nullptr;
}

Image& ImageList::Add(std::string name)
{
    // Held by unique_ptr so the reference returned stays valid when the vector reallocates on
    // later Adds.
    images_.push_back(std::make_unique<Image>(surface_, std::move(name)));
    return *images_.back();
}

} // namespace kelvane
