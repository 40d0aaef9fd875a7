/*
 * Exercises TCLevelManager through the AdventureWorld fixture, which writes a level folder and
 * loads a manager from it. The tests cover level variables, area changes (immediate, deferred to
 * the end of an Update or of a key handler, and the fallbacks for unknown names and indices), and
 * keyboard movement. They also cover input routing between the puzzle and dialog overlays, finish
 * requests, save and load round trips, reload planning after level edits, and a rendered frame.
 * CallbackSprite, FakePuzzle and FakeDialogs inject code into the world update or record overlay
 * calls in a shared log.
 */
#include "adventure_fixture.h"
#include "common/fatal_error.h"
#include "game/adventure/player_sprite.h"
#include "game/adventure/sprite_list.h"
#include "game/adventure/uber_sprite.h"
#include "platform/sprite_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kelvane {
namespace {

using testing::EntityOf;
using World = testing::AdventureWorld;
using testing::Box;
using ::testing::ElementsAre;
using testing::FixtureArea;
using testing::FixtureObject;
using testing::Floor;
using ::testing::HasSubstr;
using testing::SetScript;

// Three areas: hall (two spawns, a box), cellar and attic, each with a floor.
std::vector<FixtureArea> ThreeAreas()
{
    // Spawn index 1 of the hall is "east" at (200, 60) facing E, which is what ChangeArea(0, 1)
    // below expects.
    FixtureArea hall{.id = "hall", .spawns = {{"start", 100, 100, 'S'}, {"east", 200, 60, 'E'}}};
    hall.objects = {Floor("floor", 0, 0, 400, 300), Box("box", 180, 100)};
    FixtureArea cellar{.id = "cellar", .spawns = {{"stairs", 20, 30, 'N'}}, .r = 200};
    cellar.objects = {Floor("cellarfloor", 0, 0, 200, 200)};
    // Spawn index 0, "hatch", faces W; the save test enters it with ChangeArea(2, 0) and later
    // expects that direction back after loading.
    FixtureArea attic{.id = "attic", .spawns = {{"hatch", 5, 6, 'W'}, {"window", 50, 60, 'E'}}};
    attic.objects = {Floor("atticfloor", 0, 0, 200, 200), Box("chest", 40, 40)};
    // The vector order gives the area indices: hall 0, cellar 1, attic 2.
    return {hall, cellar, attic};
}

// Runs a callback from inside the world update.
class CallbackSprite : public Sprite {
public:
    // Added to the engine, not to SpriteList, so it does not change the entity counts the tests
    // compare.
    CallbackSprite(SpriteEngine& engine, std::function<void()> onMove)
        : Sprite(engine), onMove_(std::move(onMove))
    {
        CanCollide = false;
    }
    // The engine calls DoMove while Update moves its sprites, so onMove_ runs inside the world
    // update, once per Update.
    void DoMove(double) override { onMove_(); }

private:
    std::function<void()> onMove_;
};

// Logs every input call it receives into the shared log; `active` is a plain field the test flips
// to open or close the puzzle.
class FakePuzzle : public PuzzleOverlay {
public:
    explicit FakePuzzle(std::vector<std::string>& log) : log_(log) {}
    bool Active() const override { return active; }
    bool Activate(int, TCUberSprite&) override { return false; }
    void Update(double) override {}
    void Draw() override {}
    void MouseMoveJack(ShiftState, int, int) override { log_.push_back("puzzle move"); }
    void MouseDownJack(MouseButton, ShiftState, int, int) override { log_.push_back("puzzle down"); }
    void MouseUpJack(MouseButton, ShiftState, int, int) override { log_.push_back("puzzle up"); }
    void KeyDownJack(int key, ShiftState) override { log_.push_back("puzzle key " + std::to_string(key)); }
    void Save(StringList&) override {}
    void Load(const StringList&) override {}
    bool active = false;

private:
    std::vector<std::string>& log_;
};

// Logs input and request calls into the shared log; onKey lets a test run code while the manager
// is still inside KeyDownJack.
class FakeDialogs : public DialogOverlay {
public:
    explicit FakeDialogs(std::vector<std::string>& log) : log_(log) {}
    void SetDisplayRect(const Rect&) override {}
    void SetOnFinish(std::function<void()>) override {}
    void Say(std::string_view, std::string_view, std::string_view) override {}
    void Choose(std::string_view, std::string_view, std::string_view) override {}
    void RequestMessageOnFinish(TCQueueManager&) override { log_.push_back("dialog request"); }
    void RequestMessageOnFinish(std::function<void()>, const void*) override
    {
        log_.push_back("dialog line");
    }
    void RevealCurrentLine() override {}
    void WithdrawRequests(const void*) override { log_.push_back("dialog withdraw"); }
    void DropLines() override { log_.push_back("dialog drop"); }
    void Update(double) override {}
    void Draw() override {}
    void MouseMoveJack(ShiftState, int, int) override { log_.push_back("dialog move"); }
    void MouseDownJack(MouseButton, ShiftState, int, int) override { log_.push_back("dialog down"); }
    void KeyDownJack(int key, ShiftState) override
    {
        log_.push_back("dialog key " + std::to_string(key));
        if (onKey)
            onKey();
    }
    bool Showing() const override { return false; }
    std::function<void()> onKey;

private:
    std::vector<std::string>& log_;
};

TEST(LevelManagerTest, FolderWithoutLevelFilesIsFatal)
{
    World world;
    // The folder exists but is empty, so the error is about its contents, not about a missing
    // folder.
    std::filesystem::create_directories(world.dir / "lvl" / "4");
    try {
        TCLevelManager manager(*world.surface, nullptr, nullptr, nullptr, "lvl\\4");
        FAIL() << "expected the fatal error";
    } catch (const FatalError& error) {
        // The message is compared character for character, spelling included.
        EXPECT_STREQ(error.what(), "The given folder lvl\\4 does not contain the reqiured level files.");
    }
}

TEST(LevelManagerTest, VariablesIgnoreCaseAndUnknownOnesAreAppended)
{
    World world;
    auto manager = world.Load(ThreeAreas(), {"Gold=0", "Door=closed"});
    // The name lookup ignores case, so "gold" updates the existing "Gold" entry: the count stays 2
    // and the stored name keeps its original case.
    manager->SetVarValue("gold", "5");
    EXPECT_EQ(manager->GetVarValue("GOLD"), "5");
    EXPECT_EQ(manager->Level.Values.size(), 2u);
    EXPECT_EQ(manager->Level.Values[0].Name, "Gold");
    // A name not yet known is appended at the end of Values.
    manager->SetVarValue("Key", "yes");
    EXPECT_EQ(manager->Level.Values.back(), (TCValue{"Key", "yes"}));
    // An unknown name reads as the empty string.
    EXPECT_EQ(manager->GetVarValue("missing"), "");
}

TEST(LevelManagerTest, AreaChangesPlaceThePlayerAndKeepEntitiesOfTheSameArea)
{
    World world;
    auto manager = world.Load(ThreeAreas());
    TPlayerSprite& player = *manager->Player;
    EXPECT_EQ(manager->CurrentArea, 0);
    EXPECT_EQ(manager->BGColor, (Rgba{10, 20, 30, 255}));
    TCUberSprite* box = &EntityOf(*manager, "box");

    // The same area again: only the player moves, and the camera follows.
    manager->ChangeArea(0, 1);
    // Re-entering the current area keeps the same box object, so its entities are not rebuilt.
    EXPECT_EQ(&EntityOf(*manager, "box"), box);
    EXPECT_EQ(player.X, 200);
    EXPECT_EQ(player.Direction(), U'E');
    // The player (32 x 48) now stands at (200, 60), so its centre (216, 84) maps to the screen
    // centre (160, 120); the camera offset is (-56, 36).
    EXPECT_EQ(manager->WorldToScreen({216, 84}), (IntPoint{160, 120}));
    EXPECT_EQ(manager->ScreenToWorld({160, 120}), (IntPoint{216, 84}));

    struct Case {
        const char* area;
        const char* spawn;
        int expectedArea;
        double x, y;
        char32_t direction;
        const char* entity;
    };
    // An unknown spawn name places the player at (0, 0) facing N. An unknown area name falls back
    // to area 0, where "start" is then found.
    const Case cases[] = {
        {"attic", "window", 2, 50, 60, U'E', "chest"},
        {"cellar", "nowhere", 1, 0, 0, U'N', "cellarfloor"},
        {"unknown", "start", 0, 100, 100, U'S', "box"}, // the default area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        manager->ChangeArea(std::string_view(c.area), std::string_view(c.spawn));
        EXPECT_EQ(manager->CurrentArea, c.expectedArea);
        EXPECT_EQ(player.X, c.x);
        EXPECT_EQ(player.Y, c.y);
        EXPECT_EQ(player.Direction(), c.direction);
        EXPECT_NE(manager->SpriteList->Sprite(c.entity), nullptr);
        // SpriteList holds exactly the objects of the new area, so after each change no entity of
        // the previous area is left.
        EXPECT_EQ(manager->SpriteList->Count(),
                  static_cast<int>(ThreeAreas()[c.expectedArea].objects.size()));
    }
    // The area reads 0 afterwards; the previous case had already left it at 0.
    manager->ChangeArea(7, 0); // no such area
    EXPECT_EQ(manager->CurrentArea, 0);
}

TEST(LevelManagerTest, AreaChangeDuringTheUpdateWaitsForItsEndAndTheLastOneWins)
{
    World world;
    auto manager = world.Load(ThreeAreas());
    TCUberSprite* box = &EntityOf(*manager, "box");
    int calls = 0;
    // The counter makes the lambda request changes only on its first call, so a later update
    // cannot re-request them.
    manager->Engine->Add<CallbackSprite>([&] {
        if (calls++ > 0)
            return;
        manager->ChangeArea(std::string_view("cellar"), std::string_view("stairs"));
        // This second request replaces the first; only attic spawn 1 (x 50) is applied at the end
        // of Update.
        manager->ChangeArea(2, 1);
        // Nothing has changed yet: the entities of the hall are all alive.
        EXPECT_EQ(manager->CurrentArea, 0);
        EXPECT_EQ(manager->SpriteList->Sprite("box"), box);
        EXPECT_FALSE(box->IsDead());
    });
    manager->Update(0.01);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manager->CurrentArea, 2);
    EXPECT_EQ(manager->Player->X, 50);
    EXPECT_EQ(manager->SpriteList->Sprite("box"), nullptr);
    // The pending target is reset to (-1, -1) once the area change is applied.
    EXPECT_EQ(manager->FTempTarget, (IntPoint{-1, -1}));
}

