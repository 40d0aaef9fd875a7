// Playtests as an author runs them: tessary --test on scripts with expectations, and a session
// recorded with --record replayed to the same state.

#include "e2e/game_runner.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

using testing::RunResult;

class PlaytestRun : public ::testing::Test {
protected:
    // tessary --test on the copy of the demo with the scripts named (relative to the copy).
    RunResult Test(const std::string& scripts)
    {
        const std::string command = "cd '" + game.folder.path().string() + "' && '" + KELVANE_TESSARY +
                                    "' --test --game-dir . " + scripts + " 2>&1";
        RunResult result;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            result.output.append(buffer, read);
        const int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    testing::GameCopy game;
};

TEST_F(PlaytestRun, PassingAndFailingScriptsAreListedWithTheirLines)
{
    testing::WriteFile(game.folder / "good.script", "start 2\nframes 5\nexpect level 2\nexpect area harbour\n"
                                                    "expect visible maren\nexpect var talked 0\n");
    testing::WriteFile(game.folder / "bad.script", "start 2\nframes 5\nexpect level 3\nexpect no-item rope\n"
                                                   "expect area shed\n");
    RunResult result = Test("good.script bad.script");
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_EQ(result.output, "bad.script:3: expected level 3, found level 2\n"
                             "bad.script:5: expected area \"shed\", found area \"harbour\"\n"
                             "1 passed, 1 failed\n");

    result = Test("good.script");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "1 passed, 0 failed\n");
}

TEST_F(PlaytestRun, ScriptsThatCannotBePlayedAreNamedWithTheirLine)
{
    testing::WriteFile(game.folder / "unknown.script", "start 2\nframes 1\nwalk north\n");
    testing::WriteFile(game.folder / "missing.script", "frames 1\nexpect area\n");
    testing::WriteFile(game.folder / "nowhere.script", "# level nine was never made\nstart 9\nframes 1\n");
    testing::WriteFile(game.folder / "noarea.script", "start 2 attic\nframes 1\n");
    RunResult result = Test("unknown.script missing.script nowhere.script noarea.script gone.script");
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_EQ(result.output, "unknown.script:3: unknown command \"walk\"\n"
                             "missing.script:2: \"expect area\" needs an argument\n"
                             "nowhere.script:2: the game has no level 9\n"
                             "noarea.script:1: level 2 has no area \"attic\"\n"
                             "gone.script: the script cannot be read\n"
                             "0 passed, 5 failed\n");
}

TEST_F(PlaytestRun, StartPlaysWithoutTouchingThePlayersSave)
{
    // A game in progress: level 1, saved when the window closed.
    ASSERT_EQ(game.Run("frames 5\n").status, 0);
    const std::filesystem::path save = game.folder / "sav" / "savefile.csf";
    const std::string before = testing::ReadFile(save);
    ASSERT_FALSE(before.empty());

    const std::filesystem::path state = game.folder / "started.txt";
    RunResult result = game.Run("start 2\nframes 5\nexpect level 2\nstate " + state.string() + "\n");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(testing::ReadFile(state).find("Level=2"), std::string::npos);
    EXPECT_EQ(testing::ReadFile(save), before);
}

TEST_F(PlaytestRun, ARecordedHarbourSessionReplaysToTheSameState)
{
    // The author plays (here: a script stands in for the hands) and records the session.
    const std::string played =
        "start 2\nstep 0.05\nframes 10\ndown W\nwait 1\nup W\ndown D\nwait 4\nup D\n"
        "press F\nwait 4\npress Space\nwait 4\npress Space\nwait 2\npress Space\nwait 3\n"
        "press Space\nwait 1\npress 1\nwait 2\nstate " +
        (game.folder / "recorded.txt").string() + "\n";
    RunResult result = game.Run(played, "--record '" + (game.folder / "session.script").string() + "'");
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string session = testing::ReadFile(game.folder / "session.script");
    EXPECT_EQ(session.find("start 2\nseed 7\nstep 0.05\n"), session.find('\n') + 1) << session;

    // The replay, as --test runs it: another seed on the command line, a fresh player folder.
    testing::WriteFile(game.folder / "replay.script",
                       session + "state " + (game.folder / "replayed.txt").string() + "\n");
    result = Test("replay.script");
    EXPECT_EQ(result.status, 0) << result.output;
    const std::string recorded = testing::ReadFile(game.folder / "recorded.txt");
    // Maren was talked to: the session did what it was played for.
    EXPECT_NE(recorded.find("Name0=talked\nValue0=1\n"), std::string::npos) << recorded;
    EXPECT_EQ(testing::ReadFile(game.folder / "replayed.txt"), recorded);
}

} // namespace
} // namespace kelvane
