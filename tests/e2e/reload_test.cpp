// The authoring loop in development mode: an author edits a level's files while the game runs
// and presses F5. The game is driven headless by an input script, whose "copy" command stands
// for the author's edit between two steps.

#include "e2e/game_runner.h"
#include "levelformat/level_files.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

using testing::RunResult;

TCAction SetValue(const std::string& name, const std::string& value)
{
    return TCAction{.AType = caSetValue, .ValueS1 = name, .ValueS2 = value};
}

TCAction GetItem(const std::string& item)
{
    return TCAction{.AType = caGetItem, .ValueS1 = item};
}

std::string Lines(const StringList& list)
{
    std::string text;
    for (const std::string& line : list)
        text += line + "\n";
    return text;
}

std::string Items(const char* first, const char* second)
{
    return std::string("[main]\ncount=2\nslot=misc\\inv_slot.png\nleft=misc\\inv_left.png\n"
                       "right=misc\\inv_right.png\nicons=items.png\nW=64\nH=64\n\n[0]\nID=") +
           first + "\nI=0\n\n[1]\nID=" + second + "\nI=1\n";
}

class Reload : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A level of one area: a floor of the demo's stone tile whose idle script marks the level
        // variables and gives the player an item, started in development mode.
        TCObjectRecord tile;
        tile.ID = "tile";
        // The player walks only where a floor lies beneath it.
        tile.Pos = {0, 0, 0};
        tile.Width = 800;
        tile.Height = 800;
        tile.CollisionRect = {0, 0, 800, 800};
        tile.Texture = "stone.png";
        tile.DefaultAnim = 2;
        tile.EntityType = cnFloor;
        tile.IdleActions.ElseActions = {SetValue("marker", "old"), SetValue("seen", "1"), GetItem("key")};

        TCAreaRecord area;
        area.ID = "yard";
        area.SpawnPoints = {TCSpawnPoint{.ID = "start", .Pos = {200, 300, 1}, .Direction = U'E'}};
        area.Objects = {tile};
        level.Areas = {area};
        level.Values = {{"marker", "none"}, {"seen", "0"}};

        std::filesystem::remove_all(game / "lvl" / "2");
        std::filesystem::remove_all(game / "lvl" / "3");
        for (const auto& [path, lines] : WriteLevelFiles(level))
            Write("lvl/2/" + path, Lines(lines));
        Write("lvl/2/player.rec", testing::ReadFile(testing::DataPath("lvl/2/player.rec")));
        Write("lvl/2/Inv.rec", Items("lamp", "key"));
        Write("config.ini", "[devmode]\nenabled=1\nlevel=2\n");

        // The author's edits, ready to be copied over the level's files.
        TCActions edited;
        edited.ElseActions = {SetValue("marker", "new")};
        const LevelFiles files = WriteLevelFiles(WithIdle(edited));
        Write("edits/IA.act", Lines(files.at("A0/o0/IA.act")));
        Write("edits/Inv.rec", Items("key", "lamp"));
        StringList broken = files.at("A0/o0/o.rec");
        for (std::string& line : broken) {
            if (line.starts_with("W="))
                line = "W=wide";
        }
        Write("edits/broken.rec", Lines(broken));
    }

    TCLevelRecord WithIdle(const TCActions& idle) const
    {
        TCLevelRecord changed = level;
        changed.Areas[0].Objects[0].IdleActions = idle;
        return changed;
    }

    void Write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories((game / path).parent_path());
        testing::WriteFile(game / path, text);
    }

    // The player walks away from the spawn point, the state is kept in "before.txt", the edits
    // are made, F5 is pressed, and the state after is kept in "after.txt".
    RunResult WalkEditAndReload(const std::string& edits)
    {
        return copy.Run("frames 5\ndown D\nwait 1\nup D\nframes 2\nstate before.txt\n" + edits +
                        "press F5\nframes 5\nstate after.txt\n");
    }

    StringList State(const char* file) const { return testing::ReadState(game / file)["lvl"]; }

    static std::string Value(const StringList& lvl, const std::string& name)
    {
        for (int i = 0;; ++i) {
            const std::string key = getConfigValue(lvl, "G-Vars", "Name" + std::to_string(i));
            if (key.empty())
                return "(unset)";
            if (key == name)
                return getConfigValue(lvl, "G-Vars", "Value" + std::to_string(i));
        }
    }

    static bool Holds(const StringList& lvl, const std::string& item)
    {
        for (int i = 0; i < getConfigInt(lvl, "INV", "Count"); ++i) {
            if (getConfigValue(lvl, "INV", "ID" + std::to_string(i)) == item)
                return getConfigValue(lvl, "INV", "Has" + std::to_string(i)) == "1";
        }
        return false;
    }

    testing::GameCopy copy;
    const std::filesystem::path game = copy.folder.path();
    TCLevelRecord level;
};

