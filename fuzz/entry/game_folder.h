#pragma once
// Whole game folders, played headless in this process: a small generated adventure (two areas
// on level 2, generated pictures and animation sets, a save resuming it) beside the demo
// game's fonts, GUI, achievements, quiz and puzzles. The damaged-folder table of the tests and
// the whole-folder fuzz target both start from it and play it the same way.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::fuzz {

// Files by their path in the game folder, with slashes ("lvl/2/A0/a.rec"). Paths below "sav/"
// other than the save file itself are the save's entries ("sav/main", "sav/lvl", ...): they
// are packed into "sav/savefile.csf".
using FolderFiles = std::map<std::string, std::string>;

// The small game, saved in level 2 by the player "Ada".
FolderFiles SmallGameFolder();

// Writes the files into root (made empty first) beside links to the demo game's folders.
void WriteGameFolder(const std::filesystem::path& root, const FolderFiles& files);

struct PlayOutcome {
    std::string fatal;                // the fatal message that ended the game ("" when none)
    std::vector<std::string> reports; // what the game told the player without ending
    int framesRun = 0;
    int levelAtEnd = 0;
};

struct PlaySettings {
    int frames = 120;
    // Random key presses and clicks, drawn from this seed; 0 plays without input.
    uint32_t inputSeed = 0;
    bool closeAtEnd = true; // closes the window as a player would (the save is written)
};

// Starts the game on root (headless, 1/60 s a frame), plays it and closes it. A fatal error or
// a load error ends the play with its message; any other exception is left to the caller.
PlayOutcome PlayGameFolder(const std::filesystem::path& root, const PlaySettings& settings);

// The bundle of a folder: "@@path" lines, each followed by the file's lines.
std::string FolderBundle(const FolderFiles& files);

} // namespace kelvane::fuzz
