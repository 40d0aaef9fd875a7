// The whole demo game, played headless from a new game to its end: level 1 typed from the text
// adventure's walkthrough, levels 2 and 3 walked from the adventure levels' walkthrough (which
// also takes the screenshots and state snapshots checked here).

#include "common/archive.h"
#include "e2e/game_runner.h"
#include "platform/bitmap.h"

#include <cmath>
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
    // The ending stays until a key is pressed, and the key ends the program.
    // What is heard while it shows is kept too.
    script += "record\nwait 2\nshot ending.png\nstate ending.txt\nwait 10\nsound ending.wav\nshot "
              "ending-later.png\npress Space\n";

    testing::RunResult result = game.Run(script);

    // A beaten game is a program that did what it should: status 0, no message on stderr.
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("Congratulations"), std::string::npos) << result.output;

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

    for (const char* shot :
         {"pause-menu.png", "quiz.png", "harbour-dialog.png", "boat-shed.png", "chart-puzzle.png",
          "harbour.png", "lighthouse-base.png", "lamp-room.png", "ending.png"})
        ExpectScreenshot(shot);
    // The ending is still there ten seconds on: only the player leaves it.
    Bitmap ending;
    Bitmap later;
    ASSERT_NO_THROW(ending.LoadFromFile(game.folder / "ending.png"));
    ASSERT_NO_THROW(later.LoadFromFile(game.folder / "ending-later.png"));
    EXPECT_EQ(ending.PixelAt(512, 600), later.PixelAt(512, 600));
    // The ending has its music: the last seconds of the ending are far from silent.
    {
        const std::string wav = testing::ReadFile(game.folder / "ending.wav");
        ASSERT_GT(wav.size(), 44u + 44100u * 4u * 5u);
        double energy = 0;
        size_t count = 0;
        for (size_t at = wav.size() - 44100u * 4u * 5u; at + 1 < wav.size(); at += 2, ++count) {
            const auto sample = static_cast<int16_t>(static_cast<uint8_t>(wav[at]) |
                                                     (static_cast<uint8_t>(wav[at + 1]) << 8));
            energy += static_cast<double>(sample) * sample;
        }
        EXPECT_GT(std::sqrt(energy / static_cast<double>(count)), 300) << "the ending is silent";
    }

    // The end saves the last level as it started, with everything earned: the lamp is dark
    // again and the oil back in the store, but "Completionist" and the quiz stay as they are.
    const std::string save = (game.folder / "sav" / "savefile.csf").string();
    std::map<std::string, StringList> saved;
    for (const char* entry : {"main", "lvl", "ach", "q"})
        ASSERT_TRUE(LoadFromArchive(save, entry, saved[entry])) << entry;
    EXPECT_EQ(getConfigValue(saved["main"], "main", "Level"), "3");
    EXPECT_EQ(getConfigValue(saved["main"], "main", "PlayerName"), "Morgan");
    EXPECT_EQ(getConfigValue(saved["ach"], "8", "Unlocked"), "true");
    auto atEnd = testing::ReadState(game.folder / "ending.txt");
    EXPECT_EQ(saved["ach"], atEnd["ach"]);
    EXPECT_EQ(saved["q"], atEnd["q"]);
    EXPECT_EQ(saved["lvl"], atEnd["lvl"]);
    auto atStart = testing::ReadState(game.folder / "level-3.txt");
    for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>>{
             {"SavedLevel", "Number"}, {"INV", "Has0"}, {"INV", "Has1"}, {"INV", "Has2"}, {"LM", "Area"}})
        EXPECT_EQ(getConfigValue(saved["lvl"], section, key), getConfigValue(atStart["lvl"], section, key))
            << section << " " << key;

    // The next start plays the last level again with the achievements kept.
    testing::RunResult resumed = game.Run("frames 5\nstate resumed.txt\n");
    EXPECT_EQ(resumed.status, 0) << resumed.output;
    EXPECT_EQ(Value("resumed.txt", "main", "main", "Level"), "3");
    EXPECT_EQ(Value("resumed.txt", "ach", "8", "Unlocked"), "true");
}

} // namespace
} // namespace kelvane
