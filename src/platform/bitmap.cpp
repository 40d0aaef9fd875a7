/*
 * Keeps one owned SDL surface that every method checks for null before touching it; moves hand it
 * over, and the destructor and the resizing and loading calls free the old one. Fills and copies
 * go through SDL's fill and blit calls with blending switched off, so pixels are replaced, while
 * Draw blends pixel by pixel in code and skips the key colour. Text is laid out by WrapText, which
 * splits paragraphs and breaks greedily at blanks, measuring with the Font. MeasureWrappedText and
 * DrawWrappedText both use it, so the height drawn equals the height measured.
 */
#include "platform/bitmap.h"

#include "common/fatal_error.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/picture_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kelvane {

namespace {

constexpr Rgba kWhite{255, 255, 255, 255};

// Rows are pitch bytes apart, which can be more than width times four, and each pixel is four
// bytes. Nothing is bounds-checked here, so callers check x and y first.
uint8_t* PixelPointer(SDL_Surface* raster, int x, int y)
{
    return static_cast<uint8_t*>(raster->pixels) + y * raster->pitch + x * 4;
}

// Paragraphs split at CR LF, LF or CR; a break at the very end starts no further line.
std::vector<std::string_view> SplitParagraphs(std::string_view text)
{
    // Example: "a\r\nb\n" gives "a" and then "b". Empty text gives one empty paragraph, and "\n\n"
    // gives two empty paragraphs.
    std::vector<std::string_view> paragraphs;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            paragraphs.push_back(text.substr(start, i - start));
            // A CR followed by an LF counts as one break.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    // Adds the text after the last break, or the only paragraph when no break was found.
    if (start < text.size() || paragraphs.empty())
        paragraphs.push_back(text.substr(start));
    return paragraphs;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanksRight(std::string_view text)
{
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

struct WrappedLine {
    std::string text;
    int width = 0;
};

// Greedy breaking at blanks: a line takes words while it fits; the blanks at a break vanish;
// a word that alone is too wide keeps a line of its own.
std::vector<WrappedLine> WrapText(const Font& font, std::string_view text, int maxWidth)
{
    std::vector<WrappedLine> lines;
    // Empty text has no lines at all, so its measured size is 0 x 0.
    if (text.empty())
        return lines;
    auto addLine = [&](std::string_view line) {
        // Trailing blanks are trimmed and tabs become spaces before measuring, so the stored width
        // matches what TextOut draws.
        std::string printable(TrimBlanksRight(line));
        std::replace(printable.begin(), printable.end(), '\t', ' ');
        lines.push_back(WrappedLine{printable, font.TextWidth(printable)});
    };
    for (std::string_view paragraph : SplitParagraphs(text)) {
        size_t lineStart = 0;
        size_t lineEnd = 0; // end of the last word that fits on the current line
        size_t pos = 0;
        bool lineHasWord = false;
        while (pos < paragraph.size()) {
            size_t wordStart = pos;
            while (wordStart < paragraph.size() && IsBlank(paragraph[wordStart]))
                ++wordStart;
            // Only blanks remain, and they are dropped.
            if (wordStart >= paragraph.size())
                break;
            size_t wordEnd = wordStart;
            while (wordEnd < paragraph.size() && !IsBlank(paragraph[wordEnd]))
                ++wordEnd;
            // The candidate runs from the line start to the end of this word, with the blanks
            // between words included. Example: with "the cat" on the line, the candidate is "the
            // cat sat". If that is wider than maxWidth, "the cat" is emitted and "sat" starts the
            // next line.
            std::string candidate(paragraph.substr(lineStart, wordEnd - lineStart));
            std::replace(candidate.begin(), candidate.end(), '\t', ' ');
            // The first word on a line is always taken, so a word that is too wide on its own
            // still gets a line.
            if (!lineHasWord || font.TextWidth(candidate) <= maxWidth) {
                lineEnd = wordEnd;
                lineHasWord = true;
            } else {
                addLine(paragraph.substr(lineStart, lineEnd - lineStart));
                lineStart = wordStart;
                lineEnd = wordEnd;
            }
            pos = wordEnd;
        }
        // An empty or blank-only paragraph adds an empty line of width 0, so blank lines still
        // take up height.
        addLine(paragraph.substr(lineStart, lineEnd - lineStart));
    }
    return lines;
}

} // namespace

Bitmap::Bitmap() = default;

// Takes ownership of the surface, which the destructor frees.
Bitmap::Bitmap(SDL_Surface* adopted) : surface_(adopted)
{
}

Bitmap::Bitmap(int width, int height)
{
    if (width > 0 && height > 0) {
        surface_ = CreateRaster(width, height).release();
        Fill(kWhite);
    }
}

Bitmap::~Bitmap()
{
    if (surface_)
        SDL_FreeSurface(surface_);
}

// The moved-from bitmap keeps a null surface, so its destructor frees nothing.
Bitmap::Bitmap(Bitmap&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)), transparentColor_(other.transparentColor_)
{
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept
{
    // A self-move would otherwise free the surface it then keeps.
    if (this != &other) {
        if (surface_)
            SDL_FreeSurface(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
        transparentColor_ = other.transparentColor_;
    }
    return *this;
}

Bitmap Bitmap::Clone() const
{
    Bitmap copy;
    if (surface_) {
        // Makes a deep copy of the pixels, so the two bitmaps never share a surface.
        copy.surface_ = SDL_DuplicateSurface(surface_);
        if (!copy.surface_)
            throw std::bad_alloc();
    }
    copy.transparentColor_ = transparentColor_;
    return copy;
}

void Bitmap::LoadFromFile(const std::filesystem::path& file)
{
    // Loads first, so a throw leaves the old surface in place; the transparent colour is kept
    // either way.
    SurfacePtr loaded = LoadPicture(file);
    if (surface_)
        SDL_FreeSurface(surface_);
    surface_ = loaded.release();
}

void Bitmap::SavePng(const std::filesystem::path& file) const
{
    const std::string name = file.string();
    if (!surface_)
        throw LoadError(name, "", "", "an empty picture cannot be written.");
    if (IMG_SavePNG(surface_, name.c_str()) != 0)
        throw LoadError(name, "", "",
                        std::string("the picture could not be written (") + IMG_GetError() + ").");
}

int Bitmap::Width() const
{
    return surface_ ? surface_->w : 0;
}
int Bitmap::Height() const
{
    return surface_ ? surface_->h : 0;
}

void Bitmap::SetSize(int width, int height)
{
    // A non-positive size leaves the bitmap empty.
    if (width <= 0 || height <= 0) {
        if (surface_)
            SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return;
    }
    if (width == Width() && height == Height())
        return;
    SurfacePtr resized = CreateRaster(width, height);
    // The new raster starts as opaque white. The old pixels are then copied to its top left with
    // blending off, so their alpha is copied, and the blit clips whatever no longer fits.
    SDL_FillRect(resized.get(), nullptr, SDL_MapRGBA(resized->format, 255, 255, 255, 255));
    if (surface_) {
        SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(surface_, nullptr, resized.get(), nullptr);
        SDL_FreeSurface(surface_);
    }
    surface_ = resized.release();
}

void Bitmap::Fill(Rgba color)
{
    FillRect(Rect{0, 0, Width(), Height()}, color);
}

void Bitmap::FillRect(const Rect& rect, Rgba color)
{
    if (!surface_ || rect.IsEmpty())
        return;
    // Rect is converted to SDL's left, top, width and height form.
    SDL_Rect area{rect.Left, rect.Top, rect.Width(), rect.Height()};
    // SDL_FillRect clips to the surface.
    SDL_FillRect(surface_, &area, SDL_MapRGBA(surface_->format, color.r, color.g, color.b, color.a));
}

Rgba Bitmap::PixelAt(int x, int y) const
{
    // Outside the raster the result is opaque black, and SetPixel ignores such points.
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h)
        return Rgba{0, 0, 0, 255};
    const uint8_t* p = PixelPointer(surface_, x, y);
    return Rgba{p[0], p[1], p[2], p[3]};
}

void Bitmap::SetPixel(int x, int y, Rgba color)
{
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h)
        return;
    uint8_t* p = PixelPointer(surface_, x, y);
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

void Bitmap::StretchCopy(const Bitmap& source, const Rect& sourceRect, const Rect& destRect)
{
    if (!surface_ || !source.surface_ || sourceRect.IsEmpty() || destRect.IsEmpty())
        return;
    // Copying within one bitmap must read the pixels as they were before the copy.
    Bitmap copyOfSelf;
    const Bitmap* from = &source;
    // Copying from itself works from a clone.
    if (&source == this) {
        copyOfSelf = Clone();
        from = &copyOfSelf;
    }
    SDL_Rect src{sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height()};
    SDL_Rect dst{destRect.Left, destRect.Top, destRect.Width(), destRect.Height()};
    // Blending off makes the blit replace destination pixels.
    SDL_SetSurfaceBlendMode(from->surface_, SDL_BLENDMODE_NONE);
    // Equal sizes use a plain blit; any other size uses SDL's scaled blit.
    if (src.w == dst.w && src.h == dst.h)
        SDL_BlitSurface(from->surface_, &src, surface_, &dst);
    else
        SDL_BlitScaled(from->surface_, &src, surface_, &dst);
}

void Bitmap::Draw(int x, int y, const Bitmap& source)
{
    // Drawing a bitmap onto itself does nothing.
    if (!surface_ || !source.surface_ || &source == this)
        return;
    const std::optional<TColor> key = source.transparentColor_;
    for (int sy = 0; sy < source.Height(); ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= Height())
            continue;
        for (int sx = 0; sx < source.Width(); ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= Width())
                continue;
            const uint8_t* s = PixelPointer(source.surface_, sx, sy);
            // The key counts only when it fits in 24 bits. It is compared on red, green and blue;
            // alpha is ignored.
            if (key && *key <= 0xFFFFFF && s[0] == ColorRed(*key) && s[1] == ColorGreen(*key) &&
                s[2] == ColorBlue(*key))
                continue;
            uint8_t* d = PixelPointer(surface_, dx, dy);
            const int alpha = s[3];
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>((s[c] * alpha + d[c] * (255 - alpha) + 127) / 255);
            // The result's alpha is alpha plus what is left of the old one. Example: alpha 128
            // over 255 gives 128 + (32385+127)/255 = 255.
            d[3] = static_cast<uint8_t>(alpha + (d[3] * (255 - alpha) + 127) / 255);
        }
    }
}

