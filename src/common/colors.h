#pragma once
// Colour strings of the data files: "#RRGGBB", "RRGGBB" or an HTML colour keyword.

#include <cstdint>
#include <string_view>

namespace kelvane {

// 24-bit colour, red in the low byte: red + green * 256 + blue * 65536.
using TColor = uint32_t;

constexpr uint8_t ColorRed(TColor color)
{
    return color & 0xFF;
}
constexpr uint8_t ColorGreen(TColor color)
{
    return (color >> 8) & 0xFF;
}
constexpr uint8_t ColorBlue(TColor color)
{
    return (color >> 16) & 0xFF;
}
constexpr TColor MakeColor(uint8_t red, uint8_t green, uint8_t blue)
{
    return red | (green << 8) | (blue << 16);
}

// Hex groups first; otherwise the keyword of the lower-cased text; 0 (black) when neither.
TColor HTMLToColor(std::string_view Text);
// Exact lookup in the table of the 140 HTML colour keywords; 0 when unknown.
TColor ColorNameToColor(std::string_view Name);

} // namespace kelvane
