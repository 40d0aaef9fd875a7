/*
 * Plays a game's test scripts, each in a child process of this same program, and prints their
 * failures and a summary. RunTests gets the scripts from FindScripts and checks each with
 * ScriptProblem. A script that passes the checks goes to PlayScript, which spawns the program
 * headless with a ThrowAwayFolder as its user folder and sends the child's stdout and stderr to
 * files in that folder. It then rewrites the failure lines to use the script's shown name. Counts
 * and the unplayable flag from every script decide the exit status: 0, 1 or 2.
 */
#include "game/shell/test_runner.h"

#include "common/files.h"
#include "common/strings.h"
#include "game/shell/input_script.h"
#include "game/shell/save_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Declared here so posix_spawn can hand the runner's own environment to each child.
extern char** environ;

namespace kelvane {

namespace {

// Pairs the name used in printed lines with the path that is passed to the child and matched in
// its output.
struct TestScript {
    std::string shown; // the name failures are listed under
    std::filesystem::path file;
};

// Scripts named by the user are taken as given, with no check that they exist; only the tests
// folder is listed and sorted. A non-empty problem makes RunTests stop with status 2.
std::vector<TestScript> FindScripts(const TestRunOptions& options, std::string& problem)
{
    std::vector<TestScript> scripts;
    if (!options.scripts.empty()) {
        for (const std::string& name : options.scripts)
            scripts.push_back({name, std::filesystem::absolute(name)});
        return scripts;
    }
    const std::filesystem::path folder = options.game / "tests";
    std::error_code failure;
    if (!std::filesystem::is_directory(folder, failure)) {
        problem = "The game has no folder \"tests\" (" + folder.string() + ") of test scripts.";
        return scripts;
    }
    // The extension is compared ignoring case, so "x.SCRIPT" is collected too, shown as
    // "tests/x.SCRIPT".
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure))
        if (entry.is_regular_file() && EqualsIgnoreCase(entry.path().extension().string(), ".script"))
            scripts.push_back({"tests/" + entry.path().filename().string(), entry.path()});
    if (failure)
        problem = "The folder \"" + folder.string() + "\" cannot be read: " + failure.message() + ".";
    // Sorted by shown name so the run order and the output do not depend on the order the
    // directory lists its files.
    std::sort(scripts.begin(), scripts.end(),
              [](const TestScript& a, const TestScript& b) { return a.shown < b.shown; });
    return scripts;
}

// Why the script cannot be played at all, as "PATH:LINE: PROBLEM"; empty when it can.
std::string ScriptProblem(const TestScript& script)
{
    std::vector<ScriptCommand> commands;
    try {
        commands = LoadInputScript(script.file);
    } catch (const ScriptError& error) {
        if (error.Line == 0)
            return script.shown + ": the script cannot be read";
        return script.shown + ":" + std::to_string(error.Line) + ": " + error.Problem;
    }
    const ScriptHead head = ReadScriptHead(commands);
    if (head.start && !LevelExists(head.start->count))
        return script.shown + ":" + std::to_string(head.start->line) + ": the game has no level " +
               std::to_string(head.start->count);
    // A start naming level 1 together with a text is refused; the message gives the reason: level
    // 1 has no areas.
    if (head.start && head.start->count == 1 && !head.start->text.empty())
        return script.shown + ":" + std::to_string(head.start->line) +
               ": level 1 is the text adventure, which has no areas";
    return {};
}

// A file that cannot be opened gives an empty string, which Lines turns into no lines.
std::string ReadWhole(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Blank and whitespace-only lines are dropped, but kept lines are not trimmed: "a\n\n  \nb" gives
// {"a", "b"}.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!Trim(line).empty())
            lines.push_back(line);
    return lines;
}

