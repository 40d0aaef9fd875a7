#pragma once
// The quiz's pictures, computed pixel by pixel so that they are reproducible from this source
// alone: shapes are point-in-shape tests, sampled 4 x 4 times per pixel for smooth edges.

#include <filesystem>
#include <functional>
#include <vector>

namespace kelvane::demo {

struct Colour {
    double r = 0, g = 0, b = 0; // 0 .. 1
};

// Pixels; the part of the picture a shape can touch.
struct Area {
    double left = 0, top = 0, right = 1e9, bottom = 1e9;
};

// An opaque RGB picture.
class Picture {
public:
    Picture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Covers the pixels inside the shape (x, y in pixels, the pixel centre at +0.5) with the
    // colour at alpha times the covered fraction of each pixel.
    // Only pixels within area are tested.
    void Paint(const std::function<bool(double x, double y)>& inside, Colour colour, double alpha = 1.0,
               Area area = {});
    // Like Paint, with the colour depending on the pixel (given its centre).
    void Shade(const std::function<bool(double x, double y)>& inside,
               const std::function<Colour(double x, double y)>& colour, double alpha = 1.0, Area area = {});

    // Writes a 24-bit BMP; throws std::runtime_error naming the file when it cannot.
    void SaveBmp(const std::filesystem::path& file) const;

private:
    int width_;
    int height_;
    std::vector<Colour> pixels_;
};

Picture DrawLighthouse();
// The code flag "O", diagonally red over yellow: "man overboard".
Picture DrawManOverboardFlag();

} // namespace kelvane::demo