TEST(LevelManagerTest, AreaChangeFromAKeyHandlerWaitsUntilTheHandlerReturns)
{
    World world;
    auto manager = world.Load(ThreeAreas());
    std::vector<std::string> log;
    auto dialogs = std::make_unique<FakeDialogs>(log);
    // The reference is taken before the move, because the manager owns the overlay afterwards.
    FakeDialogs& dialog = *dialogs;
    manager->DlgSys = std::move(dialogs);
    TCUberSprite* box = &EntityOf(*manager, "box");
    dialog.onKey = [&] {
        manager->ChangeArea(1, 0);
        EXPECT_EQ(manager->SpriteList->Sprite("box"), box);
    };
    // Space reaches the fake dialog's KeyDownJack, which requests the change; the test then checks
    // that it was applied only after KeyDownJack returned.
    manager->KeyDownJack(key::Space, {});
    EXPECT_EQ(manager->CurrentArea, 1);
    EXPECT_EQ(manager->SpriteList->Sprite("box"), nullptr);
}

TEST(LevelManagerTest, ReleasingOneOfTwoHeldKeysTurnsTowardsTheOther)
{
    World world;
    auto manager = world.Load(ThreeAreas());
    TPlayerSprite& player = *manager->Player;
    manager->KeyDownJack(key::Letter('W'), {});
    manager->KeyDownJack(key::Letter('D'), {});
    // With W released while D is still held, the player turns east and keeps walking instead of
    // stopping.
    manager->KeyUpJack(key::Letter('W'), {});
    EXPECT_EQ(player.Direction(), U'E');
    EXPECT_TRUE(player.isMoving());
    manager->KeyUpJack(key::Letter('D'), {});
    EXPECT_FALSE(player.isMoving());
    // Every release removes its key, so nothing is left held.
    EXPECT_TRUE(manager->PressedKeys.empty());

    // Shift while frozen: the player runs as soon as it may move again.
    player.SetCanMove(false);
    manager->KeyDownJack(key::Shift, {});
    // The D press arrives while the player is frozen, so it does not start movement, but the Shift
    // press is still remembered.
    manager->KeyDownJack(key::Letter('D'), {});
    EXPECT_FALSE(player.isMoving());
    player.SetCanMove(true);
    // D is pressed again without a release; now the player moves at running speed (200, animation
    // 20) because Shift is still held.
    manager->KeyDownJack(key::Letter('D'), {});
    EXPECT_TRUE(player.isMoving());
    EXPECT_EQ(player.MovementSpeed, 200);
    EXPECT_EQ(player.AnimSpeed, 20);
}

