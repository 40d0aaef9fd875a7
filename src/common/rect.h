#pragma once
// Integer and floating-point rectangles in pixels. Rectangles are half-open: Left and Top
// belong to the rectangle, Right and Bottom do not, so Width = Right - Left.

namespace kelvane {

struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    static constexpr Rect FromSize(int x, int y, int width, int height)
    {
        return Rect{x, y, x + width, y + height};
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// For sprites whose position and size are fractional (zoomed engines); drawing keeps the
// fractions instead of snapping every edge to whole pixels.
struct RectF {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;

    constexpr double Width() const { return Right - Left; }
    constexpr double Height() const { return Bottom - Top; }

    friend constexpr bool operator==(const RectF&, const RectF&) = default;
};

struct Size {
    int Width = 0;
    int Height = 0;

    friend constexpr bool operator==(const Size&, const Size&) = default;
};

} // namespace kelvane
