/*
 * Builds the demo game's levels 2 and 3 as in-memory records. Small builders fill one TCAction or
 * TCCondition per script step. When and Always group those steps into alternatives. Thing,
 * FloorRow, Passage and Area place objects and areas, and each area function assembles its floors,
 * exits, characters and scripts. Script variables are strings tested with Is, so LevelTwo and
 * LevelThree seed every variable their areas test. Ambient picks a floor tile by its position in
 * Objects, so it must run after the FloorRow calls whose tiles it counts.
 */
#include "levels.h"

#include "art.h"

#include <string>

namespace demo_levels {

namespace {

using namespace kelvane;

// -- Script steps ----------------------------------------------------------------------------

TCAction Act(TCActionType type)
{
    // Each builder below starts from this default-constructed action of the given type and sets
    // only the fields that type uses; the rest keep TCAction's defaults.
    TCAction action;
    action.AType = type;
    return action;
}
TCAction Achievement(std::string title)
{
    TCAction a = Act(caUnlockAchievement);
    a.ValueS1 = std::move(title);
    return a;
}
TCAction Quiz(int question)
{
    TCAction a = Act(caQuiz);
    a.ValueI = question;
    return a;
}
TCAction Teleport(std::string area, std::string spawn)
{
    TCAction a = Act(caTeleport);
    a.ValueS1 = std::move(area);
    a.ValueS2 = std::move(spawn);
    return a;
}
TCAction Set(std::string name, std::string value)
{
    TCAction a = Act(caSetValue);
    a.ValueS1 = std::move(name);
    a.ValueS2 = std::move(value);
    return a;
}
TCAction GetItem(std::string item)
{
    TCAction a = Act(caGetItem);
    a.ValueS1 = std::move(item);
    return a;
}
TCAction LoseItem(std::string item)
{
    TCAction a = Act(caLoseItem);
    a.ValueS1 = std::move(item);
    return a;
}
TCAction Wait(double seconds)
{
    TCAction a = Act(caWait);
    a.ValueD = seconds;
    return a;
}
// speed in pixels per second; 0 arrives at once
TCAction MoveTo(std::string id, int x, int y, double speed)
{
    TCAction a = Act(caMoveTo);
    a.ObjectID = std::move(id);
    a.ValueP = {x, y};
    a.ValueD = speed;
    return a;
}
TCAction SetAnimation(std::string id, std::string title, double fps)
{
    TCAction a = Act(caSetAnimation);
    a.ObjectID = std::move(id);
    a.ValueS1 = std::move(title);
    a.ValueD = fps;
    return a;
}
TCAction PlayAnimation(std::string id, std::string title, double fps)
{
    TCAction a = Act(caPlayAnimation);
    a.ObjectID = std::move(id);
    a.ValueS1 = std::move(title);
    a.ValueD = fps;
    return a;
}
TCAction Hide(std::string id)
{
    TCAction a = Act(caHide);
    a.ObjectID = std::move(id);
    return a;
}
TCAction Show(std::string id)
{
    TCAction a = Act(caShow);
    a.ObjectID = std::move(id);
    return a;
}
// A sound under snd/, heard from the entity id (empty: everywhere).
TCAction Sound(std::string file, std::string id = "")
{
    TCAction a = Act(caPlaySound);
    a.ValueS1 = std::move(file);
    a.ObjectID = std::move(id);
    return a;
}
TCAction Say(std::string actor, std::string text, std::string name)
{
    TCAction a = Act(caSay);
    a.ObjectID = std::move(actor);
    a.ValueS1 = std::move(text);
    a.ValueS2 = std::move(name);
    return a;
}
TCAction PlayerSays(std::string text)
{
    // The player speaks as the actor "$Player", and the name shown is always "You".
    return Say("$Player", std::move(text), "You");
}
// The answer lands in the variable: "0" for the first alternative, "1" for the second.
TCAction Choice(std::string variable, std::string first, std::string second)
{
    // The variable to answer into is stored in ObjectID, not ValueS1, so the two alternatives can
    // take ValueS1 and ValueS2.
    TCAction a = Act(caChoice);
    a.ObjectID = std::move(variable);
    a.ValueS1 = std::move(first);
    a.ValueS2 = std::move(second);
    return a;
}
TCAction Pills(int amount)
{
    TCAction a = Act(caGivePills);
    a.ValueI = amount;
    return a;
}
TCAction Puzzle(int index)
{
    TCAction a = Act(caPuzzle);
    a.ValueI = index;
    return a;
}

TCCondition QuizAtLeast(double completion)
{
    TCCondition c;
    c.CType = ccQuiz;
    c.D = completion;
    return c;
}
TCCondition Is(std::string variable, std::string value)
{
    TCCondition c;
    c.CType = ccValue;
    c.S1 = std::move(variable);
    c.S2 = std::move(value);
    return c;
}
TCCondition Visible(std::string id, bool visible)
{
    TCCondition c;
    c.CType = ccVisibility;
    c.S1 = std::move(id);
    // Visibility and item conditions carry their flag as the string "true" or "false" in S2, never
    // as a bool.
    c.S2 = visible ? "true" : "false";
    return c;
}
TCCondition Holds(std::string item, bool held)
{
    TCCondition c;
    c.CType = ccItem;
    c.S1 = std::move(item);
    c.S2 = held ? "true" : "false";
    return c;
}

TCConditionSet When(std::vector<TCCondition> conditions, std::vector<TCAction> actions)
{
    // An empty condition list is allowed; Always and the notice board's first alternative rely on
    // it.
    return {std::move(conditions), std::move(actions)};
}
TCActions Always(std::vector<TCAction> actions)
{
    TCActions script;
    // The script has exactly one alternative, with no conditions, holding all the given actions.
    script.Alts.push_back(When({}, std::move(actions)));
    return script;
}

// -- Objects ---------------------------------------------------------------------------------

struct Placement {
    double x;
    double y;
    int layer;
    int width;
    int height;
    Rect solid; // the collision rectangle
};

TCObjectRecord Thing(std::string id, Placement p, std::string texture, std::string animations,
                     int defaultAnim = 0, double fps = 8)
{
    TCObjectRecord o;
    o.ID = std::move(id);
    // The third member of Pos is the drawing layer from the placement. Floors use 0, most things
    // 1, and the gull and the beam 2.
    o.Pos = {p.x, p.y, p.layer};
    o.Width = p.width;
    o.Height = p.height;
    o.CollisionRect = p.solid;
    o.Texture = std::move(texture);
    o.Animations = std::move(animations);
    o.DefaultAnim = defaultAnim;
    o.DefaultFPS = fps;
    o.EntityType = cnObject;
    return o;
}

// A row of floor tiles on layer 0, the ground the player may stand on. Only the top walkable
// pixels of each tile count as ground.
void FloorRow(TCAreaRecord& area, const std::string& tileSet, int y, int tileHeight, int walkable, int count,
              int firstColumn = 0)
{
    // Columns run from firstColumn to firstColumn + count - 1, and each tile's x is column times
    // 128. With count 8 a row spans 0 to 1023, the full area width.
    for (int column = firstColumn; column < firstColumn + count; ++column) {
        TCObjectRecord tile;
        // The ID counts every object already in the area, so IDs stay unique while objects are
        // only appended. In the harbour, the first plank tile is floor8 because eight stone tiles
        // come before it.
        tile.ID = "floor" + std::to_string(area.Objects.size());
        tile.Pos = {static_cast<double>(column * kTile), static_cast<double>(y), 0};
        tile.Width = kTile;
        tile.Height = tileHeight;
        tile.CollisionRect = {0, 0, kTile, walkable};
        tile.Texture = tileSet;
        // The variant is (column * 3 + y / 128) % 4, so neighbouring columns differ. For example,
        // column 2 at y 384 gives (6 + 3) % 4 = 1, and column 3 gives (9 + 3) % 4 = 0. For y 576,
        // y / kTile truncates to 4.
        tile.DefaultAnim = (column * 3 + y / kTile) % 4;
        tile.DefaultFPS = 1;
        tile.EntityType = cnFloor;
        area.Objects.push_back(std::move(tile));
    }
}

// A lantern post on the ground at the area's edge: standing in its light walks on to Area. Its
// arrow points off the edge it stands at.
TCObjectRecord Passage(std::string id, double x, std::string area, std::string spawn)
{
    // Posts left of the area's middle (512 of 1024) count as western. In this file x 0 gets
    // sign_west.png and x 960 gets sign.png.
    const bool west = x < 512;
    // Every post stands at y 384 on layer 0, 64 x 128, and plays its Flicker frames at 3 per
    // second.
    TCObjectRecord o = Thing(std::move(id), {x, 384, 0, 64, 128, {8, 0, 56, 128}},
                             west ? "sign_west.png" : "sign.png", west ? "sign_west.can" : "sign.can", 0, 3);
    // Teleport is the script's only step, with no conditions, so activating any post always moves
    // the player.
    o.OnActivate = Always({Teleport(std::move(area), std::move(spawn))});
    return o;
}

// The storm outside: the object at index (a floor tile the ambience sits on) sounds the loop
// file, fading out Range pixels away.
void Ambient(TCAreaRecord& area, size_t index, std::string file, int range)
{
    // at() throws std::out_of_range for an index past the objects added so far. This is why every
    // call comes after the floor rows.
    TCObjectRecord& source = area.Objects.at(index);
    source.Sound = std::move(file);
    source.SoundRange = range;
}

TCSpawnPoint Spawn(std::string id, double x, double y, char32_t direction)
{
    // Spawned entities always go on layer 1, the layer of the level's characters and things.
    return {std::move(id), {x, y, 1}, direction};
}

TCAreaRecord Area(std::string id, std::string backdrop, unsigned ground)
{
    TCAreaRecord area;
    area.ID = std::move(id);
    area.Background.UseImage = true;
    area.Background.Texture = std::move(backdrop);
    // Magenta is given as the backdrop's transparent colour, matching the key colour written into
    // the tile sets and animation sets.
    area.Background.TransColor = 0xFF00FF;
    // The 0xRRGGBB value is split into bytes by shifting, and each cast keeps the low byte.
    // 0x0A1A2F gives 0x0A, 0x1A, 0x2F with a fourth byte of 0.
    area.Background.BGColor = {static_cast<uint8_t>(ground >> 16), static_cast<uint8_t>(ground >> 8),
                               static_cast<uint8_t>(ground), 0};
    // One picture of the design size: the camera stops at its edges, so nothing beyond them
    // shows (see art.h).
    area.Background.BGTile = false;
    // A single untiled copy, one across and one down.
    area.Background.BGTiles = {1, 1};
    return area;
}

// -- Level 2 ---------------------------------------------------------------------------------

TCAreaRecord Harbour()
{
    TCAreaRecord area = Area("harbour", "bg_harbour.png", 0x0A1A2F);
    // "start" comes first because LevelTwo's DefaultSpawnPoint 0 picks it. The other spawn IDs
    // match the spawn names the passages of the base and the shed ask for.
    area.SpawnPoints = {Spawn("start", 200, 400, U'E'), Spawn("fromShed", 90, 420, U'E'),
                        Spawn("fromBase", 890, 420, U'W')};
    // Rows at y 256, 384 and 512 take object indices 0-7, 8-15 and 16-23. The 64-high water edge
    // ends at 576, inside the 640 floor rows. Only its top 20 pixels are ground.
    FloorRow(area, "stone.png", 256, kTile, kTile, 8);
    FloorRow(area, "planks.png", 384, kTile, kTile, 8);
    FloorRow(area, "wateredge.png", 512, 64, 20, 8);
    // Index 4 is the fifth stone tile, at x 512. Index 20 is the fifth water-edge tile (16 + 4),
    // also at x 512.
    Ambient(area, 4, "rain.ogg", 1600); // rain all over the quay
    Ambient(area, 20, "sea.ogg", 700);  // the sea at the quay's edge

    // At x 0 this post is western and carries the west-pointing sign.
    area.Objects.push_back(Passage("toShed", 0, "shed", "fromHarbour"));
    area.Objects.push_back(Passage("toBase", 960, "base", "fromHarbour"));

    // Maren, the harbour master, waits on the quay with her lantern.
    TCObjectRecord maren =
        Thing("maren", {520, 300, 1, 32, 48, {2, 28, 30, 48}}, "keeper.png", "keeper.can", 0, 2);
    // The first alternative needs talked "0" and sets it to "1", so the opening talk runs once.
    // The answer branches test answer "0" or "1", which only the Choice writes. The rope
    // alternative does not look at talked at all.
    maren.OnInteract.Alts = {
        When({Is("talked", "0")},
             {Act(caArrest), SetAnimation("maren", "Talk", 4),
              Say("maren", "Ahoy, %PlayerName%! Old Elias has not lit the lamp, and the storm is rising.",
                  "Maren"),
              Say("maren",
                  "The lighthouse door is locked. His spare key is hidden somewhere in his boat shed.",
                  "Maren"),
              PlayerSays("And what will you do?"),
              Say("maren", "My boat is adrift at the mole. Will you help me first?", "Maren"),
              Choice("answer", "Of course I will help.", "The lamp comes first."), Set("talked", "1"),
              SetAnimation("maren", "Idle", 2), Quiz(3), Act(caRelease)}),
        When({Is("talked", "1"), Is("answer", "0"), Is("helped", "0"), Holds("rope", false)},
             {Say("maren", "Bless you! Bring me a rope from the shed, west along the quay.", "Maren")}),
        When({Is("talked", "1"), Is("answer", "1"), Holds("rope", false)},
             {Say("maren", "Then hurry. The shed is west along the quay, the lighthouse east.", "Maren")}),
        When(
            {Holds("rope", true)},
            {Act(caArrest), LoseItem("rope"), SetAnimation("maren", "Talk", 4),
             Say("maren", "A rope! Now my boat will ride out the storm. Take these tokens, sailor.", "Maren"),
             Pills(2), Achievement("Harbour Hero"), Set("helped", "1"), SetAnimation("maren", "Idle", 2),
             Act(caRelease)}),
    };
    // Covers states the alternatives leave out, such as helped "1" with no rope held.
    maren.OnInteract.ElseActions = {Say("maren", "Thank you again! Now light that lamp.", "Maren")};
    area.Objects.push_back(std::move(maren));

    // Solid over its whole picture: with only its legs solid the player could walk in behind the
    // board and vanish there.
    TCObjectRecord board =
        Thing("noticeboard", {640, 370, 1, 64, 80, {2, 4, 62, 80}}, "notice.png", "notice.can");
    // The second alternative asks a quiz completion of at least 0.5.
    board.OnInteract.Alts = {
        When({}, {PlayerSays("A notice: 'Know your flags, your lights and your knots.'"), Quiz(4)}),
        When({QuizAtLeast(0.5)},
             {PlayerSays("I know most of this by heart already."), Achievement("Quiz Whiz")}),
    };
    area.Objects.push_back(std::move(board));

    // The gull circles over the harbour for as long as the area is shown.
    TCObjectRecord gull = Thing("gull", {100, 120, 2, 48, 24, {0, 0, 48, 24}}, "gull.png", "gull.can", 0, 8);
    // The gull flies east to (780, 100) at 90 px/s, glides 1.5 s, then returns to (100, 130) at
    // 120 px/s. IdleLoop repeats the round.
    gull.IdleActions = Always({SetAnimation("gull", "Fly", 8), MoveTo("gull", 780, 100, 90),
                               SetAnimation("gull", "Glide", 1), Wait(1.5), SetAnimation("gull", "Fly", 10),
                               MoveTo("gull", 100, 130, 120), Wait(0.5)});
    gull.IdleLoop = true;
    area.Objects.push_back(std::move(gull));
    return area;
}

TCAreaRecord LighthouseBase()
{
    // The rows here sit one row lower than in the harbour, at 320, 448 and 576, so the water edge
    // ends exactly at 640.
    TCAreaRecord area = Area("base", "bg_base.png", 0x0A1A2F);
    area.SpawnPoints = {Spawn("fromHarbour", 100, 420, U'E')};
    FloorRow(area, "stone.png", 320, kTile, kTile, 8);
    FloorRow(area, "sand.png", 448, kTile, kTile, 8);
    FloorRow(area, "wateredge.png", 576, 64, 20, 8);
    Ambient(area, 4, "rain.ogg", 1600);
    // Index 22 is the seventh water-edge tile (16 + 6), at x 768, toward the east.
    Ambient(area, 22, "sea.ogg", 800); // the surf at the foot of the rocks, east
    area.Objects.push_back(Passage("toHarbour", 0, "harbour", "fromBase"));

    TCObjectRecord door = Thing("door", {480, 224, 1, 64, 96, {0, 64, 64, 96}}, "door.png", "door.can", 0, 6);
    // Opening needs both the key and the oil can. Only the key is taken away, and doorOpen "1"
    // then selects the first alternative and the collision script below.
    door.OnInteract.Alts = {
        When({Is("doorOpen", "1")}, {PlayerSays("The stairs wind up to the lamp room.")}),
        When({Is("doorOpen", "0"), Holds("key", true), Holds("oil can", true)},
             {Act(caArrest), PlayerSays("A drop of oil for the rusty lock, and the key turns..."),
              Sound("door.wav", "door"), PlayAnimation("door", "Opening", 4), SetAnimation("door", "Open", 1),
              LoseItem("key"), Set("doorOpen", "1"), Achievement("Locksmith"), Act(caRelease)}),
        When({Is("doorOpen", "0"), Holds("key", true), Holds("oil can", false)},
             {PlayerSays("The key fits, but the lock is rusted solid. Some oil would help.")}),
        When({Is("doorOpen", "0"), Holds("key", false)},
             {PlayerSays("Locked. Elias keeps a spare key somewhere, Maren said.")}),
    };
    // Walking into the open doorway climbs the stairs: the level is done.
    door.OnCollision.Alts = {When({Is("doorOpen", "1")},
                                  {Act(caArrest), PlayerSays("Up the stairs, to the lamp!"), Act(caFinish)})};
    area.Objects.push_back(std::move(door));
    return area;
}

TCAreaRecord BoatShed()
{
    TCAreaRecord area = Area("shed", "bg_shed.png", 0x1B1410);
    area.SpawnPoints = {Spawn("fromHarbour", 880, 420, U'W')};
    FloorRow(area, "planks.png", 256, kTile, kTile, 8);
    FloorRow(area, "planks.png", 384, kTile, kTile, 8);
    FloorRow(area, "planks.png", 512, kTile, kTile, 8);
    // Index 3 is a top-row plank tile at x 384.
    Ambient(area, 3, "rain.ogg", 900); // on the shed's roof, quieter than outside
    // At x 960 the post is eastern, and it brings the player back to the harbour spawn "fromShed".
    area.Objects.push_back(Passage("toHarbour", 960, "harbour", "fromShed"));

    // The oil can stands hidden behind the crate until the crate is pushed aside.
    TCObjectRecord oil = Thing("oilcan", {136, 410, 1, 32, 32, {0, 0, 32, 32}}, "oilcan.png", "oilcan.can");
    // The idle script hides the can at the start; the crate's Show is what reveals it.
    oil.IdleActions = Always({Hide("oilcan")});
    // After pickup the can is hidden and moved to (-1000, -1000) at speed 0, so it arrives at once
    // out of reach. The Visible condition then fails for good.
    oil.OnInteract.Alts = {When({Visible("oilcan", true)},
                                {GetItem("oil can"), Hide("oilcan"), MoveTo("oilcan", -1000, -1000, 0)})};
    area.Objects.push_back(std::move(oil));

    TCObjectRecord crate = Thing("crate", {120, 400, 1, 64, 64, {0, 24, 64, 64}}, "crate.png", "crate.can");
    // The crate slides from x 120 to x 40 at 40 px/s, about 2 seconds, and cratePushed "1" stops
    // the alternative from running again.
    crate.OnInteract.Alts = {
        When({Is("cratePushed", "0")},
             {PlayerSays("Heave!"), MoveTo("crate", 40, 400, 40), Show("oilcan"), Set("cratePushed", "1"),
              PlayerSays("An oil can was hiding behind it.")}),
    };
    crate.OnInteract.ElseActions = {PlayerSays("Just an old crate of net floats.")};
    area.Objects.push_back(std::move(crate));

    TCObjectRecord rope = Thing("rope", {700, 280, 1, 48, 32, {0, 0, 48, 32}}, "rope.png", "rope.can");
    // This alternative has no conditions, so the rope is made unreachable right after it is taken:
    // hidden and moved off the area at once.
    rope.OnInteract = Always({GetItem("rope"), Quiz(6), Hide("rope"), MoveTo("rope", -1000, -1000, 0),
                              PlayerSays("A good length of rope. Maren could use it.")});
    area.Objects.push_back(std::move(rope));

    TCObjectRecord table =
        Thing("charttable", {300, 260, 1, 96, 64, {0, 32, 96, 64}}, "charttable.png", "charttable.can");
    // Puzzle 0 is section 0 of the puzzle file, the torn chart. Completing it grants the chart
    // item that the boat's alternative depends on through chartDone.
    table.OnInteract.Alts = {
        When({Is("chartDone", "1")}, {PlayerSays("The chart shows a cross on the boat's bow seat.")}),
        When({Is("chartDone", "0")},
             {PlayerSays("Elias' chart of the harbour, torn to pieces. Let me put it together."), Puzzle(0),
              Set("chartDone", "1"), GetItem("chart"), Pills(1),
              PlayerSays("There is a cross on the boat's bow seat!")}),
    };
    area.Objects.push_back(std::move(table));

    TCObjectRecord boat =
        Thing("boat", {560, 500, 1, 192, 80, {8, 40, 184, 80}}, "boat.png", "boat.can", 0, 4);
    // The key is found only after the chart is done and only once, because keyFound "1" sends
    // later interactions to the else lines.
    boat.OnInteract.Alts = {
        When({Is("chartDone", "1"), Is("keyFound", "0")},
             {PlayAnimation("boat", "Rock", 6), GetItem("key"), Set("keyFound", "1"), Quiz(5),
              PlayerSays("Under the bow seat: the key of the lighthouse!")}),
    };
    boat.OnInteract.ElseActions = {PlayerSays("Elias' old rowing boat, dry and sound.")};
    area.Objects.push_back(std::move(boat));
    return area;
}

// -- Level 3 ---------------------------------------------------------------------------------

TCAreaRecord LampRoom()
{
    // Level 3 has this single area, and its one spawn "stairs" faces north.
    TCAreaRecord area = Area("lamp", "bg_lamp.png", 0x0A1A2F);
    area.SpawnPoints = {Spawn("stairs", 360, 520, U'N')};
    FloorRow(area, "stone.png", 224, kTile, kTile, 8);
    FloorRow(area, "stone.png", 352, kTile, kTile, 8);
    FloorRow(area, "stone.png", 480, kTile, kTile, 8);

    TCObjectRecord window =
        Thing("window", {360, 150, 1, 96, 96, {0, 64, 96, 96}}, "window.png", "window.can");
    // Puzzle 1 is the stained-glass window, and glassDone "1" makes it run once.
    window.OnInteract.Alts = {
        When({Is("glassDone", "0")}, {PlayerSays("The storm has shaken the old stained-glass panes loose."),
                                      Puzzle(1), Set("glassDone", "1"), Quiz(7),
                                      PlayerSays("A ship under a star. Elias made it himself, I think.")}),
    };
    window.OnInteract.ElseActions = {PlayerSays("A ship under a star, whole again.")};
    // The storm beats on the lamp room's windows.
    window.Sound = "rain.ogg";
    window.SoundRange = 900;
    area.Objects.push_back(std::move(window));

    TCObjectRecord store = Thing("store", {220, 232, 1, 64, 96, {0, 64, 64, 96}}, "store.png", "store.can");
    // The store gives both items the lamp needs and then stays open, with storeOpen "1".
    store.OnInteract.Alts = {
        When({Is("storeOpen", "0")}, {SetAnimation("store", "Open", 1), GetItem("oil can"),
                                      GetItem("matches"), Set("storeOpen", "1")}),
    };
    store.OnInteract.ElseActions = {PlayerSays("Empty shelves now.")};
    area.Objects.push_back(std::move(store));

    TCObjectRecord lamp =
        Thing("lamp", {472, 200, 1, 96, 128, {8, 96, 88, 128}}, "lamp.png", "lamp.can", 0, 4);
    // Lighting uses up the oil can and the matches and switches the separate beam object from Dark
    // to its Sweep frames. It then waits a second before finishing the level.
    lamp.OnInteract.Alts = {
        When({Holds("oil can", true), Holds("matches", true)},
             {Act(caArrest), LoseItem("oil can"), LoseItem("matches"), Sound("lamp.wav", "lamp"),
              PlayAnimation("lamp", "Kindle", 4), SetAnimation("lamp", "Lit", 3),
              SetAnimation("beam", "Sweep", 5), Achievement("Completionist"),
              PlayerSays("The light sweeps out across the bay. The ships will find their way home."), Wait(1),
              Act(caFinish)}),
    };
    lamp.OnInteract.ElseActions = {PlayerSays("The great lamp is cold. It needs oil and a flame.")};
    area.Objects.push_back(std::move(lamp));

    // The light it throws, above everything in the room and touching nothing; dark until lit.
    area.Objects.push_back(Thing("beam", {0, 0, 2, 1024, 300, {0, 0, 1, 1}}, "beam.png", "beam.can", 0, 5));
    return area;
}

} // namespace

kelvane::TCLevelRecord LevelTwo()
{
    TCLevelRecord level;
    level.Areas = {Harbour(), LighthouseBase(), BoatShed()};
    // Every variable the level 2 scripts test starts here. answer starts empty, so neither of
    // Maren's answer branches can match before the Choice.
    level.Values = {{"talked", "0"},    {"answer", ""},    {"helped", "0"},  {"cratePushed", "0"},
                    {"chartDone", "0"}, {"keyFound", "0"}, {"doorOpen", "0"}};
    // Area 0 is the harbour, the first in Areas, and spawn point 0 is its "start".
    level.DefaultArea = 0;
    level.DefaultSpawnPoint = 0;
    level.Music = "harbour.ogg";
    return level;
}

kelvane::TCLevelRecord LevelThree()
{
    TCLevelRecord level;
    level.Areas = {LampRoom()};
    // Only the two lamp-room flags are seeded. DefaultArea and DefaultSpawnPoint keep the record's
    // own defaults.
    level.Values = {{"glassDone", "0"}, {"storeOpen", "0"}};
    level.Music = "lamp.ogg";
    return level;
}

} // namespace demo_levels
