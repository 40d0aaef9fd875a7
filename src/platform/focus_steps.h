#pragma once
// Moving a focus over things laid out on the screen with a game controller: the stick or D-pad
// steps to the nearest thing that lies that way. The GUI's focus, the quiz's answers and the
// puzzle's cursor all step alike.

#include "common/rect.h"
#include "platform/input.h"

#include <optional>
#include <vector>

namespace kelvane {

// How far Candidate lies from From going that way: the gap between their facing edges once,
// the offset of their centres across twice, so the one straight ahead wins over a nearer one
// off to the side. std::nullopt when it does not lie wholly beyond From that way.
std::optional<long> FocusDistance(const Rect& from, const Rect& candidate, Direction direction);

// The index of the candidate nearest to From that way (From itself, at index Skip, never
// counts); std::nullopt when none lies that way.
std::optional<size_t> NearestThatWay(const Rect& from, const std::vector<Rect>& candidates,
                                     Direction direction, std::optional<size_t> skip = std::nullopt);

} // namespace kelvane
