// Entry point for the save file: the real save manager resumes a game from it, with the demo
// game's achievements and quiz, and the text adventure's state reader for the level entry.

#include "common/fatal_error.h"
#include "common/files.h"
#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "game/levels/level.h"
#include "game/overlays/achievement_system.h"
#include "game/overlays/message_handler.h"
#include "game/overlays/quiz_master.h"
#include "game/shell/main_form.h"
#include "game/shell/save_manager.h"
#include "platform/surface.h"
#include "textadventure/format/kta_file.h"
#include "textadventure/interpreter.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace kelvane::fuzz {

namespace {

namespace fs = std::filesystem;

// Level 1's state without its screen: what the saved "lvl" entry goes through.
class AdventureStateLevel : public TLevel {
public:
    explicit AdventureStateLevel(const TextAdventureDocument& document) : interpreter_(document) {}
    StringList Save() override
    {
        StringList list;
        interpreter_.Save(list);
        return list;
    }
    void Load(const StringList& list) override { interpreter_.Load(list); }

private:
    TTAInterpreter interpreter_;
};

// One headless game for the whole run: the surface, the fonts and the demo game's lists are
// made once; each input gets a new save manager, as each start of the game would.
class Game {
public:
    Game()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        InstallFatalErrorHandler();
        const fs::path data = DemoDataFolder();
        folder_ = ScratchFolder() / "game";
        fs::create_directories(folder_);
        for (const char* name : {"fnt", "ach", "q", "gfx"})
            PlaceDemoFiles(data / name, folder_ / name);
        SetGameFolder(folder_);

        const TextAdventureLoadResult adventure = LoadTextAdventure(data / "lvl" / "1" / "Intro.kta");
        if (adventure.status != TextAdventureLoadStatus::Loaded)
            throw std::runtime_error("the demo adventure cannot be read: " + adventure.error);
        adventure_ = adventure.document;

        form_ =
            std::make_unique<TForm1>(GameOptions{.gameFolder = folder_, .headless = true, .step = 1.0 / 60});
        form_->Engine =
            std::make_unique<Surface>(SurfaceSettings{.width = 320, .height = 240, .headless = true});
        if (!form_->Engine->Initialize())
            throw std::runtime_error(form_->Engine->LastError());
        form_->MsgSys = std::make_unique<TMessageHandler>(*form_->Engine);
        form_->AchievementSys = std::make_unique<TAchievementSystem>(*form_->Engine, *form_->MsgSys);
        form_->AchievementSys->Setup("ach\\lst.ach");
        form_->Quiz = std::make_unique<TCQuizMaster>(*form_->Engine, *form_->MsgSys, "q\\q.q");
    }

    // Resumes from the bytes as the save file; returns what the save manager reported.
    std::vector<std::string> Start(std::string_view data)
    {
        std::vector<std::string> reports;
        form_->SaveMgr = std::make_unique<TSaveManager>(*form_);
        TSaveManager& manager = *form_->SaveMgr;
        manager.ReportError = [&](const std::string& message) { reports.push_back(message); };
        manager.CreateLevelObject = [this](int) { return std::make_unique<AdventureStateLevel>(adventure_); };
        if (!data.empty())
            WriteArchiveInput(manager.SaveFilePath(), data);
        manager.Load();
        // Notices of the restored quiz would pile up over the run.
        form_->MsgSys->Update(1e6);
        return reports;
    }

    TSaveManager& Manager() { return *form_->SaveMgr; }

    void Clear()
    {
        form_->SaveMgr.reset();
        std::error_code ignored;
        fs::remove_all(folder_ / "sav", ignored);
    }

private:
    fs::path folder_;
    TextAdventureDocument adventure_;
    std::unique_ptr<TForm1> form_;
};

// The form is the process's one main form. A fuzzer keeps it until the process ends (it is
// never destroyed, so nothing runs after SDL has been shut down); a test releases it.
Game*& GameSlot()
{
    static Game* game = nullptr;
    return game;
}

Game& TheGame()
{
    if (!GameSlot())
        GameSlot() = new Game();
    return *GameSlot();
}

} // namespace

void SaveFile(std::string_view data)
{
    Game& game = TheGame();
    game.Clear();
    try {
        game.Start(data);
        // Whatever was resumed (or the new game that replaced a damaged save) is saved and
        // resumed again without being taken for damage.
        std::string error;
        if (!game.Manager().Save(&error))
            PropertyFailed("the resumed game cannot be saved: " + error);
        const int level = game.Manager().FCurrentLevel;
        const std::vector<std::string> reports = game.Start({});
        if (!reports.empty())
            PropertyFailed("a save the game wrote itself was found damaged: " + reports.front());
        if (game.Manager().FCurrentLevel != level)
            PropertyFailed("the saved level changed between two starts");
    } catch (const FatalError&) {
        // The end of the game (a level number without a level) is a fatal message.
    }
    game.Clear();
}

void ReleaseSaveFileGame()
{
    delete GameSlot();
    GameSlot() = nullptr;
}

} // namespace kelvane::fuzz