TEST(LevelManagerTest, OpenPuzzleTakesTheInputOtherwiseDialogsGetIt)
{
    World world;
    auto manager = world.Load(ThreeAreas());
    std::vector<std::string> log;
    auto puzzle = std::make_unique<FakePuzzle>(log);
    FakePuzzle& fakePuzzle = *puzzle;
    manager->Puzzle = std::move(puzzle);
    manager->DlgSys = std::make_unique<FakeDialogs>(log);

    manager->KeyDownJack(key::Space, {});
    manager->MouseMoveJack({}, 1, 2);
    manager->MouseDownJack(MouseButton::Left, {}, 1, 2);
    manager->MouseUpJack(MouseButton::Left, {}, 1, 2);
    // With the puzzle inactive, keys, moves and presses go to the dialogs: 32 is Space. The
    // mouse-up call leaves no entry in the log.
    EXPECT_THAT(log, ElementsAre("dialog key 32", "dialog move", "dialog down"));

    log.clear();
    fakePuzzle.active = true;
    // Frozen as the puzzle's opening would leave it, so any key reaching the player could not
    // start a walk.
    manager->Player->SetCanMove(false); // the puzzle freezes the player when it opens
    manager->KeyDownJack(key::Letter('D'), {});
    manager->KeyDownJack(key::Shift, {});
    manager->MouseMoveJack({}, 1, 2);
    manager->MouseDownJack(MouseButton::Left, {}, 1, 2);
    manager->MouseUpJack(MouseButton::Left, {}, 1, 2);
    manager->KeyUpJack(key::Letter('D'), {});
    // Every event goes to the puzzle, including D (68) and Shift (16); the key-up of D leaves
    // nothing in the log.
    EXPECT_THAT(log,
                ElementsAre("puzzle key 68", "puzzle key 16", "puzzle move", "puzzle down", "puzzle up"));
    EXPECT_FALSE(manager->Player->isMoving());
    // The Shift press still sets the running flag although the puzzle took the key.
    EXPECT_TRUE(manager->Player->isRunning());
}

