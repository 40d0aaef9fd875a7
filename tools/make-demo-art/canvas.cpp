/*
 * Implements the drawing kit: a float RGBA canvas in straight alpha, composited "source over" by
 * Blend, which every painting path (Fill, FillMask, Draw) ends in. Shapes are closures returning a
 * signed distance, built from primitives and combined by taking minima and maxima of those
 * distances. Text masks are rendered with SDL_ttf at kTextScale times the asked size and averaged
 * down block by block. The three writers copy the floats into an SDL surface as bytes and save it,
 * throwing std::runtime_error with SDL's message on any failure. Fill samples shapes in design
 * units, so a design scale must be set before the fills it should apply to.
 */
#include "canvas.h"

#include "platform/font.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace demo_art {

namespace {

// Text is rendered at 4 times the asked size and each 4 x 4 block of that rendering becomes one
// mask pixel.
constexpr int kTextScale = 4;

// The value is clamped before scaling, so anything above 1 gives 255; 0.5 gives 127.5, which
// lround turns into 128.
uint8_t Byte(float value)
{
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct FontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

// RGBA32 lies in memory as red, green, blue, alpha, one byte each, which PixelPointer and the
// writers rely on.
SurfacePtr NewRaster(int width, int height)
{
    SurfacePtr raster(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!raster)
        throw std::runtime_error(std::string("cannot create a picture: ") + SDL_GetError());
    return raster;
}

// Rows advance by the surface's pitch, which may be wider than 4 bytes times the width; the 4
// bytes per pixel hold only for 32-bit surfaces.
uint8_t* PixelPointer(SDL_Surface* raster, int x, int y)
{
    return static_cast<uint8_t*>(raster->pixels) + y * raster->pitch + x * 4;
}

// Projects the point onto the segment and clamps the projection to the ends. Example: P (2, 1), A
// (0, 0), B (4, 0) gives t = 8 / 16 = 0.5, the nearest point (2, 0) and distance 1; a zero-length
// segment measures to A.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float vx = bx - ax;
    const float vy = by - ay;
    const float length2 = vx * vx + vy * vy;
    float t = length2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = px - (ax + vx * t);
    const float dy = py - (ay + vy * t);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// Example: 0xFF8000 gives red 1, green 128 / 255 (about 0.502) and blue 0.
Colour Hex(unsigned rgb, float alpha)
{
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

Colour Mix(Colour from, Colour to, float t)
{
    // t is clamped, so t = 2 gives exactly `to`; alpha is mixed like the colour channels.
    t = std::clamp(t, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Colour WithAlpha(Colour colour, float alpha)
{
    colour.a = alpha;
    return colour;
}

float Mask::At(int x, int y) const
{
    // Reads outside the mask give no coverage rather than failing.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0.0f;
    return coverage[static_cast<size_t>(y * width + x)];
}

// -- Canvas ----------------------------------------------------------------------------------

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), Colour{0, 0, 0, 0})
{
}

Colour Canvas::At(int x, int y) const
{
    // Pixels outside the canvas read as fully transparent black.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {0, 0, 0, 0};
    return pixels_[static_cast<size_t>(y * width_ + x)];
}

void Canvas::Set(int x, int y, Colour colour)
{
    // Writes outside the canvas are silently dropped.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[static_cast<size_t>(y * width_ + x)] = colour;
}

void Canvas::Blend(int x, int y, Colour colour, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f)
        return;
    Colour& below = pixels_[static_cast<size_t>(y * width_ + x)];
    // Coverage above 1 is capped, so it can only weaken the colour's own alpha.
    const float sourceAlpha = colour.a * std::min(coverage, 1.0f);
    // The standard "over" alpha: e.g. alpha 0.5 over alpha 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    const float outAlpha = sourceAlpha + below.a * (1.0f - sourceAlpha);
    // Both layers transparent: returning here avoids dividing by zero and leaves the pixel as it
    // was.
    if (outAlpha <= 0.0f)
        return;
    // Each channel is weighted by its layer's share of the result and divided by the output alpha
    // to stay unpremultiplied; e.g. opaque red at coverage 0.5 over opaque blue gives (0.5, 0,
    // 0.5, 1).
    auto channel = [&](float s, float d) {
        return (s * sourceAlpha + d * below.a * (1.0f - sourceAlpha)) / outAlpha;
    };
    below = {channel(colour.r, below.r), channel(colour.g, below.g), channel(colour.b, below.b), outAlpha};
}

void Canvas::Fill(const Shape& shape, const std::function<Colour(float x, float y)>& colour, Edge edge)
{
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // The pixel's centre, turned into design units by the scale, is what the shape and the
            // colour function both receive.
            const float px = (static_cast<float>(x) + 0.5f) / scale_;
            const float py = (static_cast<float>(y) + 0.5f) / scale_;
            // Distances come in design units; the edge is measured in pixels.
            const float distance = shape(px, py) * scale_;
            // Within half a pixel of the edge the distance is a good measure of the covered share.
            const float coverage = edge == Edge::Hard ? (distance < 0.0f ? 1.0f : 0.0f)
                                                      : std::clamp(0.5f - distance, 0.0f, 1.0f);
            // Hard edges count a pixel only when its centre is strictly inside; smooth ones give
            // 0.5 at the edge, 1 half a pixel inside and 0 half a pixel outside. Untouched pixels
            // never call the colour function.
            if (coverage > 0.0f)
                Blend(x, y, colour(px, py), coverage);
        }
    }
}

