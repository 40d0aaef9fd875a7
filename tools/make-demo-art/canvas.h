#pragma once
// The drawing kit of make-demo-art: a float RGBA picture composited "source over", shapes given
// as signed distance functions and filled with supersampled coverage, text masks cut from a
// TrueType font, and writers for PNG, BMP with alpha and BMP with the magenta key.
//
// Everything here is plain arithmetic on fixed inputs (no clock, no random numbers), so the
// same source and the same font files give byte-identical pictures.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace demo_art {

// Straight (not premultiplied) colour, each channel 0..1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB as written in a paint program.
Colour Hex(unsigned rgb, float alpha = 1.0f);
Colour Mix(Colour from, Colour to, float t);
Colour WithAlpha(Colour colour, float alpha);

// Signed distance in pixels from a point to a shape's edge: negative inside. Pixel (x, y)
// covers the square [x, x + 1) x [y, y + 1).
using Shape = std::function<float(float x, float y)>;

// How a shape's edge meets what lies below it.
enum class Edge {
    // 4 x 4 samples per pixel: smooth edges, for pictures with an alpha channel.
    Smooth,
    // One sample at the pixel's centre: every pixel is in or out, for pictures whose transparent
    // parts are a colour key (a smoothed edge would blend the key colour into the frame).
    Hard,
};

// A rectangle of per-pixel coverage (0..1), e.g. a line of text.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<float> coverage;

    float At(int x, int y) const;
};

class Canvas {
public:
    // Fully transparent.
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Shapes and paints are given in design units; a scale above 1 draws a design made for a
    // small picture into a bigger one with edges as sharp as the original's (application icons
    // from the 64-unit medallions). Masks and canvases drawn onto this one are not scaled.
    void SetDesignScale(float scale) { scale_ = scale; }
    Colour At(int x, int y) const;
    void Set(int x, int y, Colour colour);

    // Paints colour over the pixel with the given share of the pixel covered.
    void Blend(int x, int y, Colour colour, float coverage);
    // Paints every pixel with colour(x, y), with the coverage of shape.
    void Fill(const Shape& shape, const std::function<Colour(float x, float y)>& colour,
              Edge edge = Edge::Smooth);
    void Fill(const Shape& shape, Colour colour, Edge edge = Edge::Smooth);
    // The mask's coverage, its top-left corner at (left, top).
    void FillMask(const Mask& mask, int left, int top, const std::function<Colour(float x, float y)>& colour);
    // Another canvas over this one, its top-left corner at (left, top).
    void Draw(const Canvas& source, int left, int top);

    // RGBA PNG. Fully transparent pixels are stored as black, or as magenta for a picture the
    // game loads with the magenta key, so that it looks the same whether or not the reader
    // honours the alpha channel.
    enum class Hidden { Black, Magenta };
    void SavePng(const std::filesystem::path& file, Hidden hidden = Hidden::Black) const;
    // 32-bit BMP that keeps the alpha channel. Fully transparent pixels are stored as white,
    // so a reader that drops the alpha channel sees a white ground.
    void SaveBmpWithAlpha(const std::filesystem::path& file) const;
    // 24-bit BMP in which every transparent pixel is magenta (255, 0, 255), the game's
    // transparent key. Every other pixel must be opaque: it throws otherwise, because a half
    // covered pixel has no colour-key form.
    void SaveKeyedBmp(const std::filesystem::path& file) const;

private:
    int width_;
    int height_;
    float scale_ = 1.0f;
    std::vector<Colour> pixels_;
};

// -- Shapes ----------------------------------------------------------------------------------

Shape Circle(float cx, float cy, float radius);
Shape RoundedRect(float left, float top, float right, float bottom, float radius);
// A thick line with round ends.
Shape Capsule(float ax, float ay, float bx, float by, float halfWidth);
struct Point {
    float x;
    float y;
};
Shape Polygon(std::vector<Point> corners);
// The band within halfWidth of the shape's edge.
Shape Outline(Shape shape, float halfWidth);
Shape Union(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Offset(Shape shape, float dx, float dy);
// The shape grown outwards by amount pixels (shrunk when amount is negative).
Shape Grow(Shape shape, float amount);
// An axis-aligned ellipse (the distance is exact on the axes and close elsewhere).
Shape Ellipse(float cx, float cy, float rx, float ry);
// The shape turned by degrees (clockwise on screen) about (cx, cy).
Shape Rotate(Shape shape, float cx, float cy, float degrees);
// The shape scaled by factor about (cx, cy).
Shape Scale(Shape shape, float cx, float cy, float factor);

// -- Text ------------------------------------------------------------------------------------

struct TextStyle {
    std::string family; // resolved with the game's font lookup (aliases, then fontconfig)
    bool bold = false;
    int pixelSize = 12; // the font's size in pixels
    int tracking = 0;   // extra pixels between letters
    int outline = 0;    // grows every glyph by this many pixels all round
    // Empty pixels around the text on every side. Masks of one text with the same padding line
    // up whatever their outline, so a fill can be laid exactly into its outline.
    int padding = 4;
};

// The text rendered 4 times larger without hinting and averaged down, so the edges keep their
// true shape at the output size. The pen starts at (padding, padding); the mask is as tall as
// the font's line plus the padding. Throws std::runtime_error when the font cannot be used.
Mask TextMask(std::string_view text, const TextStyle& style);

} // namespace demo_art
