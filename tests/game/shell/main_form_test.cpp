/*
 * Tests TForm1's start-up and frame loop through FormFixture. LoadIni reads the configuration into
 * the Surface settings and ShowFPS, and runs the setup dialog callback when the file is missing or
 * asks for it. RenderLoop and HandleEvent decide the order of updates and draws and how input is
 * shared between the quiz, the pause menu and the level. RecordingQuiz and RecordingLevel write
 * into one shared Log, so a single expected list checks both which of them was called and in what
 * order. The last test covers the ending screen and how it closes.
 */
#include "common/fatal_error.h"
#include "common/files.h"
#include "game/shell/pause_menu.h"
#include "game/shell/shell_test_support.h"
#include "platform/gui.h"
#include "platform/perf_counter.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

using testing::FormFixture;
using testing::Log;
using testing::RecordingLevel;
using testing::RecordingQuiz;

// With no configuration file the dialog runs once and LoadIni writes the defaults: 640x480x32 with
// FPS and ShowSetup both 0.
TEST(LoadIni, WithoutConfigurationTheSetupDialogRunsAndTheOptionsAreWritten)
{
    FormFixture fixture;
    fixture.form->Engine = std::make_unique<Surface>();
    fixture.form->LoadIni();

    EXPECT_EQ(fixture.setupDialogRuns, 1);
    IniFile config(fixture.form->ConfigPath());
    EXPECT_EQ(config.ReadString("options", "FPS"), "0");
    EXPECT_EQ(config.ReadString("options", "ShowSetup"), "0");
    EXPECT_EQ(config.ReadString("ad2dsetup", "resolution"), "640x480x32");
    EXPECT_EQ(fixture.form->Engine->Settings().width, 640);
    EXPECT_FALSE(fixture.form->ShowFPS);
}

TEST(LoadIni, StoredSettingsPrepareTheSurface)
{
    struct Case {
        const char* config;
        int width;
        int height;
        int bits;
        DisplayMode mode;
        bool vsync;
        bool showFPS;
    };
    // 24 bits is not kept: 800x600x24 comes out as 32, while 16 stays 16. The third case uses
    // upper-case section and key names and has no resolution entry, and it still gets 1024x768x32
    // with vsync and the frame rate on.
    const Case cases[] = {
        {"[ad2dsetup]\nresolution=800x600x24\n", 800, 600, 32, DisplayMode::Windowed, false, false},
        {"[ad2dsetup]\nresolution=800x600x16\nfullscreen=1\n", 800, 600, 16, DisplayMode::FullScreen, false,
         false},
        {"[AD2DSETUP]\nCurRes=1\nfullscreen=1\nvsync=1\n[options]\nFPS=1\n", 1024, 768, 32,
         DisplayMode::DesktopFullScreen, true, true},
    };
    for (const Case& c : cases) {
        FormFixture fixture;
        testing::WriteFile(fixture.form->ConfigPath(), c.config);
        fixture.form->Engine = std::make_unique<Surface>();
        fixture.form->LoadIni();
        const SurfaceSettings& settings = fixture.form->Engine->Settings();
        EXPECT_EQ(settings.width, c.width) << c.config;
        EXPECT_EQ(settings.height, c.height) << c.config;
        EXPECT_EQ(settings.bits, c.bits) << c.config;
        // Headless runs always stay in a window; the mode is read all the same.
        EXPECT_EQ(settings.vsync, c.vsync) << c.config;
        EXPECT_EQ(fixture.form->ShowFPS, c.showFPS) << c.config;
        EXPECT_EQ(fixture.setupDialogRuns, 0);
    }
}

TEST(LoadIni, DisplayModeFollowsCurresBeforeFullscreen)
{
    FormFixture fixture;
    fixture.form = nullptr;
    // The fixture's form is replaced by one that is not headless, because only such a form applies
    // the display mode. The old form is released first.
    fixture.form =
        std::make_unique<TForm1>(GameOptions{.gameFolder = fixture.folder.path(), .headless = false});
    testing::WriteFile(fixture.form->ConfigPath(), "[ad2dsetup]\ncurres=1\nfullscreen=1\n");
    fixture.form->Engine = std::make_unique<Surface>();
    fixture.form->LoadIni();
    EXPECT_EQ(fixture.form->Engine->Settings().mode, DisplayMode::DesktopFullScreen);

    testing::WriteFile(fixture.form->ConfigPath(), "[ad2dsetup]\ncurres=0\nfullscreen=1\n");
    // LoadIni is called again on the same Engine, so a rewritten file changes the settings of the
    // existing surface: curres=1 gives desktop full screen, curres=0 with fullscreen=1 plain full
    // screen.
    fixture.form->LoadIni();
    EXPECT_EQ(fixture.form->Engine->Settings().mode, DisplayMode::FullScreen);
}

