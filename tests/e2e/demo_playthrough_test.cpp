// The whole demo game, played headless from a new game to its end: level 1 typed from the text
// adventure's walkthrough, levels 2 and 3 walked from the adventure levels' walkthrough (which
// also takes the screenshots and state snapshots checked here).

#include "common/archive.h"
#include "e2e/game_runner.h"
#include "platform/bitmap.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace kelvane {
namespace {

class DemoPlaythrough : public ::testing::Test {
protected:
    std::string Value(const std::string& stateFile, const std::string& entry, const std::string& section,
                      const std::string& key)
    {
        auto state = testing::ReadState(game.folder / stateFile);
        return getConfigValue(state[entry], section, key);
    }

    void ExpectScreenshot(const std::string& name)
    {
        SCOPED_TRACE(name);
        Bitmap shot;
        ASSERT_NO_THROW(shot.LoadFromFile(game.folder / name));
        ASSERT_EQ(shot.Width(), 1024);
        ASSERT_EQ(shot.Height(), 768);
        // Something is drawn: the picture is not one flat colour.
        int differing = 0;
        for (int y = 0; y < 768; y += 16)
            for (int x = 0; x < 1024; x += 16)
                differing += shot.PixelAt(x, y) == shot.PixelAt(0, 0) ? 0 : 1;
        EXPECT_GT(differing, 100);
    }

    testing::GameCopy game;
};

TEST_F(DemoPlaythrough, ANewGameIsPlayedThroughAllThreeLevelsToTheEnd)
{
    const std::filesystem::path tools = KELVANE_TOOLS_DIR;
    std::string script = "frames 2\nstate level-1.txt\n";
    script += testing::TypedWalkthrough(tools / "make-demo-adventure" / "WALKTHROUGH.txt");
    script += "state level-2.txt\n";
    // The pause menu and the quiz over the harbour, before anything moves.
    script += "press Escape\nframes 2\nshot pause-menu.png\npress Escape\n";
    script += "down Ctrl\npress Q\nup Ctrl\nframes 2\nshot quiz.png\npress Escape\nframes 1\n";
    std::string levels = testing::ReadFile(tools / "make-demo-levels" / "WALKTHROUGH.txt");
    size_t levelThree = levels.find("# -- Level 3");
    ASSERT_NE(levelThree, std::string::npos);
    script += levels.substr(0, levelThree) + "state level-3.txt\nframes 2\nshot lamp-room.png\n" +
              levels.substr(levelThree);

    testing::RunResult result = game.Run(script);

    // The last level's finish ends the game with the congratulations; nothing else ends it.
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_NE(result.output.find("Congratulations!\r\nYou seem to have beaten the game."), std::string::npos)
        << result.output;

    // The save written at the start of every level.
    EXPECT_EQ(Value("level-1.txt", "main", "main", "Level"), "1");
    EXPECT_EQ(Value("level-1.txt", "main", "main", "PlayerName"), "Dave");
    EXPECT_EQ(Value("level-2.txt", "main", "main", "Level"), "2");
    EXPECT_EQ(Value("level-2.txt", "main", "main", "PlayerName"), "Morgan");
    EXPECT_EQ(Value("level-3.txt", "main", "main", "Level"), "3");
    EXPECT_EQ(Value("level-3.txt", "main", "main", "PlayerName"), "Morgan");

    // Achievements: "First Steps" and "Curious Mind" in the text adventure; "Harbour Hero" by
    // the time the lighthouse door is reached.
    EXPECT_EQ(Value("level-1.txt", "ach", "1", "Unlocked"), "false");
    EXPECT_EQ(Value("level-2.txt", "ach", "1", "Unlocked"), "true");
    EXPECT_EQ(Value("level-2.txt", "ach", "2", "Unlocked"), "true");
    EXPECT_EQ(Value("before-the-door.txt", "ach", "6", "Unlocked"), "true");

    // Quiz progress: level 1 opened the first three questions, level 2 more of them.
    EXPECT_EQ(Value("level-2.txt", "q", "2", "Active"), "1");
    EXPECT_EQ(Value("level-2.txt", "q", "3", "Active"), "0");
    EXPECT_EQ(Value("level-3.txt", "q", "3", "Active"), "1");

    // The key and the oil can (items 0 and 1 of "Inv.rec") are carried to the lighthouse door;
    // the rope (item 3) went to Maren.
    EXPECT_EQ(Value("before-the-door.txt", "lvl", "INV", "Has0"), "1");
    EXPECT_EQ(Value("before-the-door.txt", "lvl", "INV", "Has1"), "1");
    EXPECT_EQ(Value("before-the-door.txt", "lvl", "INV", "Has3"), "0");

    for (const char* shot : {"pause-menu.png", "quiz.png", "harbour-dialog.png", "boat-shed.png",
                             "chart-puzzle.png", "harbour.png", "lighthouse-base.png", "lamp-room.png"})
        ExpectScreenshot(shot);

    // The fatal end writes nothing: the save still holds the last level, to be resumed.
    StringList main;
    ASSERT_TRUE(LoadFromArchive((game.folder / "sav" / "savefile.csf").string(), "main", main));
    EXPECT_EQ(getConfigValue(main, "main", "Level"), "3");
}

} // namespace
} // namespace kelvane
