/*
 * Paints the quiz pictures in software. A Picture holds a grid of floating-point Colour pixels,
 * and each drawing step hands Paint or Shade a point-test lambda, either from the shape helpers
 * here or written inline. Paint and Shade supersample every pixel in an area and blend a colour in
 * by the covered fraction times alpha. Each step blends over the ones before it, so the order of
 * calls in DrawLighthouse and DrawManOverboardFlag layers the scene from back to front. SaveBmp
 * then converts the grid to 24-bit RGB through SDL and writes a BMP file.
 */
#include "pictures.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

namespace kelvane::demo {

namespace {

// A 4 by 4 grid gives 16 sample points, so coverage moves in steps of 1/16.
constexpr int kSamples = 4; // per pixel and axis

// Blends linearly: t = 0 gives a and t = 1 gives b. Black to white at t = 0.25 gives 0.25 in each
// channel.
Colour Mix(Colour a, Colour b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Channels may go above 1 here; SaveBmp clamps them when it writes the file.
Colour Scaled(Colour c, double factor)
{
    return {c.r * factor, c.g * factor, c.b * factor};
}

// Shapes as point tests.
auto Rectangle(double left, double top, double right, double bottom)
{
    // The rectangle is half-open, so two rectangles that share an edge never both cover the same
    // sample.
    return [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; };
}

auto Circle(double cx, double cy, double radius)
{
    // Squared distances are compared, so no square root is needed, and points on the rim count as
    // inside.
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

auto Ellipse(double cx, double cy, double rx, double ry)
{
    return [=](double x, double y) {
        const double dx = (x - cx) / rx;
        const double dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
}

// A stroke of the given width along the segment (x0, y0) - (x1, y1).
auto Segment(double x0, double y0, double x1, double y1, double width)
{
    // The point is projected onto the segment, and t is clamped so that past either end the
    // distance is taken to the nearest endpoint. That gives round caps; the test then compares
    // against (width/2)².
    return [=](double x, double y) {
        const double dx = x1 - x0;
        const double dy = y1 - y0;
        const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        const double px = x0 + t * dx - x;
        const double py = y0 + t * dy - y;
        return px * px + py * py <= width * width / 4;
    };
}

// A closed polygon, even-odd rule.
auto Polygon(std::vector<std::pair<double, double>> points)
{
    // A horizontal ray is cast to the right and every edge it crosses flips the result. The test
    // (yi > y) != (yj > y) only picks edges that span y, so yj - yi is never zero in the division.
    // j starts at the last point, so the first edge tested closes the polygon.
    return [points = std::move(points)](double x, double y) {
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        return inside;
    };
}

// Deterministic pseudo-random numbers in [0, 1), so the rain falls the same on every run.
class Scatter {
public:
    explicit Scatter(uint32_t seed) : state_(seed) {}
    double Next()
    {
        // One linear congruential step, relying on uint32_t wraparound for the modulus 2^32.
        state_ = state_ * 1664525u + 1013904223u;
        // Only the top 24 bits are kept, because the low bits of this generator repeat with short
        // periods. Dividing by 2^24 keeps the result below 1.
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
    }

private:
    uint32_t state_;
};

} // namespace

// The width and height are multiplied as size_t so a large picture cannot overflow int.
Picture::Picture(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height))
{
}

void Picture::Paint(const std::function<bool(double x, double y)>& inside, Colour colour, double alpha,
                    Area area)
{
    Shade(
        inside, [colour](double, double) { return colour; }, alpha, area);
}

// Coverage uses all 16 sub-samples, but the colour is taken once at the pixel centre. For example,
// 8 of 16 samples covered with alpha 0.5 gives t = 0.25.
void Picture::Shade(const std::function<bool(double x, double y)>& inside,
                    const std::function<Colour(double x, double y)>& colour, double alpha, Area area)
{
    const int left = std::max(0, static_cast<int>(std::floor(area.left)));
    const int top = std::max(0, static_cast<int>(std::floor(area.top)));
    // Capping at 1e6 before the cast lets a very large or infinite right or bottom bound still
    // become an int, which is then limited to the picture.
    const int right = std::min(width_, static_cast<int>(std::ceil(std::min(area.right, 1e6))));
    const int bottom = std::min(height_, static_cast<int>(std::ceil(std::min(area.bottom, 1e6))));
    for (int py = top; py < bottom; ++py) {
        for (int px = left; px < right; ++px) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inside(px + (sx + 0.5) / kSamples, py + (sy + 0.5) / kSamples))
                        ++covered;
            // Pixels with no coverage are skipped, so the colour function is never called for
            // them.
            if (covered == 0)
                continue;
            const double t = alpha * covered / (kSamples * kSamples);
            Colour& pixel =
                pixels_[static_cast<size_t>(py) * static_cast<size_t>(width_) + static_cast<size_t>(px)];
            pixel = Mix(pixel, colour(px + 0.5, py + 0.5), t);
        }
    }
}

void Picture::SaveBmp(const std::filesystem::path& file) const
{
    // The unique_ptr frees the surface on every path, including the two throws.
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 24, SDL_PIXELFORMAT_RGB24), SDL_FreeSurface);
    if (!surface)
        throw std::runtime_error("cannot make the picture " + file.string() + ": " + SDL_GetError());
    auto* bytes = static_cast<uint8_t*>(surface->pixels);
    // The value is clamped to [0, 1] and then rounded, so 0.5 becomes 128.
    const auto byte = [](double v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    };
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Colour& p =
                pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
            // Rows are stepped by pitch, not by width*3, because SDL may pad each row.
            uint8_t* out = bytes + y * surface->pitch + x * 3;
            out[0] = byte(p.r);
            out[1] = byte(p.g);
            out[2] = byte(p.b);
        }
    }
    if (SDL_SaveBMP(surface.get(), file.string().c_str()) != 0)
        throw std::runtime_error("cannot write " + file.string() + ": " + SDL_GetError());
}

