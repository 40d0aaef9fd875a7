// Runs the game program as a level author would: headless, on a copy of the demo game, driven
// by an input script.

#include "common/archive.h"
#include "common/ini_file.h"
#include "e2e/game_runner.h"
#include "platform/bitmap.h"
#include "textadventure/format/kta_file.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvane {
namespace {

using testing::RunResult;

class HeadlessRun : public ::testing::Test {
protected:
    RunResult Run(const std::string& script) { return copy.Run(script); }

    testing::GameCopy copy;
    const testing::TempDir& game = copy.folder;
};

TEST_F(HeadlessRun, TakesAScreenshotAndWritesTheSaveOnClose)
{
    RunResult result = Run("frames 5\nshot shot.png\nstate state.txt\n");
    ASSERT_EQ(result.status, 0) << result.output;

    Bitmap shot;
    shot.LoadFromFile(game / "shot.png");
    EXPECT_EQ(shot.Width(), 1024);
    EXPECT_EQ(shot.Height(), 768);

    std::string state = testing::ReadFile(game / "state.txt");
    EXPECT_EQ(state.rfind("== main\n\n[main]\nLevel=1\nPlayerName=Dave\n", 0), 0u) << state;
    for (const char* entry : {"\n== lvl\n", "\n== ach\n", "\n== q\n"})
        EXPECT_NE(state.find(entry), std::string::npos) << entry;

    // The implied close wrote the save file, and a headless first start stored the defaults.
    StringList main;
    ASSERT_TRUE(LoadFromArchive((game / "sav" / "savefile.csf").string(), "main", main));
    EXPECT_EQ(getConfigValue(main, "main", "Level"), "1");
    EXPECT_TRUE(std::filesystem::exists(game / "config.ini"));
}

TEST_F(HeadlessRun, EscapeOpensThePauseMenuOverTheFrozenGame)
{
    RunResult result = Run("frames 2\nshot before.png\npress Escape\nframes 2\nshot menu.png\n");
    ASSERT_EQ(result.status, 0) << result.output;
    Bitmap before;
    before.LoadFromFile(game / "before.png");
    Bitmap menu;
    menu.LoadFromFile(game / "menu.png");
    // The menu's main form sits in the middle of the screen.
    EXPECT_NE(before.PixelAt(512, 384), menu.PixelAt(512, 384));
}

TEST_F(HeadlessRun, ABadScriptNamesItsLine)
{
    RunResult result = Run("frames 1\nfly away\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("line 2: unknown command \"fly\""), std::string::npos) << result.output;
}

TEST_F(HeadlessRun, AnEmptyFolderOptionIsAUsageError)
{
    for (const char* options :
         {"--user-dir ''", "--game-dir ''", "--check --game-dir ''", "--check --user-dir ''"}) {
        SCOPED_TRACE(options);
        RunResult result = copy.Run("frames 1\n", options);
        EXPECT_EQ(result.status, 1) << result.output;
        EXPECT_NE(result.output.find("needs a folder, not an empty name"), std::string::npos)
            << result.output;
        EXPECT_NE(result.output.find("Usage:"), std::string::npos) << result.output;
    }
}

