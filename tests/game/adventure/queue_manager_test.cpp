// Scripts driven through real entities of a small level, frame by frame: alternatives, waits,
// movement, animations, the permission protocol, the idle cycle, teleports, the level's end,
// items, puzzles, dialogs, and queues saved and restored in the middle of a wait.

#include "adventure_fixture.h"
#include "common/fatal_error.h"
#include "game/adventure/dialog_system.h"
#include "game/adventure/player_sprite.h"
#include "game/adventure/queue_manager.h"
#include "game/adventure/sprite_list.h"
#include "game/adventure/uber_sprite.h"
#include "game/overlays/message_handler.h"
#include "game/overlays/quiz_master.h"
#include "game/overlays/recording_quiz.h"
#include "levelformat/level_files.h"
#include "terminals/text_terminal.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace kelvane {
namespace {

using testing::AdventureFixture;
using testing::EntityOf;
using testing::FixtureArea;
using testing::FixtureObject;
using testing::Floor;

// ---------------------------------------------------------------------------------------------
// Script builders

TCAction Set(std::string name, std::string value)
{
    // Builds a caSetValue action that stores the value in ValueS2 under the variable named in
    // ValueS1. The earlier-action case below sets "flag" to "on" and then finds Value("FLAG",
    // "ON") holding, so the tests expect variable names and values to compare regardless of case.
    return TCAction{.AType = caSetValue, .ValueS1 = std::move(name), .ValueS2 = std::move(value)};
}
// Builds a caWait action whose length in seconds goes in ValueD. With the default frame step of
// 0.25 s, Wait(1) ends in the fourth frame.
TCAction Wait(double seconds)
{
    return TCAction{.AType = caWait, .ValueD = seconds};
}
// Builds a caMoveTo of the entity named by id toward (x, y), with the speed in ValueD in pixels
// per second. At speed 100, a 500-pixel path takes 5 s.
TCAction MoveTo(std::string id, int x, int y, double speed)
{
    return TCAction{.AType = caMoveTo, .ObjectID = std::move(id), .ValueP = {x, y}, .ValueD = speed};
}
// Builds an action aimed at one entity. The tests use it for hiding and showing, and for setting
// or playing an animation, where s1 is the animation's name and d its speed.
TCAction OnEntity(TCActionType type, std::string id, std::string s1 = {}, double d = 0)
{
    return TCAction{.AType = type, .ObjectID = std::move(id), .ValueS1 = std::move(s1), .ValueD = d};
}
// Builds an action tied to no entity. The tests put an area and spawn, or an item ID, in s1 and
// s2, and a count or an index in i (tokens, quiz, puzzle).
TCAction Plain(TCActionType type, std::string s1 = {}, std::string s2 = {}, int i = 0)
{
    return TCAction{.AType = type, .ValueS1 = std::move(s1), .ValueS2 = std::move(s2), .ValueI = i};
}
// Builds a dialog action. For caSay, s1 is the text, s2 the speaker and id the entity speaking.
// For caChoice, s1 and s2 are the two answers and id the variable that receives the picked answer,
// which reads "0" after the player presses 1.
TCAction Line(TCActionType type, std::string s1, std::string s2, std::string id)
{
    return TCAction{
        .AType = type, .ObjectID = std::move(id), .ValueS1 = std::move(s1), .ValueS2 = std::move(s2)};
}
// Builds a condition that compares the variable S1 with S2. An empty S2 asks that the variable is
// still unset, as the IntroDone guards below rely on.
TCCondition Value(std::string name, std::string value)
{
    return TCCondition{.CType = ccValue, .S1 = std::move(name), .S2 = std::move(value)};
}
// Builds a script without alternatives. Since no alternative can apply, its else actions always
// run.
TCActions Else(std::vector<TCAction> actions)
{
    return TCActions{.ElseActions = std::move(actions)};
}

// A script in the level file format.
std::string ScriptText(const TCActions& script)
{
    // The script is written through the same config writer the level files use, so it reaches the
    // queue by way of the level loader and not as a struct.
    StringList list;
    // The [main] section carries only the counts. The reader needs them to know how many numbered
    // sections follow.
    writeConfigInt(list, "main", "Alts", static_cast<int64_t>(script.Alts.size()));
    writeConfigInt(list, "main", "Elses", static_cast<int64_t>(script.ElseActions.size()));
    // Alternative a gets its own section "a<a>" holding its counts. Its conditions go to
    // "a<a>c<k>" and its actions to "a<a>a<k>", so alternative 0's second action lands in "a0a1".
    for (size_t a = 0; a < script.Alts.size(); ++a) {
        const std::string alt = "a" + std::to_string(a);
        writeConfigInt(list, alt, "Conditions", static_cast<int64_t>(script.Alts[a].Conditions.size()));
        writeConfigInt(list, alt, "Actions", static_cast<int64_t>(script.Alts[a].Actions.size()));
        for (size_t k = 0; k < script.Alts[a].Conditions.size(); ++k)
            WriteCondition(script.Alts[a].Conditions[k], alt + "c" + std::to_string(k), list);
        for (size_t k = 0; k < script.Alts[a].Actions.size(); ++k)
            WriteAction(script.Alts[a].Actions[k], alt + "a" + std::to_string(k), list);
    }
    // Else actions take sections "e0", "e1", and so on, which no alternative's prefix can produce.
    for (size_t k = 0; k < script.ElseActions.size(); ++k)
        WriteAction(script.ElseActions[k], "e" + std::to_string(k), list);
    // Lines are joined with CRLF endings, matching the other files the tests write by hand.
    std::string text;
    for (const std::string& line : list)
        text += line + "\r\n";
    return text;
}

// ---------------------------------------------------------------------------------------------
// The level

FixtureObject Thing(std::string id, double x, double y, const TCActions& idle = {}, bool loop = false)
{
    // An entity with the given ID and position. The idle script is written as level text only when
    // it has content, so an empty script leaves the field at its default.
    FixtureObject thing;
    thing.id = std::move(id);
    thing.x = x;
    thing.y = y;
    if (!idle.empty())
        thing.idle = ScriptText(idle);
    // The extra key IdleLoop=true marks the idle script as one that starts again, which the
    // idle-cycle test relies on.
    if (loop)
        thing.extra.push_back("IdleLoop=true");
    return thing;
}

// A room with a floor and the things given, and an empty cellar to teleport to.
std::vector<FixtureArea> Rooms(const std::vector<FixtureObject>& things)
{
    // Area 0 with the player's spawn at (100, 100) facing 'S'. The walker test's distances are
    // measured from this spawn.
    FixtureArea room{.id = "room", .spawns = {{"start", 100, 100, 'S'}}};
    room.objects = {Floor("floor", 0, 0, 400, 300)};
    room.objects.insert(room.objects.end(), things.begin(), things.end());
    // Area 1. Its spawn "stairs" at (20, 30) is where the teleport tests expect the player to
    // land.
    FixtureArea cellar{.id = "cellar", .spawns = {{"stairs", 20, 30, 'N'}}};
    cellar.objects = {Floor("cellarfloor", 0, 0, 200, 200)};
    return {room, cellar};
}

// Members are built in declaration order. The directory must exist before the fixture that writes
// into it, and the surface before the popups and the quiz that take it. The quiz also comes after
// the popups it uses, so reordering these fields would pass references to unbuilt objects.
struct World {
    testing::TempDir dir;
    std::unique_ptr<Surface> surface = testing::MakeHeadlessSurface(320, 240);
    // The fixture writes the level files under this temporary directory.
    AdventureFixture fixture{dir.path()};
    TMessageHandler popups{*surface};
    // A quiz without questions; its tokens count the runs of scripts that hand them out.
    TCQuizMaster quiz{*surface, popups, "q\\q.q"};