TEST_F(Reload, F5PicksUpAnEditedScriptAndKeepsThePlayersPlaceVariablesAndItems)
{
    const RunResult result = WalkEditAndReload("copy edits/IA.act lvl/2/A0/o0/IA.act\n"
                                               "copy edits/Inv.rec lvl/2/Inv.rec\n");
    ASSERT_EQ(result.status, 0) << result.output;
    const StringList before = State("before.txt");
    const StringList after = State("after.txt");

    // The old script ran, and the player walked away from the spawn point.
    ASSERT_EQ(Value(before, "marker"), "old");
    ASSERT_TRUE(Holds(before, "key"));
    ASSERT_GT(getConfigInt(before, "G-main", "PX"), 200);

    // The edited script runs; what the old one did to the level stays done.
    EXPECT_EQ(Value(after, "marker"), "new");
    EXPECT_EQ(Value(after, "seen"), "1");
    // The item is held by its ID, though the reloaded Inv.rec lists it first now.
    EXPECT_EQ(getConfigValue(after, "INV", "ID0"), "key");
    EXPECT_TRUE(Holds(after, "key"));
    EXPECT_FALSE(Holds(after, "lamp"));
    // The player stands where it stood.
    for (const char* key : {"Area", "PXF", "PYF", "PDir"})
        EXPECT_EQ(getConfigValue(after, "G-main", key), getConfigValue(before, "G-main", key)) << key;
}

TEST_F(Reload, AFileThatFailsToLoadIsReportedAndTheGameGoesOnAsItWas)
{
    const RunResult result = WalkEditAndReload("copy edits/broken.rec lvl/2/A0/o0/o.rec\n"
                                               "copy edits/IA.act lvl/2/A0/o0/IA.act\n");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("The level could not be reloaded"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("o.rec"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("\"W\""), std::string::npos) << result.output;

    const StringList before = State("before.txt");
    const StringList after = State("after.txt");
    EXPECT_EQ(Value(after, "marker"), "old");
    for (const char* key : {"Area", "PXF", "PYF", "PDir"})
        EXPECT_EQ(getConfigValue(after, "G-main", key), getConfigValue(before, "G-main", key)) << key;
}

TEST_F(Reload, F5InTheTextAdventureRestartsItFromTheReloadedFile)
{
    Write("config.ini", "[devmode]\nenabled=1\nlevel=1\n");
    const RunResult result = copy.Run("wait 12\ntype xyzzy\npress Return\nwait 3\n"
                                      "state before.txt\n"
                                      "press F5\nframes 3\n"
                                      "state after.txt\n");
    ASSERT_EQ(result.status, 0) << result.output;
    const StringList before = State("before.txt");
    const StringList after = State("after.txt");
    // The typed command is on the screen before and gone after: the adventure began again.
    auto shows = [](const StringList& lvl, const std::string& text) {
        for (const std::string& line : lvl)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(shows(before, "xyzzy")) << Lines(before);
    EXPECT_FALSE(shows(after, "xyzzy")) << Lines(after);
}

} // namespace
} // namespace kelvane
