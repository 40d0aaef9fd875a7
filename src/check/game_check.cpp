/*
 * Checks a game folder without running the game and collects findings as diagnostics placed at a
 * path and a 1-based line. CheckGame first makes sure the folder can be listed. It then points the
 * game's path rules at that folder for the length of the check and runs each part in turn, all
 * writing into one shared Report: the achievement list, quiz, puzzles, screen files, tile sets,
 * the level 1 text adventure with its music, the interface sounds, and then the adventure levels
 * from 2 upward. The achievement titles, question count and puzzle count read early go to the
 * later parts as GameFacts. FindGameFile tells exact-case matches from files found only by
 * ignoring case.
 */
#include "check/game_check.h"

#include "check/check_context.h"
#include "common/archive.h"
#include "common/files.h"
#include "common/ini_file.h"
#include "common/numbers.h"
#include "common/sound_file.h"
#include "common/strings.h"
#include "common/text_encoding.h"
#include "levelformat/level_files.h"
#include "textadventure/format/kta_check.h"
#include "textadventure/format/kta_file.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace kelvane {

namespace check {

// ---------------------------------------------------------------------------------------------
// Shared pieces

size_t CheckedText::LineOf(std::string_view section, std::string_view key) const
{
    // A result of 0 means neither the key nor its section was found; falling back to 1 keeps every
    // diagnostic on a real line.
    const size_t line = getConfigLine(lines, section, key);
    return line > 0 ? line : 1;
}

void Report::Add(Severity severity, const std::string& path, size_t line, std::string message)
{
    diagnostics_.push_back({severity, path, line, std::move(message)});
}

void Report::Error(const std::string& path, size_t line, std::string message)
{
    Add(Severity::Error, path, line, std::move(message));
}

void Report::Warning(const std::string& path, size_t line, std::string message)
{
    Add(Severity::Warning, path, line, std::move(message));
}

void Report::LoadFailure(const CheckedText& text, const LoadError& error)
{
    // Builds the prefix from whatever the error names. With key "Count" and section "main" it is
    // "Count in [main]: ". With only a section it is "[main]: ". With neither, the message is the
    // bare problem.
    std::string where;
    if (!error.key().empty())
        where = error.key() + (error.section().empty() ? "" : " in [" + error.section() + "]") + ": ";
    else if (!error.section().empty())
        where = "[" + error.section() + "]: ";
    Error(text.path, text.LineOf(error.section(), error.key()), where + error.problem());
}

std::string DisplayPath(std::string_view gamePath)
{
    std::string path(gamePath);
    // Backslashes are replaced first, so the loop also strips leading ".\" pieces:
    // ".\./gfx\door.png" becomes "././gfx/door.png" and then "gfx/door.png".
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.starts_with("./"))
        path.erase(0, 2);
    return path;
}

// Whatever lies at path that is not a folder: the game takes a FIFO, a device or a link that
// leads out for the file it wants and then refuses it, so the check must find it to say so.
bool LiesThere(const std::filesystem::path& path)
{
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link still counts as something lying
    // there. is_directory follows links, so a link to a folder is left out. Failed status queries
    // leave the error ignored and count as nothing there.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ignored);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(path, ignored);
}

FoundFile FindGameFile(std::string_view gamePath)
{
    const std::string display = DisplayPath(gamePath);
    // The name as written, with forward slashes, is tried first. Only when nothing lies there is
    // ResolveGamePath asked, and what it finds is reported as OtherCase with its path relative to
    // the game folder.
    if (LiesThere(GameFolder() / display))
        return {FoundFile::State::Exact, display};
    const std::filesystem::path resolved = ResolveGamePath(gamePath);
    if (LiesThere(resolved))
        return {FoundFile::State::OtherCase, resolved.lexically_relative(GameFolder()).generic_string()};
    // An empty FoundFile is Missing with an empty actualPath.
    return {};
}