// A folder of its own for one run's player files; removed by the destructor.
class ThrowAwayFolder {
public:
    // mkdtemp replaces the XXXXXX in place, so the buffer must be writable; on failure path_ stays
    // empty, and PlayScript checks for that.
    ThrowAwayFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessary-test-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    // Removes the child's failures.txt and messages.txt along with the folder; errors are ignored.
    ~ThrowAwayFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    // Not copyable, so only one object ever owns and removes the folder.
    ThrowAwayFolder(const ThrowAwayFolder&) = delete;
    ThrowAwayFolder& operator=(const ThrowAwayFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct PlayResult {
    std::vector<std::string> failures; // empty: the script passed
    bool unplayable = false;           // the script could not start (a place that does not exist)
};

// Plays one script in a process of its own.
PlayResult PlayScript(const TestRunOptions& options, const TestScript& script)
{
    // The folder lives until PlayScript returns, so the child's output files are read before the
    // destructor deletes them.
    ThrowAwayFolder user;
    if (user.path().empty())
        return {{script.shown + ": no temporary folder could be made for the run"}};
    char step[64];
    // %.17g gives enough digits to round-trip the double: 1/60 prints as 0.016666666666666666.
    std::snprintf(step, sizeof step, "%.17g", options.step);
    std::vector<std::string> arguments{options.program.string(),
                                       "--headless",
                                       "--game-dir",
                                       options.game.string(),
                                       "--user-dir",
                                       user.path().string(),
                                       "--seed",
                                       std::to_string(options.seed),
                                       "--step",
                                       step,
                                       "--script",
                                       script.file.string()};
    // argv points into the strings in arguments, so arguments must outlive the spawn; exec needs
    // the trailing null.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const std::filesystem::path out = user.path() / "failures.txt";
    const std::filesystem::path err = user.path() / "messages.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both files are truncated and created with mode 0600 in the run's own folder.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t child = 0;
    // posix_spawn, unlike posix_spawnp, does no PATH search, so program must be a path; it returns
    // an error number rather than -1.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {{script.shown + ": the game could not be started"}};
    int status = 0;
    // Retries only when a signal interrupts waitpid.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    // The game names the script by its full path; the list names it as the user did.
    std::vector<std::string> failures;
    const std::string full = script.file.string();
    // "/abs/tests/a.script:12: expected x" becomes "tests/a.script:12: expected x" when the user
    // listed the script as "tests/a.script".
    for (std::string line : Lines(ReadWhole(out))) {
        if (line.starts_with(full))
            line = script.shown + line.substr(full.size());
        failures.push_back(line);
    }
    // Only a normal exit with status 0 passes; death by a signal is a failure.
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Status 2 with a line of its own: the script's start names a place the game does not have.
    const bool unplayable = WIFEXITED(status) && WEXITSTATUS(status) == 2 && !failures.empty();
    // A failing exit that printed failure lines gets no extra line; the stopped line appears only
    // when the child printed none.
    if (!passed && failures.empty()) {
        // The game stopped without playing the script through: its last message says why.
        const std::vector<std::string> messages = Lines(ReadWhole(err));
        const std::string why =
            messages.empty()
                ? (WIFSIGNALED(status) ? "it was ended by signal " + std::to_string(WTERMSIG(status))
                                       : "exit status " + std::to_string(WEXITSTATUS(status)))
                : messages.back();
        failures.push_back(script.shown + ": the game stopped: " + why);
    }
    return {failures, unplayable};
}

} // namespace

// Prints one line per failure as each script finishes, then the totals. An empty tests folder
// still prints "0 passed, 0 failed" and returns 0.
int RunTests(const TestRunOptions& options)
{
    SetGameFolder(options.game);
    std::string problem;
    const std::vector<TestScript> scripts = FindScripts(options, problem);
    // A folder problem ends the run before any script, with no summary line.
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 2;
    }
    int passed = 0;
    int failed = 0;
    bool unplayable = false;
    for (const TestScript& script : scripts) {
        // A script that fails the checks is never spawned; it counts as failed and forces status
        // 2.
        if (const std::string why = ScriptProblem(script); !why.empty()) {
            std::printf("%s\n", why.c_str());
            // Flushed after each script so that lines appear as each one finishes, even when
            // stdout is a pipe.
            std::fflush(stdout);
            unplayable = true;
            ++failed;
            continue;
        }
        const PlayResult result = PlayScript(options, script);
        for (const std::string& failure : result.failures)
            std::printf("%s\n", failure.c_str());
        std::fflush(stdout);
        unplayable = unplayable || result.unplayable;
        // An unplayable result always carries failure lines, so it counts as failed.
        ++(result.failures.empty() ? passed : failed);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    // Status 2 wins over 1 even when other scripts failed normally.
    return unplayable ? 2 : failed > 0 ? 1 : 0;
}

} // namespace kelvane
