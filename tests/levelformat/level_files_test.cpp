#include "common/archive.h"
#include "common/fatal_error.h"
#include "common/numbers.h"
#include "common/text_encoding.h"
#include "levelformat/level_files.h"
#include "support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace kelvane {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using testing::TempDir;
using testing::WriteFile;

// Lines joined as the game's files are stored (CR LF).
std::string Lines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

TCAction Act(TCActionType type, std::string id = "", std::string s1 = "", std::string s2 = "",
             IntPoint p = {}, int32_t i = 0, double d = 0)
{
    return {type, std::move(id), std::move(s1), std::move(s2), p, i, d};
}

const std::string EmptyScript = Lines({"[main]", "Alts=0", "Elses=0"});

// Hides "door" when the player owns "key", otherwise the player says a line.
const std::string DoorScript =
    Lines({"[main]", "Alts=1", "Elses=1", "[a0]", "Conditions=1", "Actions=1", "[a0c0]", "Condition=3",
           "S1=key", "S2=true", "[a0a0]", "Action=9", "ID=door", "[e0]", "Action=13", "ID=$Player",
           "S1=It is locked.", "S2=Me"});

// Relative path (with "/") -> file content: one small level, one area, two objects.
using LevelTree = std::map<std::string, std::string>;

void AddScripts(LevelTree& tree, const std::string& folder)
{
    for (const char* name : {"OC.act", "OA.act", "OI.act", "IA.act"})
        tree[folder + name] = EmptyScript;
}

LevelTree SmallLevel()
{
    LevelTree tree;
    tree["lvl.rec"] = Lines({"[main]", "Areas=1", "DefaultArea=0", "DefaultSpawn=1", "", "[Values]", "Gold=0",
                             "Door=closed", ""});
    // "K\xFC" + "che": the file is Windows-1252 like the game's authored data.
    tree["A0/a.rec"] = Lines({"[main]",
                              "ID=K\xFC"
                              "che",
                              "Objects=2",
                              "Spawns=2",
                              "[s0]",
                              "ID=entry",
                              "X=10",
                              "Y=20",
                              "Z=1",
                              "D=North",
                              "[s1]",
                              "ID=back",
                              "X=-5",
                              "Y=0",
                              "Z=0",
                              "D=W",
                              "[BG]",
                              "Tex=kitchen.png",
                              "TransCol=#FF00FF",
                              "ColR=300",
                              "ColG=-1",
                              "ColB=7",
                              "Center=1",
                              "Tile=true",
                              "Trans=True",
                              "UseImage=true",
                              "TilesX=2",
                              "TilesY=3"});
    AddScripts(tree, "A0/");
    tree["A0/IA.act"] = DoorScript;
    tree["A0/o0/o.rec"] =
        Lines({"[main]", "ID=door", "W=32", "H=64", "PX=100", "PY=50", "PZ=1", "Tex=door.png",
               "Anims=door.can", "DefAnim=0", "DefFPS=0", "Type=1", "IdleLoop=true"});
    AddScripts(tree, "A0/o0/");
    tree["A0/o0/OI.act"] = DoorScript;
    tree["A0/o1/o.rec"] = Lines({"[main]", "ID=floor", "W=640", "H=480", "PX=0", "PY=0", "PZ=0", "CL=1",
                                 "CT=2", "CR=3", "CB=4", "Tex=tiles", "DefAnim=5", "DefFPS=7", "Type=0"});
    AddScripts(tree, "A0/o1/");
    return tree;
}

void WriteTree(const std::filesystem::path& root, const LevelTree& tree)
{
    for (const auto& [name, content] : tree)
        WriteFile(root / name, content);
}

// Level archives are packed by outside zip tools with the tree's relative paths, so the test
// packs with the real peer (zip -P) rather than with our writer, which stores bare names.
std::string PackWithZip(const std::filesystem::path& folder, const std::filesystem::path& archive)
{
    const std::string command = "cd '" + folder.string() + "' && zip -q -r -D -P " + ArchivePassword() +
                                " '" + archive.string() + "' .";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("zip failed: " + command);
    return archive.string();
}