TEST(LoadIni, AMalformedResolutionDeletesTheFileAndEndsTheProgram)
{
    // Four broken forms: an upper-case X, only two parts, a letter where the height goes, and an
    // empty width. Each must throw FatalError and remove the file, so the next start meets no file
    // and runs the setup dialog.
    for (const char* resolution : {"800X600X32", "800x600", "800xax32", "x600x32"}) {
        FormFixture fixture;
        testing::WriteFile(fixture.form->ConfigPath(),
                           std::string("[ad2dsetup]\nresolution=") + resolution + "\n");
        fixture.form->Engine = std::make_unique<Surface>();
        try {
            fixture.form->LoadIni();
            ADD_FAILURE() << resolution << " was accepted";
        } catch (const FatalError& error) {
            EXPECT_STREQ(error.what(),
                         "The configuration file seems to be damaged or inaccessible. Please restart "
                         "the program.");
        }
        EXPECT_FALSE(std::filesystem::exists(fixture.form->ConfigPath())) << resolution;
    }
}

// ShowSetup=1 runs the dialog once and stores 0 again, so the next start skips it. The FPS value
// in the file is still read.
TEST(LoadIni, ShowSetupRunsTheDialogOnceAndClearsTheRequest)
{
    FormFixture fixture;
    testing::WriteFile(fixture.form->ConfigPath(), "[options]\nShowSetup=1\nFPS=1\n");
    fixture.form->Engine = std::make_unique<Surface>();
    fixture.form->LoadIni();
    EXPECT_EQ(fixture.setupDialogRuns, 1);
    EXPECT_TRUE(fixture.form->ShowFPS);
    EXPECT_EQ(IniFile(fixture.form->ConfigPath()).ReadString("options", "ShowSetup"), "0");
}

// When the dialog returns false, LoadIni throws SetupCancelled and writes no file.
TEST(LoadIni, CancellingTheSetupDialogEndsStartUpWithoutAFile)
{
    FormFixture fixture;
    fixture.form->RunSetupDialog = [](IniFile&) { return false; };
    fixture.form->Engine = std::make_unique<Surface>();
    EXPECT_THROW(fixture.form->LoadIni(), SetupCancelled);
    EXPECT_FALSE(std::filesystem::exists(fixture.form->ConfigPath()));
}

// Log is declared first, so it is built before, and destroyed after, the quiz and level recorders
// that write to it.
class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.StartSurface();
        fixture.form->PerfMon = std::make_unique<PerfCounter>();
        // The form owns the quiz. The raw pointer is kept so that tests can still switch its
        // visibility.
        auto recordingQuiz = std::make_unique<RecordingQuiz>(log);
        quiz = recordingQuiz.get();
        fixture.form->Quiz = std::move(recordingQuiz);
        fixture.form->SetupLevel(&level);
    }

    void Key(int code)
    {
        // Only a KeyDown is sent; the routing tested here happens on key down.
        fixture.form->HandleEvent(InputEvent{.type = InputEventType::KeyDown, .key = code});
    }

    Log log;
    FormFixture fixture;
    RecordingQuiz* quiz = nullptr;
    RecordingLevel level{log, "level"};
};

TEST_F(FrameLoop, UpdatesThenDrawsInOrder)
{
    // RenderLoop returns the 1/60 step. The quiz updates first and draws last, around the level's
    // update and draw.
    EXPECT_DOUBLE_EQ(fixture.form->RenderLoop(), 1.0 / 60);
    EXPECT_EQ(log, (Log{"quiz update", "level update", "level draw", "quiz draw"}));
}