void Canvas::Fill(const Shape& shape, Colour colour, Edge edge)
{
    Fill(
        shape, [colour](float, float) { return colour; }, edge);
}

// Unlike Fill, neither the mask nor the coordinates given to colour are divided by the design
// scale: colour receives canvas pixel centres.
void Canvas::FillMask(const Mask& mask, int left, int top,
                      const std::function<Colour(float x, float y)>& colour)
{
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            const float coverage = mask.At(x, y);
            if (coverage <= 0.0f)
                continue;
            const int cx = left + x;
            const int cy = top + y;
            Blend(cx, cy, colour(static_cast<float>(cx) + 0.5f, static_cast<float>(cy) + 0.5f), coverage);
        }
    }
}

// Each source pixel is composited at full coverage, so its own alpha alone decides how much shows;
// parts falling outside this canvas are dropped by Blend.
void Canvas::Draw(const Canvas& source, int left, int top)
{
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            Blend(left + x, top + y, source.At(x, y), 1.0f);
}

void Canvas::SavePng(const std::filesystem::path& file, Hidden hidden) const
{
    // The Hidden choice changes only fully transparent pixels: Black stores them as (0, 0, 0, 0),
    // Magenta as (255, 0, 255, 0).
    const uint8_t hiddenRed = hidden == Hidden::Magenta ? 255 : 0;
    const uint8_t hiddenBlue = hidden == Hidden::Magenta ? 255 : 0;
    SurfacePtr raster = NewRaster(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Colour c = At(x, y);
            uint8_t* out = PixelPointer(raster.get(), x, y);
            // Transparency is judged on the rounded byte, so an alpha below 1 / 510 counts as
            // hidden too.
            const uint8_t alpha = Byte(c.a);
            // A pixel nobody sees carries no colour of its own, so equal pictures give equal files.
            out[0] = alpha == 0 ? hiddenRed : Byte(c.r);
            out[1] = alpha == 0 ? 0 : Byte(c.g);
            out[2] = alpha == 0 ? hiddenBlue : Byte(c.b);
            out[3] = alpha;
        }
    }
    // IMG_SavePNG reports failure with a non-zero result.
    if (IMG_SavePNG(raster.get(), file.string().c_str()) != 0)
        throw std::runtime_error("cannot write " + file.string() + ": " + IMG_GetError());
}