    // Rewrites the level with the given things and gives it an inventory file that declares a
    // single item, "gem". Without that file, the item actions and conditions would have nothing to
    // act on.
    void Write(const std::vector<FixtureObject>& things)
    {
        fixture.WriteLevel("lvl\\9", Rooms(things));
        testing::WriteFile(ResolveGamePath("lvl\\9") / "Inv.rec",
                           "[main]\r\ncount=1\r\n[0]\r\nID=gem\r\nI=0\r\n");
    }
    // Reads the files already on disk into a new manager without rewriting them. Resuming relies
    // on this: the level written before a save is the one the save is loaded into.
    std::unique_ptr<TCLevelManager> Start()
    {
        return std::make_unique<TCLevelManager>(*surface, nullptr, &popups, &quiz, "lvl\\9");
    }
    std::unique_ptr<TCLevelManager> Load(const std::vector<FixtureObject>& things)
    {
        Write(things);
        return Start();
    }
};

TCQueueManager& Q(TCLevelManager& manager, const std::string& id)
{
    return *EntityOf(manager, id).QMgr;
}

// With the default step of 0.25 s, four frames make one second of game time.
void Frames(TCLevelManager& manager, int frames, double step = 0.25)
{
    for (int i = 0; i < frames; ++i)
        manager.Update(step);
}

// The dynamic_cast to a reference throws std::bad_cast if the dialog system is of another type, so
// a test never reads the dialog queue through a wrong type.
TCDialogSystem& Dialogs(TCLevelManager& manager)
{
    return dynamic_cast<TCDialogSystem&>(*manager.DlgSys);
}

// Plays the dialogs as a player would, until the variable is set or the patience runs out.
void TalkUntil(TCLevelManager& manager, const std::string& variable)
{
    // At most 60 rounds of half a second each, or 30 s of game time. It stops as soon as the
    // variable is non-empty, so a script that never sets it costs the whole 30 s.
    for (int i = 0; i < 60 && manager.GetVarValue(variable).empty(); ++i) {
        // The half-second update lets a line finish typing before Space confirms it.
        manager.Update(0.5);
        manager.KeyDownJack(key::Space, {});
        // Picks the first answer of any choice on screen; outside a choice, the key has no effect
        // the tests depend on.
        manager.KeyDownJack(key::Digit(1), {});
    }
}

// ---------------------------------------------------------------------------------------------
// Alternatives and the order of actions

TEST(QueueManagerTest, AlternativesAreTestedInOrderOnceTheActionsBeforeThemAreDone)
{
    struct Case {
        const char* name;
        TCActions script;
        std::map<std::string, std::string> expected;
    };
    // "Both apply": alternatives without conditions both run, so the else actions do not. "None
    // applies": the else actions run. The third case shows alternative 1 being tested only after
    // alternative 0's actions have set flag. In the last case an applying alternative with no
    // actions stops the script before alternative 1 and the else actions.
    const std::vector<Case> cases = {
        {"both apply",
         {.Alts = {{.Actions = {Set("a0", "1")}}, {.Actions = {Set("a1", "1")}}},
          .ElseActions = {Set("else", "1")}},
         {{"a0", "1"}, {"a1", "1"}, {"else", ""}}},
        {"none applies",
         {.Alts = {{.Conditions = {Value("x", "yes")}, .Actions = {Set("a0", "1")}}},
          .ElseActions = {Set("else", "1")}},
         {{"a0", ""}, {"else", "1"}}},
        {"an earlier action changes a later test",
         {.Alts = {{.Actions = {Set("flag", "on")}},
                   {.Conditions = {Value("FLAG", "ON")}, .Actions = {Set("a1", "1")}}},
          .ElseActions = {Set("else", "1")}},
         {{"a1", "1"}, {"else", ""}}},
        {"an applying alternative without actions ends the script",
         {.Alts = {{}, {.Actions = {Set("a1", "1")}}}, .ElseActions = {Set("else", "1")}},
         {{"a1", ""}, {"else", ""}}},
    };
    // One World serves every case. Each Load rewrites the level and makes a new manager, so
    // variables from one case are not seen by the next.
    World world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto manager = world.Load({Thing("box", 0, 0)});
        TCUberSprite& box = EntityOf(*manager, "box");
        // canDo is cleared on purpose. Seeing it true again after the script shows that the queue
        // gives the entity back once its script ends.
        box.canDo = false;
        // Every action here is instant, so the whole script runs inside this call, and the checks
        // need no frames.
        box.QMgr->Queue(c.script);
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(manager->GetVarValue(name), value) << name;
        EXPECT_FALSE(box.QMgr->Busy());
        EXPECT_TRUE(box.canDo);
    }
}

TEST(QueueManagerTest, InstantActionsRunInsideTheCallAndAWaitHandsOnInTheFrameItEnds)
{
    World world;
    auto manager = world.Load({Thing("box", 0, 0)});
    TCUberSprite& box = EntityOf(*manager, "box");
    // Everything before the wait runs inside Queue. The wait then holds show and the second Set
    // for 1.5 s.
    box.QMgr->Queue(
        Else({Set("a", "1"), OnEntity(caHide, "box"), Wait(1.5), OnEntity(caShow, "box"), Set("b", "1")}));
    EXPECT_EQ(manager->GetVarValue("a"), "1");
    EXPECT_FALSE(box.Visible);
    EXPECT_TRUE(box.QMgr->Busy());

    box.QMgr->ConfirmDialogFinished(); // not a dialog wait: nothing happens
    // Two frames of 0.5 s make 1.0 s, short of the 1.5 s wait, so the box stays hidden.
    Frames(*manager, 2, 0.5);
    EXPECT_EQ(manager->GetVarValue("b"), "");
    EXPECT_FALSE(box.Visible);
    // The third frame brings the total to 1.5 s. The wait ends and the actions after it run in
    // that same frame.
    Frames(*manager, 1, 0.5);
    EXPECT_EQ(manager->GetVarValue("b"), "1");
    EXPECT_TRUE(box.Visible);
    EXPECT_FALSE(box.QMgr->Busy());
}

TEST(QueueManagerTest, AScriptOfAnyNumberOfInstantActionsRunsToItsEnd)
{
    World world;
    auto manager = world.Load({Thing("box", 0, 0)});
    TCUberSprite& box = EntityOf(*manager, "box");
    // 300,000 identical instant actions plus a marker. All of them must run inside the single
    // Queue call below for "last" to be set.
    std::vector<TCAction> actions(300000, Set("count", "some"));
    actions.push_back(Set("last", "1"));
    box.QMgr->Queue(Else(std::move(actions)));
    EXPECT_EQ(manager->GetVarValue("last"), "1");
    EXPECT_FALSE(box.QMgr->Busy());
}

// ---------------------------------------------------------------------------------------------
// Movement, animation and the permission protocol

