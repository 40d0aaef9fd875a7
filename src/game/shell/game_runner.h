#pragma once
// The program: command line, the game folder, the fatal-error handler, the main form and
// either the frame loop or an input script driving it.
//
//   tessary [--game-dir DIR] [--user-dir DIR] [--headless] [--step SECONDS] [--seed N] [--script FILE]
//           [--record FILE]
//   tessary --check [--game-dir DIR]
//   tessary --help | --version
//   tessary --test [--game-dir DIR] [SCRIPT...]

#include "game/shell/main_form.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvane {

struct CommandLine {
    GameOptions game;
    std::optional<std::filesystem::path> gameDir; // --game-dir
    std::optional<std::filesystem::path> userDir; // --user-dir
    std::optional<uint32_t> seed;
    std::filesystem::path script;
    bool help = false;
    bool version = false;
    bool check = false;                   // --check: check the game's files instead of playing
    std::filesystem::path record;         // --record: the session as an input script
    bool test = false;                    // --test: run playtests instead of playing
    std::vector<std::string> testScripts; // --test's scripts, as named
};

// Throws std::invalid_argument with a message for the user on a bad command line.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::filesystem::path& programFolder);

// Runs the game; returns the process exit status.
int RunGame(int argc, char** argv);

} // namespace kelvane
