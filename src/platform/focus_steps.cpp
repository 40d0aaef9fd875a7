/*
 * Scores how far one rectangle lies from another in one of four directions, and picks the
 * candidate with the lowest score, which is where a focus steps when a direction is pushed.
 */
#include "platform/focus_steps.h"

#include <cstdlib>
#include <limits>

namespace kelvane {

std::optional<long> FocusDistance(const Rect& from, const Rect& candidate, Direction direction)
{
    // The centres use integer division, so they truncate; only their difference across the
    // direction is used.
    const long ax = (from.Left + from.Right) / 2;
    const long ay = (from.Top + from.Bottom) / 2;
    const long bx = (candidate.Left + candidate.Right) / 2;
    const long by = (candidate.Top + candidate.Bottom) / 2;
    long gap = 0;
    long across = 0;
    switch (direction) {
    case Direction::Up:
        gap = from.Top - candidate.Bottom;
        across = bx - ax;
        break;
    case Direction::Down:
        gap = candidate.Top - from.Bottom;
        across = bx - ax;
        break;
    case Direction::Left:
        gap = from.Left - candidate.Right;
        across = by - ay;
        break;
    case Direction::Right:
        gap = candidate.Left - from.Right;
        across = by - ay;
        break;
    case Direction::None:
        return std::nullopt;
    }
    // A gap of zero, with edges touching, still counts; any overlap in that direction rules the
    // candidate out.
    if (gap < 0)
        return std::nullopt;
    // Moving Down from a box at x 0..100, y 0..20, a box at x 200..300, y 30..50 scores its gap of
    // 10 plus twice the centre offset of 200, so 410.
    return gap + 2 * std::labs(across);
}

std::optional<size_t> NearestThatWay(const Rect& from, const std::vector<Rect>& candidates,
                                     Direction direction, std::optional<size_t> skip)
{
    std::optional<size_t> best;
    long bestDistance = std::numeric_limits<long>::max();
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (skip && *skip == i)
            continue;
        const std::optional<long> distance = FocusDistance(from, candidates[i], direction);
        // The comparison is strict, so on a tie the lower index keeps the place.
        if (distance && *distance < bestDistance) {
            best = i;
            bestDistance = *distance;
        }
    }
    return best;
}

} // namespace kelvane