TEST(QueueManagerTest, OwnEntityMovesInAStraightLineAtItsSpeedAndLandsOnTheTarget)
{
    World world;
    auto manager = world.Load({Thing("box", 0, 0)});
    TCUberSprite& box = EntityOf(*manager, "box");
    // The path from (0, 0) to (300, 400) is 500 pixels long, so at 100 px/s it takes 5 s, or ten
    // frames of 0.5 s.
    box.QMgr->Queue(Else({MoveTo("box", 300, 400, 100), Set("moved", "1")}));
    // After 2.5 s the box has covered 250 of the 500 pixels along the direction (0.6, 0.8), which
    // puts it at (150, 200).
    Frames(*manager, 5, 0.5);
    EXPECT_NEAR(box.X, 150, 1e-6);
    EXPECT_NEAR(box.Y, 200, 1e-6);
    EXPECT_EQ(manager->GetVarValue("moved"), "");
    Frames(*manager, 5, 0.5);
    // The last frame lands exactly on the target, with no rounding left over, and only then does
    // the action after the move run.
    EXPECT_EQ(box.X, 300);
    EXPECT_EQ(box.Y, 400);
    EXPECT_EQ(manager->GetVarValue("moved"), "1");
}

TEST(QueueManagerTest, MovingABusyEntityWaitsForItsWaitAndItResumesAfterTheArrival)
{
    World world;
    auto manager = world.Load({Thing("box", 0, 0), Thing("mover", 200, 0)});
    TCUberSprite& box = EntityOf(*manager, "box");
    box.QMgr->Queue(Else({Wait(1), Set("boxdone", "1")}));
    // The box is still in its own wait, so the move is queued as a request on the box and does not
    // start.
    Q(*manager, "mover").Queue(Else({MoveTo("box", 100, 0, 100), Set("moverdone", "1")}));
    ASSERT_EQ(box.QMgr->FRequests.size(), 1u);

    // Three frames make 0.75 s; the box's 1 s wait still runs, so the box has not moved.
    Frames(*manager, 3);
    EXPECT_EQ(box.X, 0);
    // After 1.5 s in all, the box has moved for about 0.5 s at 100 px/s. So it lies strictly
    // between 0 and 100, and its own "boxdone" step is still held.
    Frames(*manager, 3); // the box's wait ends at 1 s; the mover drives it from then on
    EXPECT_GT(box.X, 0);
    EXPECT_LT(box.X, 100);
    EXPECT_EQ(manager->GetVarValue("boxdone"), "");
    // Another 1.5 s covers the remaining distance. The move ends, the mover's script goes on, and
    // the box's own script resumes with its Set.
    Frames(*manager, 6);
    EXPECT_EQ(box.X, 100);
    EXPECT_EQ(manager->GetVarValue("moverdone"), "1");
    EXPECT_EQ(manager->GetVarValue("boxdone"), "1");
    EXPECT_TRUE(box.QMgr->FRequests.empty());
    EXPECT_FALSE(box.QMgr->Busy());
    EXPECT_FALSE(Q(*manager, "mover").Busy());
}

TEST(QueueManagerTest, AMoveWhoseEntityDiesHalfwayEndsWithoutTouchingItAndTheScriptGoesOn)
{
    // The mover keeps a handle on the cart while it drives it; removed under any spelling of its
    // name, the cart must not be moved again.
    for (const char* removedAs : {"cart", "CaRt"}) {
        World world;
        auto manager = world.Load({Thing("cart", 0, 0), Thing("mover", 200, 0)});
        // At 100 px/s, the cart reaches x 50 after two frames of 0.25 s.
        Q(*manager, "mover").Queue(Else({MoveTo("cart", 100, 0, 100), Set("moverdone", "1")}));
        Frames(*manager, 2);
        EXPECT_EQ(EntityOf(*manager, "cart").X, 50) << removedAs;
        // The kill uses either spelling. The lookup by the exact name then finds nothing, so
        // removal matches names regardless of case.
        manager->SpriteList->KillSprite(removedAs);
        ASSERT_EQ(manager->SpriteList->Sprite("cart"), nullptr) << removedAs;
        // In the next frame the mover's move ends without the cart, and the mover's script runs on
        // to its Set.
        Frames(*manager, 1);
        EXPECT_EQ(manager->GetVarValue("moverdone"), "1") << removedAs;
        EXPECT_FALSE(Q(*manager, "mover").Busy()) << removedAs;
    }
}

TEST(QueueManagerTest, WhileDrivenByOneQueueAnEntityHoldsBackLaterRequestsAndItsOwnScripts)
{
    World world;
    auto manager = world.Load({Thing("cart", 0, 0), Thing("a", 200, 0), Thing("b", 300, 0)});
    TCUberSprite& cart = EntityOf(*manager, "cart");
    // Cart from 0 to 100 at 100 px/s: one second, or four frames.
    Q(*manager, "a").Queue(Else({MoveTo("cart", 100, 0, 100), Set("a", "1")}));
    Frames(*manager, 2);
    EXPECT_EQ(cart.X, 50);

    // A second mover waits for the first one's release instead of taking over (which would
    // restart the move from where the cart stands), and the cart's own script waits as well.
    Q(*manager, "b").Queue(Else({MoveTo("cart", 100, 100, 100), Set("b", "1")}));
    cart.QMgr->Queue(Else({Set("own", "1")}));
    EXPECT_EQ(manager->GetVarValue("own"), "");
    // The cart goes on from 50 to 75 on x with y still 0. This shows b has not taken over the
    // move.
    Frames(*manager, 1);
    EXPECT_EQ(cart.X, 75);
    EXPECT_EQ(cart.Y, 0);
    // The cart reaches x 100, a's move ends and a's script sets "a". The cart's own script is
    // still held, because b's request was queued before it.
    Frames(*manager, 1);
    EXPECT_EQ(manager->GetVarValue("a"), "1");
    EXPECT_EQ(manager->GetVarValue("own"), "");
    // b's move from (100, 0) to (100, 100) takes one second at 100 px/s. After it, the cart's own
    // held script runs as well.
    Frames(*manager, 4);
    EXPECT_EQ(cart.Y, 100);
    EXPECT_EQ(manager->GetVarValue("b"), "1");
    EXPECT_EQ(manager->GetVarValue("own"), "1");
}

TEST(QueueManagerTest, AnimationsAreSetAtOnceAndPlayedToTheirLastFrame)
{
    World world;
    auto manager = world.Load({Thing("box", 0, 0), Thing("lamp", 100, 0)});
    TCUberSprite& box = EntityOf(*manager, "box");
    TCUberSprite& lamp = EntityOf(*manager, "lamp");
    // The box sets its own animation, then the lamp's. Because the lamp is idle it grants the
    // request at once, and the whole script finishes inside the call.
    box.QMgr->Queue(Else({OnEntity(caSetAnimation, "box", "Open", 8),
                          OnEntity(caSetAnimation, "lamp", "Open", 5), Set("set", "1")}));
    EXPECT_EQ(manager->GetVarValue("set"), "1"); // the idle lamp granted its permission at once
    // A set animation loops at the speed given: 8 for the box and 5 for the lamp.
    EXPECT_EQ(box.AnimStop(), 1);
    EXPECT_TRUE(box.AnimLoop);
    EXPECT_EQ(box.AnimSpeed, 8);
    EXPECT_EQ(lamp.AnimStop(), 1);
    EXPECT_EQ(lamp.AnimSpeed, 5);
    EXPECT_TRUE(lamp.QMgr->FRequests.empty());

    // A played animation starts from position 0 without looping, and the script waits for its last
    // frame.
    box.QMgr->Queue(Else({OnEntity(caPlayAnimation, "lamp", "Open", 10), Set("played", "1")}));
    EXPECT_FALSE(lamp.AnimLoop);
    EXPECT_EQ(lamp.AnimPos, 0);
    // One frame of 0.05 s does not reach the last frame; three more, 0.2 s in all, do.
    Frames(*manager, 1, 0.05);
    EXPECT_EQ(manager->GetVarValue("played"), "");
    Frames(*manager, 3, 0.05);
    EXPECT_EQ(manager->GetVarValue("played"), "1");
    EXPECT_TRUE(lamp.QMgr->FRequests.empty());
    EXPECT_FALSE(lamp.QMgr->Busy());
}

