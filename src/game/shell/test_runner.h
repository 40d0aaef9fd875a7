#pragma once
// tessary --test: runs a game's playtests. Each script is played headless by a process of its
// own, in a fresh folder for the player's files (config.ini, the save) that is thrown away
// afterwards, with a fixed seed and frame time unless the script's head names its own. One line
// per failure, "PATH:LINE: expected ..., found ...", and a last line "N passed, N failed".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvane {

struct TestRunOptions {
    std::filesystem::path program; // this program, run once per script
    std::filesystem::path game;    // the game folder
    // The scripts as the user named them; empty: every "tests/*.script" of the game folder.
    std::vector<std::string> scripts;
    uint32_t seed = 0;
    double step = 1.0 / 60.0;
};

// The summary: exit status 0 when every script passed, 1 when one failed, 2 when a script
// cannot be read or is not a valid script (its line is named).
int RunTests(const TestRunOptions& options);

} // namespace kelvane
