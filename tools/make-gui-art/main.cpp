// make-gui-art: draws the pause menu's skin frames and mouse cursors and writes them as PNG files.
//
//     make-gui-art OUTPUT_FOLDER
//
// The pictures are computed pixel by pixel (rounded rectangles and polygons with smoothed edges)
// so that the art is reproducible from this source alone. The skin file "gui/sunna.axs" and the
// cursor library "gui/cursors.xml" name these files; run the tool with data/gui as the folder.

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Colour channels and alpha each run 0 … 1 as floats; SavePng clamps them and rounds them to bytes
// only when writing.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Unpacks 0xRRGGBB into channels divided by 255, with alpha given separately. For example 0x4F8FE6
// gives r = 79/255 ≈ 0.31, g = 143/255 ≈ 0.56 and b = 230/255 ≈ 0.90.
Rgba Hex(uint32_t rgb, float alpha = 1.0f)
{
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// Linear interpolation of every channel, alpha included. t = 0 gives a and t = 1 gives b; t is not
// clamped, so callers keep it in 0 … 1.
Rgba Mix(Rgba a, Rgba b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A picture in straight (not premultiplied) RGBA floats, composited with "source over".
class Canvas {
public:
    // Every pixel starts as a default Rgba: black with zero alpha, so fully transparent.
    Canvas(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<size_t>(width * height))
    {
    }

    int width() const { return width_; }
    int height() const { return height_; }

    // Source-over with straight alpha, where coverage scales the source alpha. For example,
    // blending opaque red at coverage 0.5 onto a transparent pixel gives srcA = 0.5 and outA =
    // 0.5. The channel is then red·0.5/0.5, so the pixel keeps pure red at half alpha. Pixels off
    // the canvas and zero coverage are ignored.
    void Blend(int x, int y, Rgba colour, float coverage)
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f) {
            return;
        }
        Rgba& dst = pixels_[static_cast<size_t>(y * width_ + x)];
        const float srcA = colour.a * std::min(coverage, 1.0f);
        const float outA = srcA + dst.a * (1.0f - srcA);
        // outA is zero only when both the source and destination alphas are zero; returning here
        // avoids dividing by zero below.
        if (outA <= 0.0f) {
            return;
        }
        // Each colour is weighted by its own alpha, then divided by outA to return to straight
        // alpha. All three calls read dst before the next line assigns to it.
        auto channel = [&](float s, float d) { return (s * srcA + d * dst.a * (1.0f - srcA)) / outA; };
        dst = {channel(colour.r, dst.r), channel(colour.g, dst.g), channel(colour.b, dst.b), outA};
    }

    bool SavePng(const std::filesystem::path& path) const
    {
        // With RGBA32 the bytes lie in memory in the order r, g, b, a, which matches out[0 … 3]
        // below.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface == nullptr) {
            return false;
        }
        auto* bytes = static_cast<uint8_t*>(surface->pixels);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const Rgba& p = pixels_[static_cast<size_t>(y * width_ + x)];
                // Rows step by pitch rather than width·4, because a surface's rows may be padded.
                uint8_t* out = bytes + y * surface->pitch + x * 4;
                auto byte = [](float v) {
                    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
                };
                out[0] = byte(p.r);
                out[1] = byte(p.g);
                out[2] = byte(p.b);
                out[3] = byte(p.a);
            }
        }
        // IMG_SavePNG returns 0 on success. The surface is freed on both paths, and main reports
        // the failure text through IMG_GetError.
        const bool ok = IMG_SavePNG(surface, path.string().c_str()) == 0;
        SDL_FreeSurface(surface);
        return ok;
    }

private:
    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