class LevelFilesTest : public ::testing::Test {
protected:
    void SetUp() override { savedSeparator_ = DecimalSeparator(); }
    void TearDown() override { SetDecimalSeparator(savedSeparator_); }

    TempDir dir_;

private:
    char savedSeparator_ = '.';
};

TEST_F(LevelFilesTest, FolderAndArchiveFormsLoadTheSameLevel)
{
    SetDecimalSeparator('.');
    const auto folder = dir_ / "lvl";
    WriteTree(folder, SmallLevel());
    const std::string archive = PackWithZip(folder, dir_ / "lvl.arc");

    const TCLevelRecord fromFolder = LoadLevelRecord(folder.string());
    const TCLevelRecord fromArchive = LoadLevelRecord(LevelArchive{archive});
    EXPECT_EQ(fromFolder, fromArchive);

    const TCLevelRecord& level = fromFolder;
    EXPECT_EQ(level.DefaultArea, 0);
    EXPECT_EQ(level.DefaultSpawnPoint, 1);
    EXPECT_EQ(level.Values, (std::vector<TCValue>{{"Gold", "0"}, {"Door", "closed"}}));
    ASSERT_EQ(level.Areas.size(), 1u);

    const TCAreaRecord& area = level.Areas[0];
    EXPECT_EQ(area.ID, "K\u00FCche");
    ASSERT_EQ(area.SpawnPoints.size(), 2u);
    EXPECT_EQ(area.SpawnPoints[0], (TCSpawnPoint{"entry", {10, 20, 1}, U'N'}));
    EXPECT_EQ(area.SpawnPoints[1], (TCSpawnPoint{"back", {-5, 0, 0}, U'W'}));

    const TCBackground& bg = area.Background;
    EXPECT_EQ(bg.Texture, "kitchen.png");
    EXPECT_EQ(bg.TransColor, MakeColor(255, 0, 255));
    EXPECT_EQ(bg.BGColor, (Rgba{44, 255, 7, 0})); // low 8 bits of 300 and -1
    EXPECT_FALSE(bg.BGCenter);                    // "1" is not "true"
    EXPECT_TRUE(bg.BGTile);
    EXPECT_FALSE(bg.BGTransparent); // "True" is not "true"
    EXPECT_TRUE(bg.UseImage);
    EXPECT_EQ(bg.BGTiles, (IntPoint{2, 3}));

    EXPECT_EQ(area.InitialActions.Alts.size(), 1u);
    EXPECT_TRUE(area.GlobalOnCollision.empty());

    ASSERT_EQ(area.Objects.size(), 2u);
    const TCObjectRecord& door = area.Objects[0];
    EXPECT_EQ(door.ID, "door");
    EXPECT_EQ(door.Pos, (TC3DPoint{100, 50, 1}));
    EXPECT_EQ(door.CollisionRect, (Rect{0, 0, 32, 64}));
    EXPECT_EQ(door.DefaultFPS, 20);
    EXPECT_EQ(door.EntityType, cnObject);
    EXPECT_TRUE(door.IdleLoop);
    EXPECT_EQ(door.Animations, "door.can");

    const TCActions& script = door.OnInteract;
    ASSERT_EQ(script.Alts.size(), 1u);
    EXPECT_EQ(script.Alts[0].Conditions, (std::vector<TCCondition>{{ccItem, 0, "key", "true"}}));
    EXPECT_EQ(script.Alts[0].Actions, (std::vector<TCAction>{Act(caHide, "door")}));
    EXPECT_EQ(script.ElseActions, (std::vector<TCAction>{Act(caSay, "$Player", "It is locked.", "Me")}));
    EXPECT_TRUE(door.OnActivate.empty());

    const TCObjectRecord& floor = area.Objects[1];
    EXPECT_EQ(floor.CollisionRect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(floor.DefaultAnim, 5);
    EXPECT_EQ(floor.DefaultFPS, 7);
    EXPECT_EQ(floor.EntityType, cnFloor);
    EXPECT_FALSE(floor.IdleLoop);
}

// The level writer is the readers' other half: what it writes loads back as the same record,
// in folder form and packed.
TEST_F(LevelFilesTest, AWrittenLevelLoadsBackAsTheSameRecord)
{
    SetDecimalSeparator('.');
    TCObjectRecord box;
    box.ID = "box";
    box.Width = 32;
    box.Height = 24;
    box.Pos = {12.5, 40, 2};
    box.CollisionRect = {1, 2, 30, 22};
    box.Texture = "box.png";
    box.Animations = "box.can";
    box.DefaultAnim = 1;
    box.DefaultFPS = 12.5;
    box.EntityType = cnObject;
    box.IdleLoop = true;
    box.OnInteract.Alts = {
        {.Conditions = {{ccValue, 0, "door", "open"}},
         .Actions = {{.AType = caSay, .ObjectID = "box", .ValueS1 = "Hello", .ValueS2 = "Box"}}}};
    box.IdleActions.ElseActions = {{.AType = caWait, .ValueD = 0.5},
                                   {.AType = caPlaySound, .ObjectID = "box", .ValueS1 = "creak.wav"},
                                   {.AType = caPlayMusic, .ValueS1 = "storm.ogg", .ValueD = 2.5},
                                   {.AType = caStopMusic, .ValueD = 1}};
    box.Sound = "sea.ogg";
    box.SoundRange = 480;
    TCAreaRecord hall;
    hall.ID = "hall";
    hall.Objects = {box};
    hall.SpawnPoints = {{"start", {100, 80, 0}, U'S'}, {"door", {4, 5, 0}, U'W'}};
    hall.Background.BGColor = {10, 20, 30, 0};
    hall.Background.BGTiles = {1, 1};
    TCLevelRecord level;
    level.Areas = {hall, hall};
    level.Areas[1].ID = "cellar";
    level.Areas[1].Music = "cellar.ogg";
    level.Areas[1].Objects[0].Sound.clear();
    level.Areas[1].Objects[0].SoundRange = DefaultSoundRange;
    level.Values = {{"door", "closed"}};
    level.DefaultArea = 1;
    level.Music = "storm.ogg";

    const LevelFiles files = WriteLevelFiles(level);
    ASSERT_TRUE(files.contains("lvl.rec"));
    ASSERT_TRUE(files.contains("A1/o0/IA.act"));
    // Without sound the files are as they were before sound existed: no keys for it at all.
    const auto hasKey = [&](const std::string& file, const std::string& key) {
        const StringList& lines = files.at(file);
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.starts_with(key + "="); });
    };
    EXPECT_FALSE(hasKey("A0/a.rec", "Music"));
    EXPECT_FALSE(hasKey("A1/o0/o.rec", "Sound"));
    EXPECT_FALSE(hasKey("A1/o0/o.rec", "SoundRange"));
    EXPECT_TRUE(hasKey("A0/o0/o.rec", "SoundRange"));
    TempDir folder;
    std::vector<ArchiveEntry> entries;
    for (const auto& [name, lines] : files) {
        testing::WriteFile(folder / "tree" / name, JoinLines(lines));
        entries.push_back(TextEntry(name, lines));
    }
    ASSERT_EQ(WriteArchiveEntries((folder / "lvl.arc").string(), entries, OtherEntries::Drop), std::nullopt);

    EXPECT_EQ(LoadLevelRecord((folder / "tree").string()), level);
    EXPECT_EQ(LoadLevelRecord(LevelArchive{(folder / "lvl.arc").string()}), level);
}