bool ExpectFile(Report& report, std::string_view gamePath, const std::string& path, size_t line,
                const std::string& what, Severity missingSeverity)
{
    try {
        // When ResolveDataPath throws a LoadError for the name, its problem becomes an error and
        // the file is not looked for at all.
        ResolveDataPath(gamePath, path);
    } catch (const LoadError& error) {
        report.Error(path, line, what + ": " + error.problem());
        return false;
    }
    const FoundFile found = FindGameFile(gamePath);
    if (found.state != FoundFile::State::Missing) {
        // Any file that is present, under either case, is examined through actualPath, so the file
        // that really exists is the one judged. A problem here is an error whatever
        // missingSeverity says, and it comes without any case warning.
        if (const std::string problem = DataFileProblem(GameFolder() / found.actualPath); !problem.empty()) {
            report.Error(path, line, what + " \"" + DisplayPath(gamePath) + "\" cannot be read: " + problem);
            return false;
        }
    }
    switch (found.state) {
    case FoundFile::State::Exact:
        return true;
    case FoundFile::State::OtherCase:
        report.Warning(path, line,
                       what + " \"" + DisplayPath(gamePath) + "\" exists only as \"" + found.actualPath +
                           "\"; the game finds it by ignoring case, a case-sensitive copy would not");
        return true;
    case FoundFile::State::Missing:
        break;
    }
    // Only a file that is absent uses missingSeverity; the screen pictures and puzzle backgrounds
    // pass Warning here.
    report.Add(missingSeverity, path, line, what + " \"" + DisplayPath(gamePath) + "\" does not exist");
    return false;
}

bool ExpectSoundFile(Report& report, const std::string& name, const std::string& path, size_t line,
                     const std::string& what)
{
    // An empty name stands for silence, so no file is expected.
    if (name.empty())
        return true;
    const std::string gamePath = "snd\\" + name;
    // ExpectFile has already reported a missing, unusable or unreadable file; past this point the
    // file is there and only its sound content remains to be judged.
    if (!ExpectFile(report, gamePath, path, line, what))
        return false;
    std::string bytes;
    std::string problem;
    // ResolveGamePath is used so that a file found only under another case is the one read, as the
    // game would read it.
    if (!ReadDataFile(ResolveGamePath(gamePath), bytes, problem)) {
        report.Error(path, line, what + " \"" + DisplayPath(gamePath) + "\" cannot be read: " + problem);
        return false;
    }
    if (problem = SoundFileProblem(bytes); !problem.empty()) {
        report.Error(path, line, what + " \"" + DisplayPath(gamePath) + "\" is damaged: " + problem);
        return false;
    }
    return true;
}

void WarnUnknownKeys(Report& report, const CheckedText& text, std::string_view section,
                     std::initializer_list<std::string_view> known)
{
    // Each key of the section is compared exactly, with case, against the known names.
    for (const std::string& key : getConfigSection(text.lines, section)) {
        if (std::find(known.begin(), known.end(), key) == known.end())
            report.Warning(text.path, text.LineOf(section, key),
                           "the game reads no key \"" + key + "\" in [" + std::string(section) + "]");
    }
}

std::optional<CheckedText> ReadGameText(Report& report, std::string_view gamePath, std::string& reason)
{
    const FoundFile found = FindGameFile(gamePath);
    // A missing file reports nothing here; the caller decides how serious the absence is and uses
    // reason in its own message.
    if (found.state == FoundFile::State::Missing) {
        reason = "the file does not exist";
        return std::nullopt;
    }
    // The case warning is placed at the file that exists. The returned text keeps the display path
    // of the name as asked for, so later findings name what the game looks for.
    if (found.state == FoundFile::State::OtherCase)
        report.Warning(found.actualPath, 1,
                       "the game looks for \"" + DisplayPath(gamePath) +
                           "\" and finds this file only by ignoring case");
    CheckedText text{DisplayPath(gamePath), {}};
    // ReadTextFile fills reason on failure, which the caller then reports.
    if (!ReadTextFile(GameFolder() / found.actualPath, text.lines, &reason))
        return std::nullopt;
    return text;
}

} // namespace check