// Signed distance from (px, py) to a rectangle with rounded corners; negative inside.
float RoundedRectDistance(float px, float py, float left, float top, float right, float bottom, float radius)
{
    // The point is clamped into the rectangle shrunk by radius on every side. In a corner zone,
    // that clamped point is the centre of the corner's circle.
    const float cx = std::clamp(px, left + radius, right - radius);
    const float cy = std::clamp(py, top + radius, bottom - radius);
    const float dx = px - cx;
    const float dy = py - cy;
    // Near a corner the distance is measured to the circle. Otherwise it is the largest signed
    // edge distance. For example, with a 0 … 32 box and radius 6, (0.5, 0.5) gives √(5.5² + 5.5²)
    // − 6 ≈ 1.78, which is outside. (16.5, 0.5) gives −0.5, which is inside.
    const bool inCornerZone =
        (px < left + radius || px > right - radius) && (py < top + radius || py > bottom - radius);
    if (inCornerZone) {
        return std::sqrt(dx * dx + dy * dy) - radius;
    }
    return std::max({left - px, px - right, top - py, py - bottom});
}

// Panel reads these fields to fill, bevel, stripe and outline one skin frame.
struct PanelStyle {
    Rgba fillTop;
    Rgba fillBottom;
    Rgba border;
    float radius = 4;
    // Corners at the bottom are square when false (caption bars sit on top of a form).
    bool roundBottom = true;
    // A highlight line one pixel inside the top edge gives the bevel.
    float highlight = 0.0f;
    // An accent stripe along the bottom edge, in pixels.
    int accentHeight = 0;
    Rgba accent;
};

// Sets only the four common fields. roundBottom stays true, and there is no highlight or accent
// unless the caller sets them afterwards.
PanelStyle Style(Rgba fillTop, Rgba fillBottom, Rgba border, float radius)
{
    PanelStyle style;
    style.fillTop = fillTop;
    style.fillBottom = fillBottom;
    style.border = border;
    style.radius = radius;
    return style;
}

// Samples each pixel at its centre. A signed distance d becomes coverage 0.5 − d, so edges fade
// over one pixel.
Canvas Panel(int width, int height, const PanelStyle& style)
{
    Canvas canvas(width, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // For square bottoms the box extends 2·radius below the canvas. The bottom corners and
            // bottom edge then fall outside the picture, so the lowest rows are fully covered and
            // get no border.
            float d = RoundedRectDistance(px, py, 0, 0, w, style.roundBottom ? h : h + style.radius * 2,
                                          style.radius);
            const float inside = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (inside <= 0.0f) {
                continue;
            }
            // Vertical gradient from top to bottom colour. For example, the top row of a 32-pixel
            // panel uses t = 0.5/32 ≈ 0.016.
            const float t = h > 1 ? py / h : 0.0f;
            Rgba fill = Mix(style.fillTop, style.fillBottom, t);
            // Row 1, the row just inside the top border, is pushed toward white by the highlight
            // fraction.
            if (style.highlight > 0.0f && y == 1) {
                fill = Mix(fill, Hex(0xFFFFFF), style.highlight);
            }
            // The bottom accentHeight rows take the accent colour instead of the gradient, and the
            // border is skipped there.
            if (style.accentHeight > 0 && y >= height - style.accentHeight) {
                fill = style.accent;
            }
            canvas.Blend(x, y, fill, inside);
            // The border is the outermost pixel ring.
            const float ring = std::clamp(1.0f - std::abs(d + 0.5f), 0.0f, 1.0f);
            if (!(style.accentHeight > 0 && y >= height - style.accentHeight)) {
                canvas.Blend(x, y, style.border, ring * inside);
            }
        }
    }
    return canvas;
}

// Projects the point onto segment a–b and clamps the projection to the endpoints. A zero-length
// segment measures to a.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float vx = bx - ax;
    const float vy = by - ay;
    const float len2 = vx * vx + vy * vy;
    float t = len2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = px - (ax + vx * t);
    const float dy = py - (ay + vy * t);
    return std::sqrt(dx * dx + dy * dy);
}

