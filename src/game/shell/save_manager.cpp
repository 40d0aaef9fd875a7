#include "game/shell/save_manager.h"

#include <algorithm>
#include <filesystem>

#include "common/archive.h"
#include "common/fatal_error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/random.h"
#include "common/strings.h"
#include "common/text_encoding.h"
#include "game/overlays/achievement_system.h"
#include "game/overlays/quiz_overlay.h"
#include "game/shell/main_form.h"

namespace kelvane {

namespace {

constexpr const char* kSaveFile = "sav\\savefile.csf";
constexpr const char* kEntryNames[] = {"main", "lvl", "ach", "q"};

// No entry may be empty, so an empty list is written as one line that is neither header nor key.
StringList NonEmpty(StringList list)
{
    if (list.empty())
        list.push_back("##");
    return list;
}

}  // namespace

TSaveManager::TSaveManager(TForm1& form)
    : CreateLevelObject(CreateGameLevel), form_(form), ini_(form.ConfigPath())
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
    endRequested_ = false;
    form_.PlayerName = "Dave";
    FCurrentLevel = DevMode ? DevModeLevel(1) : 1;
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

void TSaveManager::ProcessPending()
{
    if (!endRequested_)
        return;
    endRequested_ = false;
    DestroyLevel();
    ++FCurrentLevel;
    CreateLevel();
    std::string error;
    if (!Save(&error) && ReportError)
        ReportError(error);
}

void TSaveManager::Load()
{
    std::filesystem::path saveFile = SaveFilePath();
    if (DevMode || !std::filesystem::exists(saveFile)) {
        New();
        return;
    }

    StringList main;
    std::optional<int32_t> level;
    std::string reason;
    if (ReadArchiveEntry(saveFile.string(), "main", main, &reason)) {
        const std::string text = getConfigValue(main, "main", "Level");
        level = ParseInt32(text);
        if (!level)
            reason = LoadError(std::string(kSaveFile) + " (entry main)", "main", "Level",
                               "\"" + text + "\" is not a level number")
                         .what();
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
        if (!ReadArchiveEntry(saveFile.string(), name, list, &why)) {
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
        const StringList lvl = entry("lvl");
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
        KeepDamagedSave(error.what());
    }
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

SaveEntries TSaveManager::BuildEntries()
{
    SaveEntries entries;
    writeConfigValue(entries.main, "main", "Level", std::to_string(FCurrentLevel));
    writeConfigValue(entries.main, "main", "PlayerName", form_.PlayerName);
    writeConfigValue(entries.main, "main", "Random", RandomState());
    entries.lvl = NonEmpty(level_ ? level_->Save() : StringList{});
    entries.ach = NonEmpty(form_.AchievementSys ? form_.AchievementSys->Save() : StringList{});
    entries.q = form_.Quiz ? form_.Quiz->Save() : StringList{};
    return entries;
}

bool TSaveManager::Save(std::string* error)
{
    if (DevMode)
        return true;

    SaveEntries entries = BuildEntries();
    const StringList* lists[] = {&entries.main, &entries.lvl, &entries.ach, &entries.q};

    std::filesystem::path saveFolder = form_.SaveFolder();
    std::filesystem::path tmpFolder = saveFolder / "tmp";
    std::error_code failure;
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
        written = AddToArchive(SaveFilePath().string(), files, &problem);

    for (const std::string& file : files)
        std::filesystem::remove(file, failure);
    // Only an empty folder goes: anything else in it (a player's hidden folder, say) is not ours.
    std::filesystem::remove(tmpFolder, failure);

    if (!written && error)
        *error = "The game could not be saved, the previous save is kept: " + problem;
    return written;
}

}  // namespace kelvane
