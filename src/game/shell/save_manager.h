#pragma once
// TSaveManager: which level is current, the switch to the next one, and the save file
// "sav\savefile.csf" (entries "main", "lvl", "ach", "q").
//
// A level finishes from inside its own code (a script's finish, the text adventure's last
// line), so EndLevel only records the request; the main form carries it out once that code
// has returned, before the next frame is drawn. The save file is replaced atomically, and a
// damaged one is kept aside as "savefile.csf.bad" while a new game starts.

#include "common/ini_file.h"
#include "common/key_value.h"
#include "game/levels/level.h"
#include "game/shell/main_form.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kelvane {

class Font;
class TForm1;
class TMessageHandler;

// Makes the level object for a level number (1: text adventure, 2: "lvl\2", n: "lvl\n").
using LevelFactory = std::function<std::unique_ptr<TLevel>(int number)>;

// The four entries as they would be written now.
struct SaveEntries {
    StringList main;
    StringList lvl;
    StringList ach;
    StringList q;
};

class TSaveManager {
public:
    // Reads [devmode] "enabled" of config.ini. The form must outlive the manager.
    explicit TSaveManager(TForm1& form);
    ~TSaveManager();
    TSaveManager(const TSaveManager&) = delete;
    TSaveManager& operator=(const TSaveManager&) = delete;

    // Resumes from the save file, or starts a new game when there is none (or in
    // development mode, or when the save is damaged: it is then kept as savefile.csf.bad).
    void Load();
    // A new game: the player is "Dave", the level 1 (or [devmode] "level").
    void New();
    // The current level is finished: the next one starts once the caller has returned
    // (ProcessPending). The caller must do nothing more with its level.
    void EndLevel();
    // Development mode: the current level is read again from disk once the caller has returned
    // (ProcessPending); see Reload. Ignored outside development mode.
    void RequestReload();
    // Makes the current level again from its files and lets it take over the running one's
    // state (TLevel::TakeOver). A file that fails to load (or any fatal fault of the data) is
    // shown as a popup and written to stderr, and the game goes on with the level as it was.
    // True when the reloaded level took over.
    bool Reload();
    // Carries out a recorded EndLevel or reload; the main form calls it after level code has run.
    // After the last level the game is finished instead (FinishGame).
    void ProcessPending();
    // Unbinds and destroys the current level (a new game that changes the game around the
    // level first, then calls New).
    void DestroyLevel();
    // The game has been beaten: the save is written once more with the last level as it was
    // when it started but with the achievements and quiz as they are now, so the next start
    // plays that level again with everything earned kept (not in development mode). The level
    // is destroyed, nothing is saved any more, and OnGameFinished is told the closing words.
    void FinishGame();
    bool Finished() const { return finished_; }
    std::function<void(const std::string& text)> OnGameFinished;
    // Writes the save file (not in development mode, not once the game is finished). False with
    // the reason when it could not be written; the old save is then kept as it was.
    bool Save(std::string* error = nullptr);
    SaveEntries BuildEntries();

    TLevel* Level() const { return level_.get(); }
    // True while the level of a saved game is being made: it must start nothing before its
    // Load (LevelContext::resuming).
    bool Resuming() const { return resuming_; }
    // True while the finished game's last level is made again only to read its starting state:
    // it gets none of the running game's services (no achievements, quiz, sound or level end),
    // and notices of its own that are never shown (DetachedPopups).
    bool Detached() const { return detached_; }
    TMessageHandler* DetachedPopups() const { return detachedPopups_; }
    int FCurrentLevel = 1;
    bool DevMode = false;
    // A playtest's or a recording's start: Load starts there instead of reading the save, and
    // nothing is saved while the game runs.
    std::optional<GameStart> StartAt;
    int DevModeLevel(int fallback) const;
    // [devmode] "area" and "spawn": the IDs of the area and spawn point the development level
    // starts at; empty (absent) for the level's defaults.
    std::string DevModeStartArea() const;
    std::string DevModeStartSpawn() const;

    // The level classes by number; replaceable for tests.
    LevelFactory CreateLevelObject;
    // Whether the game has a level of that number (after the last one the game is beaten);
    // by default levels 1 and 2 and every folder "lvl\<n>" with a level definition.
    std::function<bool(int number)> HasLevel;
    // Where a failed save is reported (the form shows it; stderr when headless).
    std::function<void(const std::string& message)> ReportError;

    std::filesystem::path SaveFilePath() const;

private:
    void CreateLevel();
    // A new game at level Number.
    void StartNewGame(int Number);
    // The four entries into the save file, atomically; false with the reason when they could not be.
    bool WriteEntries(const SaveEntries& entries, std::string* error);
    // Renames the save to "savefile.csf.bad", says why and starts a new game.
    void KeepDamagedSave(const std::string& reason = "");
    // The file a load error names is one of the game's own files (not the save).
    bool NamesGameFile(const std::string& file) const;

    TForm1& form_;
    IniFile ini_;
    std::unique_ptr<TLevel> level_;
    bool endRequested_ = false;
    bool reloadRequested_ = false;
    std::unique_ptr<Font> reloadFont_; // the reload's error popups
    bool resuming_ = false;
    bool detached_ = false;
    TMessageHandler* detachedPopups_ = nullptr; // while detached_: owned by FinishGame
    bool finished_ = false;
    // What the finished game saved; what BuildEntries reports from then on.
    SaveEntries finishedEntries_;
};

// Whether the game has a level of that number: 1 and 2 always, a higher one when its folder
// holds a level definition. A save names only a level that was playing when it was written.
bool LevelExists(int32_t level);

// The factory the game uses, knowing every level class that exists.
std::unique_ptr<TLevel> CreateGameLevel(int number);
// What a level gets of the form: its surface, popups, achievements and quiz, the way to end
// the level and whether input is allowed now.
LevelContext MakeLevelContext(TForm1& form);

} // namespace kelvane