Canvas CheckBox(bool checked)
{
    // Unchecked boxes are dark with a grey border; checked ones take the accent blue.
    const Rgba fill = checked ? Hex(0x4F8FE6) : Hex(0x14171B);
    const Rgba border = checked ? Hex(0x78A9EE) : Hex(0x5C6573);
    Canvas canvas = Panel(18, 18, Style(fill, fill, border, 3));
    if (checked) {
        // The tick: two thick strokes, sampled 4 × 4 per pixel.
        for (int y = 0; y < 18; ++y) {
            for (int x = 0; x < 18; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx) {
                        const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f;
                        const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f;
                        // The tick runs from (4.5, 9.5) down to (7.5, 12.5) and up to (13.5, 5.5).
                        // Sub-samples within 1.2 of it count as hits, giving a stroke about 2.4
                        // pixels wide with coverage hits/16.
                        const float d = std::min(SegmentDistance(px, py, 4.5f, 9.5f, 7.5f, 12.5f),
                                                 SegmentDistance(px, py, 7.5f, 12.5f, 13.5f, 5.5f));
                        hits += d <= 1.2f ? 1 : 0;
                    }
                }
                canvas.Blend(x, y, Hex(0xFFFFFF), static_cast<float>(hits) / 16.0f);
            }
        }
    }
    return canvas;
}

struct Point {
    float x;
    float y;
};

// Even-odd test: each edge that straddles the point's height and crosses to its right flips the
// result. Horizontal edges never straddle, so the division never has b.y equal to a.y.
bool InsidePolygon(const std::vector<Point>& polygon, float px, float py)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

// Starting with j at the last vertex includes the closing edge from the last point back to the
// first.
float PolygonEdgeDistance(const std::vector<Point>& polygon, float px, float py)
{
    float best = 1e9f;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        best =
            std::min(best, SegmentDistance(px, py, polygon[j].x, polygon[j].y, polygon[i].x, polygon[i].y));
    }
    return best;
}