TEST(QueueManagerTest, ArrestFreezesThePlayerAndReleaseLetsItWalk)
{
    World world;
    auto manager = world.Load({Thing("box", 0, 0)});
    TCQueueManager& queue = Q(*manager, "box");
    // Arrest freezes the player at once, inside the Queue call.
    queue.Queue(Else({TCAction{.AType = caArrest}}));
    EXPECT_FALSE(manager->Player->canMove());
    // A movement key while arrested does not start a walk.
    manager->KeyDownJack(key::Letter('D'), {});
    EXPECT_FALSE(manager->Player->isMoving());
    queue.Queue(Else({TCAction{.AType = caRelease}}));
    EXPECT_TRUE(manager->Player->canMove());
}

// ---------------------------------------------------------------------------------------------
// The idle cycle

TEST(QueueManagerTest, IdleScriptsLoopOncePerFrameAndGiveWayToTriggers)
{
    World world;
    // Each run of a script holding this action adds one token to the quiz, so the token count
    // tells how many runs there were.
    const TCAction token = Plain(caGivePills, {}, {}, 1);
    {
        // Only instant actions: twice at creation, then it stops.
        const int before = world.quiz.Pills();
        // The looping idle script with only instant actions runs twice while the level is made and
        // then stops idling.
        auto manager = world.Load({Thing("clock", 0, 0, Else({token}), true)});
        EXPECT_EQ(world.quiz.Pills() - before, 2);
        Frames(*manager, 3);
        EXPECT_EQ(world.quiz.Pills() - before, 2);
        EXPECT_FALSE(Q(*manager, "clock").Idling());
    }
    {
        // With a wait: it starts again every time the wait ends.
        const int before = world.quiz.Pills();
        // With a one-second wait, the first run happens at creation and each later run starts when
        // the wait ends. Four frames of 0.25 s add one run.
        auto manager = world.Load({Thing("clock", 0, 0, Else({token, Wait(1)}), true)});
        EXPECT_EQ(world.quiz.Pills() - before, 1);
        Frames(*manager, 4);
        EXPECT_EQ(world.quiz.Pills() - before, 2);
        Frames(*manager, 4);
        EXPECT_EQ(world.quiz.Pills() - before, 3);

        // A trigger replaces the idle script; the wait in progress still ends first.
        TCQueueManager& queue = Q(*manager, "clock");
        EXPECT_TRUE(queue.Idling());
        // A trigger queued during the idle wait does not cut in: "t" is still empty right after
        // the call.
        queue.Queue(Else({Set("t", "1")}));
        EXPECT_EQ(manager->GetVarValue("t"), "");
        // Within one more second the idle wait has ended, the trigger's script has run, and the
        // idle script has started once more, making four tokens.
        Frames(*manager, 4);
        EXPECT_EQ(manager->GetVarValue("t"), "1");
        EXPECT_EQ(world.quiz.Pills() - before, 4); // the idle script resumed after it
    }
}

// Someone pacing on their own stops while the player stands beside them, and walks on once the
// player steps away; a scripted move of another entity does not wait for the player.
TEST(QueueManagerTest, AnEntityWalkingOnItsOwnStopsWhileThePlayerStandsBesideIt)
{
    World world;
    // The thing (32 x 32 at 140, 100) paces to x 340 at 50 pixels a second; the player's feet
    // end at x 132, 8 pixels from it.
    auto manager = world.Load({Thing("walker", 140, 100, Else({MoveTo("walker", 340, 100, 50)}), true)});
    TCUberSprite& walker = dynamic_cast<TCUberSprite&>(*manager->SpriteList->Sprite("walker"));
    // Ten frames make 2.5 s, enough for 125 pixels if nothing held it, but it has not moved.
    Frames(*manager, 10);
    EXPECT_EQ(walker.X, 140) << "it waits while the player stands beside it";
    // Moving the player directly, without walking, is enough to let the walker go on.
    manager->Player->X = 20; // the feet now end at 52, far from it
    Frames(*manager, 10);
    EXPECT_GT(walker.X, 140) << "it walks on once the player has gone";
}

// ---------------------------------------------------------------------------------------------
// Teleport and the end of the level

TEST(QueueManagerTest, TeleportOutsideTheUpdateStopsTheDestroyedEntitysScript)
{
    World world;
    auto manager = world.Load({Thing("box", 0, 0)});
    // Called outside any Update, the teleport happens at once. The box belongs to the room being
    // left and is destroyed, so its later Set never runs.
    Q(*manager, "box").Queue(Else({Plain(caTeleport, "cellar", "stairs"), Set("after", "1")}));
    EXPECT_EQ(manager->CurrentArea, 1);
    EXPECT_EQ(manager->Player->X, 20);
    EXPECT_EQ(manager->GetVarValue("after"), "");
    EXPECT_EQ(manager->SpriteList->Sprite("box"), nullptr);
    // Frames after the area change must run without touching the destroyed box's script.
    Frames(*manager, 2);
}

TEST(QueueManagerTest, LinesSaidInAnAreaGoWithItWhenThePlayerLeaves)
{
    World world;
    auto manager = world.Load({Thing("box", 0, 0)});
    // Both lines go to the dialog system inside this call.
    Q(*manager, "box")
        .Queue(Else({Line(caSay, "Stay a while.", "Box", "box"), Line(caSay, "And listen.", "Box", "box")}));
    ASSERT_TRUE(Dialogs(*manager).DialogActive());
    // Leaving the area closes the line on screen and empties the dialog queue. Later frames do not
    // bring either line back.
    manager->ChangeArea("cellar", "stairs");
    EXPECT_FALSE(Dialogs(*manager).DialogActive());
    EXPECT_TRUE(Dialogs(*manager).DlgQ().empty());
    Frames(*manager, 2);
    EXPECT_FALSE(Dialogs(*manager).DialogActive());
}

TEST(QueueManagerTest, TeleportDuringTheUpdateTakesEffectAtItsEnd)
{
    World world;
    auto manager = world.Load({Thing("box", 0, 0)});
    // The teleport follows a quarter-second wait, so it runs inside the first Update.
    Q(*manager, "box").Queue(Else({Wait(0.25), Plain(caTeleport, "cellar", "stairs")}));
    // Before that frame the player is still in the room.
    EXPECT_EQ(manager->CurrentArea, 0);
    // By the end of the frame the player is in the cellar at the stairs' y of 30.
    Frames(*manager, 1);
    EXPECT_EQ(manager->CurrentArea, 1);
    EXPECT_EQ(manager->Player->Y, 30);
}

