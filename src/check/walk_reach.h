#pragma once
// Where the player of an adventure level can stand and what it can reach with the interact
// key, worked out from the records as the game moves the player: the player stands only
// where its collision box overlaps an entity of another layer (the floor) and none of its own
// layer (those push it away); the interact key looks up to 64 pixels ahead of the box and
// takes the first entity of the player's layer drawn there.

#include "common/rect.h"
#include "levelformat/data_model.h"

#include <vector>

namespace kelvane::check {

// The player's layer; entities on it block the player and are what it interacts with.
inline constexpr int32_t kPlayerLayer = 1;
// How far ahead the interact key looks, in pixels.
inline constexpr int kInteractRange = 64;

struct WalkWorld {
    std::vector<TCObjectRecord> objects; // the area's objects as the game has them at its start
    Rect playerBox;                      // the player's collision box, relative to its top-left
};

// True when the player with its top-left corner at (x, y) stands on a floor and is not pushed.
bool PlayerCanStandAt(const WalkWorld& world, double x, double y);

// True when some place the player can stand at reaches objects[target] with the interact key,
// facing one of the four directions.
bool InteractionCanReach(const WalkWorld& world, size_t target);

} // namespace kelvane::check