TEST_F(HeadlessRun, MissingGameDataEndsWithAPlainMessage)
{
    std::filesystem::remove_all(game / "ach");
    RunResult result = Run("frames 1\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find("achievement list"), std::string::npos) << result.output;
}

// Started from a plain terminal or a service, the game has no screen: it says so and ends, rather
// than running on without a window.
TEST_F(HeadlessRun, NoDisplayIsAClearErrorWithExitStatusTwo)
{
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                                std::string(KELVANE_TESSARY) + "' --game-dir '" + game.path().string() +
                                "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, read);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 2) << output;
    EXPECT_NE(output.find("No display"), std::string::npos) << output;
    EXPECT_NE(output.find("--headless"), std::string::npos) << output;
}

TEST_F(HeadlessRun, ADamagedConfigurationIsDeletedAndExplained)
{
    testing::WriteFile(game / "config.ini", "[ad2dsetup]\nresolution=800X600X32\n");
    RunResult result = Run("frames 1\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find("The configuration file seems to be damaged"), std::string::npos)
        << result.output;
    EXPECT_FALSE(std::filesystem::exists(game / "config.ini"));
}

// A file the game cannot read may hold the player's settings and [devmode]: it is explained,
// kept as it is, and nothing is played or saved over it.
TEST_F(HeadlessRun, AConfigurationThatCannotBeReadIsExplainedAndKept)
{
    std::filesystem::create_directories(game / "config.ini" / "keep");
    RunResult result = Run("frames 1\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find("The configuration file cannot be used"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("Is a directory"), std::string::npos) << result.output;
    // Starting again would meet the same file: the message says what helps instead.
    EXPECT_NE(result.output.find("move it away to start with new settings"), std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("restart"), std::string::npos) << result.output;
    EXPECT_TRUE(std::filesystem::exists(game / "config.ini" / "keep"));
    EXPECT_FALSE(std::filesystem::exists(game / "sav" / "savefile.csf"));
}

// "Renderer setup" in the menu asks for the dialog at the next start; headless, no one can
// answer it, so the stored choice is confirmed as it is.
TEST_F(HeadlessRun, AHeadlessStartKeepsTheStoredRendererChoice)
{
    testing::WriteFile(game / "config.ini",
                       "[ad2dsetup]\r\nresolution=800x600x32\r\nvsync=1\r\nantialias=0\r\nplugin=software\r\n"
                       "[options]\r\nShowSetup=1\r\nFPS=1\r\n");
    RunResult result = Run("frames 1\nshot shot.png\n");
    ASSERT_EQ(result.status, 0) << result.output;
    const IniFile config(game / "config.ini");
    EXPECT_EQ(config.ReadString("ad2dsetup", "resolution"), "800x600x32");
    EXPECT_EQ(config.ReadString("ad2dsetup", "vsync"), "1");
    EXPECT_EQ(config.ReadString("ad2dsetup", "antialias"), "0");
    EXPECT_EQ(config.ReadString("ad2dsetup", "plugin"), "software");
    EXPECT_EQ(config.ReadString("options", "ShowSetup"), "0");
    EXPECT_EQ(config.ReadString("options", "FPS"), "1");
    Bitmap shot;
    shot.LoadFromFile(game / "shot.png");
    EXPECT_EQ(shot.Width(), 800);
}

// The harbour's first talk of the demo walkthrough, once with the keys and once with a scripted
// controller (the stick walks, A talks and goes on, X answers): both end in the same state. Then
// the controller pauses, moves the menu's focus to the options and ticks the frame rate there.
TEST_F(HeadlessRun, AScriptedControllerPlaysAsTheKeysDo)
{
    testing::WriteFile(game / "config.ini", "[devmode]\nenabled=1\nlevel=2\n");
    const std::string keys = "frames 30\ndown W\nwait 1\nup W\ndown D\nwait 4\nup D\npress F\nwait 4\n"
                             "press Space\nwait 4\npress Space\nwait 2\npress Space\nwait 3\npress Space\n"
                             "wait 1\npress 1\nwait 4\npress Space\nstate keys.txt\n";
    const std::string pad = "frames 30\nstick 0 -0.9\nwait 1\nstick 0 0\npad Right down\nwait 4\n"
                            "pad Right up\npad A\nwait 4\npad A\nwait 4\npad A\nwait 2\npad A\nwait 3\n"
                            "pad A\nwait 1\npad X\nwait 4\npad A\nstate pad.txt\n"
                            "pad Start\npad Down\npad A\npad A\nframes 2\nshot options.png\n";
    RunResult byKeys = Run(keys);
    ASSERT_EQ(byKeys.status, 0) << byKeys.output;
    RunResult byPad = Run(pad);
    ASSERT_EQ(byPad.status, 0) << byPad.output;

    auto keyState = testing::ReadState(game / "keys.txt");
    auto padState = testing::ReadState(game / "pad.txt");
    EXPECT_EQ(getConfigValue(keyState["lvl"], "G-Vars", "Value0"), "1"); // talked to Maren
    for (const char* key : {"PX", "PY", "PDir"})
        EXPECT_EQ(getConfigValue(padState["lvl"], "G-main", key),
                  getConfigValue(keyState["lvl"], "G-main", key))
            << key;
    EXPECT_EQ(padState["lvl"], keyState["lvl"]);

    EXPECT_EQ(IniFile(game / "config.ini").ReadString("options", "FPS"), "1");
}

// An author who packed the game with a password of their own declares it in the game's own
// game.ini, which ships with the data; the player's config.ini has no say in it, and the save
// game, the program's own file, keeps the built-in password whatever the game declares.
TEST_F(HeadlessRun, TheGamesArchivePasswordComesFromItsGameIniAndTheSaveKeepsTheBuiltInOne)
{
    const std::filesystem::path intro = game / "lvl" / "1" / "Intro.kta";
    TextAdventureLoadResult loaded = LoadTextAdventure(intro);
    ASSERT_EQ(loaded.status, TextAdventureLoadStatus::Loaded) << loaded.error;
    std::filesystem::remove(intro);
    SetArchivePassword("an author's own");
    std::string error;
    const bool saved = SaveTextAdventure(intro, loaded.document, &error);
    SetArchivePassword("");
    ASSERT_TRUE(saved) << error;

    IniFile config(game / "config.ini");
    config.WriteString("archive", "password", "an author's own");
    ASSERT_TRUE(config.Save());
    RunResult fromConfig = Run("frames 5\n");
    EXPECT_EQ(fromConfig.status, 2) << "config.ini's key is not read";
    EXPECT_NE(fromConfig.output.find("seems to be damaged"), std::string::npos) << fromConfig.output;

    IniFile declaration(game / "game.ini");
    declaration.WriteString("archive", "password", "an author's own");
    ASSERT_TRUE(declaration.Save());
    config.WriteString("archive", "password", "something else");
    ASSERT_TRUE(config.Save());
    for (const char* start : {"a new game", "the saved game resumed"}) {
        SCOPED_TRACE(start);
        RunResult played = Run("frames 5\nstate state.txt\n");
        EXPECT_EQ(played.status, 0) << played.output;
        EXPECT_NE(testing::ReadFile(game / "state.txt").find("[TA-main]"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(game / "sav" / "savefile.csf.bad")) << played.output;
        StringList main;
        EXPECT_TRUE(LoadFromArchive((game / "sav" / "savefile.csf").string(), "main", main))
            << "the save opens with the built-in password";
    }
}

} // namespace
} // namespace kelvane

namespace kelvane {
namespace {

// Starts the game on a long script, its stderr into output; returns once the game has written
// its first save, and so is in its frames.
pid_t StartLongRun(const testing::TempDir& game, const std::filesystem::path& output)
{
    testing::WriteFile(game / "long.script", "wait 1000000\n");
    const pid_t child = ::fork();
    if (child == 0) {
        std::freopen(output.c_str(), "w", stderr);
        ::execl(KELVANE_TESSARY, KELVANE_TESSARY, "--headless", "--game-dir", game.path().c_str(), "--script",
                (game / "long.script").c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 600 && !std::filesystem::exists(game / "sav" / "savefile.csf"); ++i)
        ::usleep(50000);
    ::usleep(200000);
    return child;
}

// Starts the game on a long script and sends it signals once it has written its first save;
// returns the exit status (-1: ended by a signal) and what it said.
RunResult RunAndSignal(const testing::TempDir& game, const std::vector<int>& signals)
{
    const std::filesystem::path output = game / "output.txt";
    const pid_t child = StartLongRun(game, output);
    // Gone, so a save found afterwards is the one written on the way out.
    std::filesystem::remove(game / "sav" / "savefile.csf");
    for (int signal : signals)
        ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    return RunResult{.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                     .output = testing::ReadFile(output)};
}

TEST(StopSignal, SigtermSigintOrSighupEndsTheGameSavedAsOnAWindowCloseAndIsReported)
{
    for (const auto& [signal, name] :
         {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"}, std::pair{SIGHUP, "SIGHUP"}}) {
        SCOPED_TRACE(name);
        testing::GameCopy copy;
        const std::filesystem::path save = copy.folder / "sav" / "savefile.csf";
        const RunResult result = RunAndSignal(copy.folder, {signal});
        EXPECT_EQ(result.status, 128 + signal) << result.output;
        EXPECT_NE(result.output.find(name), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("clock"), std::string::npos) << result.output;
        StringList main;
        EXPECT_TRUE(LoadFromArchive(save.string(), "main", main));
        EXPECT_EQ(getConfigValue(main, "main", "Level"), "1");
    }
}

TEST(SecondCopy, IsRefusedNamingTheRunningOneWhichLeavesNoLockBehindWhenItCrashes)
{
    testing::GameCopy copy;
    const pid_t first = StartLongRun(copy.folder, copy.folder / "first.txt");
    const RunResult second = copy.Run("frames 1\n");
    EXPECT_EQ(second.status, 2) << second.output;
    EXPECT_NE(second.output.find("\"The Dark Lighthouse\" is already running for you (process " +
                                 std::to_string(first)),
              std::string::npos)
        << second.output;

    ::kill(first, SIGKILL);
    int status = 0;
    ::waitpid(first, &status, 0);
    const RunResult third = copy.Run("frames 1\n");
    EXPECT_EQ(third.status, 0) << third.output;
}

} // namespace
} // namespace kelvane