TEST(QueueManagerTest, FinishEndsTheLevelOnceAfterTheUpdate)
{
    World world;
    auto manager = world.Load({Thing("box", 0, 0), Thing("lamp", 50, 0)});
    int finished = 0;
    // Counts the calls of the level's end callback.
    manager->OnFinish = [&] { ++finished; };
    // Both scripts reach caFinish in the same frame. The box's script still runs its Set after
    // finishing in that frame.
    Q(*manager, "box").Queue(Else({Wait(0.25), TCAction{.AType = caFinish}, Set("after", "1")}));
    Q(*manager, "lamp").Queue(Else({Wait(0.25), TCAction{.AType = caFinish}}));
    EXPECT_EQ(finished, 0);
    Frames(*manager, 1);
    // Two finishes in one Update end the level only once, and the frames after it do not end it
    // again.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(manager->GetVarValue("after"), "1");
    Frames(*manager, 2);
    EXPECT_EQ(finished, 1);
}

// ---------------------------------------------------------------------------------------------
// Items, conditions, puzzles

TEST(QueueManagerTest, ItemsAreGivenTakenAndTested)
{
    World world;
    auto manager = world.Load({Thing("box", 0, 0)});
    ASSERT_NE(manager->Inventory, nullptr);
    // The condition names the item in capitals while the actions use lower case, so item IDs are
    // matched regardless of case. The first run finds no gem and takes the else branch, which
    // gives one.
    const TCActions chest{.Alts = {{.Conditions = {{.CType = ccItem, .S1 = "GEM", .S2 = "true"}},
                                    .Actions = {Plain(caLoseItem, "gem"), Set("had", "yes")}}},
                          .ElseActions = {Plain(caGetItem, "gem"), Set("had", "no")}};
    TCQueueManager& queue = Q(*manager, "box");
    queue.Queue(chest);
    EXPECT_EQ(manager->GetVarValue("had"), "no");
    EXPECT_TRUE(manager->Inventory->HasItem("gem"));
    // The second run finds the gem, so the alternative applies and takes it away.
    queue.Queue(chest);
    EXPECT_EQ(manager->GetVarValue("had"), "yes");
    EXPECT_FALSE(manager->Inventory->HasItem("gem"));
}

TEST(QueueManagerTest, ConditionsOnVisibilityQuizAndUnknownKinds)
{
    struct Case {
        const char* name;
        TCCondition condition;
        bool holds;
    };
    // Only the exact lower-case "true" asks for a visible entity; any other text, such as "TRUE",
    // asks for a hidden one. A missing entity fails either way. With the quiz that has no
    // questions, a threshold of 0 holds and 0.5 does not, and an unknown kind holds.
    const std::vector<Case> cases = {
        {"visible entity, must be visible", {.CType = ccVisibility, .S1 = "BOX", .S2 = "true"}, true},
        {"visible entity, must be hidden", {.CType = ccVisibility, .S1 = "box", .S2 = "false"}, false},
        {"hidden entity, anything but true", {.CType = ccVisibility, .S1 = "ghost", .S2 = "TRUE"}, true},
        {"missing entity, must be visible", {.CType = ccVisibility, .S1 = "nobody", .S2 = "true"}, false},
        {"missing entity, must be hidden", {.CType = ccVisibility, .S1 = "nobody", .S2 = "false"}, false},
        {"quiz at least 0", {.CType = ccQuiz, .D = 0}, true},
        {"quiz at least a half", {.CType = ccQuiz, .D = 0.5}, false},
        {"unknown kind", {.CType = static_cast<TCConditionType>(7)}, true},
    };
    World world;
    auto manager = world.Load({Thing("box", 0, 0), Thing("ghost", 50, 0)});
    // Hidden after loading, so the visibility cases have one entity of each kind.
    EntityOf(*manager, "ghost").Visible = false;
    TCQueueManager& queue = Q(*manager, "box");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites "r", so one shared manager and queue serve every case.
        queue.Queue({.Alts = {{.Conditions = {c.condition}, .Actions = {Set("r", "held")}}},
                     .ElseActions = {Set("r", "failed")}});
        EXPECT_EQ(manager->GetVarValue("r"), c.holds ? "held" : "failed");
    }
}

// Any quiz behind the interface answers the quiz actions and conditions, not only the game's.
TEST(QueueManagerTest, QuizActionsAndConditionsGoThroughTheQuizInterface)
{
    World world;
    world.Write({Thing("box", 0, 0)});
    testing::Log log;
    // Records each call to the quiz in the log. Its completion is fixed at 0.75, which meets the
    // 0.5 threshold below.
    testing::RecordingQuiz quiz(log);
    quiz.completion = 0.75;
    // A manager built by hand over the recording quiz in place of the World's quiz.
    TCLevelManager manager(*world.surface, nullptr, &world.popups, &quiz, "lvl\\9");
    TCQueueManager& queue = Q(manager, "box");
    queue.Queue({.Alts = {{.Conditions = {{.CType = ccQuiz, .D = 0.5}},
                           .Actions = {Plain(caQuiz, {}, {}, 4), Plain(caGivePills, {}, {}, 2)}}},
                 .ElseActions = {Set("r", "failed")}});
    // The condition held, so the else branch never set "r". The log shows the quiz index 4 and the
    // 2 tokens reaching the quiz.
    EXPECT_EQ(manager.GetVarValue("r"), "");
    EXPECT_EQ(log, (testing::Log{"quiz activate 4", "quiz pills 2"}));
}

TEST(QueueManagerTest, PuzzleThatCannotOpenLetsTheScriptGoOnAtOnce)
{
    World world; // the game has no "p\p.p"
    auto manager = world.Load({Thing("box", 0, 0)});
    TCQueueManager& queue = Q(*manager, "box");
    // Puzzle 0 cannot open without a puzzle file. The script goes on inside the call and the
    // player stays free.
    queue.Queue(Else({Plain(caPuzzle, {}, {}, 0), Set("after", "1")}));
    EXPECT_EQ(manager->GetVarValue("after"), "1");
    EXPECT_FALSE(queue.Busy());
    EXPECT_TRUE(manager->Player->canMove());
}