void Bitmap::TextOut(const Font& font, int x, int y, std::string_view text)
{
    if (!surface_)
        return;
    // The text is rendered in the font's colour; the alpha mod then applies that colour's alpha.
    SurfacePtr rendered(font.RenderToSurface(text, font.Color()));
    if (!rendered)
        return;
    SDL_SetSurfaceBlendMode(rendered.get(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(rendered.get(), font.Color().a);
    SDL_Rect dst{x, y, rendered->w, rendered->h};
    // The blit clips to the surface and to its clip rectangle, which DrawWrappedText sets to the
    // box.
    SDL_BlitSurface(rendered.get(), nullptr, surface_, &dst);
}

Size Bitmap::MeasureWrappedText(const Font& font, std::string_view text, int width) const
{
    const std::vector<WrappedLine> lines = WrapText(font, text, width);
    Size size;
    for (const WrappedLine& line : lines)
        size.Width = std::max(size.Width, line.width);
    size.Height = static_cast<int>(lines.size()) * font.LineHeight();
    return size;
}

int Bitmap::DrawWrappedText(const Font& font, std::string_view text, const Rect& box, TextAlign align)
{
    // Wrapping comes before the emptiness check, so an empty bitmap still reports the height.
    const std::vector<WrappedLine> lines = WrapText(font, text, box.Width());
    const int lineHeight = font.LineHeight();
    if (!surface_ || box.IsEmpty())
        return static_cast<int>(lines.size()) * lineHeight;

    SDL_Rect clip{box.Left, box.Top, box.Width(), box.Height()};
    // Drawing is confined to the box until the clip is cleared after the loop.
    SDL_SetClipRect(surface_, &clip);
    int y = box.Top;
    for (const WrappedLine& line : lines) {
        int x = box.Left;
        if (align == TextAlign::Center)
            x = box.Left + (box.Width() - line.width) / 2;
        else if (align == TextAlign::Right)
            x = box.Right - line.width;
        TextOut(font, x, y, line.text);
        y += lineHeight;
    }
    SDL_SetClipRect(surface_, nullptr);
    return static_cast<int>(lines.size()) * lineHeight;
}

std::unique_ptr<Image> Bitmap::ToImage(Surface& surface) const
{
    // The image is built on the surface and then filled through LoadFromBitmap.
    auto image = std::make_unique<Image>(surface);
    image->LoadFromBitmap(*this);
    return image;
}

void Bitmap::UploadTo(Image& image) const
{
    image.LoadFromBitmap(*this);
}

} // namespace kelvane