namespace {

using check::CheckedText;
using check::GameFacts;
using check::Report;

// The fonts and pictures the game's own screens use, named in its code rather than in the data.
constexpr std::string_view kFonts[] = {"Lucida Console", "Lucida Dialog"};
// CheckScreens expects these pictures with warnings only, while a missing file of kGuiFiles is an
// error.
constexpr std::string_view kScreenPictures[] = {"gfx\\misc\\msg.bmp",         "gfx\\misc\\dlg.bmp",
                                                "gfx\\misc\\spbbl.png",       "gfx\\misc\\left_arrow.png",
                                                "gfx\\misc\\right_arrow.png", "ach\\default.png"};
constexpr std::string_view kGuiFiles[] = {"gui\\menu.axg", "gui\\sunna.axs", "gui\\cursors.xml"};

// "ach\lst.ach": sections 1 … Count, each with a title the scripts unlock it by, and the
// place of its icon on the sheet "ach\lst.bmp".
std::optional<std::vector<std::string>> CheckAchievements(Report& report)
{
    const std::string listFile = "ach\\lst.ach";
    std::string reason;
    const std::optional<CheckedText> text = ReadGameText(report, listFile, reason);
    if (!text) {
        report.Error(check::DisplayPath(listFile), 1,
                     "the achievement list cannot be read (" + reason +
                         "); the game does not start without it");
        return std::nullopt;
    }
    // Surrounding spaces are trimmed before parsing. A value that is no whole number is reported
    // at its key's line and gives nullopt.
    auto integer = [&](const std::string& section, const std::string& key) -> std::optional<int32_t> {
        const std::string value = getConfigValue(text->lines, section, key);
        const std::optional<int32_t> number = ParseInt32(Trim(value));
        if (!number)
            report.Error(text->path, text->LineOf(section, key),
                         key + " in [" + section + "]: \"" + value + "\" is not a whole number");
        return number;
    };
    const std::optional<int32_t> count = integer("main", "Count");
    if (!count)
        return std::nullopt;
    if (*count < 0) {
        report.Error(text->path, text->LineOf("main", "Count"),
                     "the number of achievements must not be negative");
        return std::nullopt;
    }
    // The icon sheet is expected only when there is at least one achievement.
    if (*count > 0)
        check::ExpectFile(report, "ach\\lst.bmp", text->path, text->LineOf("main", "Count"),
                          "the sheet of achievement icons");
    std::vector<std::string> titles;
    // Sections are named "1" to Count; with Count 3 they are [1], [2] and [3].
    for (int32_t i = 1; i <= *count; ++i) {
        const std::string section = std::to_string(i);
        const std::string title = getConfigValue(text->lines, section, "Title");
        if (title.empty())
            report.Warning(text->path, text->LineOf(section, "Title"),
                           "achievement " + section + " has no title, so no script can unlock it");
        // Each earlier equal title gives its own warning, so a title used three times warns once
        // at its second use and twice at its third.
        for (const std::string& earlier : titles) {
            if (!title.empty() && EqualsIgnoreCase(earlier, title))
                report.Warning(text->path, text->LineOf(section, "Title"),
                               "the title \"" + title +
                                   "\" is used twice; scripts unlock only the last of them");
        }
        // Empty titles are kept too, so the list stays in section order.
        titles.push_back(title);
        // The game stops at the first achievement it cannot place; so does the check, or a
        // count of two billion would never end.
        const bool placed = integer(section, "PosX").has_value();
        if (!integer(section, "PosY") || !placed)
            break;
    }
    return titles;
}

// An INI file of the game read with the game's Windows INI rules, with its lines for locating.
struct IniText {
    CheckedText text;
    IniFile ini;
    size_t LineOf(std::string_view section, std::string_view key = "") const
    {
        // Lines come from IniFile rather than getConfigLine, so a finding points where the INI
        // reading found the key; 0, meaning not found, becomes 1.
        const size_t line = ini.LineOf(section, key);
        return line > 0 ? line : 1;
    }
};

std::optional<IniText> ReadIniText(Report& report, std::string_view gamePath, std::string& reason)
{
    std::optional<CheckedText> text = ReadGameText(report, gamePath, reason);
    if (!text)
        return std::nullopt;
    // The lines are kept beside the parsed file so findings can name the text's path.
    IniFile ini = IniFile::FromLines(text->lines);
    return IniText{std::move(*text), std::move(ini)};
}

// "q\q.q": sections 0 … Count-1, one question each. A game without it has no quiz.
std::optional<int> CheckQuiz(Report& report)
{
    std::string reason;
    // A game without the quiz file has zero questions, not an error.
    if (check::FindGameFile("q\\q.q").state == check::FoundFile::State::Missing)
        return 0;
    const std::optional<IniText> quiz = ReadIniText(report, "q\\q.q", reason);
    if (!quiz) {
        report.Error("q/q.q", 1, "the quiz cannot be read: " + reason);
        return std::nullopt;
    }
    // With 0 as the default, a quiz that gives no Count is taken as having no questions.
    const int count = quiz->ini.ReadInteger("main", "Count", 0);
    if (count < 0) {
        report.Error(quiz->text.path, quiz->LineOf("main", "Count"),
                     "the number of questions must not be negative");
        return std::nullopt;
    }
    for (int i = 0; i < count; ++i) {
        const std::string section = std::to_string(i);
        // The first missing section ends the check. It is reported at Count's line, since the
        // section has no line of its own, and nullopt keeps level checks from relying on any
        // question number.
        if (!quiz->ini.HasSection(section)) {
            report.Error(quiz->text.path, quiz->LineOf("main", "Count"),
                         "the section [" + section + "] of question " + section + " is missing (Count is " +
                             std::to_string(count) + ")");
            return std::nullopt;
        }
        // Q holds the question's text and A1 its right answer; the message is chosen by the key's
        // first letter.
        for (const char* key : {"Q", "A1"}) {
            if (quiz->ini.ReadString(section, key).empty())
                report.Error(quiz->text.path, quiz->LineOf(section, key),
                             std::string(key) + " in [" + section + "] is empty; question " + section +
                                 (key[0] == 'Q' ? " has no text" : " has no right answer"));
        }
    }
    return count;
}

// "p\p.p": sections 0 … Count-1, each a picture under "p\" cut into tiles TW × TH pixels.
std::optional<int> CheckPuzzles(Report& report,
                                const std::optional<std::vector<std::string>>& achievementTitles)
{
    // A game without the puzzle file has zero puzzles.
    if (check::FindGameFile("p\\p.p").state == check::FoundFile::State::Missing)
        return 0;
    std::string reason;
    const std::optional<IniText> puzzles = ReadIniText(report, "p\\p.p", reason);
    if (!puzzles) {
        report.Error("p/p.p", 1, "the puzzles cannot be read: " + reason);
        return std::nullopt;
    }
    const int count = puzzles->ini.ReadInteger("main", "Count", 0);
    // SectionNames also counts [main]. Count 4 with sections [main], [0] and [1] gives 3 sections,
    // so it is an error.
    if (count < 0 || count > static_cast<int>(puzzles->ini.SectionNames().size())) {
        report.Error(puzzles->text.path, puzzles->LineOf("main", "Count"),
                     "the puzzle count " + std::to_string(count) + " does not match the puzzle sections");
        return std::nullopt;
    }
    for (int i = 0; i < count; ++i) {
        const std::string section = std::to_string(i);
        const std::string name = "puzzle " + section;
        const std::string image = puzzles->ini.ReadString(section, "Image");
        // Picture names are relative to "p\"; an empty one can never be found, so it is an error
        // of its own.
        if (image.empty())
            report.Error(puzzles->text.path, puzzles->LineOf(section, "Image"),
                         name + " names no picture, so it can never open");
        else
            check::ExpectFile(report, "p\\" + image, puzzles->text.path, puzzles->LineOf(section, "Image"),
                              "the picture of " + name);
        const std::string background = puzzles->ini.ReadString(section, "BGImage");
        // A missing background is only a warning, passed as the missing severity.
        if (!background.empty())
            check::ExpectFile(report, "p\\" + background, puzzles->text.path,
                              puzzles->LineOf(section, "BGImage"), "the background of " + name,
                              Severity::Warning);
        const std::string achievement = puzzles->ini.ReadString(section, "Achievement");
        // Titles are compared ignoring case, and only when the achievement list was readable;
        // otherwise no Achievement key is judged.
        if (!achievement.empty() && achievementTitles &&
            std::none_of(achievementTitles->begin(), achievementTitles->end(),
                         [&](const std::string& title) { return EqualsIgnoreCase(title, achievement); }))
            report.Error(puzzles->text.path, puzzles->LineOf(section, "Achievement"),
                         "no achievement in \"ach/lst.ach\" has the title \"" + achievement + "\"");
        for (const char* key : {"TW", "TH"}) {
            // The default 0 makes a missing TW or TH an error too.
            if (puzzles->ini.ReadInteger(section, key, 0) <= 0)
                report.Error(puzzles->text.path, puzzles->LineOf(section, key),
                             std::string(key) + " in [" + section + "]: " + name +
                                 " needs a tile size above 0, or it can never open");
        }
    }
    return count;
}

void CheckScreens(Report& report)
{
    for (std::string_view font : kFonts) {
        const std::string base = "fnt\\" + std::string(font);
        check::ExpectFile(report, base + ".cfi", check::DisplayPath(base + ".cfi"), 1,
                          "the character table of the font \"" + std::string(font) + "\"");
        check::ExpectFile(report, base + ".bmp", check::DisplayPath(base + ".bmp"), 1,
                          "the picture of the font \"" + std::string(font) + "\"");
    }
    for (std::string_view file : kGuiFiles)
        check::ExpectFile(report, file, check::DisplayPath(file), 1, "the pause menu's file");
    // The screens draw without these pictures, only plainer.
    for (std::string_view picture : kScreenPictures)
        check::ExpectFile(report, picture, check::DisplayPath(picture), 1, "the screen picture",
                          Severity::Warning);
}

// Level 1's music, in a small file of its own beside the text adventure; optional.
void CheckLevelOneSound(Report& report)
{
    // An absent file means level 1 has no music and is fine.
    if (check::FindGameFile(LevelOneSoundFile).state == check::FoundFile::State::Missing)
        return;
    std::string reason;
    const std::optional<CheckedText> text = check::ReadGameText(report, LevelOneSoundFile, reason);
    if (!text) {
        report.Error(check::DisplayPath(LevelOneSoundFile), 1, "the file cannot be read: " + reason);
        return;
    }
    // Only "Music" is a known key. An empty or absent value passes as silence through
    // ExpectSoundFile.
    check::WarnUnknownKeys(report, *text, "main", {"Music"});
    check::ExpectSoundFile(report, getConfigValue(text->lines, "main", "Music"), text->path,
                           text->LineOf("main", "Music"), "the music of level 1");
}

// The interface sounds are optional (a game without them is silent there), but one that is
// there must play.
void CheckInterfaceSounds(Report& report)
{
    for (const char* name : InterfaceSoundFiles) {
        const std::string gamePath = std::string("snd\\") + name;
        // Only sounds that are present are checked, so an absent one gives no finding.
        if (check::FindGameFile(gamePath).state == check::FoundFile::State::Missing)
            continue;
        check::ExpectSoundFile(report, name, check::DisplayPath(gamePath), 1, "the interface sound");
    }
}

// Level 1, the text adventure: it must read, and the editor's findings are reported at the line
// of the entry that stores them.
void CheckTextAdventureLevel(Report& report)
{
    const std::string file = "lvl\\1\\Intro.kta";
    const check::FoundFile found = check::FindGameFile(file);
    const std::string display = check::DisplayPath(file);
    // Unlike the optional files, a missing level 1 is an error.
    if (found.state == check::FoundFile::State::Missing) {
        report.Error(display, 1, "the text adventure of level 1 does not exist");
        return;
    }
    if (found.state == check::FoundFile::State::OtherCase)
        report.Warning(found.actualPath, 1,
                       "the game looks for \"" + display + "\" and finds this file only by ignoring case");

    // The .kta file is read as an archive whose entries are fetched by name through the reader
    // below.
    const std::string archive = (GameFolder() / found.actualPath).string();
    std::map<std::string, StringList> entries;
    // Every entry read is kept by name so that load errors and editor findings can later be placed
    // at a line of that entry.
    const KtaEntryReader reader = [&](const std::string& name, StringList& lines, std::string& error) {
        if (!ReadArchiveEntry(archive, name, lines, &error))
            return false;
        entries[name] = lines;
        return true;
    };
    TextAdventureDocument document;
    try {
        document = ReadTextAdventure(reader, display);
    } catch (const LoadError& error) {
        // The reader names an entry's problems as "<source>:<entry>".
        const std::string prefix = display + ":";
        if (error.file().starts_with(prefix)) {
            const std::string entry = error.file().substr(prefix.size());
            report.LoadFailure({display + "/" + entry, entries[entry]}, error);
        } else {
            report.Error(display, 1, error.problem());
        }
        return;
    }
    for (const KtaDiagnostic& finding : CheckTextAdventure(document)) {
        const KtaStoredPlace place = StoredPlace(finding.place, document);
        const CheckedText entry{display + "/" + place.entry, entries[place.entry]};
        // A place with a section is located through the entry's keys; otherwise the stored line is
        // used, and a line of 0 becomes 1 below.
        const size_t line = place.section.empty() ? place.line : entry.LineOf(place.section, place.key);
        report.Add(finding.severity == KtaSeverity::Error ? Severity::Error : Severity::Warning, entry.path,
                   std::max<size_t>(line, 1), finding.message);
    }
}

// "gfx\sets.ini" is optional (floor tiles then take their defaults), but one that is there and
// cannot be read ends the game when a level loads.
void CheckTileSets(Report& report)
{
    const std::string file = "gfx\\sets.ini";
    // Only whether the file can be read is checked; its contents are not judged.
    if (check::FindGameFile(file).state == check::FoundFile::State::Missing)
        return;
    std::string reason;
    if (!check::ReadGameText(report, file, reason))
        report.Error(check::DisplayPath(file), 1, "the tile sets cannot be read: " + reason);
}

bool LevelExists(int number)
{
    // A level exists in folder form ("lvl.rec") or archive form ("lvl.arc"); either one is enough.
    const std::string folder = "lvl\\" + std::to_string(number) + "\\";
    return check::FindGameFile(folder + "lvl.rec").state != check::FoundFile::State::Missing ||
           check::FindGameFile(folder + "lvl.arc").state != check::FoundFile::State::Missing;
}

// The game's path rules resolve against the game folder; the check borrows it and gives it back.
class GameFolderScope {
public:
    // The previous folder is saved before the new one is set, and the destructor puts it back.
    // Copying is deleted so that putting it back happens only once.
    explicit GameFolderScope(const std::filesystem::path& folder) : previous_(GameFolder())
    {
        SetGameFolder(folder);
    }
    ~GameFolderScope() { SetGameFolder(previous_); }
    GameFolderScope(const GameFolderScope&) = delete;
    GameFolderScope& operator=(const GameFolderScope&) = delete;

private:
    std::filesystem::path previous_;
};

} // namespace

