#include "game/shell/save_manager.h"

#include "common/archive.h"
#include "common/fatal_error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/random.h"
#include "common/strings.h"
#include "common/text_encoding.h"
#include "game/overlays/achievement_system.h"
#include "game/overlays/message_handler.h"
#include "game/overlays/quiz_overlay.h"
#include "game/shell/main_form.h"
#include "platform/font.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

namespace kelvane {

namespace {

constexpr const char* kSaveFile = "sav\\savefile.csf";
constexpr const char* kEntryNames[] = {"main", "lvl", "ach", "q"};

constexpr const char* kBeatenText = "Congratulations!\r\nYou seem to have beaten the game.";
constexpr const char* kBeatenByCheatingText =
    "You have beaten the game by cheating. Feel good about yourself now, you miserable little fuck?";

// Clears a flag when the scope ends, however it ends.
struct TemporaryFlag {
    bool& flag;
    ~TemporaryFlag() { flag = false; }
};

// No entry may be empty, so an empty list is written as one line that is neither header nor key.
StringList NonEmpty(StringList list)
{
    if (list.empty())
        list.push_back("##");
    return list;
}

// The "lvl" entry opens with the number of the level it belongs to, so a level never takes
// another level's state for its own. Saves written before it was there lack the section.
constexpr const char* kLevelMarkSection = "SavedLevel";
constexpr const char* kLevelMarkKey = "Number";

StringList WithLevelMark(const StringList& list, int level)
{
    StringList marked = {std::string("[") + kLevelMarkSection + "]",
                         std::string(kLevelMarkKey) + "=" + std::to_string(level), ""};
    marked.insert(marked.end(), list.begin(), list.end());
    return marked;
}

// Takes the mark off the front of list; its number, or nullopt when the entry has no mark.
// Throws LoadError when the mark is there but holds no level number.
std::optional<int32_t> TakeLevelMark(StringList& list)
{
    const std::string header = std::string("[") + kLevelMarkSection + "]";
    if (list.empty() || list.front() != header)
        return std::nullopt;
    const std::string text = getConfigValue(list, kLevelMarkSection, kLevelMarkKey);
    const std::optional<int32_t> number = ParseInt32(text);
    if (!number)
        throw LoadError(std::string(kSaveFile) + " (entry lvl)", kLevelMarkSection, kLevelMarkKey,
                        "\"" + text + "\" is not a level number");
    size_t end = 1;
    while (end < list.size() && !list[end].starts_with("["))
        ++end;
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(end));
    return number;
}

// Reads the whole file once, so a save that cannot be read at all is told apart from one that
// reads but makes no sense. "" when it reads, else the reason in plain words.
std::string WhyUnreadable(const std::filesystem::path& file)
{
    std::error_code status;
    if (!std::filesystem::is_regular_file(file, status))
        return status ? status.message() : "it is not a file";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!stream)
        return std::strerror(errno);
    char buffer[65536];
    while (std::fread(buffer, 1, sizeof buffer, stream.get()) == sizeof buffer) {
    }
    if (std::ferror(stream.get()))
        return std::strerror(errno ? errno : EIO);
    return "";
}

// A process of that id still runs (or cannot be asked): its files are not left over.
bool ProcessRuns(const std::string& id)
{
    const std::optional<int64_t> pid = ParseInt64(id);
    if (!pid || *pid <= 0 || *pid > INT32_MAX)
        return false;
    if (*pid == ::getpid())
        return false;
    return ::kill(static_cast<pid_t>(*pid), 0) == 0 || errno != ESRCH;
}