TEST_F(LevelFilesTest, ObjectKeysFallBackToTheirDefaults)
{
    struct Case {
        std::vector<std::string> lines; // added to the required keys of section main
        char separator;
        Rect collision;
        double fps;
        bool idleLoop;
        TCEntityType type;
    };
    const Case cases[] = {
        {{}, '.', {0, 0, 32, 64}, 20, false, cnFloor},
        {{"CR=", "CB="}, '.', {0, 0, 32, 64}, 20, false, cnFloor},
        // Either separator reads the same on every machine.
        {{"CL=x", "CT=1,5", "CR=10.5", "CB=11.5"}, '.', {0, 2, 10, 12}, 20, false, cnFloor},
        {{"CR=10,5", "CB=10.5"}, ',', {0, 0, 10, 10}, 20, false, cnFloor},
        {{"DefFPS=-5"}, '.', {0, 0, 32, 64}, 20, false, cnFloor},
        {{"DefFPS=12.5"}, '.', {0, 0, 32, 64}, 12.5, false, cnFloor},
        {{"DefFPS=12.5"}, ',', {0, 0, 32, 64}, 12.5, false, cnFloor},
        {{"IdleLoop=True"}, '.', {0, 0, 32, 64}, 20, false, cnFloor},
        {{"IdleLoop=1"}, '.', {0, 0, 32, 64}, 20, false, cnFloor},
        {{"IdleLoop=true", "Type=257"}, '.', {0, 0, 32, 64}, 20, true, cnObject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lines));
        SetDecimalSeparator(c.separator);
        TempDir folder;
        std::string text =
            Lines({"[main]", "ID=box", "W=32", "H=64", "PX=0", "PY=0", "PZ=1", "DefAnim=0", "Type=0"});
        for (const std::string& line : c.lines)
            text += line + "\r\n";
        WriteFile(folder / "o.rec", text);
        for (const char* name : {"OC.act", "OA.act", "OI.act", "IA.act"})
            WriteFile(folder / name, EmptyScript);

        const TCObjectRecord object = LoadObjectRecord(folder.path().string());
        EXPECT_EQ(object.CollisionRect, c.collision);
        EXPECT_EQ(object.DefaultFPS, c.fps);
        EXPECT_EQ(object.IdleLoop, c.idleLoop);
        EXPECT_EQ(object.EntityType, c.type);
    }
}

