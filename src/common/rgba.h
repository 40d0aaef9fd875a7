#pragma once
// Drawing colours: four bytes red, green, blue, alpha. The data files give 24-bit TColor
// values (red in the low byte); RgbaFromColor turns one into a drawing colour.

#include "common/colors.h"

#include <cstdint>

namespace kelvane {

struct Rgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

constexpr Rgba RgbaFromColor(TColor color, uint8_t alpha = 255)
{
    return Rgba{ColorRed(color), ColorGreen(color), ColorBlue(color), alpha};
}

constexpr TColor ColorFromRgba(Rgba color)
{
    return MakeColor(color.r, color.g, color.b);
}

// Magenta is the transparent key of every bitmap the overlays render themselves.
inline constexpr TColor kMagenta = MakeColor(255, 0, 255);

// The platform's "no colour" value: a key outside 24 bits that matches no pixel.
inline constexpr TColor kNoColor = 0x1FFFFFFF;

} // namespace kelvane
