/*
 * Tests PauseMenu on a headless Surface. The menu's host state (isRunning, ShowFPS, hints, text
 * speed, the config path and the callbacks) lives in fixture fields that the menu reads and writes
 * through PauseMenuHost. Build makes a new menu from the current fields, so a test changes a field
 * and then rebuilds. Clicks go through HandleEvent as mouse move, down and up. The checks read GUI
 * components, the stored config file, Audio's volumes and capture, or a screenshot in which the
 * Hall of Fame picture is pure red.
 */
#include "common/files.h"
#include "common/ini_file.h"
#include "game/shell/pause_menu.h"
#include "platform/audio.h"
#include "platform/bitmap.h"
#include "platform/gui.h"
#include "platform/image.h"
#include "platform/render_test_support.h"
#include "platform/surface.h"
#include "support/test_support.h"
#include "terminals/text_terminal.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace kelvane {
namespace {

using testing::TempDir;

class PauseMenuTest : public ::testing::Test {
protected:
    void SetUp() override { Build(1024, 768); }

    // The old menu is released before the surface is replaced, because the menu holds a reference
    // to the surface. Every build also records and redraws the Hall of Fame through the callback
    // below.
    void Build(int width, int height)
    {
        SetGameFolder(testing::DataPath(""));
        menu.reset();
        surface = testing::MakeHeadlessSurface(width, height);
        menu = std::make_unique<PauseMenu>(PauseMenuHost{
            .isRunning = isRunning,
            .ShowFPS = ShowFPS,
            .surface = *surface,
            .configFile = configPath,
            .renderHallOfFame =
                [this](int displayWidth) {
                    requestedWidths.push_back(displayWidth);
                    // A solid red picture of pictureSize lets the screenshot tests find exactly
                    // where the picture lands. requestedWidths records the width the menu asks
                    // for.
                    Bitmap picture(pictureSize.Width, pictureSize.Height);
                    picture.Fill(Rgba{255, 0, 0, 255});
                    return picture;
                },
            .closeWindow = [this] { ++closeRequests; },
            .showInteractionHints = &hints,
            .textSpeed = offerTextSpeed ? &textSpeed : nullptr,
            .startNewGame = offerNewGame ? std::function<void()>([this] { ++newGames; }) : nullptr,
            .audio = audio.get(),
            .soundNote = soundNote,
        });
        menu->SetupGui();
    }

    void Send(const InputEvent& event) { menu->HandleEvent(event); }

    void ClickAt(int x, int y)
    {
        Send({.type = InputEventType::MouseMove, .x = x, .y = y});
        Send({.type = InputEventType::MouseDown, .x = x, .y = y});
        Send({.type = InputEventType::MouseUp, .x = x, .y = y});
    }

    void ClickOn(const char* name)
    {
        // Aims 6 px in from the component's left edge at its vertical middle, so a check box is
        // hit on its box and a scroll bar on its left arrow.
        const Rect r = menu->GetGui().FindComponent(name).ScreenBounds();
        const int x = r.Left + 6;
        const int y = r.Top + r.Height() / 2;
        Send({.type = InputEventType::MouseMove, .x = x, .y = y});
        Send({.type = InputEventType::MouseDown, .x = x, .y = y});
        Send({.type = InputEventType::MouseUp, .x = x, .y = y});
    }

    void OpenMenuAndOptions()
    {
        // The menu takes clicks only while the game is paused.
        isRunning = false;
        ClickOn("OptionBtn");
        ASSERT_TRUE(menu->GetGui().FindForm("OptionsForm").Visible());
    }

    std::string Stored(const char* section, const char* key) const
    {
        // The "(missing)" default tells an absent key apart from an empty value.
        return IniFile(configPath).ReadString(section, key, "(missing)");
    }