TEST_F(FrameLoop, PausedOrQuizShownFreezesTheLevelButKeepsItDrawn)
{
    Key(key::Escape);
    EXPECT_FALSE(fixture.form->isRunning);
    log.clear();
    fixture.form->RenderLoop();
    // While paused the level's update is dropped but it is still drawn, and the quiz still
    // updates.
    EXPECT_EQ(log, (Log{"quiz update", "level draw", "quiz draw"}));

    // Escape toggles, so this second press resumes before the visible quiz is tested on its own.
    Key(key::Escape);
    quiz->visible = true;
    log.clear();
    fixture.form->RenderLoop();
    EXPECT_EQ(log, (Log{"quiz update", "level draw", "quiz draw"}));
}

TEST_F(FrameLoop, ThePauseKeyIsThePlayers)
{
    // A [keys] entry pause=P takes the pause role away from Escape.
    testing::WriteFile(fixture.form->ConfigPath(), "[ad2dsetup]\nresolution=320x240x32\n[keys]\npause=P\n");
    fixture.form->LoadIni();
    Key(key::Escape);
    EXPECT_TRUE(fixture.form->isRunning) << "Escape no longer pauses";
    Key(key::Letter('P'));
    EXPECT_FALSE(fixture.form->isRunning);
    Key(key::Letter('P'));
    EXPECT_TRUE(fixture.form->isRunning);
}

TEST_F(FrameLoop, InputRoutingFollowsTheQuizAndTheMenu)
{
    struct Step {
        bool quizVisible;
        InputEvent event;
        Log expected;
        bool runningAfter;
    };
    // The steps run in order and share the form's isRunning state. The fifth step's Escape pauses
    // and the sixth resumes. Keys reach both the quiz and the level. Characters and mouse downs
    // reach the quiz only while it is visible. Mouse moves go only to a visible quiz. The wheel's
    // sign picks wheelup (+120) or wheeldown (-120).
    const Step steps[] = {
        {false, {.type = InputEventType::KeyDown, .key = key::A}, {"quiz key 65", "level key 65"}, true},
        {false, {.type = InputEventType::Character, .text = "a"}, {"level char a"}, true},
        {true, {.type = InputEventType::Character, .text = "a"}, {"quiz char a", "level char a"}, true},
        // Escape while the quiz is shown goes to the quiz and does not open the menu.
        {true, {.type = InputEventType::KeyDown, .key = key::Escape}, {"quiz key 27", "level key 27"}, true},
        {false,
         {.type = InputEventType::KeyDown, .key = key::Escape},
         {"quiz key 27", "level key 27"},
         false},
        {false, {.type = InputEventType::KeyDown, .key = key::Escape}, {"quiz key 27", "level key 27"}, true},
        {false, {.type = InputEventType::MouseDown, .x = 3, .y = 4}, {"level mousedown"}, true},
        {true,
         {.type = InputEventType::MouseDown, .x = 3, .y = 4},
         {"quiz mousedown", "level mousedown"},
         true},
        {true, {.type = InputEventType::MouseMove, .x = 3, .y = 4}, {"quiz mousemove"}, true},
        // The wheel reaches the quiz and still fires the level's wheel events.
        {true,
         {.type = InputEventType::MouseWheel, .wheelDelta = 120},
         {"quiz wheel 120", "level wheelup"},
         true},
        {false, {.type = InputEventType::MouseWheel, .wheelDelta = -120}, {"level wheeldown"}, true},
    };
    for (const Step& step : steps) {
        quiz->visible = step.quizVisible;
        log.clear();
        fixture.form->HandleEvent(step.event);
        EXPECT_EQ(log, step.expected) << "event type " << static_cast<int>(step.event.type);
        EXPECT_EQ(fixture.form->isRunning, step.runningAfter);
    }
}

// A level whose handler slots are empty is still drawn, but the wheel and the frame update do
// nothing for it.
TEST_F(FrameLoop, SetupLevelWithEmptySlotsClearsTheHandlers)
{
    RecordingLevel silent(log, "silent");
    silent.MouseWheelDown = nullptr;
    silent.MouseWheelUp = nullptr;
    silent.OnFrameUpdate = nullptr;
    fixture.form->SetupLevel(&silent);
    log.clear();
    fixture.form->HandleEvent(InputEvent{.type = InputEventType::MouseWheel, .wheelDelta = 120});
    fixture.form->RenderLoop();
    EXPECT_EQ(log, (Log{"quiz update", "silent draw", "quiz draw"}));
}

