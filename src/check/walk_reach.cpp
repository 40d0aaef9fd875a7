#include "check/walk_reach.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelvane::check {

namespace {

// Places tried around a target are this many pixels apart: close enough for any gap a player
// can use, few enough for a big area.
constexpr int kSearchStep = 2;

struct Box {
    double left, top, right, bottom;
};

Box PlayerAt(const WalkWorld& world, double x, double y)
{
    const Rect& c = world.playerBox;
    return {x + c.Left, y + c.Top, x + c.Right, y + c.Bottom};
}

Box CollisionOf(const TCObjectRecord& object)
{
    const Rect& c = object.CollisionRect;
    return {object.Pos.X + c.Left, object.Pos.Y + c.Top, object.Pos.X + c.Right, object.Pos.Y + c.Bottom};
}

Box DrawnOf(const TCObjectRecord& object)
{
    return {object.Pos.X, object.Pos.Y, object.Pos.X + object.Width, object.Pos.Y + object.Height};
}

bool Overlap(const Box& a, const Box& b)
{
    return a.top < b.bottom && a.bottom > b.top && a.left < b.right && a.right > b.left;
}

// The object of the player's layer the interact key takes from (x, y) facing direction, or
// nullopt when it takes none. The key tries the points 1 to kInteractRange pixels ahead in
// turn; the first point inside any such object decides, so the nearest object wins.
std::optional<size_t> Probe(const WalkWorld& world, double x, double y, char32_t direction)
{
    const Rect& c = world.playerBox;
    const bool across = direction == U'E' || direction == U'W';
    // The fixed coordinate of the probe line, and where along it the first point lies and
    // which way it runs.
    const double fixed =
        across ? std::round(y + (c.Top + c.Bottom) / 2.0) : std::round(x + (c.Left + c.Right) / 2.0);
    double start = 0;
    int sign = 1;
    switch (direction) {
    case U'E':
        start = x + c.Right;
        break;
    case U'W':
        start = x + c.Left;
        sign = -1;
        break;
    case U'N':
        start = y + c.Top;
        sign = -1;
        break;
    default:
        start = y + c.Bottom;
        break;
    }
    std::optional<size_t> nearest;
    int nearestStep = kInteractRange + 1;
    for (size_t k = 0; k < world.objects.size(); ++k) {
        if (world.objects[k].Pos.Z != kPlayerLayer)
            continue;
        const Box box = DrawnOf(world.objects[k]);
        const double low = across ? box.top : box.left;
        const double high = across ? box.bottom : box.right;
        if (fixed < low || fixed >= high)
            continue;
        const double from = across ? box.left : box.top;
        const double to = across ? box.right : box.bottom;
        // The steps i whose point start + sign * i lies in [from, to).
        double first = 0;
        double last = 0;
        if (sign > 0) {
            first = std::ceil(from - start);
            last = std::ceil(to - start) - 1;
        } else {
            first = std::floor(start - to) + 1;
            last = std::floor(start - from);
        }
        first = std::max(first, 1.0);
        if (first > last || first > kInteractRange)
            continue;
        if (static_cast<int>(first) < nearestStep) {
            nearestStep = static_cast<int>(first);
            nearest = k;
        }
    }
    return nearest;
}

} // namespace

bool PlayerCanStandAt(const WalkWorld& world, double x, double y)
{
    const Box player = PlayerAt(world, x, y);
    bool floor = false;
    for (const TCObjectRecord& object : world.objects) {
        if (!Overlap(player, CollisionOf(object)))
            continue;
        if (object.Pos.Z == kPlayerLayer)
            return false;
        floor = true;
    }
    return floor;
}

bool InteractionCanReach(const WalkWorld& world, size_t target)
{
    if (target >= world.objects.size() || world.objects[target].Pos.Z != kPlayerLayer)
        return false;
    const Box drawn = DrawnOf(world.objects[target]);
    const Rect& c = world.playerBox;
    const double middleX = (c.Left + c.Right) / 2.0;
    const double middleY = (c.Top + c.Bottom) / 2.0;
    // For each direction, the top-left corners whose probe line crosses the target.
    struct Span {
        char32_t direction;
        double x0, x1, y0, y1;
    };
    const Span spans[] = {
        {U'E', drawn.left - c.Right - kInteractRange, drawn.right - c.Right, drawn.top - middleY,
         drawn.bottom - middleY},
        {U'W', drawn.left - c.Left, drawn.right - c.Left + kInteractRange, drawn.top - middleY,
         drawn.bottom - middleY},
        {U'N', drawn.left - middleX, drawn.right - middleX, drawn.top - c.Top,
         drawn.bottom - c.Top + kInteractRange},
        {U'S', drawn.left - middleX, drawn.right - middleX, drawn.top - c.Bottom - kInteractRange,
         drawn.bottom - c.Bottom},
    };
    for (const Span& span : spans) {
        for (double y = std::floor(span.y0); y <= span.y1; y += kSearchStep) {
            for (double x = std::floor(span.x0); x <= span.x1; x += kSearchStep) {
                if (PlayerCanStandAt(world, x, y) && Probe(world, x, y, span.direction) == target)
                    return true;
            }
        }
    }
    return false;
}

} // namespace kelvane::check