TEST_F(LevelFilesTest, ActionSectionsReadOnlyTheKeysTheirTypeUses)
{
    struct Case {
        std::vector<std::string> body;
        char separator;
        TCAction expected;
    };
    const std::string all[] = {"ID=x", "S1=one", "S2=two", "PX=3", "PY=4", "I=5", "D=1.5"};
    const auto withAll = [&](std::string action) {
        std::vector<std::string> body{std::move(action)};
        body.insert(body.end(), std::begin(all), std::end(all));
        return body;
    };
    const Case cases[] = {
        {{"Action=7", "ID=cart", "PX=120.6", "PY=40"}, '.', Act(caMoveTo, "cart", "", "", {121, 40})},
        {{"Action=7", "ID=cart", "PX=120.6", "PY=40"}, ',', Act(caMoveTo, "cart", "", "", {121, 40})},
        {{"Action=7", "PX=120,5", "PY=-2,5", "D=0,25"}, ',', Act(caMoveTo, "", "", "", {120, -2}, 0, 0.25)},
        {{"Action=6", "S1=x", "D=2"}, '.', Act(caWait, "", "", "", {}, 0, 2)},
        {withAll("Action=13"), '.', Act(caSay, "x", "one", "two")},
        {withAll("Action=16"), '.', Act(caGivePills, "", "", "", {}, 5)},
        {withAll("Action=25"), '.', {static_cast<TCActionType>(25), "x", "one", "two", {3, 4}, 5, 1.5}},
        {withAll("Action=17"), '.', {caFinish, "x", "one", "two", {3, 4}, 5, 1.5}},
        // The sound kinds, which earlier files may hold as unknown ordinals, read only their keys.
        {withAll("Action=19"), '.', Act(caPlaySound, "x", "one")},
        {withAll("Action=20"), '.', Act(caPlayMusic, "", "one", "", {}, 0, 1.5)},
        {withAll("Action=21"), '.', Act(caStopMusic, "", "", "", {}, 0, 1.5)},
        // Only the low byte of the ordinal is kept: 258 is caTeleport, -1 is 255.
        {withAll("Action=258"), '.', Act(caTeleport, "", "one", "two")},
        {{"Action=-1"}, '.', Act(static_cast<TCActionType>(255))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.body) + " separator " + c.separator);
        SetDecimalSeparator(c.separator);
        StringList list{"[s]"};
        list.insert(list.end(), c.body.begin(), c.body.end());
        EXPECT_EQ(ReadAction(list, "s", "test"), c.expected);
    }
}

