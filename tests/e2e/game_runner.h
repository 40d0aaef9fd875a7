#pragma once
// Runs the game program headless on a copy of the demo game, driven by an input script.

#include "common/key_value.h"
#include "support/test_support.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>

namespace kelvane::testing {

struct RunResult {
    int status = -1;
    std::string output; // stdout and stderr together
};

class GameCopy {
public:
    GameCopy()
    {
        std::filesystem::copy(DataPath(""), folder.path(), std::filesystem::copy_options::recursive);
    }

    RunResult Run(const std::string& script, const std::string& options = "")
    {
        WriteFile(folder / "test.script", script);
        // Started from the game folder, so the files the script names land beside the game.
        std::string command = "cd '" + folder.path().string() + "' && '" + KELVANE_TESSARY +
                              "' --headless --seed 7 --game-dir '" + folder.path().string() + "' --script '" +
                              (folder / "test.script").string() + "' " + options + " 2>&1";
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

// Level 1's walkthrough as an input script. Level 1 drops keys while its text is still typing,
// so each line waits for the text before it; after(line) may add commands right after a line's
// Return (a cut of the resume test, say).
inline std::string TypedWalkthrough(const std::filesystem::path& file,
                                    const std::function<std::string(const std::string& line)>& after = {})
{
    std::string script = "wait 12\n";
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.empty())
            continue;
        script += "type " + line + "\npress Return\n";
        if (after)
            script += after(line);
        script += "wait 14\n";
    }
    return script;
}

// A "state" file: "== NAME" lines, each followed by the lines of that save entry.
inline std::map<std::string, StringList> ReadState(const std::filesystem::path& file)
{
    std::map<std::string, StringList> entries;
    StringList* current = nullptr;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("== ", 0) == 0)
            current = &entries[line.substr(3)];
        else if (current)
            current->push_back(line);
    }
    return entries;
}

} // namespace kelvane::testing
