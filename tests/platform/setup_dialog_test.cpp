/*
 * Drives SetupDialog over a headless surface and a temporary config.ini by feeding it synthetic
 * mouse, key and virtual-pad input. The tests then check three things: the dialog's State (Open,
 * Accepted or Cancelled), its Choice, and what it wrote to the ini file. The dialog reads its
 * starting choice from the stored settings when it is built, so each test writes the ini before
 * constructing it. Changes reach the file only on acceptance; every kind of cancel leaves the
 * bytes as they were.
 */
#include "common/fatal_error.h"
#include "common/ini_file.h"
#include "platform/bitmap.h"
#include "platform/gui.h"
#include "platform/render_test_support.h"
#include "platform/setup_dialog.h"
#include "platform/surface.h"
#include "support/pad_driver.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using testing::TempDir;

// Returns a press and release at the horizontal middle of the component. A negative dy aims at the
// vertical middle; otherwise the click lands dy pixels below the top edge, which is how a
// particular list row is hit.
std::vector<InputEvent> ClickOn(const GuiComponent& component, int dy = -1)
{
    const Rect r = component.ScreenBounds();
    const int x = r.Left + r.Width() / 2;
    const int y = dy < 0 ? r.Top + r.Height() / 2 : r.Top + dy;
    InputEvent down{.type = InputEventType::MouseDown, .x = x, .y = y};
    InputEvent up{.type = InputEventType::MouseUp, .x = x, .y = y};
    return {down, up};
}

// Only a KeyDown is made; the dialog reacts to the press alone.
InputEvent Key(int code)
{
    return InputEvent{.type = InputEventType::KeyDown, .key = code};
}

class SetupDialogTest : public ::testing::Test {
protected:
    // Order matters here. The window size comes from the options before the surface exists, and
    // config.ini is written before the IniFile and the dialog are built, because the dialog reads
    // the stored values when it is created.
    void SetUp() override
    {
        const Size size = SetupDialog::WindowSize(options);
        surface = testing::MakeHeadlessSurface(size.Width, size.Height);
        configPath = folder / "config.ini";
        // "800x600x32" is the stored form that the dialog reads as width 800 and height 600. The
        // [options] section checks later that sections the dialog doesn't own survive a save.
        testing::WriteFile(configPath, "[options]\r\nFPS=1\r\n[ad2dsetup]\r\nresolution=800x600x32\r\n"
                                       "fullscreen=1\r\nvsync=0\r\n");
        config = std::make_unique<IniFile>(configPath);
        dialog = std::make_unique<SetupDialog>(*surface, *config, options);
    }

    SetupDialogOptions options{.title = "Kelvane Game FrameWork Test", .picture = {}, .skinFile = {}};
    TempDir folder;
    std::filesystem::path configPath;
    std::unique_ptr<Surface> surface;
    std::unique_ptr<IniFile> config;
    std::unique_ptr<SetupDialog> dialog;
};

TEST_F(SetupDialogTest, StartsFromTheStoredSettings)
{
    const SetupChoice choice = dialog->Choice();
    EXPECT_EQ(choice.width, 800);
    EXPECT_EQ(choice.height, 600);
    EXPECT_TRUE(choice.fullscreen);
    EXPECT_FALSE(choice.curres);
    EXPECT_FALSE(choice.vsync);
    EXPECT_TRUE(choice.antialias); // not stored: on by default
    // No driver stored: the best one, which the list shows first.
    EXPECT_EQ(choice.driver, Surface::AvailableDrivers().front());
}

