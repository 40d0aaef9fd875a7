#pragma once
// The demo game's adventure levels as records: level 2 (the harbour, the lighthouse base and
// the keeper's boat shed) and level 3 (the lamp room). The tool writes them with the game's own
// writers and reads them back with the game's loaders.

#include "levelformat/data_model.h"

namespace demo_levels {

kelvane::TCLevelRecord LevelTwo();
kelvane::TCLevelRecord LevelThree();

} // namespace demo_levels