TEST(LevelManagerTest, FinishIsHandedOnAtTheEndOfTheNextUpdateOnly)
{
    World world;
    auto manager = world.Load(ThreeAreas());
    int finished = 0;
    manager->OnFinish = [&] { ++finished; };
    manager->RequestFinish();
    EXPECT_EQ(finished, 0);
    // The callback fires only at the end of this Update, and the request is then cleared, so the
    // next Update does not repeat it.
    manager->Update(0.01);
    EXPECT_EQ(finished, 1);
    manager->Update(0.01);
    EXPECT_EQ(finished, 1);
}

TEST(LevelManagerTest, SaveAndLoadRestoreAreaPlayerVariablesEntitiesAndQueues)
{
    World world;
    StringList saved;
    TCActions queued;
    {
        auto manager = world.Load(ThreeAreas(), {"Gold=0"});
        // Attic spawn 0 ("hatch", facing W) sets the direction that Load must restore.
        manager->ChangeArea(2, 0);
        manager->SetVarValue("Gold", "7");
        manager->SetVarValue("Fresh", "x");
        manager->Player->X = 12.4;
        manager->Player->Y = 33.5;
        TCUberSprite& chest = EntityOf(*manager, "chest");
        chest.X = 61.6;
        chest.Visible = false;
        chest.SetAnim("Open", 12.5, false);
        // Each of these changes lands in the chest's saved section and must come back after Load.
        chest.canDo = false;
        // Saved in the middle of its wait, with the rest of the script still to come.
        queued.ElseActions.push_back(TCAction{.AType = caWait, .ValueD = 5});
        queued.ElseActions.push_back(TCAction{.AType = caSetValue, .ValueS1 = "Gold", .ValueS2 = "9"});
        chest.QMgr->Queue(queued);
        manager->Save(saved);
    }
    EXPECT_EQ(getConfigValue(saved, "G-main", "Area"), "2");
    EXPECT_EQ(getConfigValue(saved, "G-main", "PX"), "12");
    EXPECT_EQ(getConfigValue(saved, "G-main", "PY"), "34"); // halves to even
    // The attic has two objects, atticfloor and chest; indices appear zero-based, with chest as
    // G-O1.
    EXPECT_EQ(getConfigValue(saved, "G-main", "Objects"), "2");
    EXPECT_EQ(getConfigValue(saved, "G-main", "Vars"), "2");
    // Vars counts Gold and the appended Fresh; Fresh is Name1, so Gold is Name0.
    EXPECT_EQ(getConfigValue(saved, "G-Vars", "Name1"), "Fresh");
    // 61.6 rounds to 62, V is 0 for invisible, and AFPS keeps the 12.5 given to SetAnim.
    EXPECT_EQ(getConfigValue(saved, "G-O1", "X"), "62");
    EXPECT_EQ(getConfigValue(saved, "G-O1", "V"), "0");
    EXPECT_EQ(getConfigValue(saved, "G-O1", "AFPS"), "12.5");

    // A fresh manager, whose level file knows another variable the save does not mention.
    world.fixture.WriteLevel("lvl\\9", ThreeAreas(), {"Gold=0", "Other=1"});
    // The new level also defines Other=1; Load keeps that value because the save does not mention
    // Other.
    TCLevelManager restored(*world.surface, nullptr, nullptr, nullptr, "lvl\\9");
    restored.Load(saved);
    EXPECT_EQ(restored.CurrentArea, 2);
    // The exact position comes back, not only the rounded one.
    EXPECT_EQ(restored.Player->X, 12.4);
    EXPECT_EQ(restored.Player->Y, 33.5);
    EXPECT_EQ(restored.Player->Direction(), U'W');
    EXPECT_EQ(restored.GetVarValue("gold"), "7");
    EXPECT_EQ(restored.GetVarValue("Fresh"), "x");
    // Gold comes back as 7 and not 9, since the queued set step had not run before Save.
    EXPECT_EQ(restored.GetVarValue("Other"), "1");
    TCUberSprite& chest = EntityOf(restored, "chest");
    EXPECT_EQ(chest.X, 62);
    EXPECT_FALSE(chest.Visible);
    EXPECT_EQ(chest.AnimStart(), 0);
    EXPECT_EQ(chest.AnimStop(), 1);
    EXPECT_EQ(chest.AnimSpeed, 12.5);
    EXPECT_FALSE(chest.AnimLoop);
    EXPECT_FALSE(chest.canDo);
    ASSERT_EQ(chest.QMgr->QSets.size(), 1u);
    // The queue is restored as one set equal to the one queued before saving.
    EXPECT_EQ(chest.QMgr->QSets[0], queued);
    EXPECT_TRUE(EntityOf(restored, "atticfloor").Visible);

    StringList again;
    restored.Save(again);
    // Saving the restored level reproduces the chest's section exactly, so the round trip is
    // stable.
    EXPECT_EQ(getConfigSection(again, "G-O1"), getConfigSection(saved, "G-O1"));
}