TEST_F(SetupDialogTest, OkWritesTheChoiceToConfigIni)
{
    Gui& gui = dialog->GetGui();
    dialog->HandleEvents(ClickOn(gui.FindCheckBox("VSyncCheck")));
    dialog->HandleEvents(ClickOn(gui.FindCheckBox("AntialiasCheck")));
    // The first row of the resolution list.
    GuiListBox& resolutions = gui.FindListBox("ResolutionList");
    // Half a row plus one pixel below the list's top lands inside row 0.
    dialog->HandleEvents(ClickOn(resolutions, 1 + resolutions.RowHeight() / 2));
    ASSERT_EQ(resolutions.SelectedIndex(), 0);
    const std::string firstResolution = resolutions.Items().front();
    EXPECT_EQ(dialog->GetState(), SetupDialog::State::Open);

    dialog->HandleEvents(ClickOn(gui.FindButton("OkBtn")));
    ASSERT_EQ(dialog->GetState(), SetupDialog::State::Accepted);

    const IniFile stored(configPath);
    const SetupChoice choice = dialog->Choice();
    // List rows read "W x H", while the file stores "WxHx32". Both are rebuilt from the same
    // Choice.
    EXPECT_EQ(firstResolution, std::to_string(choice.width) + " x " + std::to_string(choice.height));
    EXPECT_EQ(stored.ReadString("ad2dsetup", "resolution"),
              std::to_string(choice.width) + "x" + std::to_string(choice.height) + "x32");
    EXPECT_EQ(stored.ReadString("ad2dsetup", "curres"), "0");
    EXPECT_EQ(stored.ReadString("ad2dsetup", "fullscreen"), "1");
    EXPECT_EQ(stored.ReadString("ad2dsetup", "vsync"), "1");
    EXPECT_EQ(stored.ReadString("ad2dsetup", "antialias"), "0");
    EXPECT_EQ(stored.ReadString("ad2dsetup", "plugin"), Surface::AvailableDrivers().front());
    // Other sections are left as they were.
    EXPECT_EQ(stored.ReadString("options", "FPS"), "1");
}

TEST_F(SetupDialogTest, ReturnAcceptsAndTheChoiceBecomesTheSurfaceSettings)
{
    dialog->HandleEvents(ClickOn(dialog->GetGui().FindCheckBox("CurresCheck")));
    // Return accepts directly, with no click on OK.
    dialog->HandleEvent(Key(key::Return));
    ASSERT_EQ(dialog->GetState(), SetupDialog::State::Accepted);
    EXPECT_EQ(IniFile(configPath).ReadString("ad2dsetup", "curres"), "1");

    Surface target;
    ApplySetupChoice(dialog->Choice(), target);
    EXPECT_EQ(target.Settings().width, 800);
    EXPECT_EQ(target.Settings().height, 600);
    EXPECT_EQ(target.Settings().bits, 32);
    // The current resolution wins over full screen.
    EXPECT_EQ(target.Settings().mode, DisplayMode::DesktopFullScreen);
    EXPECT_EQ(target.Settings().driver, Surface::AvailableDrivers().front());
    EXPECT_EQ(target.Property("antialias"), true);
    EXPECT_EQ(target.Property("vsync"), false);
}