void Canvas::SaveBmpWithAlpha(const std::filesystem::path& file) const
{
    SurfacePtr raster = NewRaster(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Colour c = At(x, y);
            uint8_t* out = PixelPointer(raster.get(), x, y);
            const uint8_t alpha = Byte(c.a);
            // Hidden pixels are stored as (255, 255, 255, 0).
            out[0] = alpha == 0 ? 255 : Byte(c.r);
            out[1] = alpha == 0 ? 255 : Byte(c.g);
            out[2] = alpha == 0 ? 255 : Byte(c.b);
            out[3] = alpha;
        }
    }
    // SDL writes a surface with an alpha channel as a 32-bit BMP with a V4 header that names
    // the alpha mask; SDL's reader honours it.
    if (SDL_SaveBMP(raster.get(), file.string().c_str()) != 0)
        throw std::runtime_error("cannot write " + file.string() + ": " + SDL_GetError());
}

void Canvas::SaveKeyedBmp(const std::filesystem::path& file) const
{
    // A 24-bit surface with no alpha channel, so transparency can only be expressed through the
    // key colour.
    SurfacePtr raster(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 24, SDL_PIXELFORMAT_BGR24));
    if (!raster)
        throw std::runtime_error(std::string("cannot create a picture: ") + SDL_GetError());
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Colour c = At(x, y);
            const uint8_t alpha = Byte(c.a);
            // The first partly transparent pixel stops the write, e.g. an alpha of 0.5 rounds to
            // 128; the surface is freed by its SurfacePtr as the exception leaves.
            if (alpha != 0 && alpha != 255)
                throw std::runtime_error(file.string() + ": pixel (" + std::to_string(x) + ", " +
                                         std::to_string(y) +
                                         ") is partly transparent, which a colour-keyed bitmap cannot hold");
            // Three bytes per pixel here, so PixelPointer's 4-byte step does not apply.
            uint8_t* out = static_cast<uint8_t*>(raster->pixels) + y * raster->pitch + x * 3;
            // BGR24 lies in memory as blue, green, red.
            out[0] = alpha == 0 ? 255 : Byte(c.b);
            out[1] = alpha == 0 ? 0 : Byte(c.g);
            out[2] = alpha == 0 ? 255 : Byte(c.r);
            // An opaque pixel whose rounded colour is exactly the key would be read back as
            // transparent, so it is refused.
            if (alpha != 0 && out[0] == 255 && out[1] == 0 && out[2] == 255)
                throw std::runtime_error(file.string() + ": an opaque pixel is the transparent key colour");
        }
    }
    if (SDL_SaveBMP(raster.get(), file.string().c_str()) != 0)
        throw std::runtime_error("cannot write " + file.string() + ": " + SDL_GetError());
}

// -- Shapes ----------------------------------------------------------------------------------

Shape Circle(float cx, float cy, float radius)
{
    // The exact Euclidean distance to the circle's edge.
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Shape RoundedRect(float left, float top, float right, float bottom, float radius)
{
    return [=](float x, float y) {
        // The point is clamped into the rectangle shrunk by the radius, which needs radius no more
        // than half the width and half the height for clamp's bounds to stay ordered.
        const float cx = std::clamp(x, left + radius, right - radius);
        const float cy = std::clamp(y, top + radius, bottom - radius);
        // Only points beyond both a horizontal and a vertical inner bound lie in a corner zone,
        // measured to the corner's circle; e.g. rectangle 0..10, radius 2, point (0, 0): nearest
        // centre (2, 2), hypot 2.83 minus 2 gives 0.83 outside.
        const bool inCorner =
            (x < left + radius || x > right - radius) && (y < top + radius || y > bottom - radius);
        if (inCorner)
            return std::hypot(x - cx, y - cy) - radius;
        // Elsewhere the largest of the four side distances, negative when inside all four sides.
        return std::max({left - x, x - right, top - y, y - bottom});
    };
}

Shape Capsule(float ax, float ay, float bx, float by, float halfWidth)
{
    return [=](float x, float y) { return SegmentDistance(x, y, ax, ay, bx, by) - halfWidth; };
}

Shape Polygon(std::vector<Point> corners)
{
    // An even-odd crossing test gives the sign and the nearest edge gives the magnitude, so corner
    // order and winding direction do not matter.
    return [corners = std::move(corners)](float x, float y) {
        bool inside = false;
        float nearest = 1e9f;
        // j starts at the last corner, so the closing edge from last to first is tested too; with
        // no corners the loop never runs and every point is 1e9 outside.
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Point& a = corners[i];
            const Point& b = corners[j];
            // The division runs only when the edge crosses the point's height, so horizontal edges
            // never divide by zero.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
            nearest = std::min(nearest, SegmentDistance(x, y, a.x, a.y, b.x, b.y));
        }
        return inside ? -nearest : nearest;
    };
}