Picture DrawLighthouse()
{
    constexpr int W = 240;
    constexpr int H = 320;
    Picture picture(W, H);
    const auto everywhere = [](double, double) { return true; };

    // Night sky over a dark sea.
    const Colour skyTop{0.04, 0.06, 0.12};
    const Colour skyLow{0.20, 0.25, 0.33};
    // The gradient reaches skyLow at y = 250 and stays at skyLow below that.
    picture.Shade(everywhere,
                  [&](double, double y) { return Mix(skyTop, skyLow, std::min(y / 250.0, 1.0)); });
    for (const auto& [cx, cy, rx, ry] :
         {std::tuple{40.0, 40.0, 70.0, 18.0}, std::tuple{190.0, 70.0, 80.0, 20.0},
          std::tuple{120.0, 20.0, 60.0, 12.0}, std::tuple{210.0, 150.0, 50.0, 12.0}})
        picture.Paint(Ellipse(cx, cy, rx, ry), {0.30, 0.33, 0.40}, 0.35);
    // A flash of lightning far out.
    picture.Paint(Segment(205, 0, 196, 40, 1.6), {0.85, 0.88, 1.0}, 0.8);
    picture.Paint(Segment(196, 40, 210, 62, 1.4), {0.85, 0.88, 1.0}, 0.8);
    picture.Paint(Segment(210, 62, 202, 95, 1.0), {0.85, 0.88, 1.0}, 0.6);

    const Colour seaTop{0.07, 0.18, 0.22};
    const Colour seaDeep{0.02, 0.07, 0.10};
    // The sea's gradient runs over the 72 rows from y = 248 to the bottom edge.
    picture.Shade(Rectangle(0, 248, W, H),
                  [&](double, double y) { return Mix(seaTop, seaDeep, (y - 248) / (H - 248)); });
    // Six wave lines sit at y = 256, 267, up to 311. Each line is 0.8 px either side of a sine
    // with amplitude 2.5, so the band base ± 4 holds the whole line.
    for (int row = 0; row < 6; ++row) {
        const double base = 256 + row * 11;
        const double phase = row * 1.7;
        picture.Paint(
            [=](double x, double y) { return std::abs(y - (base + 2.5 * std::sin(x / 9 + phase))) < 0.8; },
            {0.55, 0.70, 0.75}, 0.45, {0, base - 4, W, base + 4});
    }
    // A ship's light, far out.
    picture.Paint(Circle(214, 258, 1.8), {1.0, 0.85, 0.4});

    // The cliff.
    picture.Paint(Polygon({{0, 212},
                           {30, 204},
                           {70, 206},
                           {120, 214},
                           {150, 222},
                           {172, 246},
                           {184, 290},
                           {176, H},
                           {0, H}}),
                  {0.16, 0.15, 0.14});
    // A darker facet covers the cliff's right face, over the cliff just painted.
    picture.Paint(Polygon({{150, 222}, {172, 246}, {184, 290}, {176, H}, {160, H}, {165, 270}}),
                  {0.11, 0.10, 0.10});

    // The keeper's cottage, its window lit.
    picture.Paint(Rectangle(47, 172, 52, 186), {0.22, 0.22, 0.24});
    picture.Paint(Rectangle(18, 188, 60, 209), {0.58, 0.57, 0.54});
    picture.Paint(Polygon({{14, 189}, {64, 189}, {39, 172}}), {0.20, 0.22, 0.26});
    picture.Paint(Rectangle(27, 194, 37, 202), {1.0, 0.80, 0.35});
    picture.Paint(Ellipse(32, 198, 12, 9), {1.0, 0.80, 0.35}, 0.15);

    // The tower: red and white bands, narrowing upwards, shaded on the right.
    constexpr double cx = 112;
    constexpr double towerTop = 95;
    constexpr double towerBottom = 220;
    // The half-width grows from 18 at the top to 28 at the foot; at y = 157.5 it is 23.
    const auto halfWidth = [=](double y) { return 18 + 10 * (y - towerTop) / (towerBottom - towerTop); };
    const auto tower = [=](double x, double y) {
        return y >= towerTop && y < towerBottom && std::abs(x - cx) <= halfWidth(y);
    };
    const Colour red{0.72, 0.12, 0.10};
    const Colour white{0.86, 0.86, 0.84};
    picture.Shade(tower, [=](double x, double y) {
        // The 125 px tower is cut into five 25 px bands: 0, 2 and 4 are red and 1 and 3 are white.
        // For example, y = 130 falls in band 1.
        const int band = static_cast<int>((y - towerTop) / ((towerBottom - towerTop) / 5));
        // side runs from -1 at the left edge to +1 at the right, so the brightness factor runs
        // from 1.08 down to 0.48.
        const double side = std::clamp((x - cx) / halfWidth(y), -1.0, 1.0);
        return Scaled(band % 2 == 0 ? red : white, 0.78 - 0.30 * side);
    });
    picture.Paint(
        Polygon({{cx - 5, towerBottom}, {cx - 5, 206}, {cx, 202}, {cx + 5, 206}, {cx + 5, towerBottom}}),
        {0.16, 0.10, 0.07});
    picture.Paint(Rectangle(cx - 2, 140, cx + 2, 147), {0.10, 0.10, 0.12});

    // Gallery with railing, the dark lamp room, the roof.
    picture.Paint(Rectangle(cx - 27, 88, cx + 27, 95), {0.14, 0.14, 0.16});
    picture.Paint(Rectangle(cx - 26, 77, cx + 26, 78.5), {0.14, 0.14, 0.16});
    // Stepping by 5 from cx - 25 to cx + 25 gives 11 posts. The sums are exact in double, so the
    // last post is not lost.
    for (double post = cx - 25; post <= cx + 25; post += 5)
        picture.Paint(Rectangle(post, 77, post + 1, 88), {0.14, 0.14, 0.16});
    picture.Paint(Rectangle(cx - 14, 60, cx + 14, 88), {0.10, 0.14, 0.20});
    // A pale strip painted at 0.6 alpha over the left of the lamp room.
    picture.Paint(Polygon({{cx - 14, 88}, {cx - 14, 60}, {cx - 6, 60}, {cx - 12, 88}}), {0.20, 0.26, 0.34},
                  0.6);
    for (double bar : {cx - 14, cx - 7, cx, cx + 7, cx + 13})
        picture.Paint(Rectangle(bar, 60, bar + 1, 88), {0.14, 0.14, 0.16});
    picture.Paint(Rectangle(cx - 14, 73, cx + 14, 74), {0.14, 0.14, 0.16});
    picture.Paint(Polygon({{cx - 18, 61}, {cx + 18, 61}, {cx, 44}}), {0.40, 0.08, 0.07});
    picture.Paint(Rectangle(cx - 1, 38, cx + 1, 46), {0.14, 0.14, 0.16});
    picture.Paint(Circle(cx, 37, 2.5), {0.14, 0.14, 0.16});

    // Rain over everything.
    Scatter scatter(1893);
    // x spans W + 40 because each drop slants left by length/3, so drops that start right of the
    // picture still fall into it. y starts 10 px above the top for the same reason. The area
    // passed limits sampling to each drop's box.
    for (int drop = 0; drop < 140; ++drop) {
        const double x = scatter.Next() * (W + 40);
        const double y = scatter.Next() * H - 10;
        const double length = 10 + scatter.Next() * 10;
        picture.Paint(Segment(x, y, x - length / 3, y + length, 0.7), {0.70, 0.76, 0.85}, 0.35,
                      {x - length / 3 - 2, y - 2, x + 2, y + length + 2});
    }
    return picture;
}

