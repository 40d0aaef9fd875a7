/*
 * Tests that a TLV2 level takes its surroundings from the LevelContext it is built with. The
 * player name becomes the "playername" level variable, and the quiz is handed to the level
 * manager. Key presses count only while the inputAllowed callback returns true, and a finish
 * request reaches the endLevel callback. Each test points the game folder at a fresh temporary
 * directory, starts a headless 320 by 240 surface and writes level "lvl\\2" with AdventureFixture,
 * all before the level object is built. The tests also cover key remapping and choosing the start
 * area and spawn point in development mode.
 */
#include "common/ini_file.h"
#include "game/adventure/adventure_fixture.h"
#include "game/adventure/player_sprite.h"
#include "game/levels/adventure_levels.h"
#include "game/levels/key_bindings.h"
#include "game/overlays/recording_quiz.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

using testing::Box;
using testing::FixtureArea;
using testing::Floor;

// A single area, "hall", with one spawn point "start" at (100, 100) facing 'S', a 400 by 300 floor
// and a box at (180, 100).
std::vector<FixtureArea> OneArea()
{
    FixtureArea hall{.id = "hall", .spawns = {{"start", 100, 100, 'S'}}};
    hall.objects = {Floor("floor", 0, 0, 400, 300), Box("box", 180, 100)};
    return {hall};
}

TEST(AdventureLevelTest, TheContextDecidesInputNamesThePlayerAndEndsTheLevel)
{
    testing::TempDir folder;
    SetGameFolder(folder.path());
    Surface surface(SurfaceSettings{.width = 320, .height = 240, .headless = true});
    ASSERT_TRUE(surface.Initialize()) << surface.LastError();
    testing::AdventureFixture fixture(folder.path());
    fixture.WriteLevel("lvl\\2", OneArea());

    testing::Log log;
    testing::RecordingQuiz quiz(log);
    bool inputAllowed = true;
    int ends = 0;
    TLV2 level(LevelContext{
        .surface = surface,
        .quiz = &quiz,
        .endLevel = [&] { ++ends; },
        .inputAllowed = [&] { return inputAllowed; },
        .playerName = "Ann",
    });
    TCLevelManager& manager = *level.LevelMgr;
    EXPECT_EQ(manager.GetVarValue("playername"), "Ann");
    EXPECT_EQ(manager.FQuiz, &quiz);

    // The same D press is tried with input held back and then allowed, so isMoving must follow the
    // callback; the KeyUp ends each pass with the player at rest.
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "held back");
        inputAllowed = allowed;
        level.KeyDown(key::Letter('D'), {});
        EXPECT_EQ(manager.Player->isMoving(), allowed);
        level.KeyUp(key::Letter('D'), {});
    }

    // The level's state goes through the level object; "##" (nothing saved) changes nothing.
    const StringList saved = level.Save();
    // The "Area" value in the "G-main" section is "0" because the player stands in the first and
    // only area.
    EXPECT_EQ(getConfigValue(saved, "G-main", "Area"), "0");
    // Neither load is checked directly; the test only requires that "##" and then the list just
    // saved can both be loaded without upsetting the level.
    level.Load({"##"});
    level.Load(saved);

    // The request alone ends nothing; the frame update that follows acts on it, and exactly one
    // endLevel call is expected.
    manager.RequestFinish();
    level.OnFrameUpdate(0.01);
    EXPECT_EQ(ends, 1);
}

TEST(AdventureLevelTest, ThePlayersKeysWalk)
{
    testing::TempDir folder;
    SetGameFolder(folder.path());
    Surface surface(SurfaceSettings{.width = 320, .height = 240, .headless = true});
    ASSERT_TRUE(surface.Initialize()) << surface.LastError();
    testing::AdventureFixture fixture(folder.path());
    fixture.WriteLevel("lvl\\2", OneArea());
    // Binding walk_right to Right hands the Right key the classic D role and leaves D itself with
    // no role, so D no longer walks while Right walks east.
    const KeyBindings keys = KeyBindings::FromConfig(IniFile::FromLines({"[keys]", "walk_right=Right"}));
    TLV2 level(LevelContext{.surface = surface, .keys = &keys});
    TCLevelManager& manager = *level.LevelMgr;

    level.KeyDown(key::Letter('D'), {});
    EXPECT_FALSE(manager.Player->isMoving()) << "D walks no more";
    level.KeyDown(key::Right, {});
    EXPECT_TRUE(manager.Player->isMoving());
    EXPECT_EQ(manager.Player->Direction(), U'E');
    level.KeyUp(key::Right, {});
    EXPECT_FALSE(manager.Player->isMoving());
}

// Development mode starts where the author asked: an area alone means its first spawn point;
// a name that leads nowhere is said on stderr and the level starts at its defaults.
TEST(AdventureLevelTest, ADevelopmentStartAreaWithoutSpawnUsesItsFirstSpawnPoint)
{
    testing::TempDir folder;
    SetGameFolder(folder.path());
    Surface surface(SurfaceSettings{.width = 320, .height = 240, .headless = true});
    ASSERT_TRUE(surface.Initialize()) << surface.LastError();
    testing::AdventureFixture fixture(folder.path());
    FixtureArea hall{.id = "hall", .spawns = {{"start", 100, 100, 'S'}}};
    hall.objects = {Floor("floor", 0, 0, 400, 300)};
    // Of harbour's two spawns, "quay" comes first, so it is the one an area-only start should
    // pick.
    FixtureArea harbour{.id = "harbour", .spawns = {{"quay", 60, 80, 'E'}, {"pier", 200, 40, 'W'}}};
    harbour.objects = {Floor("water", 0, 0, 400, 300)};
    fixture.WriteLevel("lvl\\2", {hall, harbour});

    struct Case {
        const char* area;
        const char* spawn;
        int x;
        int y;
        char32_t facing;
        const char* said; // on stderr; "" for nothing
    };
    // A missing area or a missing spawn falls back to hall's "start" spawn at (100, 100) facing
    // 'S', and the stderr message names what was not found.
    const Case cases[] = {
        {"harbour", "", 60, 80, U'E', ""},
        {"harbour", "pier", 200, 40, U'W', ""},
        {"attic", "", 100, 100, U'S', "has no area \"attic\""},
        {"harbour", "jetty", 100, 100, U'S', "has no spawn point \"jetty\" in the area \"harbour\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " " + c.spawn);
        ::testing::internal::CaptureStderr();
        TLV2 level(LevelContext{.surface = surface, .startArea = c.area, .startSpawn = c.spawn});
        const std::string said = ::testing::internal::GetCapturedStderr();
        const TCLevelManager& manager = *level.LevelMgr;
        EXPECT_EQ(manager.Player->X, c.x);
        EXPECT_EQ(manager.Player->Y, c.y);
        EXPECT_EQ(manager.Player->Direction(), c.facing);
        if (c.said[0] == '\0')
            EXPECT_EQ(said, "");
        else
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

} // namespace
} // namespace kelvane