// A white shape with a dark outline and a soft shadow, as mouse cursors are drawn.
Canvas Cursor(int size, const std::vector<Point>& shape)
{
    // The canvas starts transparent, so the shadow pass composites onto nothing.
    Canvas canvas(size, size);
    const Rgba white = Hex(0xFFFFFF);
    const Rgba outline = Hex(0x0B0D10);
    const Rgba shadow = Hex(0x000000, 0.35f);
    constexpr int kSamples = 4;
    // The shadow is drawn first, with every sample shifted up-left by 1.5 so the shape lands 1.5
    // pixels down-right. The outline and white are then composited over it; reversing the passes
    // would put the shadow on top.
    for (int pass = 0; pass < 2; ++pass) {
        const float offset = pass == 0 ? 1.5f : 0.0f;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                int inner = 0;
                int border = 0;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const float px =
                            static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples - offset;
                        const float py =
                            static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples - offset;
                        // Samples inside the shape count as white. Samples outside it but within
                        // 1.1 of an edge count as outline, so the outline lies wholly outside the
                        // shape.
                        if (InsidePolygon(shape, px, py)) {
                            ++inner;
                        } else if (PolygonEdgeDistance(shape, px, py) <= 1.1f) {
                            ++border;
                        }
                    }
                }
                constexpr float kTotal = kSamples * kSamples;
                if (pass == 0) {
                    // The shadow covers the outlined shape: both inside and outline samples.
                    canvas.Blend(x, y, shadow, static_cast<float>(inner + border) / kTotal);
                } else {
                    // A sample is either inner or border, never both, so the two coverages add up
                    // to at most 1.
                    canvas.Blend(x, y, outline, static_cast<float>(border) / kTotal);
                    canvas.Blend(x, y, white, static_cast<float>(inner) / kTotal);
                }
            }
        }
    }
    return canvas;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-gui-art OUTPUT_FOLDER\n");
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // The error_code overload reports failures instead of throwing, and a folder that already
    // exists is not an error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "make-gui-art: cannot create %s: %s\n", folder.string().c_str(),
                     error.message().c_str());
        return 1;
    }

    const Rgba accent = Hex(0x4F8FE6);
    // Every picture is drawn first and then all are written by the loop below.
    struct Output {
        const char* name;
        Canvas canvas;
    };
    std::vector<Output> outputs;
    // Caption frame: square bottom corners, a bevel highlight and a 2-pixel accent stripe along
    // its bottom.
    PanelStyle caption = Style(Hex(0x323843), Hex(0x262B33), Hex(0x3E4550), 6);
    caption.roundBottom = false;
    caption.highlight = 0.08f;
    caption.accentHeight = 2;
    caption.accent = accent;
    PanelStyle button = Style(Hex(0x3B424D), Hex(0x2B3038), Hex(0x535C6A), 4);
    button.highlight = 0.10f;
    PanelStyle hover = Style(Hex(0x48525F), Hex(0x353C46), Hex(0x6F98D2), 4);
    hover.highlight = 0.12f;
    outputs.push_back(
        {"form.png", Panel(32, 32, Style(Hex(0x1D2026, 0.97f), Hex(0x17191E, 0.97f), Hex(0x3E4550), 6))});
    outputs.push_back({"caption.png", Panel(32, 26, caption)});
    outputs.push_back({"button.png", Panel(32, 32, button)});
    outputs.push_back({"button_hover.png", Panel(32, 32, hover)});
    // The pressed button's gradient goes from dark at the top to lighter at the bottom, the
    // reverse of the normal button, with an accent border.
    outputs.push_back({"button_down.png", Panel(32, 32, Style(Hex(0x22262C), Hex(0x2C3139), accent, 4))});
    outputs.push_back(
        {"button_disabled.png", Panel(32, 32, Style(Hex(0x2A2E35), Hex(0x25292F), Hex(0x3A3F47), 4))});
    outputs.push_back({"checkbox.png", CheckBox(false)});
    outputs.push_back({"checkbox_checked.png", CheckBox(true)});
    // The arrow's tip is the first vertex, (1, 1), near the picture's top-left corner.
    outputs.push_back(
        {"cursor_arrow.png",
         Cursor(24,
                {{1, 1}, {1, 18}, {5.2f, 14.2f}, {8.3f, 21}, {11.2f, 19.8f}, {8.2f, 13.2f}, {14, 13.2f}})});
    // A four-armed cross of 24 vertices, symmetric about (12, 12) on a 25-pixel canvas, with an
    // arrowhead on each arm.
    outputs.push_back(
        {"cursor_move.png",
         Cursor(25,
                {{12, 1},  {16.5f, 5.5f},  {13.5f, 5.5f},  {13.5f, 10.5f}, {18.5f, 10.5f}, {18.5f, 7.5f},
                 {23, 12}, {18.5f, 16.5f}, {18.5f, 13.5f}, {13.5f, 13.5f}, {13.5f, 18.5f}, {16.5f, 18.5f},
                 {12, 23}, {7.5f, 18.5f},  {10.5f, 18.5f}, {10.5f, 13.5f}, {5.5f, 13.5f},  {5.5f, 16.5f},
                 {1, 12},  {5.5f, 7.5f},   {5.5f, 10.5f},  {10.5f, 10.5f}, {10.5f, 5.5f},  {7.5f, 5.5f}})});

    // Stops at the first file that cannot be written; files already written stay in the folder.
    for (const Output& output : outputs) {
        const std::filesystem::path path = folder / output.name;
        if (!output.canvas.SavePng(path)) {
            std::fprintf(stderr, "make-gui-art: cannot write %s: %s\n", path.string().c_str(),
                         IMG_GetError());
            return 1;
        }
    }
    std::printf("make-gui-art: wrote %zu pictures to %s\n", outputs.size(), folder.string().c_str());
    return 0;
}
