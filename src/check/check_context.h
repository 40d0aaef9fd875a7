#pragma once
// What the parts of the whole-game check share: the texts as read with their display paths,
// the report, file lookups with the game's own case rules, and the facts about the game's
// shared files that level scripts refer to.

#include "check/diagnostic.h"
#include "common/fatal_error.h"
#include "common/key_value.h"
#include "levelformat/level_files.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::check {

// One text of the game as the check read it.
struct CheckedText {
    std::string path; // display path (forward slashes, archive entries below the archive's name)
    StringList lines;

    // The line of the key as the game's reader finds it, else of its section's header, else 1.
    size_t LineOf(std::string_view section, std::string_view key = "") const;
};

class Report {
public:
    void Error(const std::string& path, size_t line, std::string message);
    void Warning(const std::string& path, size_t line, std::string message);
    void Add(Severity severity, const std::string& path, size_t line, std::string message);
    // A reader's LoadError, placed at the line of the section and key it names.
    void LoadFailure(const CheckedText& text, const LoadError& error);

    std::vector<Diagnostic> Take() { return std::move(diagnostics_); }

private:
    std::vector<Diagnostic> diagnostics_;
};

// A game path ("gfx\door.png") as diagnostics show it ("gfx/door.png").
std::string DisplayPath(std::string_view gamePath);

// How a file named by the data is found: with the exact case, only with another case (the game
// finds it, as it ignores case; the author should hear of it), or not at all.
struct FoundFile {
    enum class State { Missing, Exact, OtherCase } state = State::Missing;
    std::string actualPath; // display path of what exists, for OtherCase
};
FoundFile FindGameFile(std::string_view gamePath);

// Reports a missing file (with missingSeverity) or a differently-cased one (a warning) at
// path:line; what says what the file is for ("the picture of object \"door\""). True when the
// game will find the file.
bool ExpectFile(Report& report, std::string_view gamePath, const std::string& path, size_t line,
                const std::string& what, Severity missingSeverity = Severity::Error);

// ExpectFile for a sound file under "snd\" (empty names are fine: silence), and a file that is
// there but damaged is an error that says how.
bool ExpectSoundFile(Report& report, const std::string& name, const std::string& path, size_t line,
                     const std::string& what);

// Warns of each key of [section] that the game does not read (a misspelt "Musik=" is silence
// nobody asked for).
void WarnUnknownKeys(Report& report, const CheckedText& text, std::string_view section,
                     std::initializer_list<std::string_view> known);

// Reads a text file of the game folder; nullopt when it is missing or cannot be read, with the
// reason in reason. A differently-cased name is read (the game reads it) and warned about.
std::optional<CheckedText> ReadGameText(Report& report, std::string_view gamePath, std::string& reason);

// What level scripts may refer to among the game's shared files.
struct GameFacts {
    std::optional<std::vector<std::string>> achievementTitles; // nullopt: the list is unreadable
    std::optional<int> questionCount;                          // nullopt: the quiz is unreadable
    std::optional<int> puzzleCount;                            // nullopt: the puzzles are unreadable
};

// Checks the adventure level in levelFolder (a game path such as "lvl\2"), folder or archive
// form; or, when inMemory is given, the level's files held there in place of the folder's.
void CheckAdventureLevel(Report& report, const GameFacts& facts, const std::string& levelFolder,
                         const LevelFiles* inMemory = nullptr);

} // namespace kelvane::check
