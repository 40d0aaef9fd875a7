/*
 * Tests LocateGame, which works out the game, config and save folders from optional game and user
 * folder overrides, the program's folder and an environment lookup. The fixture builds a temporary
 * tree with an installed layout under share/kelvane and a portable folder. It answers the lookup
 * from a map that each test can change before calling Locate. A game beside its program keeps
 * everything together, while an installed game uses XDG folders named by its identifier. An unsafe
 * identifier or a missing HOME makes the lookup throw.
 */
#include "game/shell/game_folders.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <map>

namespace kelvane {
namespace {

namespace fs = std::filesystem;

class GameFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root / "bin");
        fs::create_directories(root / "share" / "kelvane" / "lvl");
        fs::create_directories(root / "portable" / "lvl");
        // Besides its lvl folder, the portable folder holds an empty tessary file, which bin
        // lacks.
        testing::WriteFile(root / "portable" / "tessary", "");
    }

    GameFolders Locate(std::optional<fs::path> gameDir, std::optional<fs::path> userDir,
                       const fs::path& program)
    {
        // The lambda reads the map with operator[], so an unset name yields an empty string and
        // also adds that key to the map.
        return LocateGame(gameDir, userDir, program,
                          [this](const std::string& name) { return environment[name]; });
    }

    testing::TempDir root;
    // Only HOME is set by default, and the XDG paths expected below are built from it.
    std::map<std::string, std::string> environment{{"HOME", "/home/ann"}};
};

TEST_F(GameFoldersTest, WhereTheGameAndThePlayersFilesAre)
{
    struct Case {
        const char* name;
        std::optional<fs::path> gameDir;
        std::optional<fs::path> userDir;
        fs::path program;
        fs::path game;
        fs::path config;
        fs::path save;
    };
    const fs::path installed = root / "share" / "kelvane";
    const fs::path xdgConfig = "/home/ann/.config/kelvane/kelvane";
    const fs::path xdgData = "/home/ann/.local/share/kelvane/kelvane";
    // In the third case the program sits in the portable folder, yet naming the installed folder
    // with --game-dir still gives the XDG folders.
    const Case cases[] = {
        {"a game beside the program keeps everything in it",
         {},
         {},
         root / "portable",
         root / "portable",
         root / "portable",
         root / "portable"},
        {"the installed game keeps the player's files in the XDG folders",
         {},
         {},
         root / "bin",
         installed,
         xdgConfig,
         xdgData},
        {"--game-dir on the installed folder is still the installed game",
         installed,
         {},
         root / "portable",
         installed,
         xdgConfig,
         xdgData},
        {"--game-dir elsewhere keeps everything in it",
         root / "portable",
         {},
         root / "bin",
         root / "portable",
         root / "portable",
         root / "portable"},
        {"--user-dir holds both", {}, root / "mine", root / "bin", installed, root / "mine", root / "mine"},
    };
    for (const Case& c : cases) {
        // Labels any failure in this iteration with the case's name.
        SCOPED_TRACE(c.name);
        const GameFolders folders = Locate(c.gameDir, c.userDir, c.program);
        EXPECT_EQ(folders.game, c.game);
        EXPECT_EQ(folders.config, c.config);
        EXPECT_EQ(folders.save, c.save);
    }
}

TEST_F(GameFoldersTest, TheGameDeclaresItsIdentifierAndTheXdgVariablesWin)
{
    testing::WriteFile(root / "share" / "kelvane" / "game.ini", "[game]\r\nid=storm-night\r\n");
    environment["XDG_CONFIG_HOME"] = "/cfg";
    // A relative XDG_DATA_HOME is ignored, so save falls back to the .local/share folder under
    // HOME, while the absolute XDG_CONFIG_HOME is used.
    environment["XDG_DATA_HOME"] = "relative/is/ignored";
    const GameFolders folders = Locate({}, {}, root / "bin");
    EXPECT_TRUE(folders.installed);
    EXPECT_EQ(folders.config, fs::path("/cfg/kelvane/storm-night"));
    EXPECT_EQ(folders.save, fs::path("/home/ann/.local/share/kelvane/storm-night"));
}

TEST_F(GameFoldersTest, AnIdentifierThatWouldLeaveItsFolderOrNoHomeIsExplained)
{
    // Each pass overwrites game.ini with an identifier that climbs out of its folder or adds a
    // subfolder.
    for (const char* id : {"..", "../../etc", "a/b"}) {
        SCOPED_TRACE(id);
        testing::WriteFile(root / "share" / "kelvane" / "game.ini",
                           std::string("[game]\r\nid=") + id + "\r\n");
        EXPECT_THROW(Locate({}, {}, root / "bin"), std::runtime_error);
    }
    fs::remove(root / "share" / "kelvane" / "game.ini");
    // With game.ini gone and no HOME, the XDG folders cannot be built, so Locate must throw.
    environment.clear();
    EXPECT_THROW(Locate({}, {}, root / "bin"), std::runtime_error);
}

} // namespace
} // namespace kelvane
