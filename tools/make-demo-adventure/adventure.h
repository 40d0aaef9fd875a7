#pragma once
// The demo game's level 1: a short text adventure in the keeper's cottage at the foot of a
// dark lighthouse on a stormy night. The player is asked for a name, finds the storeroom key,
// takes the storm lantern and the oil, lights the lantern and sets out for the lighthouse.
// WALKTHROUGH.txt beside this file is a command sequence that wins it.

#include "textadventure/format/text_adventure.h"

namespace kelvane::demo {

// Achievement titles the adventure unlocks, exactly as "ach\lst.ach" spells them.
inline constexpr const char* kCuriousMindAchievement = "Curious Mind";
inline constexpr const char* kFirstStepsAchievement = "First Steps";

TextAdventureDocument BuildIntroAdventure();

} // namespace kelvane::demo