// Removes what an earlier run that was killed while saving left behind: the new archive built
// beside the save (".savefile.csf.new-<pid>-<n>") and the entries' temporary files in "sav\tmp"
// ("main.tmp<pid>"). Only plain files of exactly those names, of processes that no longer run.
void RemoveLeftoverTemporaries(const std::filesystem::path& saveFolder)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    const auto removeIfStale = [&](const fs::path& file, const std::string& pid) {
        if (fs::is_regular_file(fs::symlink_status(file, ignored)) && !ProcessRuns(pid))
            fs::remove(file, ignored);
    };
    const std::string prefix = ".savefile.csf.new-";
    for (const fs::directory_entry& entry : fs::directory_iterator(saveFolder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix))
            removeIfStale(entry.path(),
                          name.substr(prefix.size(), name.find('-', prefix.size()) - prefix.size()));
    }
    const fs::path tmpFolder = saveFolder / "tmp";
    if (!fs::is_directory(fs::symlink_status(tmpFolder, ignored)))
        return;
    for (const fs::directory_entry& entry : fs::directory_iterator(tmpFolder, ignored)) {
        const std::string name = entry.path().filename().string();
        for (const char* entryName : kEntryNames) {
            const std::string temporary = std::string(entryName) + ".tmp";
            if (name.starts_with(temporary))
                removeIfStale(entry.path(), name.substr(temporary.size()));
        }
    }
}

// A link inside "sav" could lead the save's temporary files onto the player's own files.
bool IsLink(const std::filesystem::path& path)
{
    std::error_code ignored;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ignored));
}

} // namespace

bool LevelExists(int32_t level)
{
    if (level == 1 || level == 2)
        return true;
    if (level < 1)
        return false;
    const std::string folder = "lvl\\" + std::to_string(level);
    std::error_code ignored;
    return std::filesystem::exists(ResolveGamePath(folder + "\\lvl.rec"), ignored) ||
           std::filesystem::exists(ResolveGamePath(folder + "\\lvl.arc"), ignored);
}

TSaveManager::TSaveManager(TForm1& form)
    : CreateLevelObject(CreateGameLevel), HasLevel(LevelExists), form_(form), ini_(form.ConfigPath())
{
    DevMode = ini_.ReadInteger("devmode", "enabled", 0) != 0;
}

TSaveManager::~TSaveManager()
{
    DestroyLevel();
}

int TSaveManager::DevModeLevel(int fallback) const
{
    return ini_.ReadInteger("devmode", "level", fallback);
}

std::string TSaveManager::DevModeStartArea() const
{
    return ini_.ReadString("devmode", "area", "");
}

std::string TSaveManager::DevModeStartSpawn() const
{
    return ini_.ReadString("devmode", "spawn", "");
}

std::filesystem::path TSaveManager::SaveFilePath() const
{
    return form_.SaveFolder() / "savefile.csf";
}

void TSaveManager::DestroyLevel()
{
    if (!level_)
        return;
    // Unbind first: the window must never hold handlers of a destroyed level.
    form_.SetupLevel(nullptr);
    level_.reset();
}

void TSaveManager::CreateLevel()
{
    level_ = CreateLevelObject ? CreateLevelObject(FCurrentLevel) : nullptr;
    form_.SetupLevel(level_.get());
}

void TSaveManager::New()
{
    StartNewGame(DevMode ? DevModeLevel(1) : 1);
}

void TSaveManager::StartNewGame(int Number)
{
    endRequested_ = false;
    finished_ = false;
    finishedEntries_ = {};
    form_.PlayerName = "Dave";
    FCurrentLevel = Number;
    DestroyLevel();
    CreateLevel();
    std::string error;
    if (!Save(&error) && ReportError)
        ReportError(error);
}

void TSaveManager::EndLevel()
{
    endRequested_ = true;
}

void TSaveManager::RequestReload()
{
    if (DevMode)
        reloadRequested_ = true;
}