TEST(QueueManagerTest, PuzzleScriptWaitsUntilThePuzzleClosesAndGoesOnWhenItCannotOpen)
{
    World world;
    std::filesystem::create_directories(world.dir / "p");
    // A 64 x 64 picture cut into 32 x 32 tiles. Entry 1 points at an image that is not on disk.
    testing::WritePicture(world.dir / "p/pic.png", 64, 64, [](int x, int) {
        return Rgba{static_cast<uint8_t>(x), 80, 160, 255};
    });
    testing::WriteFile(world.dir / "p/p.p", "[main]\r\nCount=2\r\n[0]\r\nImage=pic.png\r\nTW=32\r\nTH=32\r\n"
                                            "[1]\r\nImage=missing.png\r\nTW=32\r\nTH=32\r\n");
    auto manager = world.Load({Thing("box", 0, 0)});
    TCQueueManager& queue = Q(*manager, "box");

    // Entry 1 cannot open, so the script goes on at once.
    queue.Queue(Else({Plain(caPuzzle, {}, {}, 1), Set("missing", "went on")}));
    EXPECT_EQ(manager->GetVarValue("missing"), "went on");

    // Entry 0 opens. The player is frozen, and the script waits for the puzzle to close.
    queue.Queue(Else({Plain(caPuzzle, {}, {}, 0), Set("after", "1")}));
    ASSERT_TRUE(manager->Puzzle->Active());
    EXPECT_FALSE(manager->Player->canMove());
    Frames(*manager, 2);
    EXPECT_EQ(manager->GetVarValue("after"), "");
    for (int i = 0; i < 3; ++i) // the stuck player's way out solves it
        manager->KeyDownJack(key::Letter('L'), {.ctrl = true});
    // 24 frames make 6 s, which outlasts the five seconds the solved picture stays up. Only after
    // that does the script set "after" and free the player.
    Frames(*manager, 24); // the solved picture is shown for five seconds
    EXPECT_FALSE(manager->Puzzle->Active());
    EXPECT_EQ(manager->GetVarValue("after"), "1");
    EXPECT_TRUE(manager->Player->canMove());
}

// ---------------------------------------------------------------------------------------------
// Dialogs

TEST(QueueManagerTest, ARunOfLinesIsHandedOverAtOnceAndWaitedForOnce)
{
    World world;
    auto manager = world.Load({Thing("box", 0, 0)});
    TCQueueManager& queue = Q(*manager, "box");
    // Two lines and a choice in a row go to the dialog system in one batch, each followed by a
    // notification entry.
    queue.Queue(Else({Line(caSay, "One.", "Box", "box"), Line(caSay, "Two.", "Box", "box"),
                      Line(caChoice, "Yes", "No", "answer"), Set("after", "1")}));
    // Each line is followed by its confirmation, the last by the one that lets the script go on.
    const auto& lines = Dialogs(*manager).DlgQ();
    // Entries 0, 2 and 4 are the lines. Entry 4 carries the answer variable in S3, and the odd
    // entries are notifications.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].S1, "One.");
    EXPECT_EQ(lines[2].S1, "Two.");
    EXPECT_EQ(lines[4].S3, "answer");
    for (size_t i : {1u, 3u, 5u})
        EXPECT_TRUE(lines[i].Notification) << i;
    EXPECT_TRUE(queue.Busy());
    // Confirming both lines and picking answer 1 lets the script go on. The choice's variable
    // reads "0".
    TalkUntil(*manager, "after");
    EXPECT_EQ(manager->GetVarValue("after"), "1");
    EXPECT_EQ(manager->GetVarValue("answer"), "0");

    // A line followed by something else waits right after the line.
    queue.Queue(Else({Line(caSay, "Hm.", "Box", "box"), Wait(1), Set("later", "1")}));
    EXPECT_EQ(Dialogs(*manager).DlgQ().size(), 2u);
    ASSERT_FALSE(queue.ActionQ.empty());
    EXPECT_EQ(queue.ActionQ[0].AType, caSay);
    EXPECT_TRUE(queue.FmustWait);
}

// ---------------------------------------------------------------------------------------------
// Save and load

TEST(QueueManagerTest, AWaitSavedHalfwayEndsAfterTheRestOfItsTime)
{
    World world;
    StringList saved;
    {
        // The manager is destroyed at the end of this block, before another is made over the same
        // files.
        auto manager = world.Load({Thing("box", 0, 0)});
        Q(*manager, "box").Queue(Else({Wait(2), Set("done", "1")}));
        // 0.75 s of the 2 s wait has passed when the game is saved.
        Frames(*manager, 3);
        manager->Save(saved);
    }
    // The saved progress of the wait is the 0.75 s that passed.
    EXPECT_EQ(getConfigValue(saved, "G-OQ1", "ActionProgress"), "0.75");
    auto manager = world.Start();
    manager->Load(saved);
    // Four frames bring the total to 1.75 s, still under 2 s.
    Frames(*manager, 4);
    EXPECT_EQ(manager->GetVarValue("done"), "");
    // The fifth frame brings it to 2.0 s, so the wait ends and "done" is set.
    Frames(*manager, 1);
    EXPECT_EQ(manager->GetVarValue("done"), "1");
}

TEST(QueueManagerTest, AQueueSavedWhileALineWasShownShowsItAgainAfterLoading)
{
    World world;
    StringList saved;
    {
        auto manager = world.Load({Thing("box", 0, 0)});
        // The line is handed over inside Queue, so the save happens while the queue waits on it.
        Q(*manager, "box").Queue(Else({Line(caSay, "Hello.", "Box", "box"), Set("after", "1")}));
        manager->Save(saved);
    }
    auto manager = world.Start();
    manager->Load(saved);
    // After loading, the line and its notification are in the dialog queue again, and confirming
    // them lets the script finish.
    const auto& lines = Dialogs(*manager).DlgQ();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].S1, "Hello.");
    EXPECT_TRUE(lines[1].Notification);
    TalkUntil(*manager, "after");
    EXPECT_EQ(manager->GetVarValue("after"), "1");
}

TEST(QueueManagerTest, RequestsAreRestoredInOrderAndUnknownNamesSkipped)
{
    World world;
    const std::vector<FixtureObject> things = {Thing("target", 0, 0), Thing("a", 100, 0), Thing("b", 200, 0)};
    StringList saved;
    {
        auto manager = world.Load(things);
        // The target is held by its own one-second wait. Requests from a and then b queue up on it
        // in that order.
        Q(*manager, "target").Queue(Else({Wait(1), Set("t", "1")}));
        Q(*manager, "a").Queue(Else({MoveTo("target", 50, 0, 100), Set("a", "1")}));
        Q(*manager, "b").Queue(Else({MoveTo("target", 0, 50, 100), Set("b", "1")}));
        Frames(*manager, 1);
        manager->Save(saved);
    }
    // Both pending requests are written with the target's queue.
    EXPECT_EQ(getConfigValue(saved, "G-OQ1", "Reqs"), "2");
    {
        auto manager = world.Start();
        manager->Load(saved);
        const auto& requests = Q(*manager, "target").FRequests;
        ASSERT_EQ(requests.size(), 2u);
        // The requests come back in the order they were saved, identified by their requesting
        // entities.
        EXPECT_EQ(requests[0]->Parent().ID(), "a");
        EXPECT_EQ(requests[1]->Parent().ID(), "b");
        // Both movers drive the target in turn once its restored wait ends.
        Frames(*manager, 12);
        EXPECT_EQ(manager->GetVarValue("a"), "1");
        EXPECT_EQ(manager->GetVarValue("b"), "1");
        EXPECT_EQ(manager->GetVarValue("t"), "1");
        // The target ends at b's point (0, 50), which shows b's move ran last.
        EXPECT_EQ(EntityOf(*manager, "target").X, 0);
        EXPECT_EQ(EntityOf(*manager, "target").Y, 50);
    }
    // The first saved request now names an entity the level lacks. The load skips it and keeps b.
    writeConfigValue(saved, "G-OQ1", "Req0", "nobody");
    auto manager = world.Start();
    manager->Load(saved);
    const auto& requests = Q(*manager, "target").FRequests;
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->Parent().ID(), "b");
}

// ---------------------------------------------------------------------------------------------
// Resuming a saved game: the level is made without entering an area, then the save is applied