bool GameCheckResult::HasErrors() const
{
    // Warnings alone never count; any single Error makes the result fail.
    return std::any_of(diagnostics.begin(), diagnostics.end(),
                       [](const Diagnostic& d) { return d.severity == Severity::Error; });
}

GameCheckResult CheckGame(const std::filesystem::path& gameFolder, const LevelInMemory* level)
{
    GameCheckResult result;
    std::error_code error;
    // Listing the folder up front tells an unreadable folder apart from a game with missing files.
    // On failure no part runs and the game folder setting is left untouched.
    std::filesystem::directory_iterator listing(gameFolder, error);
    if (error) {
        result.folderReadable = false;
        result.folderError =
            "The game folder \"" + gameFolder.string() + "\" cannot be read: " + error.message() + ".";
        return result;
    }

    // The folder is made absolute against the current directory at this point; the scope restores
    // the previous folder when CheckGame returns.
    const GameFolderScope scope(std::filesystem::absolute(gameFolder));
    Report report;
    GameFacts facts;
    // Order matters here: CheckPuzzles needs the achievement titles, and all three facts are
    // gathered before any adventure level is checked.
    facts.achievementTitles = CheckAchievements(report);
    facts.questionCount = CheckQuiz(report);
    facts.puzzleCount = CheckPuzzles(report, facts.achievementTitles);
    CheckScreens(report);
    CheckTileSets(report);
    CheckTextAdventureLevel(report);
    CheckLevelOneSound(report);
    CheckInterfaceSounds(report);
    // Numbering stops at the first gap. With levels 2, 3 and 5 on disk only 2 and 3 are checked;
    // an in-memory level 4 also brings 4 and then 5 into the run.
    for (int number = 2; LevelExists(number) || (level && level->number == number); ++number) {
        // For the in-memory level's number, its held files stand in for the folder's files.
        const bool inMemory = level && level->number == number;
        check::CheckAdventureLevel(report, facts, "lvl\\" + std::to_string(number),
                                   inMemory ? &level->files : nullptr);
    }
    // Take moves the findings out, so the report ends empty.
    result.diagnostics = report.Take();
    return result;
}

} // namespace kelvane