bool TSaveManager::Reload()
{
    if (!level_)
        return false;
    // Whatever the data does wrong while it is read again is the author's to fix and see, not
    // a reason to end the game they are playing: fatal faults become exceptions here.
    FatalErrorHandler previousHandler =
        SetFatalErrorHandler([](const std::string& text) { throw FatalError(text); });
    struct RestoreHandler {
        FatalErrorHandler& handler;
        ~RestoreHandler() { SetFatalErrorHandler(std::move(handler)); }
    } restoreHandler{previousHandler};

    std::unique_ptr<TLevel> fresh;
    std::string failure;
    try {
        resuming_ = true;
        struct ResumingScope {
            bool& flag;
            ~ResumingScope() { flag = false; }
        } resuming{resuming_};
        fresh = CreateLevelObject ? CreateLevelObject(FCurrentLevel) : nullptr;
        resuming_ = false;
        if (fresh)
            fresh->TakeOver(*level_);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!fresh || !failure.empty()) {
        // Destroyed while faults are still exceptions: a half-made level goes quietly.
        fresh.reset();
        const std::string message =
            "The level could not be reloaded; it goes on as it was:\r\n" +
            (failure.empty() ? std::string("level ") + std::to_string(FCurrentLevel) + " has no level object"
                             : failure);
        std::fprintf(stderr, "%s\n", message.c_str());
        if (form_.MsgSys) {
            if (!reloadFont_)
                reloadFont_ = std::make_unique<Font>(
                    FontSettings{.family = "Calibri", .size = 11, .color = Rgba{255, 255, 255, 255}});
            form_.MsgSys->DisplayMessage(message, *reloadFont_, 480, 64, mpTopCenter);
        }
        return false;
    }
    DestroyLevel();
    level_ = std::move(fresh);
    form_.SetupLevel(level_.get());
    return true;
}

void TSaveManager::ProcessPending()
{
    if (reloadRequested_ && !endRequested_) {
        reloadRequested_ = false;
        Reload();
    }
    reloadRequested_ = false;
    if (!endRequested_)
        return;
    endRequested_ = false;
    if (!HasLevel(FCurrentLevel + 1)) {
        FinishGame();
        return;
    }
    DestroyLevel();
    ++FCurrentLevel;
    CreateLevel();
    std::string error;
    if (!Save(&error) && ReportError)
        ReportError(error);
}

void TSaveManager::Load()
{
    if (StartAt) {
        StartNewGame(StartAt->level);
        return;
    }
    std::filesystem::path saveFile = SaveFilePath();
    RemoveLeftoverTemporaries(form_.SaveFolder());
    std::error_code status;
    if (DevMode || !std::filesystem::exists(std::filesystem::symlink_status(saveFile, status))) {
        New();
        return;
    }
    // A save that cannot be read may be perfectly good (a permission, a disk that comes back):
    // the game stops rather than put a new game in its place.
    if (const std::string why = WhyUnreadable(saveFile); !why.empty())
        ShowFatalError("The save file \"" + std::string(kSaveFile) + "\" (" + saveFile.string() +
                       ") cannot be read: " + why + ". Nothing was changed; the game ends.");

    StringList main;
    std::optional<int32_t> level;
    std::string reason;
    if (ReadArchiveEntry(saveFile.string(), "main", main, &reason, ArchiveKey::BuiltIn)) {
        const std::string text = getConfigValue(main, "main", "Level");
        level = ParseInt32(text);
        if (!level)
            reason = LoadError(std::string(kSaveFile) + " (entry main)", "main", "Level",
                               "\"" + text + "\" is not a level number")
                         .what();
        else if (!HasLevel(*level)) {
            reason = LoadError(std::string(kSaveFile) + " (entry main)", "main", "Level",
                               "the game has no level " + text)
                         .what();
            level.reset();
        }
    }
    if (!level) {
        KeepDamagedSave(reason);
        return;
    }

    // A missing entry hands its reader an empty list; one that is there but cannot be read is
    // damage, not a state to start afresh from.
    auto entry = [&](const char* name) {
        StringList list;
        std::string why;
        if (!ReadArchiveEntry(saveFile.string(), name, list, &why, ArchiveKey::BuiltIn)) {
            StringList names;
            if (!ListArchive(saveFile.string(), names) ||
                std::any_of(names.begin(), names.end(),
                            [&](const std::string& present) { return EqualsIgnoreCase(present, name); }))
                throw LoadError(why);
            list.clear();
        }
        return list;
    };
    try {
        StringList lvl = entry("lvl");
        const std::optional<int32_t> savedLevel = TakeLevelMark(lvl);
        if (savedLevel && *savedLevel != *level)
            throw LoadError(std::string(kSaveFile) + " (entry lvl)", kLevelMarkSection, kLevelMarkKey,
                            "the entry belongs to level " + std::to_string(*savedLevel) + ", not to level " +
                                std::to_string(*level) + " that the entry main names");
        const StringList ach = entry("ach");
        const StringList q = entry("q");
        // Saves from before the generator's state was kept go on with the generator as it is.
        const std::string random = getConfigValue(main, "main", "Random");
        if (!random.empty() && !RestoreRandomState(random))
            throw LoadError(std::string(kSaveFile) + " (entry main)", "main", "Random",
                            "\"" + random + "\" is not a state of the random generator");

        DestroyLevel();
        FCurrentLevel = *level;
        form_.PlayerName = getConfigValue(main, "main", "PlayerName");
        // The game around the level first: a restored script that goes on at once must find the
        // achievements and quiz questions it already unlocked, or it would announce them again.
        if (form_.AchievementSys)
            form_.AchievementSys->Load(ach);
        if (form_.Quiz)
            form_.Quiz->Load(q);
        // The level is made without starting anything; its Load applies the saved state before
        // any of its scripts runs.
        resuming_ = true;
        struct ResumingScope {
            bool& flag;
            ~ResumingScope() { flag = false; }
        } resuming{resuming_};
        CreateLevel();
        resuming_ = false;
        if (level_)
            level_->Load(lvl);
    } catch (const LoadError& error) {
        // Entering the saved area reads the level's own files; a fault there is the game's data,
        // reported as at any other start, not a reason to throw the player's save away.
        if (NamesGameFile(error.file()))
            throw;
        KeepDamagedSave(error.what());
    }
}