TEST_F(LevelFilesTest, ConditionSectionsReadOnlyTheKeysTheirKindUses)
{
    SetDecimalSeparator('.');
    const StringList body{"D=0.5", "S1=gold", "S2=3"};
    const std::pair<std::string, TCCondition> cases[] = {
        {"Condition=0", {ccQuiz, 0.5, "", ""}},
        {"Condition=1", {ccValue, 0, "gold", "3"}},
        {"Condition=3", {ccItem, 0, "gold", "3"}},
        {"Condition=9", {static_cast<TCConditionType>(9), 0, "", ""}},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        StringList list{"[c]", line};
        list.insert(list.end(), body.begin(), body.end());
        EXPECT_EQ(ReadCondition(list, "c", "test"), expected);
    }
}

// Every action kind written and read back keeps the fields its kind uses; the others come back
// empty because they are neither written nor read.
TEST_F(LevelFilesTest, EveryActionAndConditionSurvivesWriteAndRead)
{
    const std::map<int, std::string> used = {
        {0, "S1"},        {1, "I"},        {2, "S1 S2"}, {3, "S1 S2"}, {4, "S1"}, {5, "S1"}, {6, "D"},
        {7, "ID P D"},    {8, "ID S1 D"},  {9, "ID"},    {10, "ID"},   {11, ""},  {12, ""},  {13, "ID S1 S2"},
        {14, "ID S1 S2"}, {15, "ID S1 D"}, {16, "I"},    {17, ""},     {18, "I"}, {25, ""},
    };
    const auto uses = [](const std::string& fields, const std::string& field) {
        return (" " + fields + " ").find(" " + field + " ") != std::string::npos;
    };
    for (const char separator : {'.', ','}) {
        SetDecimalSeparator(separator);
        for (const double d : {2.000001, 0.1 + 0.2, 1e-7, -1.5e20, 20.0}) {
            for (const auto& [ordinal, fields] : used) {
                SCOPED_TRACE("action " + std::to_string(ordinal) + " D " + std::to_string(d) + " separator " +
                             separator);
                const TCAction full{
                    static_cast<TCActionType>(ordinal), "obj = x", "s1=[a]", "s2 ", {5, -7}, -42, d};
                TCAction expected = Act(full.AType);
                if (uses(fields, "ID"))
                    expected.ObjectID = full.ObjectID;
                if (uses(fields, "S1"))
                    expected.ValueS1 = full.ValueS1;
                if (uses(fields, "S2"))
                    expected.ValueS2 = full.ValueS2;
                if (uses(fields, "P"))
                    expected.ValueP = full.ValueP;
                if (uses(fields, "I"))
                    expected.ValueI = full.ValueI;
                if (uses(fields, "D"))
                    expected.ValueD = full.ValueD;

                StringList list;
                WriteAction(full, "q-aq0", list);
                EXPECT_EQ(ReadAction(list, "q-aq0", "test"), expected);
            }
            for (const int kind : {0, 1, 2, 3, 7}) {
                SCOPED_TRACE("condition " + std::to_string(kind));
                const TCCondition full{static_cast<TCConditionType>(kind), d, "name", "value"};
                TCCondition expected{full.CType, 0, "", ""};
                if (kind == ccQuiz)
                    expected.D = d;
                if (kind >= ccValue && kind <= ccItem) {
                    expected.S1 = full.S1;
                    expected.S2 = full.S2;
                }
                StringList list;
                WriteCondition(full, "c", list);
                EXPECT_EQ(ReadCondition(list, "c", "test"), expected);
            }
        }
    }
}