std::unique_ptr<TCLevelManager> Resumed(World& world, const StringList& saved)
{
    // AreaEntry::Later makes the manager without entering an area, and the save is applied before
    // any Update.
    auto manager = std::make_unique<TCLevelManager>(*world.surface, nullptr, &world.popups, &world.quiz,
                                                    "lvl\\9", TCLevelManager::AreaEntry::Later);
    manager->Load(saved);
    return manager;
}

TCCondition HasItem(std::string item, bool has)
{
    // The item condition holds when the item's presence matches the text "true" or "false".
    return TCCondition{.CType = ccItem, .S1 = std::move(item), .S2 = has ? "true" : "false"};
}

size_t Notices(const TMessageHandler& popups)
{
    size_t count = 0;
    // Sums the notices shown at every message position.
    for (int position = 0; position < kMsgPositionCount; ++position)
        count += popups.MsgList(static_cast<TMsgPosition>(position)).size();
    return count;
}

TEST(QueueManagerTest, AResumedIdleScriptThatHadEndedDoesNothingAgain)
{
    struct Case {
        const char* name;
        TCActions idle;
    };
    // None of these idle scripts loops. Each runs when the level is first made: an intro that
    // arrests the player and waits on a line, a bare line, an item given only when missing, and a
    // token.
    const std::vector<Case> cases = {
        {"a guarded intro that holds the player",
         {.Alts = {{.Conditions = {Value("IntroDone", "")},
                    .Actions = {Plain(caArrest), Line(caSay, "Welcome.", "Box", "box"), Set("IntroDone", "1"),
                                Plain(caRelease)}}}}},
        {"an unguarded line", Else({Line(caSay, "Hello again.", "Box", "box")})},
        {"a guarded item",
         {.Alts = {{.Conditions = {HasItem("gem", false)}, .Actions = {Plain(caGetItem, "gem")}}}}},
        {"tokens", Else({Plain(caGivePills, {}, {}, 1)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        StringList saved;
        {
            auto manager = world.Load({Thing("box", 0, 0, c.idle)});
            // Confirms the intro's line. Cases without IntroDone spend TalkUntil's whole 60 rounds
            // doing nothing.
            TalkUntil(*manager, "IntroDone");
            Frames(*manager, 2);
            ASSERT_TRUE(manager->Player->canMove());
            ASSERT_TRUE(Dialogs(*manager).DlgQ().empty());
            manager->Save(saved);
        }
        const int tokens = world.quiz.Pills();
        // Reads from the save whether the player held item 0 then, to compare with the inventory
        // after resuming.
        const bool hadGem = getConfigValue(saved, "INV", "Has0") == "1";
        // Lets the earlier notices expire, so any notice counted later comes from the resumed
        // level.
        world.popups.Update(100); // every notice so far has faded
        auto manager = Resumed(world, saved);
        // A script that ran again would show itself here as an arrest, a line, a token, an
        // inventory change or a notice.
        Frames(*manager, 4);
        EXPECT_TRUE(manager->Player->canMove());
        EXPECT_TRUE(Dialogs(*manager).DlgQ().empty());
        EXPECT_EQ(world.quiz.Pills(), tokens);
        EXPECT_EQ(manager->Inventory->HasItem("gem"), hadGem);
        EXPECT_EQ(Notices(world.popups), 0u);
    }
}

TEST(QueueManagerTest, AnIntroSavedWhileItHoldsThePlayerHoldsItUntilItsLineIsConfirmed)
{
    const TCActions intro = {.Alts = {{.Conditions = {Value("IntroDone", "")},
                                       .Actions = {Plain(caArrest), Line(caSay, "Welcome.", "Box", "box"),
                                                   Set("IntroDone", "1"), Plain(caRelease)}}}};
    World world;
    StringList saved;
    {
        auto manager = world.Load({Thing("box", 0, 0, intro)});
        // One frame into the intro the player is arrested, and the line waits for confirmation.
        Frames(*manager, 1);
        manager->Save(saved);
    }
    auto manager = Resumed(world, saved);
    // The restored script holds the player at once and shows its line again. Confirming the line
    // leads to the release.
    EXPECT_FALSE(manager->Player->canMove());
    const auto& lines = Dialogs(*manager).DlgQ();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].S1, "Welcome.");
    TalkUntil(*manager, "IntroDone");
    EXPECT_TRUE(manager->Player->canMove());
}

// The script that held the player is not there to let go after the load: the player moves.
// Where a restored script still holds a release ahead, the player stays held until it comes.
TEST(QueueManagerTest, APlayerHeldByAScriptThatDidNotComeBackIsReleasedOnLoad)
{
    const TCActions intro = {.Alts = {{.Conditions = {Value("IntroDone", "")},
                                       .Actions = {Plain(caArrest), Line(caSay, "Welcome.", "Maren", "maren"),
                                                   Set("IntroDone", "1"), Plain(caRelease)}}}};
    // The saved section of maren's state.
    const auto marenSection = [](const StringList& saved) {
        const int objects = getConfigInt(saved, "G-main", "Objects");
        for (int n = 0; n < objects; ++n) {
            if (getConfigValue(saved, "G-O" + std::to_string(n), "ID") == "maren")
                return "G-O" + std::to_string(n);
        }
        return std::string();
    };
    struct Case {
        const char* name;
        std::vector<FixtureObject> levelAtLoad;
        std::function<void(StringList&)> edit;
        bool heldAfterLoad;
    };
    // Removed or renamed, maren has no script left to let go, so the player moves after loading.
    // When her saved ID no longer matches, her intro starts afresh and holds the player again. The
    // $Player edit and an extra section under her ID also leave the player held.
    const std::vector<Case> cases = {
        {"maren as she was", {Thing("maren", 0, 0, intro)}, {}, true},
        {"maren removed from the level", {Thing("crate", 0, 0)}, {}, false},
        {"maren renamed", {Thing("marena", 0, 0)}, {}, false},
        {"the save's ID of maren edited to one of nothing",
         {Thing("maren", 0, 0, intro)},
         [&](StringList& saved) { writeConfigValue(saved, marenSection(saved), "ID", "nobody"); },
         // Her saved state is lost, so her intro starts afresh: held again, by a script that lets go.
         true},
        {"the save's ID of maren edited to $Player",
         {Thing("maren", 0, 0, intro)},
         [&](StringList& saved) { writeConfigValue(saved, marenSection(saved), "ID", "$Player"); },
         true},
        {"a second saved section with maren's ID",
         {Thing("maren", 0, 0, intro)},
         [](StringList& saved) {
             const int objects = getConfigInt(saved, "G-main", "Objects");
             // Adds one section past the last and raises the count, so the save holds two sections
             // with maren's ID.
             writeConfigValue(saved, "G-O" + std::to_string(objects), "ID", "maren");
             writeConfigValue(saved, "G-main", "Objects", std::to_string(objects + 1));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        StringList saved;
        {
            // The save always comes from the original level, in which maren's intro holds the
            // player.
            auto manager = world.Load({Thing("maren", 0, 0, intro)});
            Frames(*manager, 1);
            ASSERT_FALSE(manager->Player->canMove());
            manager->Save(saved);
        }
        ASSERT_NE(marenSection(saved), "");
        if (c.edit)
            c.edit(saved);
        // The level is rewritten after saving, so the save meets the level of this case.
        world.Write(c.levelAtLoad);
        auto manager = Resumed(world, saved);
        Frames(*manager, 2);
        EXPECT_EQ(manager->Player->canMove(), !c.heldAfterLoad);
        // Held only while a line is there for the player to go through, which lets go.
        EXPECT_EQ(Dialogs(*manager).DlgQ().empty(), !c.heldAfterLoad);
        if (c.heldAfterLoad) {
            TalkUntil(*manager, "IntroDone");
            EXPECT_TRUE(manager->Player->canMove());
        }
    }
}

TEST(QueueManagerTest, AResumedRunOfLinesShowsEveryLineNotYetConfirmedInOrder)
{
    const TCActions talk =
        Else({Line(caSay, "One.", "Box", "box"), Line(caSay, "Two.", "Box", "box"),
              Line(caSay, "Three.", "Box", "box"), Line(caChoice, "Yes", "No", "answer"), Set("after", "1")});
    struct Case {
        int confirmed; // lines the player went through before the save
        std::vector<std::string> shownAgain;
    };
    const std::vector<Case> cases = {
        {0, {"One.", "Two.", "Three.", "1. Yes"}},
        {1, {"Two.", "Three.", "1. Yes"}},
        {3, {"1. Yes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.confirmed);
        World world;
        StringList saved;
        {
            auto manager = world.Load({Thing("box", 0, 0)});
            Q(*manager, "box").Queue(talk);
            // Each line gets one second to type out before Space confirms it.
            for (int i = 0; i < c.confirmed; ++i) {
                Frames(*manager, 4); // typed out
                manager->KeyDownJack(key::Space, {});
            }
            manager->Save(saved);
        }
        auto manager = Resumed(world, saved);
        std::vector<std::string> shown;
        // Notification entries are left out; only lines and the choice, written as "1. Yes", are
        // compared.
        for (const TCDialogRecord& entry : Dialogs(*manager).DlgQ()) {
            if (!entry.Notification)
                shown.push_back(entry.S1);
        }
        EXPECT_EQ(shown, c.shownAgain);
        // The line on screen was seen before: it is there whole, not typed again.
        EXPECT_FALSE(Dialogs(*manager).TextMgr().Busy());
        TalkUntil(*manager, "after");
        EXPECT_EQ(manager->GetVarValue("answer"), "0");
    }
}

TEST(QueueManagerTest, ATriggerWhileItsEntityIsLentToAnotherScriptIsQueuedOnce)
{
    World world;
    // The mover drives the board slowly across the room; the player keeps touching the board.
    auto manager = world.Load({Thing("board", 200, 100), Thing("mover", 0, 0)});
    TCUberSprite& board = EntityOf(*manager, "board");
    // Touching the board queues a script that gives one token.
    board.CollideActions = Else({Plain(caGivePills, {}, {}, 1)});
    const int tokens = world.quiz.Pills();
    // Moving 100 pixels at 20 px/s takes 5 s, or 20 frames.
    Q(*manager, "mover").Queue(Else({MoveTo("board", 300, 100, 20), Set("moved", "1")}));
    ASSERT_TRUE(Q(*manager, "board").FRequests.size() == 1);
    for (int frame = 0; frame < 12; ++frame) {
        // The board is touched before every frame while it is lent to the mover. It keeps at most
        // one queued run, and no token is given until the move is over.
        board.Collide();
        manager->Update(0.25);
        EXPECT_LE(Q(*manager, "board").QSets.size(), 1u) << frame;
    }
    // Twelve frames make 3 s, not enough for the 5 s move.
    EXPECT_EQ(manager->GetVarValue("moved"), "");
    EXPECT_EQ(world.quiz.Pills(), tokens);
    // Twenty more frames finish the move. The single held run then gives one token.
    Frames(*manager, 20);
    EXPECT_EQ(manager->GetVarValue("moved"), "1");
    // Once released, the one queued run goes; the next touch may queue it again.
    EXPECT_EQ(world.quiz.Pills(), tokens + 1);
}

TEST(QueueManagerTest, AnAnimationSetByAScriptIsShownAgainAfterResuming)
{
    World world;
    StringList saved;
    double position = 0;
    {
        auto manager = world.Load({Thing("box", 0, 0)});
        // A slow set animation that still advances within three frames, so its position is not 0
        // when saved.
        Q(*manager, "box").Queue(Else({OnEntity(caSetAnimation, "box", "Open", 0.5)}));
        Frames(*manager, 3);
        position = EntityOf(*manager, "box").AnimPos;
        ASSERT_GT(position, 0);
        manager->Save(saved);
    }
    auto manager = Resumed(world, saved);
    const TCUberSprite& box = EntityOf(*manager, "box");
    // The resumed animation is at its saved position, still active, and stops at the same place.
    EXPECT_EQ(box.AnimPos, position);
    EXPECT_TRUE(box.AnimActive);
    EXPECT_EQ(box.AnimStop(), 1);
}

TEST(QueueManagerTest, ASaveFromBeforeTheNewKeysStillLoads)
{
    World world;
    StringList saved;
    {
        auto manager = world.Load({Thing("box", 0, 0)});
        Q(*manager, "box").Queue(Else({Wait(2), Set("done", "1")}));
        // A fractional position shows which keys were lost: without the extra keys the position
        // loads as whole pixels.
        manager->Player->X = 40.25;
        manager->Save(saved);
    }
    StringList old;
    for (const std::string& line : saved) {
        // The key is the text before '='. A line without '=' keeps its whole text as the key.
        const std::string key = line.substr(0, line.find('='));
        // Dropping these keys leaves a save without fractional position, direction, movement flag,
        // finish flag or animation state.
        if (key != "PXF" && key != "PYF" && key != "PDir" && key != "PCanMove" && key != "Finish" &&
            key != "APos" && key != "AActive" && key != "Triggered")
            old.push_back(line);
    }
    auto manager = Resumed(world, old);
    // X comes back as 40, and the player can move, since nothing in the save says otherwise.
    EXPECT_EQ(manager->Player->X, 40);
    EXPECT_TRUE(manager->Player->canMove());
    // Eight frames make 2 s, so the saved wait of 2 s ends whatever progress was read.
    Frames(*manager, 8);
    EXPECT_EQ(manager->GetVarValue("done"), "1");
}

TEST(QueueManagerTest, AQueueStateThatContradictsItselfIsDamage)
{
    World world;
    StringList saved;
    {
        auto manager = world.Load({Thing("box", 0, 0)});
        Q(*manager, "box").Queue(Else({Wait(2), Set("done", "1")}));
        manager->Save(saved);
    }
    struct Case {
        const char* key;
        const char* value;
    };
    // Each value contradicts the rest of the saved queue: a state index out of range, a negative
    // action count, or a count that is not a number.
    for (const Case& c : {Case{"ActiveSetState", "5"}, Case{"ActiveSetState", "-1"}, Case{"Actions", "-2"},
                          Case{"Queue", "many"}}) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // Each case starts from a copy, so only one key is damaged at a time.
        StringList damaged = saved;
        writeConfigValue(damaged, "G-OQ1", c.key, c.value);
        // Loading a damaged queue throws LoadError out of the resume.
        EXPECT_THROW(Resumed(world, damaged), LoadError);
    }
}

} // namespace
} // namespace kelvane