Picture DrawManOverboardFlag()
{
    constexpr int W = 240;
    constexpr int H = 170;
    Picture picture(W, H);

    const Colour skyTop{0.55, 0.66, 0.80};
    const Colour skyLow{0.80, 0.86, 0.92};
    picture.Shade([](double, double) { return true; },
                  [&](double, double y) { return Mix(skyTop, skyLow, y / H); });
    picture.Paint(Ellipse(180, 150, 90, 14), {0.95, 0.96, 0.98}, 0.5);
    picture.Paint(Ellipse(60, 30, 70, 10), {0.95, 0.96, 0.98}, 0.4);

    // The flag flies from the pole with a wave that grows towards the fly.
    constexpr double hoist = 24;
    constexpr double length = 196;
    constexpr double top = 22;
    constexpr double height = 124;
    // The wave is 0 at the hoist and its amplitude grows linearly to 6 px at the fly over 1.2
    // periods.
    const auto wave = [=](double x) {
        const double u = (x - hoist) / length;
        return 6 * u * std::sin(u * 2 * std::numbers::pi * 1.2);
    };
    const auto flag = [=](double x, double y) {
        // v is measured from the top edge shifted by the wave, so every column of the flag moves
        // as a whole.
        const double v = (y - top - wave(x)) / height;
        return x >= hoist && x < hoist + length && v >= 0 && v < 1;
    };
    const Colour red{0.85, 0.13, 0.12};
    const Colour yellow{0.98, 0.80, 0.10};
    picture.Shade(flag, [=](double x, double y) {
        const double u = (x - hoist) / length;
        const double v = (y - top - wave(x)) / height;
        // Red above the diagonal from the top of the hoist to the foot of the fly.
        const Colour base = v < u ? red : yellow;
        // The fold follows the wave's period and varies the brightness between 0.8 and 1.0.
        const double fold = std::cos(u * 2 * std::numbers::pi * 1.2);
        return Scaled(base, 0.90 + 0.10 * fold);
    });
    // A crisp diagonal seam.
    picture.Paint(
        [=](double x, double y) {
            const double u = (x - hoist) / length;
            const double v = (y - top - wave(x)) / height;
            // Only samples within 0.6 px of the diagonal, measured vertically, are covered.
            return flag(x, y) && std::abs(v - u) * height < 0.6;
        },
        {0.55, 0.20, 0.08}, 0.5);

    // The pole and its gilded knob.
    picture.Shade(Rectangle(16, 12, 24, H), [](double x, double) {
        // The sine goes from 0 at x = 16 to 1 at x = 20 and back to 0 at x = 24. That rounds the
        // pole, with factor 0.75 at its edges and 1.1 at its centre.
        return Scaled(Colour{0.60, 0.45, 0.28}, 0.75 + 0.35 * std::sin((x - 16) / 8 * std::numbers::pi));
    });
    // Painted after the pole so the knob covers its top end, then a small highlight on the upper
    // left.
    picture.Paint(Circle(20, 11, 6), {0.85, 0.68, 0.22});
    picture.Paint(Circle(18.5, 9.5, 2), {1.0, 0.92, 0.60}, 0.7);
    return picture;
}

} // namespace kelvane::demo
