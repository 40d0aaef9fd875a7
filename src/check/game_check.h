#pragma once
// The whole-game check for level authors: reads every file of a game folder without opening a
// window and reports every problem it finds, not only the first. It applies the game's own
// readers, so a file the check passes is a file the game reads, and then follows every
// reference between the files (teleport targets, entities, animation titles, items,
// achievements, quiz questions, puzzles, pictures) the way the running game would resolve it.
//
// The game's path rules are relative to the game folder, so the check sets it for its duration
// and restores the previous one afterwards; it is meant for a process or thread of its own.

#include "check/diagnostic.h"
#include "levelformat/level_files.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kelvane {

struct GameCheckResult {
    // False when the folder itself cannot be read; folderError then says why and nothing else
    // was checked.
    bool folderReadable = true;
    std::string folderError;
    // In the order found: the game's shared files first, then level by level, each file's
    // own problems before the references that lead out of it.
    std::vector<Diagnostic> diagnostics;

    bool HasErrors() const;
};

// A level held in memory, checked in place of "lvl\<number>" on disk (an editor's level with its
// unsaved edits): its files by relative path with forward slashes, as the level writers make them.
struct LevelInMemory {
    int number = 0;
    LevelFiles files;
};

GameCheckResult CheckGame(const std::filesystem::path& gameFolder, const LevelInMemory* level = nullptr);

} // namespace kelvane