TEST_F(FrameLoop, FrameRateTextAppearsOnlyWhenAskedFor)
{
    // Counts pixels with red above 128 in the top-left 80x30. With no level set, only the frame
    // rate text can light them.
    auto litPixels = [&] {
        int lit = 0;
        for (const Rgba& pixel : fixture.form->Engine->ReadPixels(Rect{0, 0, 80, 30}))
            lit += pixel.r > 128 ? 1 : 0;
        return lit;
    };
    fixture.form->SetupLevel(nullptr);
    fixture.form->RenderLoop();
    EXPECT_EQ(litPixels(), 0);
    fixture.form->ShowFPS = true;
    fixture.form->RenderLoop();
    EXPECT_GT(litPixels(), 10);
}

TEST_F(FrameLoop, TheClickThatClosesTheMenuNeverReachesTheLevel)
{
    // The demo's menu on a screen it fits.
    SetGameFolder(testing::DataPath(""));
    // A real PauseMenu on a 1024x768 headless surface with the demo's data, so ResumeBtn has real
    // screen bounds to aim at.
    fixture.form->Engine =
        std::make_unique<Surface>(SurfaceSettings{.width = 1024, .height = 768, .headless = true});
    ASSERT_TRUE(fixture.form->Engine->Initialize());
    fixture.form->Menu = std::make_unique<PauseMenu>(PauseMenuHost{.isRunning = fixture.form->isRunning,
                                                                   .ShowFPS = fixture.form->ShowFPS,
                                                                   .surface = *fixture.form->Engine,
                                                                   .configFile = fixture.form->ConfigPath()});
    fixture.form->Menu->SetupGui();
    const Rect resume = fixture.form->Menu->GetGui().FindButton("ResumeBtn").ScreenBounds();
    // A click is a move, a down and an up at a point 6 px right of and 8 px below the button's
    // top-left corner.
    const auto click = [&] {
        for (InputEventType type :
             {InputEventType::MouseMove, InputEventType::MouseDown, InputEventType::MouseUp})
            fixture.form->HandleEvent(InputEvent{.type = type, .x = resume.Left + 6, .y = resume.Top + 8});
    };

    Key(key::Escape);
    ASSERT_FALSE(fixture.form->isRunning);
    log.clear();
    click();
    EXPECT_TRUE(fixture.form->isRunning);
    // None of the three events reaches the level, not even the mouse up that arrives after the
    // down has already resumed the game.
    EXPECT_EQ(log, Log{});
    // With the menu closed the same place is the level's.
    click();
    // The level logs only the mouse down; it records no move or up.
    EXPECT_EQ(log, Log{"level mousedown"});
}

TEST_F(FrameLoop, TheEndingIsDrawnUntilTheyLeaveAndClosingThenSavesNothing)
{
    fixture.form->SetupLevel(nullptr);
    fixture.form->ShowEnding("Congratulations!\r\nYou seem to have beaten the game.");
    ASSERT_TRUE(fixture.form->EndingShown());
    log.clear();
    fixture.form->RenderLoop();
    // Nothing of the game runs or draws: neither the quiz nor a level.
    EXPECT_EQ(log, Log{});
    // The words' panel below the middle, over the night.
    const Rgba panel = fixture.form->Engine->PixelAt(160, 149) /* 240 * 0.62 */;
    const Rgba night = fixture.form->Engine->PixelAt(4, 4);
    EXPECT_GT(panel.r, 150) << "no panel";
    EXPECT_LT(night.r, 40);

    // A key at once (the one that lit the lamp, say) does not skip it.
    Key(key::Space);
    EXPECT_TRUE(fixture.form->IsOpen());
    // 120 frames at the 1/60 step are two seconds of ending.
    for (int frame = 0; frame < 120; ++frame)
        fixture.form->RenderLoop();
    Key(key::Shift);
    EXPECT_TRUE(fixture.form->IsOpen()) << "a modifier alone does not leave";
    EXPECT_EQ(log, Log{});
    Key(key::Space);
    EXPECT_FALSE(fixture.form->IsOpen());
    // Leaving closes the form, and no save folder is created.
    EXPECT_FALSE(std::filesystem::exists(fixture.form->SaveFolder()));
}

} // namespace
} // namespace kelvane