bool TSaveManager::NamesGameFile(const std::string& file) const
{
    if (file.empty())
        return false;
    std::error_code unknown;
    const std::filesystem::path named =
        std::filesystem::path(file).is_absolute() ? std::filesystem::path(file) : ResolveGamePath(file);
    return std::filesystem::is_regular_file(named, unknown) &&
           !std::filesystem::equivalent(named, SaveFilePath(), unknown);
}

void TSaveManager::KeepDamagedSave(const std::string& reason)
{
    // A save we cannot make sense of is kept for the player (or us) to look at, never
    // overwritten by the new game that starts instead.
    std::filesystem::path saveFile = SaveFilePath();
    std::filesystem::path kept = saveFile;
    kept += ".bad";
    std::error_code ignored;
    std::filesystem::rename(saveFile, kept, ignored);
    if (ReportError)
        ReportError("The save file \"" + std::string(kSaveFile) + "\" is damaged" +
                    (reason.empty() ? "" : " (" + reason + ")") +
                    "; it was kept as \"savefile.csf.bad\" and a new game starts.");
    New();
}

void TSaveManager::FinishGame()
{
    if (finished_)
        return;
    std::string text = kBeatenText;
    if (DevMode) {
        DestroyLevel();
        text = kBeatenByCheatingText;
    } else if (StartAt) {
        // The end as a player sees it, with the player's save left alone.
        finishedEntries_ = BuildEntries();
        DestroyLevel();
    } else {
        // Earned now: taken before the level is made afresh, whose start could touch them.
        SaveEntries entries;
        entries.ach = NonEmpty(form_.AchievementSys ? form_.AchievementSys->Save() : StringList{});
        entries.q = form_.Quiz ? form_.Quiz->Save() : StringList{};
        const std::string random = RandomState();
        DestroyLevel();
        // The level as its start makes it, never bound to the window; its state is what the
        // save held when the level began. Nothing of the running game is lent to it: its start
        // scripts must not hand out tokens, unlock achievements, pop up notices or play sound
        // over the ending.
        {
            // Notices of its own, never drawn: a level keeps its items only with notices to
            // announce them.
            std::unique_ptr<TMessageHandler> unseen =
                form_.Engine ? std::make_unique<TMessageHandler>(*form_.Engine) : nullptr;
            detachedPopups_ = unseen.get();
            detached_ = true;
            const TemporaryFlag detached{detached_};
            std::unique_ptr<TLevel> fresh = CreateLevelObject ? CreateLevelObject(FCurrentLevel) : nullptr;
            entries.lvl = WithLevelMark(NonEmpty(fresh ? fresh->Save() : StringList{}), FCurrentLevel);
            fresh.reset();
            detachedPopups_ = nullptr;
        }
        RestoreRandomState(random);
        writeConfigValue(entries.main, "main", "Level", std::to_string(FCurrentLevel));
        writeConfigValue(entries.main, "main", "PlayerName", form_.PlayerName);
        writeConfigValue(entries.main, "main", "Random", random);
        std::string error;
        if (!WriteEntries(entries, &error) && ReportError)
            ReportError(error);
        finishedEntries_ = std::move(entries);
    }
    finished_ = true;
    if (OnGameFinished)
        OnGameFinished(text);
}