TEST(LevelManagerTest, SavedEntitiesFindTheirStateByIDAndAReloadKeepsOnlyWhatTheEditsLeftAlone)
{
    World world;
    FixtureArea hall{.id = "hall", .spawns = {{"start", 100, 100, 'S'}}};
    hall.objects = {Floor("floor", 0, 0, 400, 300), Box("a", 180, 100), Box("b", 250, 100)};
    auto before = world.Load({hall});
    EntityOf(*before, "a").X = 10;
    EntityOf(*before, "b").X = 20;
    EntityOf(*before, "b").Visible = false;
    TCActions waiting;
    waiting.ElseActions.push_back(TCAction{.AType = caWait, .ValueD = 5});
    EntityOf(*before, "b").QMgr->Queue(waiting);
    StringList saved;
    before->Save(saved);
    // Objects are saved in level order: O0 is the floor and O1 is "a".
    EXPECT_EQ(getConfigValue(saved, "G-O1", "ID"), "a");

    // The author reordered the objects, moved "a", gave "b" a new idle script and added "c".
    FixtureArea edited = hall;
    edited.objects = {Floor("floor", 0, 0, 400, 300), Box("b", 250, 100), Box("a", 300, 100),
                      Box("c", 50, 50)};
    edited.objects[1].idle = SetScript("ran", "b");

    // Resuming the save: every saved entity gets its own state back, whatever its place now.
    world.fixture.WriteLevel("lvl\\9", {edited});
    {
        TCLevelManager resumed(*world.surface, nullptr, nullptr, nullptr, "lvl\\9",
                               TCLevelManager::AreaEntry::Later);
        resumed.Load(saved);
        // Matching is by ID: "a" gets its saved X 10 although it is now third and its record says
        // 300, and "c", absent from the save, keeps its record's X 50.
        EXPECT_EQ(EntityOf(resumed, "a").X, 10);
        EXPECT_EQ(EntityOf(resumed, "b").X, 20);
        EXPECT_FALSE(EntityOf(resumed, "b").Visible);
        EXPECT_EQ(EntityOf(resumed, "c").X, 50);
        ASSERT_EQ(EntityOf(resumed, "b").QMgr->QSets.size(), 1u);
        EXPECT_EQ(EntityOf(resumed, "b").QMgr->QSets[0], waiting);
    }

    // Reloading: "a" is made as its edited record says, "b" keeps its place and visibility but
    // runs its new script instead of the saved one.
    TCLevelManager reloaded(*world.surface, nullptr, nullptr, nullptr, "lvl\\9",
                            TCLevelManager::AreaEntry::Later);
    // PlanReload compares the running level with the edited one. "a" changed its record (X 180 to
    // 300), so it is rebuilt fresh. "b" changed only its idle script, so only its queue is fresh.
    // "c" is new and appears in neither list.
    const TCLevelManager::ReloadPlan plan = before->PlanReload(reloaded.Level);
    EXPECT_EQ(plan.Area, 0);
    EXPECT_THAT(plan.FreshEntities, ElementsAre("a"));
    EXPECT_THAT(plan.FreshQueues, ElementsAre("b"));
    // With the plan, "b" drops its saved wait and runs the new idle script during Load, which sets
    // ran=b.
    reloaded.Load(saved, &plan);
    EXPECT_EQ(EntityOf(reloaded, "a").X, 300);
    EXPECT_EQ(EntityOf(reloaded, "b").X, 20);
    EXPECT_FALSE(EntityOf(reloaded, "b").Visible);
    EXPECT_EQ(reloaded.GetVarValue("ran"), "b");
    EXPECT_TRUE(EntityOf(reloaded, "b").QMgr->QSets.empty());
}

