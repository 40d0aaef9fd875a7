// The level classes by number: 1 is the text adventure, 2 the adventure level "lvl\2", every
// other number an adventure level "lvl\<n>"; a folder without a level definition is the end of
// the game.

#include "common/fatal_error.h"
#include "common/files.h"
#include "game/levels/adventure_levels.h"
#include "game/levels/level_one.h"
#include "game/overlays/quiz_overlay.h"
#include "game/shell/main_form.h"
#include "game/shell/save_manager.h"

#include <filesystem>

namespace kelvane {

namespace {

// The game is over once the next level's folder holds no level definition. A level packed as
// "lvl.arc" is a level like one in folder form, so it does not end the game.
void EndGameUnlessLevelExists(const std::string& folder)
{
    if (std::filesystem::exists(ResolveGamePath(folder + "\\lvl.rec")) ||
        std::filesystem::exists(ResolveGamePath(folder + "\\lvl.arc")))
        return;
    TSaveManager& manager = *Form1().SaveMgr;
    if (!manager.DevMode)
        ShowFatalError("Congratulations!\r\nYou seem to have beaten the game.");
    if (manager.DevModeLevel(-1) == manager.FCurrentLevel)
        ShowFatalError("You tried to cheat into a non-existant level. You failed.");
    ShowFatalError(
        "You have beaten the game by cheating. Feel good about yourself now, you miserable little fuck?");
}

} // namespace

LevelContext MakeLevelContext(TForm1& form)
{
    if (form.SaveMgr && form.SaveMgr->Detached())
        return LevelContext{
            .surface = *form.Engine,
            .popups = form.SaveMgr->DetachedPopups(),
            .keys = &form.Keys,
            .interactionHints = &form.ShowInteractionHints,
            .textSpeed = &form.TextSpeedOption,
            .playerName = form.PlayerName,
        };
    return LevelContext{
        .surface = *form.Engine,
        .popups = form.MsgSys.get(),
        .achievements = form.AchievementSys.get(),
        .quiz = form.Quiz.get(),
        .audio = form.Sound.get(),
        .speech = form.Voice.get(),
        .endLevel =
            [&form] {
                if (form.SaveMgr)
                    form.SaveMgr->EndLevel();
            },
        // Not while the pause menu runs or the quiz is shown over the level.
        .inputAllowed = [&form] { return form.isRunning && !(form.Quiz && form.Quiz->Visible()); },
        .keys = &form.Keys,
        .interactionHints = &form.ShowInteractionHints,
        .textSpeed = &form.TextSpeedOption,
        .textAccess = &form.Access.text,
        .playerName = form.PlayerName,
        .setPlayerName = [&form](const std::string& name) { form.PlayerName = name; },
        .resuming = form.SaveMgr && form.SaveMgr->Resuming(),
    };
}

std::unique_ptr<TLevel> CreateGameLevel(int number)
{
    TForm1& form = Form1();
    if (number == 1)
        return std::make_unique<TLV1>(MakeLevelContext(form));
    LevelContext context = MakeLevelContext(form);
    // A development run starts its level where the author asked (the editor's "play from here").
    if (const TSaveManager* manager = form.SaveMgr.get();
        manager && manager->DevMode && manager->DevModeLevel(-1) == number) {
        context.startArea = manager->DevModeStartArea();
        context.startSpawn = manager->DevModeStartSpawn();
    }
    if (const TSaveManager* manager = form.SaveMgr.get();
        manager && manager->StartAt && manager->StartAt->level == number) {
        context.startArea = manager->StartAt->area;
        context.startSpawn = manager->StartAt->spawn;
    }
    if (number == 2)
        return std::make_unique<TLV2>(std::move(context));
    std::string folder = "lvl\\" + std::to_string(number);
    EndGameUnlessLevelExists(folder);
    return std::make_unique<TCLV>(std::move(context), folder);
}

} // namespace kelvane