SaveEntries TSaveManager::BuildEntries()
{
    if (finished_)
        return finishedEntries_;
    SaveEntries entries;
    writeConfigValue(entries.main, "main", "Level", std::to_string(FCurrentLevel));
    writeConfigValue(entries.main, "main", "PlayerName", form_.PlayerName);
    writeConfigValue(entries.main, "main", "Random", RandomState());
    entries.lvl = WithLevelMark(NonEmpty(level_ ? level_->Save() : StringList{}), FCurrentLevel);
    entries.ach = NonEmpty(form_.AchievementSys ? form_.AchievementSys->Save() : StringList{});
    entries.q = form_.Quiz ? form_.Quiz->Save() : StringList{};
    return entries;
}

bool TSaveManager::Save(std::string* error)
{
    // A finished game was saved as it ended; there is no level left to save.
    if (DevMode || finished_ || StartAt)
        return true;
    return WriteEntries(BuildEntries(), error);
}

bool TSaveManager::WriteEntries(const SaveEntries& entries, std::string* error)
{
    const StringList* lists[] = {&entries.main, &entries.lvl, &entries.ach, &entries.q};

    std::filesystem::path saveFolder = form_.SaveFolder();
    std::filesystem::path tmpFolder = saveFolder / "tmp";
    std::error_code failure;
    for (const char* name : kEntryNames) {
        if (IsLink(tmpFolder) || IsLink(tmpFolder / name)) {
            if (error)
                *error =
                    "The game could not be saved, the previous save is kept: \"" +
                    (IsLink(tmpFolder) ? tmpFolder : tmpFolder / name).string() +
                    "\" is a link, and the game writes its temporary files only into a folder of its own.";
            return false;
        }
    }
    std::filesystem::create_directories(tmpFolder, failure);
    if (failure) {
        if (error)
            *error = "The game could not be saved: the folder \"" + tmpFolder.string() +
                     "\" cannot be created (" + failure.message() + ").";
        return false;
    }

    StringList files;
    bool written = true;
    std::string problem;
    for (size_t i = 0; i < std::size(kEntryNames) && written; ++i) {
        std::filesystem::path file = tmpFolder / kEntryNames[i];
        written = WriteTextFile(file, *lists[i], &problem);
        files.push_back(file.string());
    }
    if (written)
        written = AddToArchive(SaveFilePath().string(), files, &problem, ArchiveKey::BuiltIn);

    for (const std::string& file : files)
        std::filesystem::remove(file, failure);
    // Only an empty folder goes: anything else in it (a player's hidden folder, say) is not ours.
    std::filesystem::remove(tmpFolder, failure);

    if (!written && error)
        *error = "The game could not be saved, the previous save is kept: " + problem;
    return written;
}

} // namespace kelvane