TEST(LevelManagerTest, SaveWithoutRequiredMainKeysIsALoadErrorAndChangesNothing)
{
    World world;
    auto manager = world.Load(ThreeAreas());
    manager->ChangeArea(1, 0);
    // A missing count, and one no save of this size can hold (it would loop for ever).
    for (const char* vars : {"", "Vars=2147483647"}) {
        // The first case puts an empty line where the Vars entry would be.
        const StringList damaged = {"[G-main]", vars, "Area=2", "PX=1", "PY=1", "Objects=0"};
        try {
            manager->Load(damaged);
            ADD_FAILURE() << "expected a load error for \"" << vars << "\"";
        } catch (const LoadError& error) {
            // The error names the offending key, Vars, in both cases.
            EXPECT_EQ(error.key(), "Vars");
        }
        // The save asks for area 2, yet the area stays 1, so a rejected Load leaves the manager
        // unchanged.
        EXPECT_EQ(manager->CurrentArea, 1);
    }
}

TEST(LevelManagerTest, DrawShowsBackgroundColourEntitiesAndThePlayerWhereTheCameraPutsThem)
{
    World world;
    auto manager = world.Load(ThreeAreas());
    manager->Update(0.01);
    world.surface->Clear({});
    world.surface->BeginScene();
    manager->Draw();
    world.surface->EndScene();
    world.surface->Flip();
    const std::filesystem::path shot = world.dir / "shot.png";
    ASSERT_TRUE(world.surface->SaveScreenshot(shot));
    // Setting KELVANE_KEEP_SHOT to a path keeps a copy of the rendered frame for inspection.
    if (const char* keep = std::getenv("KELVANE_KEEP_SHOT"))
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);

    // The player (32 x 48 at (100, 100)) is centred: its top-left corner is at (144, 96).
    EXPECT_EQ(world.surface->PixelAt(145, 97), testing::HeroFrameColour(2));
    // (175, 143) is the player's bottom-right pixel: 144 + 31 and 96 + 47.
    EXPECT_EQ(world.surface->PixelAt(175, 143), testing::HeroFrameColour(2));
    // The box (32 x 32 at (180, 100)) is 80 pixels to its right; its top row is the colour key.
    EXPECT_EQ(world.surface->PixelAt(226, 110), testing::kBoxIdle);
    EXPECT_EQ(world.surface->PixelAt(226, 97), testing::FloorTileColour(5));
    // The floor (400 x 300 at the origin) starts at (44, -4); left of it the area's colour.
    EXPECT_EQ(world.surface->PixelAt(50, 50), testing::FloorTileColour(5));
    // x 40 lies left of the floor's screen edge at 44, so only the area's background colour shows
    // there.
    EXPECT_EQ(world.surface->PixelAt(40, 50), (Rgba{10, 20, 30, 255}));
}

} // namespace
} // namespace kelvane
