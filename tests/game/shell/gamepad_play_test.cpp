// The demo's harbour played with a controller plugged into the running game: SDL's virtual
// joystick, through the same event polling a player's pad goes through.

#include "common/files.h"
#include "common/ini_file.h"
#include "common/random.h"
#include "game/adventure/inventory_system.h"
#include "game/levels/adventure_levels.h"
#include "game/overlays/quiz_overlay.h"
#include "game/shell/main_form.h"
#include "game/shell/pause_menu.h"
#include "game/shell/save_manager.h"
#include "platform/gui.h"
#include "support/test_support.h"
#include "support/virtual_pad.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

using testing::VirtualPad;

class GamepadPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy(testing::DataPath(""), game.path(), std::filesystem::copy_options::recursive);
        testing::WriteFile(game / "config.ini", "[ad2dsetup]\nresolution=1024x768x32\n[options]\nFPS=0\n"
                                                "ShowSetup=0\n[devmode]\nenabled=1\nlevel=2\n");
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(game.path());
        SetGameFolder(game.path());
        SeedRandom(7);
        form = std::make_unique<TForm1>(
            GameOptions{.gameFolder = game.path(), .headless = true, .step = 1.0 / 60});
        form->RunSetupDialog = [](IniFile&) { return true; };
        form->ReportMessage = [this](const std::string& message) { messages.push_back(message); };
        form->FormCreate();
    }

    void TearDown() override
    {
        form.reset();
        std::filesystem::current_path(previousFolder);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count && form->IsOpen(); ++i) {
            form->HandleWindowEvents();
            form->RenderLoop();
        }
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

    void Press(VirtualPad& pad, SDL_GameControllerButton button)
    {
        pad.Button(button, true);
        Frames(1);
        pad.Button(button, false);
        Frames(1);
    }

    std::string Level(const std::string& section, const std::string& key)
    {
        return getConfigValue(form->SaveMgr->BuildEntries().lvl, section, key);
    }
    int PlayerX() { return std::stoi(Level("G-main", "PX")); }
    int PlayerY() { return std::stoi(Level("G-main", "PY")); }

    std::string FocusedName()
    {
        const GuiComponent* focused = form->Menu->GetGui().Focused();
        return focused ? focused->Name() : "(none)";
    }

    testing::TempDir game;
    std::filesystem::path previousFolder;
    std::unique_ptr<TForm1> form;
    std::vector<std::string> messages;
};

TEST_F(GamepadPlay, APadPluggedInWalksTalksPausesAndIsPulledOutAgain)
{
    Frames(30);
    ASSERT_NE(form->Pads, nullptr);
    ASSERT_TRUE(form->Pads->Available()) << form->Pads->Error();
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    Frames(2);
    EXPECT_EQ(form->Pads->Names(), std::vector<std::string>{"Test pad"});

    // The harbour walk of the demo's walkthrough: up for a second, right for four, then talk.
    const int startX = PlayerX();
    const int startY = PlayerY();
    pad.Stick(0, -30000);
    Seconds(1);
    pad.Stick(0, 0);
    Frames(1);
    EXPECT_NEAR(PlayerY(), startY - 100, 4);
    EXPECT_EQ(PlayerX(), startX);
    pad.Stick(32767, 3000); // a little off straight still walks straight
    Seconds(4);
    pad.Stick(0, 0);
    Frames(1);
    // Right until Maren stands in the way, as the keys walk there.
    EXPECT_GT(PlayerX(), startX + 250);
    EXPECT_NEAR(PlayerY(), startY - 100, 4);

    // A talks to Maren, then goes on through her lines; X takes the first answer.
    Press(pad, SDL_CONTROLLER_BUTTON_A);
    Seconds(4);
    for (double wait : {4.0, 2.0, 3.0, 1.0}) {
        Press(pad, SDL_CONTROLLER_BUTTON_A);
        Seconds(wait);
    }
    Press(pad, SDL_CONTROLLER_BUTTON_X);
    Seconds(4);
    Press(pad, SDL_CONTROLLER_BUTTON_A);
    const StringList state = form->SaveMgr->BuildEntries().lvl;
    EXPECT_EQ(getConfigValue(state, "G-Vars", "Name0"), "talked");
    EXPECT_EQ(getConfigValue(state, "G-Vars", "Value0"), "1");
    EXPECT_EQ(getConfigValue(state, "G-Vars", "Name1"), "answer");
    EXPECT_EQ(getConfigValue(state, "G-Vars", "Value1"), "0");

    // Start pauses with the focus on the first entry; the D-pad and A open the options, A
    // ticks the first box there; B closes the page, B again goes on playing.
    Press(pad, SDL_CONTROLLER_BUTTON_START);
    ASSERT_FALSE(form->isRunning);
    EXPECT_EQ(FocusedName(), "ResumeBtn");
    EXPECT_TRUE(form->Menu->GetGui().FocusShown());
    Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(FocusedName(), "OptionBtn");
    Press(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(form->Menu->GetGui().FindForm("OptionsForm").Visible());
    EXPECT_EQ(FocusedName(), "FPSCheckBox");
    Press(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(form->ShowFPS);
    EXPECT_EQ(IniFile(form->ConfigPath()).ReadString("options", "FPS"), "1");
    Press(pad, SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(form->Menu->GetGui().FindForm("OptionsForm").Visible());
    EXPECT_FALSE(form->isRunning);
    const int pausedX = PlayerX();
    Press(pad, SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(form->isRunning);
    EXPECT_EQ(PlayerX(), pausedX); // the menu's presses did nothing in the level

    // Back opens the quiz as the quiz keys do; B closes it and the game goes on.
    Press(pad, SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(form->Quiz->Visible());
    EXPECT_TRUE(form->isRunning);
    Press(pad, SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(form->Quiz->Visible());
    EXPECT_TRUE(form->isRunning);

    // LB puts the focus on the item bar: the stick moves it instead of the player, A on a slot
    // changes nothing, B gives the stick back to walking.
    auto* level = dynamic_cast<TCAdventureLevel*>(form->SaveMgr->Level());
    ASSERT_NE(level, nullptr);
    auto& bar = dynamic_cast<TCInventorySystem&>(*level->LevelMgr->Inventory);
    Press(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    ASSERT_TRUE(bar.Focused());
    EXPECT_EQ(bar.SlotHighlight(), 0);
    pad.Stick(32767, 0);
    Seconds(0.5);
    pad.Stick(0, 0);
    Frames(1);
    EXPECT_EQ(PlayerX(), pausedX);
    EXPECT_EQ(bar.SlotHighlight(), 1);
    Press(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(bar.ItemOffset(), 0);
    Press(pad, SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(bar.Focused());

    // Pulled out while walking: the player stops, nothing else happens.
    pad.Stick(-32768, 0);
    Seconds(0.5);
    const int walkingX = PlayerX();
    EXPECT_LT(walkingX, pausedX - 30);
    pad.Unplug();
    Frames(2);
    EXPECT_TRUE(form->Pads->Names().empty());
    const int unpluggedX = PlayerX();
    Seconds(1);
    EXPECT_EQ(PlayerX(), unpluggedX);
    EXPECT_TRUE(form->IsOpen());
    EXPECT_TRUE(messages.empty()) << messages.front();
}

} // namespace
} // namespace kelvane
