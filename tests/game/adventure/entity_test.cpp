#include "adventure_fixture.h"
#include "common/fatal_error.h"
#include "game/adventure/player_sprite.h"
#include "game/adventure/sprite_list.h"
#include "game/adventure/uber_sprite.h"
#include "levelformat/animation_set.h"
#include "platform/image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kelvane {
namespace {

using testing::EntityOf;
using World = testing::AdventureWorld;
using testing::Box;
using testing::FixtureArea;
using testing::FixtureObject;
using testing::Floor;
using ::testing::HasSubstr;
using testing::SetScript;

// A big floor and the player at (100, 100) facing the given direction.
FixtureArea Room(std::vector<FixtureObject> objects, char direction = 'S')
{
    FixtureArea area{.id = "room", .spawns = {{"start", 100, 100, direction}}};
    area.objects.push_back(Floor("floor", 0, 0, 400, 300));
    for (auto& object : objects)
        area.objects.push_back(std::move(object));
    return area;
}

TEST(AnimationSetTest, StepsSplitAtSemicolonsWithoutATrailingTitle)
{
    struct Case {
        const char* steps;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"Idle;Open;", {"Idle", "Open"}},
        {"Idle;Open", {"Idle", "Open"}},
        {"a;;b", {"a", "", "b"}},
        {"", {}},
        {";", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitAnimationSteps(c.steps), c.titles) << c.steps;
}

TEST(AnimationSetTest, MissingFileOrRequiredKeyIsALoadErrorNamingTheFile)
{
    World world;
    testing::WriteFile(
        world.dir / "ani" / "broken.can",
        testing::CrLf({"[AnimMain]", "Steps=A", "TileHeight=8", "TileWidth=8", "Count=1", "[A]", "Start=0"}));
    for (const char* name : {"ani\\none.can", "ani\\broken.can"}) {
        try {
            LoadAnimationSet(name);
            ADD_FAILURE() << name;
        } catch (const LoadError& error) {
            EXPECT_THAT(error.what(), HasSubstr(name));
        }
    }
}

TEST(EntityTest, LoadPicksDefaultAnimationTileAndSharesImagesByName)
{
    World world;
    FixtureObject door = Box("door", 150, 40);
    door.defAnim = 7; // beyond the two animations of box.can
    FixtureObject wide = Box("wide", 200, 40);
    wide.anims = "wide.can"; // same picture, cut 16 x 8
    auto manager = world.Load({Room({door, wide})});

    TCUberSprite& floor = EntityOf(*manager, "floor");
    EXPECT_EQ(floor.FDefaultAnim, 5);
    EXPECT_EQ(floor.Frame(), 5);
    EXPECT_FALSE(floor.AnimActive);
    EXPECT_EQ(floor.GetImage()->PatternWidth(), 16);

    TCUberSprite& found = EntityOf(*manager, "DOOR"); // names ignore case
    EXPECT_EQ(found.ID(), "door");
    EXPECT_EQ(found.FDefaultAnim, 0);
    EXPECT_EQ(found.AnimStart(), 0);
    EXPECT_FALSE(found.AnimActive); // Idle starts and ends on frame 0

    TCUberSprite& shared = EntityOf(*manager, "wide");
    EXPECT_EQ(shared.GetImage(), found.GetImage());
    EXPECT_EQ(shared.GetImage()->PatternWidth(), 8);
    EXPECT_EQ(manager->SpriteList->Count(), 3);
}

TEST(EntityTest, SetAnimByTitleFallsBackToTheLoopingDefaultAt20Fps)
{
    World world;
    auto manager = world.Load({Room({Box("door", 150, 40)})});
    TCUberSprite& door = EntityOf(*manager, "door");

    door.SetAnim("Open", 8, false);
    EXPECT_EQ(door.AnimStart(), 0);
    EXPECT_EQ(door.AnimStop(), 1);
    EXPECT_TRUE(door.AnimActive);
    EXPECT_FALSE(door.AnimLoop);
    EXPECT_EQ(door.AnimSpeed, 8);

    door.SetAnim("open", 8, false); // titles are case-sensitive
    EXPECT_EQ(door.AnimStop(), 0);
    EXPECT_TRUE(door.AnimLoop);
    EXPECT_EQ(door.AnimSpeed, 20);

    // A non-looping animation stops on its last frame.
    door.SetAnim("Open", 10, false);
    for (int i = 0; i < 5; ++i)
        manager->Update(0.05);
    EXPECT_EQ(door.Frame(), 1);
    EXPECT_FALSE(door.AnimActive);
}

TEST(EntityTest, DepthFollowsLayersAndTheBottomEdgeOnThePlayersLayer)
{
    World world;
    auto manager =
        world.Load({Room({Box("low", 300, 20, 0), Box("high", 300, 200, 2), Box("same", 100, 80)})});
    TPlayerSprite& player = *manager->Player;
    TCUberSprite& low = EntityOf(*manager, "low");
    TCUberSprite& high = EntityOf(*manager, "high");
    TCUberSprite& same = EntityOf(*manager, "same");
    // The player stands at y 100 (bottom 148); "same" ends at 112: behind the player.
    manager->Update(0.01);
    EXPECT_LT(low.Z, player.Z);
    EXPECT_GT(high.Z, player.Z);
    EXPECT_LT(same.Z, player.Z);

    player.Y = 40; // player's bottom 88 is now above the box's 112
    manager->Update(0.01);
    EXPECT_GT(same.Z, player.Z);
    EXPECT_LT(low.Z, player.Z);
    EXPECT_GT(high.Z, player.Z);
}

TEST(EntityTest, MissingAnimationSetStopsTheLevelLoad)
{
    World world;
    FixtureObject broken = Box("broken", 10, 10);
    broken.anims = "none.can";
    try {
        world.Load({Room({broken})});
        FAIL() << "expected a load error";
    } catch (const LoadError& error) {
        EXPECT_THAT(error.what(), HasSubstr("none.can"));
    }
}

// ---------------------------------------------------------------------------------------------
// The player

TEST(PlayerTest, WalksAndRunsOnTheFloorAndNeverLeavesIt)
{
    struct Case {
        const char* name;
        bool run;
        double floorWidth;
        double expectedX;
    };
    const Case cases[] = {
        {"walk", false, 400, 150},
        {"run", true, 400, 200},
        // After 0.5 s the collision rectangle (x 150 ... 182) would lie beyond a floor ending at 150.
        {"off the floor", false, 150, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        FixtureArea area{.id = "room", .spawns = {{"start", 100, 100, 'E'}}};
        area.objects.push_back(Floor("floor", 0, 0, static_cast<int>(c.floorWidth), 300));
        auto manager = world.Load({area});
        if (c.run)
            manager->KeyDownJack(key::Shift, {});
        manager->KeyDownJack(key::Letter('D'), {});
        manager->Update(0.5);
        EXPECT_DOUBLE_EQ(manager->Player->X, c.expectedX);
        EXPECT_DOUBLE_EQ(manager->Player->Y, 100);
    }
}

TEST(PlayerTest, AnimationFollowsDirectionMovingAndRunning)
{
    World world;
    auto manager = world.Load({Room({})});
    TPlayerSprite& player = *manager->Player;
    EXPECT_EQ(player.AnimStart(), 2); // StopS at the spawn point

    struct Case {
        int key;
        int walkStart;
        int stopFrame;
    };
    const Case cases[] = {
        {key::Letter('W'), 4, 0},
        {key::Letter('D'), 6, 1},
        {key::Letter('S'), 8, 2},
        {key::Letter('A'), 10, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        manager->KeyDownJack(c.key, {});
        EXPECT_EQ(player.AnimStart(), c.walkStart);
        EXPECT_EQ(player.AnimStop(), c.walkStart + 1);
        EXPECT_EQ(player.AnimSpeed, 10);
        manager->KeyUpJack(c.key, {});
        EXPECT_EQ(player.AnimStart(), c.stopFrame);
        EXPECT_FALSE(player.isMoving());
    }

    // Running while standing changes nothing visible; walking then runs at 20 fps and 200 px/s.
    manager->KeyDownJack(key::Shift, {});
    EXPECT_EQ(player.AnimStart(), 3);
    EXPECT_EQ(player.AnimSpeed, 10);
    manager->KeyDownJack(key::Letter('S'), {});
    EXPECT_EQ(player.AnimStart(), 8);
    EXPECT_EQ(player.AnimSpeed, 20);
    EXPECT_EQ(player.MovementSpeed, 200);

    // Freezing a walking player stops it and shows its standing frame.
    manager->Update(0.03);
    EXPECT_DOUBLE_EQ(player.AnimPos, 8.6);
    player.SetCanMove(false);
    EXPECT_FALSE(player.isMoving());
    EXPECT_EQ(player.AnimStart(), 2);
    EXPECT_EQ(player.AnimPos, 2);
}

TEST(PlayerTest, PushOutResolvesTiesDownThenRightThenLeftAndUpOnlyWhenStrictlySmallest)
{
    // The player's rectangle is (100, 100) to (132, 148); each box is solid over its whole size.
    struct Case {
        const char* name;
        double x, y;
        int w, h;
        double expectedX, expectedY;
    };
    const Case cases[] = {
        {"3 below the top, 10 sideways: down", 122, 71, 32, 32, 100, 104},
        {"down equals right: down", 73, 73, 32, 32, 100, 106},
        {"up equals left: left", 127, 143, 32, 32, 94, 100},
        {"up strictly smallest: up", 110, 143, 10, 32, 100, 94},
        {"right smallest", 70, 110, 34, 20, 105, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        FixtureObject block = Box("block", c.x, c.y);
        block.w = c.w;
        block.h = c.h;
        block.onCollide = SetScript("hit", "1");
        auto manager = world.Load({Room({block})});
        TPlayerSprite& player = *manager->Player;
        TCUberSprite& entity = EntityOf(*manager, "block");
        player.X = 100;
        player.Y = 100;
        bool done = false;
        player.DoCollision(entity, done);
        EXPECT_DOUBLE_EQ(player.X, c.expectedX);
        EXPECT_DOUBLE_EQ(player.Y, c.expectedY);
        EXPECT_TRUE(player.hasCollided);
        EXPECT_EQ(manager->GetVarValue("hit"), "1"); // the collide script ran
        // It finished at once, so the entity is ready for the next trigger (F, say).
        EXPECT_TRUE(entity.canDo);
    }
}

TEST(PlayerTest, TriggersQueueOncePerIdleQueueAndOnlyNonEmptyScripts)
{
    World world;
    FixtureObject rug = Box("rug", 90, 120, 0);
    // Waits before it sets its variable, so it stays queued for a while.
    rug.onActivate = testing::CrLf(
        {"[main]", "Alts=0", "Elses=2", "[e0]", "Action=6", "D=0.5", "[e1]", "Action=3", "S1=stood", "S2=1"});
    rug.onInteract = SetScript("never", "1");
    FixtureObject mat = Box("mat", 110, 120, 0); // nothing to activate
    auto manager = world.Load({Room({rug, mat})});
    TCUberSprite& rugEntity = EntityOf(*manager, "rug");
    TCUberSprite& matEntity = EntityOf(*manager, "mat");

    manager->Update(0.01);
    ASSERT_EQ(rugEntity.QMgr->QSets.size(), 1u);
    EXPECT_EQ(rugEntity.QMgr->QSets[0], rugEntity.ActivateActions);
    EXPECT_TRUE(matEntity.QMgr->QSets.empty());
    EXPECT_TRUE(matEntity.canDo);

    // A second collision pass in the same frame does not queue again.
    manager->Player->Collision();
    EXPECT_EQ(rugEntity.QMgr->QSets.size(), 1u);

    // While the queue works, standing on the rug queues nothing more.
    for (int i = 0; i < 3; ++i)
        manager->Update(0.01);
    EXPECT_EQ(rugEntity.QMgr->QSets.size(), 1u);
    EXPECT_EQ(manager->GetVarValue("stood"), "");
    // The script ends in this frame; the player, moved after the rug, queues it once more.
    manager->Update(0.5);
    EXPECT_EQ(manager->GetVarValue("stood"), "1");
    EXPECT_EQ(rugEntity.QMgr->QSets.size(), 1u);

    // A layer-0 object in front of the player is never interacted with.
    manager->Player->SetDirection(U'S');
    manager->KeyDownJack(key::Letter('F'), {});
    EXPECT_EQ(
        std::count(rugEntity.QMgr->QSets.begin(), rugEntity.QMgr->QSets.end(), rugEntity.InteractActions), 0);
    EXPECT_EQ(manager->GetVarValue("never"), "");
}

TEST(PlayerTest, AnObjectThePlayerKeepsTouchingStillAnswersF)
{
    // A door whose collide script does nothing yet (it only acts once the door is open): the
    // player pressed against it runs that script every frame and must still be able to use it.
    World world;
    FixtureObject door = Box("door", 120, 100);
    door.onCollide = SetScript("bumped", "1");
    door.onInteract = SetScript("used", "1");
    auto manager = world.Load({Room({door})});
    manager->Player->X = 100;
    manager->Player->Y = 100;
    // Walking into it: pushed out and touching it again every frame.
    manager->KeyDownJack(key::Letter('D'), {});
    for (int frame = 0; frame < 10; ++frame)
        manager->Update(0.05);
    ASSERT_EQ(manager->GetVarValue("bumped"), "1");
    manager->KeyDownJack(key::Letter('F'), {});
    EXPECT_EQ(manager->GetVarValue("used"), "1");
}

TEST(PlayerTest, InteractionReachesTheFirstEntityOfItsLayerWithinRange)
{
    // The player stands at (100, 100), 32 x 48. Facing north, the probe starts one pixel above
    // the player's top (y 100) and spans the feet and 16 pixels either side (x 84 ... 148);
    // facing east it starts at x 133 and spans the whole figure (y 100 ... 148).
    struct Case {
        const char* name;
        char facing;
        double boxX, boxY; // the box is 32 x 32
        bool reached;
    };
    const Case cases[] = {
        {"bottom 64 above", 'N', 100, 4, true},        {"bottom 65 above", 'N', 100, 3, false},
        {"right in front", 'N', 100, 68, true},        {"in front, off to the side", 'N', 140, 40, true},
        {"beside, not in front", 'N', 150, 40, false}, {"east, at hand height", 'E', 150, 80, true},
        {"east, above the head", 'E', 150, 60, false}, {"east, 64 beyond", 'E', 196, 110, true},
        {"east, 65 beyond", 'E', 197, 110, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        FixtureObject chest = Box("chest", c.boxX, c.boxY);
        chest.onInteract = SetScript("opened", "1");
        FixtureObject far = Box("far", 100, -40);
        far.onInteract = SetScript("far", "1");
        auto manager = world.Load({Room({chest, far}, c.facing)});
        // The hint marks exactly what F reaches, and looking changes nothing.
        TCUberSprite* marked = manager->InteractionHintTarget();
        EXPECT_EQ(marked != nullptr, c.reached);
        EXPECT_EQ(manager->GetVarValue("opened"), "");
        manager->KeyDownJack(key::Letter('F'), {});
        EXPECT_EQ(manager->GetVarValue("opened"), c.reached ? "1" : "");
        EXPECT_EQ(manager->GetVarValue("far"), "");
        if (marked) {
            EXPECT_EQ(marked->ID(), "chest");
        }
    }
}

TEST(PlayerTest, TheInteractionHintIsDrawnOverWhatFReachesOnlyWhenAskedFor)
{
    World world;
    FixtureObject chest = Box("chest", 100, 40);
    chest.onInteract = SetScript("opened", "1");
    FixtureObject mute = Box("mute", 300, 40); // nothing to do with F
    auto manager = world.Load({Room({chest, mute}, 'N')});
    bool hints = false;
    manager->ShowInteractionHints = &hints;
    const RectF box = manager->Engine->WorldToScreen(manager->InteractionHintTarget()->WorldRect());
    // Just above the middle of the box's top edge.
    const int x = static_cast<int>((box.Left + box.Right) / 2);
    const int y = static_cast<int>(box.Top) - 8;
    const auto markerAt = [&] {
        world.surface->Clear({0, 0, 0, 255});
        world.surface->BeginScene();
        manager->Draw();
        world.surface->EndScene();
        const Rgba pixel = world.surface->PixelAt(x, y);
        return pixel.r > 200 && pixel.g > 150 && pixel.b < 150;
    };
    EXPECT_FALSE(markerAt());
    hints = true;
    EXPECT_TRUE(markerAt());
    manager->Player->X = 300;
    EXPECT_EQ(manager->InteractionHintTarget(), nullptr) << "the mute box has no script for F";
    manager->Player->SetCanMove(false);
    manager->Player->X = 100;
    EXPECT_EQ(manager->InteractionHintTarget(), nullptr) << "a held player uses nothing";
}

} // namespace
} // namespace kelvane
