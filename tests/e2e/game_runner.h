#pragma once
// Runs the game program headless on a copy of the demo game, driven by an input script.

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "support/test_support.h"

namespace kelvane::testing {

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

class GameCopy {
public:
    GameCopy() { std::filesystem::copy(DataPath(""), folder.path(), std::filesystem::copy_options::recursive); }

    RunResult Run(const std::string& script, const std::string& options = "")
    {
        WriteFile(folder / "test.script", script);
        std::string command = std::string("'") + KELVANE_TESSARY + "' --headless --seed 7 --game-dir '" +
                              folder.path().string() + "' --script '" + (folder / "test.script").string() + "' " +
                              options + " 2>&1";
        RunResult result;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            result.output.append(buffer, read);
        int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    TempDir folder;
};

}  // namespace kelvane::testing