Shape Outline(Shape shape, float halfWidth)
{
    // The band straddles the edge, half inside and half outside, 2 * halfWidth across in all.
    return [=](float x, float y) { return std::abs(shape(x, y)) - halfWidth; };
}

Shape Union(Shape a, Shape b)
{
    // Minimum for union, maximum for intersection and max(a, -b) for subtraction give the right
    // sign everywhere, though the values inside combined shapes are bounds rather than exact
    // distances.
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Shape Intersect(Shape a, Shape b)
{
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Shape Subtract(Shape a, Shape b)
{
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Shape Offset(Shape shape, float dx, float dy)
{
    // Sampling at the point moved back by (dx, dy) moves the shape forward by it.
    return [=](float x, float y) { return shape(x - dx, y - dy); };
}

Shape Grow(Shape shape, float amount)
{
    // Subtracting from the distance moves the zero line outwards by amount.
    return [=](float x, float y) { return shape(x, y) - amount; };
}

Shape Ellipse(float cx, float cy, float rx, float ry)
{
    return [=](float x, float y) {
        // The normalised radius minus 1, times the smaller radius, so on the short axis the value
        // is the true distance: rx 4, ry 2 at (0, 3) from the centre gives (1.5 - 1) * 2 = 1.
        return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0f) * std::min(rx, ry);
    };
}

Shape Rotate(Shape shape, float cx, float cy, float degrees)
{
    const float radians = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Sample the unturned shape at the point turned back.
    return [=](float x, float y) {
        const float dx = x - cx;
        const float dy = y - cy;
        // Example: at 90 degrees c is 0 and s is 1, so the point one unit right of the centre
        // samples the unturned shape one unit above it, turning the shape clockwise on a y-down
        // screen.
        return shape(cx + dx * c + dy * s, cy - dx * s + dy * c);
    };
}

Shape Scale(Shape shape, float cx, float cy, float factor)
{
    // Dividing the offset samples the unscaled shape (factor 2: a point 4 units out reads the
    // shape 2 units out), and multiplying the result keeps distances in output units; factor must
    // not be zero.
    return [=](float x, float y) { return shape(cx + (x - cx) / factor, cy + (y - cy) / factor) * factor; };
}

// -- Text ------------------------------------------------------------------------------------

Mask TextMask(std::string_view text, const TextStyle& style)
{
    const kelvane::FontFile file =
        kelvane::FontFileForFamily(style.family, kelvane::FontStyle{.bold = style.bold});
    // The face is opened at the enlarged size and at the face index the lookup returned within the
    // file.
    FontPtr font(TTF_OpenFontIndex(file.file.string().c_str(), style.pixelSize * kTextScale, file.index));
    if (!font)
        throw std::runtime_error("cannot open " + file.file.string() + ": " + TTF_GetError());
    // Hinting snaps outlines to the large grid, which would show as uneven stems once averaged.
    TTF_SetFontHinting(font.get(), TTF_HINTING_NONE);
    // Bold is synthesised only when the file found is not itself a bold face.
    if (style.bold && !file.bold)
        TTF_SetFontStyle(font.get(), TTF_STYLE_BOLD);

    const int padding = style.padding * kTextScale;
    const int outline = style.outline * kTextScale;
    const int lineHeight = TTF_FontHeight(font.get());

    // Letters one by one, so the tracking can open the word up evenly.
    struct Placed {
        SurfacePtr glyph;
        int x;
    };
    std::vector<Placed> placed;
    int pen = padding;
    // Each byte of the text is one letter, measured and rendered on its own.
    for (const char character : text) {
        const std::string letter(1, character);
        int advance = 0;
        int minX = 0;
        // Metrics are taken without the outline so the advance is the plain letter's; the outline
        // is set again before rendering.
        TTF_SetFontOutline(font.get(), 0);
        if (TTF_GlyphMetrics32(font.get(), static_cast<unsigned char>(character), &minX, nullptr, nullptr,
                               nullptr, &advance) != 0)
            throw std::runtime_error(std::string("the font lacks a letter: ") + TTF_GetError());
        TTF_SetFontOutline(font.get(), outline);
        SurfacePtr rendered(
            TTF_RenderUTF8_Blended(font.get(), letter.c_str(), SDL_Color{255, 255, 255, 255}));
        if (!rendered)
            throw std::runtime_error(std::string("cannot render text: ") + TTF_GetError());
        SurfacePtr glyph(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!glyph)
            throw std::runtime_error(std::string("cannot convert text: ") + SDL_GetError());
        // A letter reaching left of its pen position is rendered with the pen moved right.
        placed.push_back({std::move(glyph), pen + std::min(minX, 0) - outline});
        // Pen positions are in enlarged pixels, hence tracking times kTextScale.
        pen += advance + style.tracking * kTextScale;
    }
    // Takes back the tracking added after the last letter.
    pen -= style.tracking * kTextScale;

    const int bigWidth = pen + padding + outline;
    const int bigHeight = lineHeight + 2 * padding;
    Mask mask;
    // Sizes are rounded up to whole mask pixels, e.g. an enlarged width of 201 gives (201 + 3) / 4
    // = 51.
    mask.width = (bigWidth + kTextScale - 1) / kTextScale;
    mask.height = (bigHeight + kTextScale - 1) / kTextScale;
    // The buffer is the rounded-up size, so the averaging loop below stays within it.
    std::vector<float> big(static_cast<size_t>(mask.width * kTextScale * mask.height * kTextScale), 0.0f);
    const int bigStride = mask.width * kTextScale;
    for (const Placed& letter : placed) {
        SDL_Surface* g = letter.glyph.get();
        for (int y = 0; y < g->h; ++y) {
            // Glyph rows start at padding minus outline, because the outline grows each glyph by
            // that much on top; an outlined and an unoutlined mask of one text therefore line up.
            const int by = padding - outline + y;
            if (by < 0 || by >= mask.height * kTextScale)
                continue;
            for (int x = 0; x < g->w; ++x) {
                const int bx = letter.x + x;
                if (bx < 0 || bx >= bigStride)
                    continue;
                // Alpha is byte 3 of the RGBA32 glyph surface; the colour bytes are ignored.
                const float alpha = static_cast<float>(PixelPointer(g, x, y)[3]) / 255.0f;
                float& cell = big[static_cast<size_t>(by * bigStride + bx)];
                // Overlapping letters keep the larger coverage instead of adding up past 1.
                cell = std::max(cell, alpha);
            }
        }
    }
    mask.coverage.assign(static_cast<size_t>(mask.width * mask.height), 0.0f);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            float sum = 0.0f;
            for (int sy = 0; sy < kTextScale; ++sy)
                for (int sx = 0; sx < kTextScale; ++sx)
                    sum += big[static_cast<size_t>((y * kTextScale + sy) * bigStride + x * kTextScale + sx)];
            // The mean of the 16 samples, e.g. 8 full and 8 empty give 0.5.
            mask.coverage[static_cast<size_t>(y * mask.width + x)] = sum / (kTextScale * kTextScale);
        }
    }
    return mask;
}

} // namespace demo_art
