#pragma once
// What a level made from nothing starts with: the next free "lvl/N" of a game, its level
// record with one area, a floor of the game's first tile set with the start spawn point
// standing on it, and "player.rec" and "Inv.rec" taken over from the level before (or the
// game's usual ones), so that it plays at once.

#include "editor/level_document.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kelvane::editor {

// One more than the highest numbered level folder below gameFolder/lvl, at least 2 (level 1
// is the text adventure).
int NextLevelNumber(const std::filesystem::path& gameFolder);

// A new area named id: floor tiles of the game's first tile set (layer 0) with the spawn
// point "start" (layer 1) in their middle, and a background the game draws as the view does.
// Returns nullopt with the reason in error when the game has no tile set to make a floor of.
std::optional<TCAreaRecord> StarterArea(const std::string& id, const std::filesystem::path& gameFolder,
                                        std::string& error);

// Writes a new level into gameFolder/lvl/N (N the next free number) and returns its folder,
// or nullopt with the reason in error (nothing is left behind then).
std::optional<std::filesystem::path> MakeNewLevel(const std::filesystem::path& gameFolder,
                                                  std::string& error);

} // namespace kelvane::editor