TEST_F(SetupDialogTest, CancelInEveryFormWritesNothing)
{
    // The whole file's bytes are compared, not single keys.
    const std::string before = testing::ReadFile(configPath);
    struct Case {
        const char* what;
        std::vector<InputEvent> events;
    };
    const std::vector<Case> cases = {
        {"Cancel button", ClickOn(dialog->GetGui().FindButton("CancelBtn"))},
        {"Escape", {Key(key::Escape)}},
        {"window closed", {InputEvent{.type = InputEventType::Quit}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a fresh dialog so that it starts Open. Ticking VSync first leaves an
        // unsaved change that the cancel has to discard.
        SetupDialog fresh(*surface, *config, options);
        fresh.HandleEvents(ClickOn(fresh.GetGui().FindCheckBox("VSyncCheck")));
        fresh.HandleEvents(c.events);
        EXPECT_EQ(fresh.GetState(), SetupDialog::State::Cancelled);
        // Nothing after the cancel counts, not even an OK.
        fresh.HandleEvent(Key(key::Return));
        EXPECT_EQ(fresh.GetState(), SetupDialog::State::Cancelled);
        EXPECT_EQ(testing::ReadFile(configPath), before);
    }
}

TEST_F(SetupDialogTest, AConfigThatCannotBeSavedIsALoadError)
{
    // A directory sits at the ini path, so saving it cannot succeed.
    std::filesystem::create_directory(folder / "blocked.ini");
    IniFile blocked(folder / "blocked.ini");
    SetupDialog onBlocked(*surface, blocked, options);
    EXPECT_THROW(onBlocked.HandleEvent(Key(key::Return)), LoadError);
    // A failed save throws LoadError and leaves the dialog Open, not Accepted.
    EXPECT_EQ(onBlocked.GetState(), SetupDialog::State::Open);
}

TEST_F(SetupDialogTest, DrawsItsButtonsWhereTheyLie)
{
    dialog->DrawFrame(0.016);
    ASSERT_TRUE(surface->SaveScreenshot(folder / "dialog.png")) << surface->LastError();
    Bitmap shot;
    shot.LoadFromFile(folder / "dialog.png");
    const Rect ok = dialog->GetGui().FindButton("OkBtn").ScreenBounds();
    // The form colour is sampled 4 pixels left of OK's edge. A pixel inside the button must differ
    // from it.
    const Rgba formColour = shot.PixelAt(ok.Left - 4, ok.Top + 2);
    EXPECT_NE(shot.PixelAt(ok.Left + 3, ok.Top + ok.Height() / 2), formColour);
}

// ---------------------------------------------------------------------------------------------
// By controller, on SDL's virtual pad.

TEST_F(SetupDialogTest, AControllerMovesTheFocusTicksBoxesTurnsListsAndCloses)
{
    struct Case {
        const char* focus; // the control stepped to with Down first; "" for none
        const char* moves;
        SetupDialog::State state;
        bool vsync;
    };
    const Case cases[] = {
        {"", "Start", SetupDialog::State::Accepted, false},
        {"", "B", SetupDialog::State::Cancelled, false},
        {"VSyncCheck", "A Start", SetupDialog::State::Accepted, true},
        {"VSyncCheck", "A A Start", SetupDialog::State::Accepted, false},
        {"OkBtn", "A", SetupDialog::State::Accepted, false},
        {"OkBtn", "Right A", SetupDialog::State::Cancelled, false}, // Cancel lies right of OK
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + ": " + c.moves);
        // The config is rewritten for every case, so a vsync value saved by an earlier accepting
        // case doesn't leak into the next one.
        testing::WriteFile(configPath, "[ad2dsetup]\r\nresolution=800x600x32\r\nvsync=0\r\n");
        config = std::make_unique<IniFile>(configPath);
        dialog = std::make_unique<SetupDialog>(*surface, *config, options);
        testing::PadDriver pad(*surface, [this](const InputEvent& event) { dialog->HandleEvent(event); });
        ASSERT_TRUE(pad.Ready()) << SDL_GetError();
        Gui& gui = dialog->GetGui();
        // Steps Down until the named control has focus. The 20-step bound ends the loop if it
        // never does, and the assert below then reports the control that did get focus.
        for (int step = 0; *c.focus != '\0' && step < 20; ++step) {
            if (gui.Focused() && gui.Focused()->Name() == c.focus)
                break;
            pad.Play("Down");
        }
        if (*c.focus != '\0') {
            ASSERT_EQ(gui.Focused() ? gui.Focused()->Name() : "", c.focus);
        }
        pad.Play(c.moves);
        EXPECT_EQ(dialog->GetState(), c.state);
        // Only an accepted case writes to the file, so only then is vsync checked; cancelled cases
        // leave it untouched.
        if (c.state == SetupDialog::State::Accepted) {
            EXPECT_EQ(IniFile(configPath).ReadString("ad2dsetup", "vsync", ""), c.vsync ? "1" : "0");
        }
    }
}

TEST_F(SetupDialogTest, TheShouldersTurnTheFocusedListAndAPicksNoRowOfIt)
{
    Gui& gui = dialog->GetGui();
    GuiListBox& resolutions = gui.FindListBox("ResolutionList");
    if (resolutions.Items().size() < 2)
        GTEST_SKIP() << "the display offers fewer than two resolutions";
    testing::PadDriver pad(*surface, [this](const InputEvent& event) { dialog->HandleEvent(event); });
    ASSERT_TRUE(pad.Ready()) << SDL_GetError();
    gui.SetFocus(&resolutions);
    const int before = resolutions.SelectedIndex();
    pad.Play("A");
    EXPECT_EQ(resolutions.SelectedIndex(), before);
    // From row 0, RB moves to the next row; otherwise LB moves back one. Either way the selection
    // changes by exactly one while A changed nothing.
    pad.Play(before == 0 ? "RB" : "LB");
    EXPECT_EQ(resolutions.SelectedIndex(), before == 0 ? 1 : before - 1);
    EXPECT_EQ(dialog->GetState(), SetupDialog::State::Open);
}

} // namespace
} // namespace kelvane