    TempDir folder;
    // folder is declared first because this initialiser uses it.
    std::filesystem::path configPath = folder / "config.ini";
    bool isRunning = true;
    bool ShowFPS = false;
    int closeRequests = 0;
    bool offerNewGame = true;
    bool hints = true;
    TextSpeed textSpeed = TextSpeed::AsDesigned;
    bool offerTextSpeed = true;
    int newGames = 0;
    std::vector<int> requestedWidths;
    Size pictureSize{150, 40};
    std::unique_ptr<Surface> surface;
    std::unique_ptr<Audio> audio;
    std::string soundNote;
    // The menu is declared last, so it is destroyed first, before the surface and audio it refers
    // to.
    std::unique_ptr<PauseMenu> menu;
};

// The sliders lie across the page: a click on a bar's right arrow turns it up a step, on its
// left arrow down; each change is stored and heard at once, and so is the mute box.
TEST_F(PauseMenuTest, SoundSlidersAndMuteAreStoredAndHeardAtOnce)
{
    // Music starts at 30 and effects at 90, with mute off.
    testing::WriteFile(configPath, "[sound]\nmusic=30\neffects=90\nmute=0\n");
    audio = std::make_unique<Audio>(AudioSettings{.output = AudioOutput::GameTime});
    Build(1024, 768);
    Gui& gui = menu->GetGui();
    EXPECT_EQ(gui.FindScrollBar("MusicVolumeBar").Position(), 30);
    EXPECT_EQ(gui.FindScrollBar("EffectsVolumeBar").Position(), 90);
    EXPECT_FALSE(gui.FindCheckBox("MuteCheckBox").Checked());

    OpenMenuAndOptions();

    // Each slider shows its value beside it, on its row.
    for (const auto& [bar, value, shown] : {std::tuple{"MusicVolumeBar", "MusicVolumeValue", "30 %"},
                                            std::tuple{"EffectsVolumeBar", "EffectsVolumeValue", "90 %"}}) {
        const GuiComponent& label = gui.FindComponent(value);
        EXPECT_TRUE(label.Visible()) << value;
        EXPECT_EQ(label.Caption(), shown);
        EXPECT_EQ(label.Top(), gui.FindComponent(bar).Top()) << value;
        EXPECT_GE(label.Left(), gui.FindComponent(bar).Left() + gui.FindComponent(bar).Width()) << value;
    }

    const Rect music = gui.FindComponent("MusicVolumeBar").ScreenBounds();
    // The right arrow is 3 px inside the bar's right edge. One step adds 10: 30 becomes 40, stored
    // as "40" and heard as 0.4.
    ClickAt(music.Right - 3, music.Top + music.Height() / 2);
    EXPECT_EQ(Stored("sound", "music"), "40");
    EXPECT_EQ(gui.FindComponent("MusicVolumeValue").Caption(), "40 %");
    EXPECT_DOUBLE_EQ(audio->Volumes().music, 0.4);
    const Rect effects = gui.FindComponent("EffectsVolumeBar").ScreenBounds();
    // The left arrow on effects takes 90 down to 80, heard as 0.8.
    ClickAt(effects.Left + 3, effects.Top + effects.Height() / 2);
    EXPECT_EQ(Stored("sound", "effects"), "80");
    EXPECT_DOUBLE_EQ(audio->Volumes().effects, 0.8);

    ClickOn("MuteCheckBox");
    EXPECT_EQ(Stored("sound", "mute"), "1");
    EXPECT_TRUE(audio->Volumes().muted);
    // Muting is stored on its own; the music volume in the file stays 0.4.
    EXPECT_EQ(ReadSoundVolumes(IniFile(configPath)).music, 0.4);
}

// The menu's own click, at the effects volume, from the game's snd/ui/click.wav.
TEST_F(PauseMenuTest, ButtonsClickWhileTheMenuIsOpen)
{
    audio = std::make_unique<Audio>(AudioSettings{.output = AudioOutput::GameTime});
    Build(1024, 768);
    // Captures 0.05 s of game-time audio and returns the largest absolute sample, so 0 means
    // silence.
    const auto loudest = [this] {
        audio->StartCapture();
        audio->Advance(0.05);
        const std::vector<int16_t> capture = audio->TakeCapture();
        int peak = 0;
        for (const int16_t sample : capture)
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        return peak;
    };
    ClickOn("OptionBtn"); // the game runs: the menu is not there to click
    EXPECT_EQ(loudest(), 0);
    OpenMenuAndOptions();
    EXPECT_GT(loudest(), 1000);
    // With effects at 0 the click is played silently.
    audio->SetVolumes(SoundVolumes{.effects = 0});
    ClickOn("ResBtn");
    EXPECT_EQ(loudest(), 0);
}

TEST_F(PauseMenuTest, TheOptionsPageSaysWhyTheGameIsSilent)
{
    // An empty note leaves the label hidden.
    EXPECT_FALSE(menu->GetGui().FindLabel("SoundNote").Visible());
    soundNote = "No sound: no sound device could be opened.";
    Build(1024, 768);
    const GuiLabel& note = menu->GetGui().FindLabel("SoundNote");
    EXPECT_TRUE(note.Visible());
    EXPECT_EQ(note.Caption(), soundNote);

    // A long reason is shown whole: the label grows with its wrapped lines, and the page with it.
    soundNote = "No sound: no sound device could be opened (ALSA: Couldn't open audio device: No such "
                "file or directory; the PulseAudio server is not running either).";
    Build(1024, 768);
    const Gui& gui = menu->GetGui();
    const GuiLabel& longNote = gui.FindLabel("SoundNote");
    EXPECT_GE(longNote.Height(), gui.CaptionHeight(longNote));
    EXPECT_GT(longNote.Height(), 40);
    const GuiForm& page = gui.FindForm("OptionsForm");
    EXPECT_LE(longNote.Top() + longNote.Height(), page.Height());
}

// A scroll bar is shown only when the Hall of Fame is longer than its page.
TEST_F(PauseMenuTest, TheHallOfFameScrollsOnlyWhenThereIsMoreThanThePageHolds)
{
    // A 40-row picture fits the page, but a 2000-row one does not, and only then is the bar both
    // shown and enabled.
    for (const auto& [height, scrolls] : {std::pair{40, false}, std::pair{2000, true}}) {
        pictureSize = Size{150, height};
        Build(1024, 768);
        isRunning = false;
        ClickOn("AchievementBtn");
        const GuiScrollBar& bar = menu->GetGui().FindScrollBar("AchievementScrollBar");
        EXPECT_EQ(bar.Visible(), scrolls) << height;
        EXPECT_EQ(bar.IsEffectivelyEnabled(), scrolls) << height;
    }
}

TEST_F(PauseMenuTest, FormsAreCentredWithHalvesRoundedToEven)
{
    // 1025 / 2 - 320 / 2 = 352.5 and 767 / 2 - 386 / 2 = 190.5.
    Build(1025, 767);
    // At the start only the main form is shown. The other pages, the resolution label and the Hall
    // of Fame scroll bar stay hidden or disabled until asked for.
    const GuiForm& main = menu->GetGui().FindForm("MainForm");
    EXPECT_EQ(main.Left(), 352);
    EXPECT_EQ(main.Top(), 190);
    EXPECT_TRUE(main.Visible());
    EXPECT_FALSE(menu->GetGui().FindForm("OptionsForm").Visible());
    EXPECT_FALSE(menu->GetGui().FindForm("AchievementForm").Visible());
    EXPECT_FALSE(menu->GetGui().FindLabel("ResLabel").Visible());
    EXPECT_FALSE(menu->GetGui().FindScrollBar("AchievementScrollBar").Enabled());
}

TEST_F(PauseMenuTest, CheckBoxesStartFromTheConfiguration)
{
    // CRLF line ends must be read like plain newlines.
    testing::WriteFile(configPath, "[ad2dsetup]\r\ncurres=1\r\nvsync=0\r\nfullscreen=1\r\n");
    ShowFPS = true;
    Build(1024, 768);
    Gui& gui = menu->GetGui();
    EXPECT_TRUE(gui.FindCheckBox("FPSCheckBox").Checked());
    EXPECT_TRUE(gui.FindCheckBox("CurresCheckBox").Checked());
    EXPECT_FALSE(gui.FindCheckBox("VSyncCheckBox").Checked());
    EXPECT_TRUE(gui.FindCheckBox("FullscreenCheckBox").Checked());
    EXPECT_TRUE(gui.FindCheckBox("AACheckBox").Checked()); // missing: on
}

TEST_F(PauseMenuTest, ClicksWhileTheGameRunsDoNothing)
{
    // While the game runs, none of these buttons closes the window, resumes, shows the label or
    // writes the config file.
    ClickOn("ExitBtn");
    ClickOn("ResumeBtn");
    ClickOn("ResBtn");
    EXPECT_EQ(closeRequests, 0);
    EXPECT_TRUE(isRunning);
    EXPECT_FALSE(menu->GetGui().FindLabel("ResLabel").Visible());
    EXPECT_FALSE(std::filesystem::exists(configPath));
    // Called directly, the handlers also act only while the menu is open.
    menu->GuiExitBtnClick();
    menu->GuiOptionBtnClick();
    EXPECT_EQ(closeRequests, 0);
    EXPECT_FALSE(menu->GetGui().FindForm("OptionsForm").Visible());

    isRunning = false;
    ClickOn("ExitBtn");
    EXPECT_EQ(closeRequests, 1);
}

TEST_F(PauseMenuTest, InputIsConsumedOnlyWhileTheMenuIsOpen)
{
    const Rect r = menu->GetGui().FindButton("ResumeBtn").ScreenBounds();
    const InputEvent down{.type = InputEventType::MouseDown, .x = r.Left + 5, .y = r.Top + 5};
    // HandleEvent returns whether the menu took the event. Escape is not taken even while the menu
    // is open, so it stays with the caller.
    EXPECT_FALSE(menu->HandleEvent(down));
    isRunning = false;
    EXPECT_TRUE(menu->HandleEvent(down));
    EXPECT_FALSE(menu->HandleEvent({.type = InputEventType::KeyDown, .key = key::Escape}));
}

TEST_F(PauseMenuTest, ANewGameIsStartedOnlyWhenConfirmed)
{
    Gui& gui = menu->GetGui();
    GuiForm& ask = gui.FindForm("NewGameForm");
    EXPECT_FALSE(ask.Visible());
    ClickOn("NewGameBtn");
    EXPECT_FALSE(ask.Visible()) << "the menu is closed";

    isRunning = false;
    ClickOn("NewGameBtn");
    EXPECT_TRUE(ask.Visible());
    EXPECT_EQ(newGames, 0);
    ClickOn("NewGameNoBtn");
    EXPECT_FALSE(ask.Visible());
    EXPECT_EQ(newGames, 0);
    EXPECT_FALSE(isRunning);

    // The options page lies over the menu's buttons; the question comes in front of it.
    menu->GuiOptionBtnClick();
    menu->GuiNewGameBtnClick();
    ClickOn("NewGameYesBtn");
    EXPECT_EQ(newGames, 1);
    // The game runs again, and the menu opens next time as it first did.
    EXPECT_TRUE(isRunning);
    EXPECT_FALSE(ask.Visible());
    EXPECT_FALSE(gui.FindForm("OptionsForm").Visible());

    // A game that cannot start anew does not offer it.
    offerNewGame = false;
    // With offerNewGame false the callback is null, and the button is hidden.
    Build(1024, 768);
    EXPECT_FALSE(menu->GetGui().FindButton("NewGameBtn").Visible());
}

TEST_F(PauseMenuTest, InteractionHintsAreOnUntilTurnedOffAndTheChoiceIsKept)
{
    GuiCheckBox& box = menu->GetGui().FindCheckBox("HintsCheckBox");
    EXPECT_TRUE(box.Checked());
    OpenMenuAndOptions();
    ClickOn("HintsCheckBox");
    EXPECT_FALSE(hints) << "takes effect at once";
    EXPECT_EQ(Stored("options", "InteractionHints"), "0");
    ClickOn("HintsCheckBox");
    EXPECT_TRUE(hints);
    EXPECT_EQ(Stored("options", "InteractionHints"), "1");
}

TEST_F(PauseMenuTest, TextSpeedStepsThroughItsThreeValuesAndIsKept)
{
    OpenMenuAndOptions();
    // Each click moves to the next speed, Fast (stored 1), Instant (2), then AsDesigned (0), so
    // three clicks end where it started.
    const std::pair<TextSpeed, const char*> steps[] = {
        {TextSpeed::Fast, "1"}, {TextSpeed::Instant, "2"}, {TextSpeed::AsDesigned, "0"}};
    for (const auto& [speed, stored] : steps) {
        ClickOn("TextSpeedBtn");
        EXPECT_EQ(textSpeed, speed);
        EXPECT_EQ(Stored("options", "TextSpeed"), stored);
    }
    EXPECT_EQ(menu->GetGui().FindButton("TextSpeedBtn").Caption(), "Text speed: as written");
}

TEST_F(PauseMenuTest, TheOptionsPageStacksItsSectionsAndLeavesOutEmptyOnes)
{
    const Gui& gui = menu->GetGui();
    // In file order, each below the one before, in two columns; a slider shares its label's row.
    const auto stacked = [&](std::initializer_list<const char*> column) {
        int previous = 0;
        for (const char* name : column) {
            const GuiComponent& component = gui.FindComponent(name);
            EXPECT_TRUE(component.Visible()) << name;
            EXPECT_GT(component.Top(), previous) << name;
            previous = component.Top() + component.Height() - 1;
        }
        return previous;
    };
    const int left = stacked(
        {"DisplaySection", "FPSCheckBox", "AACheckBox", "ControlsSection", "HintsCheckBox", "KeysLabel"});
    const int right = stacked({"TextSection", "TextSpeedBtn", "SoundSection", "MusicVolumeLabel",
                               "EffectsVolumeLabel", "MuteCheckBox"});
    EXPECT_EQ(gui.FindComponent("TextSection").Top(), gui.FindComponent("DisplaySection").Top());
    for (const auto& [label, bar] : {std::pair{"MusicVolumeLabel", "MusicVolumeBar"},
                                     std::pair{"EffectsVolumeLabel", "EffectsVolumeBar"}})
        EXPECT_EQ(gui.FindComponent(bar).Top(), gui.FindComponent(label).Top()) << bar;
    const GuiForm& page = gui.FindForm("OptionsForm");
    // The page must reach past the lower column by less than 40 px, and stay at most 560 px high.
    const int lowest = std::max(left, right);
    EXPECT_GT(page.Height(), lowest);
    EXPECT_LT(page.Height(), lowest + 40);
    EXPECT_LE(page.Height(), 600 - 40) << "fits the smallest screen the setup offers, with room to spare";

    // Without the text speed on offer its section goes too, and Sound moves up in its place.
    offerTextSpeed = false;
    Build(1024, 768);
    EXPECT_FALSE(menu->GetGui().FindComponent("TextSection").Visible());
    EXPECT_FALSE(menu->GetGui().FindComponent("TextSpeedBtn").Visible());
    EXPECT_EQ(menu->GetGui().FindComponent("SoundSection").Top(),
              menu->GetGui().FindComponent("DisplaySection").Top());
}

// ResBtn stores ShowSetup=1, which LoadIni reads on the next start to run the setup dialog again.
TEST_F(PauseMenuTest, ResumeAndResolutionButtons)
{
    isRunning = false;
    ClickOn("ResBtn");
    EXPECT_TRUE(menu->GetGui().FindLabel("ResLabel").Visible());
    EXPECT_EQ(Stored("options", "ShowSetup"), "1");
    ClickOn("ResumeBtn");
    EXPECT_TRUE(isRunning);
}

TEST_F(PauseMenuTest, FpsTickStoresTheValueAndShowsTheRateAtOnce)
{
    OpenMenuAndOptions();
    ClickOn("FPSCheckBox");
    EXPECT_EQ(Stored("options", "FPS"), "1");
    EXPECT_TRUE(ShowFPS);
    ClickOn("FPSCheckBox");
    EXPECT_EQ(Stored("options", "FPS"), "0");
    EXPECT_FALSE(ShowFPS);
}

// The file starts with full screen on and current resolution off. Ticking current resolution gives
// desktop full screen, unticking it gives full screen again, and clearing full screen gives a
// window. Each change is applied to the surface at once.
TEST_F(PauseMenuTest, CurrentResolutionWinsOverFullScreenWhenTickedAndUntickedGivesFullScreen)
{
    testing::WriteFile(configPath, "[ad2dsetup]\r\nfullscreen=1\r\ncurres=0\r\n");
    Build(1024, 768);
    OpenMenuAndOptions();
    ClickOn("CurresCheckBox");
    EXPECT_EQ(Stored("ad2dsetup", "curres"), "1");
    EXPECT_EQ(surface->Settings().mode, DisplayMode::DesktopFullScreen);
    ClickOn("CurresCheckBox");
    EXPECT_EQ(Stored("ad2dsetup", "curres"), "0");
    EXPECT_EQ(surface->Settings().mode, DisplayMode::FullScreen);
    ClickOn("FullscreenCheckBox");
    EXPECT_EQ(Stored("ad2dsetup", "fullscreen"), "0");
    EXPECT_EQ(surface->Settings().mode, DisplayMode::Windowed);
}

// Antialiasing starts on because the file has no entry, so one click stores "0". The surface's own
// antialias property is left unchanged.
TEST_F(PauseMenuTest, VSyncTakesEffectAtOnceAndAntialiasIsOnlyStored)
{
    OpenMenuAndOptions();
    ClickOn("VSyncCheckBox");
    EXPECT_EQ(Stored("ad2dsetup", "vsync"), "1");
    EXPECT_EQ(surface->Property("vsync"), true);

    const bool antialiasBefore = *surface->Property("antialias");
    ClickOn("AACheckBox");
    EXPECT_EQ(Stored("ad2dsetup", "antialias"), "0");
    EXPECT_EQ(surface->Property("antialias"), antialiasBefore);
}

TEST_F(PauseMenuTest, ACheckBoxWhoseValueCannotBeStoredShowsTheStoredState)
{
    // A folder at the config path makes the write fail, so the box goes back to unchecked and
    // ShowFPS stays false.
    std::filesystem::create_directory(configPath); // a folder cannot be written as a file
    OpenMenuAndOptions();
    ClickOn("FPSCheckBox");
    EXPECT_FALSE(menu->GetGui().FindCheckBox("FPSCheckBox").Checked());
    EXPECT_FALSE(ShowFPS);
}

// The first row of red pixels, or -1.
int FirstRedRow(const Bitmap& shot, int x)
{
    for (int y = 0; y < shot.Height(); ++y) {
        if (shot.PixelAt(x, y) == Rgba{255, 0, 0, 255})
            return y;
    }
    return -1;
}

// Scans row y from the left for the first pure red pixel, or returns -1.
int FirstRedColumn(const Bitmap& shot, int y)
{
    for (int x = 0; x < shot.Width(); ++x) {
        if (shot.PixelAt(x, y) == Rgba{255, 0, 0, 255})
            return x;
    }
    return -1;
}

Bitmap DrawMenu(Surface& surface, PauseMenu& menu, const std::filesystem::path& file)
{
    // Draws one frame on a black background, saves it and loads it back as a Bitmap. If saving
    // fails, it throws with the surface's error text.
    surface.Clear(Rgba{0, 0, 0, 255});
    surface.BeginScene();
    menu.Draw(0.016);
    surface.EndScene();
    surface.Flip();
    if (!surface.SaveScreenshot(file))
        throw std::runtime_error(surface.LastError());
    Bitmap shot;
    shot.LoadFromFile(file);
    return shot;
}

TEST_F(PauseMenuTest, HallOfFameShorterThanItsContainerIsDrawnFromTheContainerTop)
{
    isRunning = false;
    ClickOn("AchievementBtn");
    // The container is 450 px wide. The 150 px picture is centred in it at form left + 4 + 225 -
    // 75, and starts 30 px below the form's top.
    ASSERT_EQ(requestedWidths, std::vector<int>{450});
    const GuiForm& form = menu->GetGui().FindForm("AchievementForm");
    ASSERT_TRUE(form.Visible());
    EXPECT_EQ(menu->AchievementList().Width(), 150);
    EXPECT_EQ(menu->AchievementList().Height(), 40);

    const Bitmap shot = DrawMenu(*surface, *menu, folder / "menu.png");
    const Rect f = form.ScreenBounds();
    const int left = f.Left + 4 + 225 - 75;
    EXPECT_EQ(FirstRedColumn(shot, f.Top + 30 + 10), left);
    EXPECT_EQ(FirstRedRow(shot, left + 20), f.Top + 30);
    // The picture's 40 rows cover top + 30 through top + 69, so row top + 70 is no longer red.
    EXPECT_NE(shot.PixelAt(left + 20, f.Top + 30 + 40), (Rgba{255, 0, 0, 255}));
}

TEST_F(PauseMenuTest, HallOfFameTallerThanItsContainerShowsTheWindowTheScrollBarSelects)
{
    pictureSize = {150, 1000};
    isRunning = false;
    ClickOn("AchievementBtn");
    const GuiForm& form = menu->GetGui().FindForm("AchievementForm");
    const Rect f = form.ScreenBounds();
    const Bitmap shot = DrawMenu(*surface, *menu, folder / "menu.png");
    const int x = f.Left + 4 + 225 - 75 + 20;
    // Exactly the container's height of the picture is shown, from the form's top + 30.
    EXPECT_EQ(FirstRedRow(shot, x), f.Top + 30);
    // A 1000-row picture shows exactly the container's 400 rows, from top + 30 through top + 429.
    EXPECT_EQ(shot.PixelAt(x, f.Top + 30 + 399), (Rgba{255, 0, 0, 255}));
    EXPECT_NE(shot.PixelAt(x, f.Top + 30 + 400), (Rgba{255, 0, 0, 255}));
}

TEST_F(PauseMenuTest, ClosedHallOfFamePageDrawsNoPicture)
{
    isRunning = false;
    ClickOn("AchievementBtn");
    menu->GetGui().FindForm("AchievementForm").Hide();
    const Bitmap shot = DrawMenu(*surface, *menu, folder / "menu.png");
    // With the page hidden, every seventh row is free of the picture's red.
    for (int y = 0; y < shot.Height(); y += 7)
        ASSERT_EQ(FirstRedColumn(shot, y), -1) << "row " << y;
}

} // namespace
} // namespace kelvane