TEST_F(LevelFilesTest, WriteActionWritesTheKeysOfItsTypeInOrder)
{
    const TCAction move = Act(caMoveTo, "cart", "unused", "", {5, -7}, 0, 0.5);
    for (const auto& [separator, d] : {std::pair{'.', "D=0.5"}, std::pair{',', "D=0,5"}}) {
        SetDecimalSeparator(separator);
        StringList list;
        WriteAction(move, "x", list);
        EXPECT_EQ(list, (StringList{"", "[x]", "Action=7", "ID=cart", "PX=5", "PY=-7", d, ""}));
    }
    StringList finish;
    WriteAction(Act(caFinish, "ignored", "", "", {}, 3), "f", finish);
    EXPECT_EQ(finish, (StringList{"", "[f]", "Action=17", ""}));
}

TEST_F(LevelFilesTest, RealsAreWrittenInTheGeneralFloatForm)
{
    SetDecimalSeparator(',');
    const std::pair<double, std::string> cases[] = {
        {20, "20"},
        {0.5, "0,5"},
        {-0.25, "-0,25"},
        {2.000001, "2,000001"},
        {0.00001, "0,00001"},
        {0.000001, "1E-6"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {-1.5e20, "-1,5E20"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatGeneralFloat(value), text) << value;
}

// Fatal paths: the game's own texts, verbatim.
TEST_F(LevelFilesTest, MissingFilesAndEntriesEndTheGameWithTheirMessages)
{
    const std::string folderMessage = "There seem to be some files missing in the level folder. That is bad.";
    const std::string archiveMessage =
        "There seem to be some files missing in the level archive. That is bad.";
    struct Case {
        std::string removed; // from the small level before loading it
        bool fromArchive;
        std::string message;
    };
    const Case cases[] = {
        {"lvl.rec", false, folderMessage},      {"A0/a.rec", false, folderMessage},
        {"A0/OA.act", false, folderMessage},    {"A0/o1/o.rec", false, folderMessage},
        {"A0/o1/IA.act", false, folderMessage}, {"A0/a.rec", true, archiveMessage},
        {"A0/o0/o.rec", true, archiveMessage},  {"A0/o1/OC.act", true, archiveMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed + (c.fromArchive ? " (archive)" : " (folder)"));
        TempDir root;
        LevelTree tree = SmallLevel();
        tree.erase(c.removed);
        WriteTree(root / "lvl", tree);
        try {
            if (c.fromArchive)
                LoadLevelRecord(LevelArchive{PackWithZip(root / "lvl", root / "lvl.arc")});
            else
                LoadLevelRecord((root / "lvl").string());
            ADD_FAILURE() << "loaded without the file";
        } catch (const FatalError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }

    const std::string missing = (dir_ / "nothing" / "lvl.arc").string();
    try {
        LoadLevelRecord(LevelArchive{missing});
        ADD_FAILURE() << "loaded a missing archive";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.what(), "The level file " + missing + " does not seem to exist. This is very bad.");
    }
}

TEST_F(LevelFilesTest, ArchiveWithoutLevelFileIsALoadError)
{
    LevelTree tree = SmallLevel();
    tree.erase("lvl.rec");
    WriteTree(dir_ / "lvl", tree);
    const std::string archive = PackWithZip(dir_ / "lvl", dir_ / "lvl.arc");
    try {
        LoadLevelRecord(LevelArchive{archive});
        ADD_FAILURE() << "loaded without lvl.rec";
    } catch (const LoadError& error) {
        EXPECT_THAT(error.file(), HasSubstr("lvl.rec"));
    }
}

// Required values that do not convert stop the load with the file, section and key; counts
// beyond the sections present fail on the first missing section instead of allocating.
TEST_F(LevelFilesTest, BadRequiredValuesAndOverlongCountsAreLoadErrors)
{
    struct Case {
        std::string file;
        std::string from;
        std::string to;
        std::string section;
        std::string key;
    };
    const Case cases[] = {
        {"lvl.rec", "Areas=1", "Areas=one", "main", "Areas"},
        {"lvl.rec", "DefaultSpawn=1", "DefaultSpawn=99999999999", "main", "DefaultSpawn"},
        {"A0/a.rec", "Spawns=2", "Spawns=3", "s2", "X"},
        {"A0/a.rec", "Spawns=2", "Spawns=2000000000", "s2", "X"},
        {"A0/a.rec", "X=-5", "X=", "s1", "X"},
        {"A0/a.rec", "D=W", "D=", "s1", "D"},
        {"A0/a.rec", "TilesY=3", "TilesY=3.0", "BG", "TilesY"},
        {"A0/o0/o.rec", "PX=100", "PX=12,5,5", "main", "PX"},
        {"A0/o0/o.rec", "DefAnim=0\r\n", "", "main", "DefAnim"},
        {"A0/o0/OI.act", "Alts=1", "Alts=3", "a1", "Conditions"},
        {"A0/o0/OI.act", "Elses=1", "Elses=2000000000", "e1", "Action"},
        {"A0/o0/OI.act", "Condition=3", "Condition=", "a0c0", "Condition"},
    };
    SetDecimalSeparator('.');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + ": " + c.to);
        TempDir root;
        LevelTree tree = SmallLevel();
        std::string& text = tree.at(c.file);
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        WriteTree(root / "lvl", tree);
        std::string expectedFile = c.file;
        std::replace(expectedFile.begin(), expectedFile.end(), '/', '\\');
        try {
            LoadLevelRecord((root / "lvl").string());
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& error) {
            EXPECT_THAT(error.file(), EndsWith(expectedFile));
            EXPECT_EQ(error.section(), c.section);
            EXPECT_EQ(error.key(), c.key);
        }
    }
}

// The small level written to folder with one text of one file replaced.
void WriteSmallLevelChanged(const std::filesystem::path& folder, const std::string& file,
                            std::string_view from, std::string_view to)
{
    LevelTree tree = SmallLevel();
    std::string& text = tree.at(file);
    text.replace(text.find(from), from.size(), to);
    WriteTree(folder, tree);
}

TEST_F(LevelFilesTest, OverlongAreaAndObjectCountsEndAtTheFirstMissingFolder)
{
    for (const auto& [file, from, to] : {std::tuple{"lvl.rec", "Areas=1", "Areas=2147483647"},
                                         std::tuple{"A0/a.rec", "Objects=2", "Objects=2147483647"}}) {
        SCOPED_TRACE(to);
        TempDir root;
        WriteSmallLevelChanged(root / "lvl", file, from, to);
        EXPECT_THROW(LoadLevelRecord((root / "lvl").string()), FatalError);
    }
}

TEST_F(LevelFilesTest, FileNamesThatLeaveTheGameFolderAreRefused)
{
    for (const auto& [file, from, to] :
         {std::tuple{"A0/o0/o.rec", "Tex=door.png", "Tex=..\\..\\..\\etc\\passwd"},
          std::tuple{"A0/o0/o.rec", "Anims=door.can", "Anims=..\\..\\door.can"},
          std::tuple{"A0/a.rec", "Tex=kitchen.png", "Tex=..\\..\\secret.png"},
          std::tuple{"A0/o0/o.rec", "Tex=door.png", "Tex=door.png\nSound=..\\..\\creak.wav"},
          std::tuple{"A0/a.rec", "[main]", "[main]\nMusic=..\\..\\song.ogg"},
          std::tuple{"lvl.rec", "[main]", "[main]\nMusic=..\\..\\song.ogg"}}) {
        SCOPED_TRACE(to);
        TempDir root;
        WriteSmallLevelChanged(root / "lvl", file, from, to);
        EXPECT_THROW(LoadLevelRecord((root / "lvl").string()), LoadError);
    }
}

} // namespace
} // namespace kelvane
