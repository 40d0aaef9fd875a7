// make-demo-levels: writes the demo game's adventure levels 2 and 3 with all their pictures.
//
// Regenerate the shipped files from the repository root with one command:
//
//     cmake --build build --target make-demo-levels && build/tools/make-demo-levels/make-demo-levels data
//
// Written below GAME_FOLDER (the sounds they name are make-demo-sound's):
//   lvl/1/sound.rec           level 1's music
//   lvl/2/                    level 2 in folder form: lvl.rec, A0…A2 with a.rec, o0… with o.rec and
//                             the scripts OC.act, OA.act, OI.act, IA.act; Inv.rec and player.rec
//   lvl/3/lvl.arc             level 3 packed by the game's archive writer, every entry
//                             encrypted with the traditional PKWARE method and the game's
//                             default archive password;
//                             lvl/3/Inv.rec and lvl/3/player.rec lie beside it, as the game reads them
//   gfx/player.bmp, ani/player.can           the player's walk cycles (magenta key)
//   gfx/*.png, ani/*.can                     object pictures and their animation sets
//   gfx/sets.ini, gfx/{stone,planks,sand,wateredge}.png   floor tile sets
//   gfx/bg_*.png                             area backdrops
//   gfx/ending.png                           the picture under the ending's words
//   gfx/items.png                            inventory icons
//   p/p.p, p/chart.png, p/glass.png          the two picture puzzles
//
// The level records (levels.cpp) are written with the game's own writers (WriteAction,
// WriteCondition, writeConfigValue) and read back with the game's loaders; the tool fails unless
// what it reads equals what it meant to write. Pictures are plain arithmetic on fixed shapes, so
// every run writes the same bytes; the archive's entries are the same texts on every run, only
// their time stamps differ.
// The playthrough of levels 2 and 3 is in WALKTHROUGH.txt beside this file.

#include "art.h"
#include "canvas.h"
#include "common/archive.h"
#include "common/fatal_error.h"
#include "common/files.h"
#include "common/key_value.h"
#include "common/text_encoding.h"
#include "levelformat/level_files.h"
#include "levels.h"

#include <SDL.h>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kelvane;
using demo_levels::Canvas;

// Relative path (forward slashes) -> the file's lines, as the game's level writer makes them.
using FileTree = LevelFiles;

FileTree LevelTree(const TCLevelRecord& level)
{
    return WriteLevelFiles(level);
}

// What the game's voice calls the places and the things F can reach.
TCLevelRecord Named(TCLevelRecord level)
{
    const std::map<std::string, std::string> areaNames = {
        {"harbour", "The harbour"},
        {"base", "The foot of the lighthouse"},
        {"shed", "The boat shed"},
        {"lamp", "The lamp room"},
    };
    const std::map<std::string, std::string> objectNames = {
        {"toShed", "the way to the boat shed"},
        {"toBase", "the way to the lighthouse"},
        {"toHarbour", "the way to the harbour"},
        {"maren", "Maren"},
        {"noticeboard", "the notice board"},
        {"gull", "a gull"},
        {"door", "the lighthouse door"},
        {"oilcan", "the oil can"},
        {"crate", "the crate"},
        {"rope", "the rope"},
        {"charttable", "the chart table"},
        {"boat", "the boat"},
        {"window", "the window"},
        {"store", "the store cupboard"},
        {"lamp", "the great lamp"},
        {"beam", "the beam"},
    };
    for (TCAreaRecord& area : level.Areas) {
        if (const auto name = areaNames.find(area.ID); name != areaNames.end())
            area.Name = name->second;
        for (TCObjectRecord& object : area.Objects) {
            if (const auto name = objectNames.find(object.ID); name != objectNames.end())
                object.Name = name->second;
        }
    }
    return level;
}

void WriteLines(const fs::path& file, const StringList& lines)
{
    fs::create_directories(file.parent_path());
    std::string error;
    if (!WriteTextFile(file, lines, &error))
        throw std::runtime_error("cannot write " + file.string() + ": " + error);
}

// The tree packed with every entry encrypted under the archive password, which the tool leaves
// at the game's default.
void WriteArchive(const fs::path& file, const FileTree& tree)
{
    fs::create_directories(file.parent_path());
    std::vector<ArchiveEntry> entries;
    for (const auto& [name, lines] : tree)
        entries.push_back(TextEntry(name, lines));
    // FIXME: the entries keep the time of the run. A fixed time set with zip_file_set_mtime
    // breaks the traditional method's password check in the installed libzip.
    if (const std::optional<std::string> problem =
            WriteArchiveEntries(file.string(), std::move(entries), OtherEntries::Drop))
        throw std::runtime_error("cannot write " + file.string() + ": " + *problem);
}

// -- Files beside the levels -----------------------------------------------------------------

// An animation set: titles with their first and last frames.
struct Animation {
    std::string title;
    int start;
    int end;
};

StringList AnimationSet(const std::vector<Animation>& animations, int tileWidth, int tileHeight, int frames,
                        bool magentaKey)
{
    StringList list;
    std::string steps;
    for (const Animation& a : animations)
        steps += a.title + ";";
    writeConfigValue(list, "AnimMain", "Steps", steps);
    writeConfigInt(list, "AnimMain", "TileHeight", tileHeight);
    writeConfigInt(list, "AnimMain", "TileWidth", tileWidth);
    writeConfigInt(list, "AnimMain", "Count", frames);
    writeConfigValue(list, "AnimMain", "Transparent", magentaKey ? "1" : "0");
    writeConfigValue(list, "AnimMain", "Color", "#FF00FF");
    for (const Animation& a : animations) {
        writeConfigInt(list, a.title, "Start", a.start);
        writeConfigInt(list, a.title, "End", a.end);
    }
    return list;
}

StringList PlayerAnimations()
{
    std::vector<Animation> animations;
    const char* directions[] = {"S", "W", "E", "N"}; // the sheet's rows
    for (int row = 0; row < 4; ++row) {
        const int first = row * demo_levels::kPlayerFrames;
        animations.push_back({std::string("Stop") + directions[row], first, first});
        animations.push_back({std::string("Walk") + directions[row], first + 1, first + 4});
    }
    return AnimationSet(animations, demo_levels::kPlayerWidth, demo_levels::kPlayerHeight,
                        4 * demo_levels::kPlayerFrames, true);
}

StringList PlayerRecord()
{
    StringList list;
    writeConfigValue(list, "object", "GFX", "player");
    writeConfigInt(list, "object", "W", demo_levels::kPlayerWidth);
    writeConfigInt(list, "object", "H", demo_levels::kPlayerHeight);
    writeConfigInt(list, "animation", "FPS", 10);
    writeConfigInt(list, "animation", "Active", 1);
    writeConfigInt(list, "animation", "Loop", 1);
    // Only the feet are solid, so the player can walk up behind things and in front of them.
    writeConfigInt(list, "collision", "L", 6);
    writeConfigInt(list, "collision", "T", 36);
    writeConfigInt(list, "collision", "R", 26);
    writeConfigInt(list, "collision", "B", 48);
    // Footsteps on the quay and the stairs (snd/step.wav, made by make-demo-sound).
    writeConfigValue(list, "sound", "Steps", "step.wav");
    writeConfigInt(list, "sound", "StepLength", 34);
    return list;
}

// Level 1 names its music beside its text adventure.
StringList LevelOneSound()
{
    StringList list;
    writeConfigValue(list, "main", "Music", "night.ogg");
    return list;
}

const std::vector<std::string> kItems = {"key", "oil can", "matches", "rope", "chart"}; // icon order

StringList InventoryRecord()
{
    StringList list;
    writeConfigInt(list, "main", "count", static_cast<int64_t>(kItems.size()));
    writeConfigValue(list, "main", "slot", "misc\\inv_slot.png");
    writeConfigValue(list, "main", "left", "misc\\inv_left.png");
    writeConfigValue(list, "main", "right", "misc\\inv_right.png");
    writeConfigValue(list, "main", "icons", "items.png");
    writeConfigInt(list, "main", "W", 64);
    writeConfigInt(list, "main", "H", 64);
    for (size_t i = 0; i < kItems.size(); ++i) {
        writeConfigValue(list, std::to_string(i), "ID", kItems[i]);
        writeConfigInt(list, std::to_string(i), "I", static_cast<int64_t>(i));
    }
    return list;
}

StringList PuzzleFile()
{
    StringList list;
    writeConfigInt(list, "main", "Count", 2);
    const char* pictures[] = {"chart.png", "glass.png"}; // 0: level 2's torn chart, 1: level 3's window
    for (int i = 0; i < 2; ++i) {
        const std::string section = std::to_string(i);
        writeConfigValue(list, section, "Image", pictures[i]);
        writeConfigInt(list, section, "ImageTrans", 0);
        writeConfigInt(list, section, "TW", 120);
        writeConfigInt(list, section, "TH", 120);
        // Earned by putting the chart together; a player who gives up does not earn it.
        if (i == 0)
            writeConfigValue(list, section, "Achievement", "Puzzle Master");
    }
    return list;
}

StringList TileSets()
{
    StringList list;
    for (const char* set : {"stone.png", "planks.png", "sand.png", "wateredge.png"}) {
        writeConfigValue(list, set, "C", "#FF00FF");
        writeConfigInt(list, set, "W", demo_levels::kTile);
        writeConfigInt(list, set, "H", std::string(set) == "wateredge.png" ? 64 : demo_levels::kTile);
    }
    return list;
}

void WritePictures(const fs::path& game)
{
    using namespace demo_levels;
    const fs::path gfx = game / "gfx";
    const fs::path ani = game / "ani";
    fs::create_directories(gfx);
    fs::create_directories(ani);
    fs::create_directories(game / "p");

    PlayerSheet().SaveKeyedBmp(gfx / "player.bmp");
    WriteLines(ani / "player.can", PlayerAnimations());

    struct Sprite {
        const char* name;
        Canvas picture;
        int width;
        int height;
        std::vector<Animation> animations;
    };
    const std::vector<Sprite> sprites = {
        {"keeper", KeeperSheet(), 32, 48, {{"Idle", 0, 1}, {"Talk", 2, 3}}},
        {"gull", GullSheet(), 48, 24, {{"Fly", 0, 3}, {"Glide", 4, 4}}},
        {"door", DoorSheet(), 64, 96, {{"Closed", 0, 0}, {"Opening", 0, 3}, {"Open", 3, 3}}},
        {"boat", BoatSheet(), 192, 80, {{"Still", 0, 0}, {"Rock", 0, 3}}},
        {"sign", SignSheet(Heading::East), 64, 128, {{"Flicker", 0, 1}}},
        {"sign_west", SignSheet(Heading::West), 64, 128, {{"Flicker", 0, 1}}},
        {"beam", BeamSheet(), 1024, 300, {{"Dark", 0, 0}, {"Sweep", 1, 4}}},
        {"lamp", LampSheet(), 96, 128, {{"Dark", 0, 0}, {"Kindle", 0, 3}, {"Lit", 4, 5}}},
        {"store", StoreSheet(), 64, 96, {{"Closed", 0, 0}, {"Open", 1, 1}}},
        {"notice", NoticeSheet(), 64, 80, {{"Still", 0, 0}}},
    };
    for (const Sprite& sprite : sprites) {
        sprite.picture.SavePng(gfx / (std::string(sprite.name) + ".png"));
        const int frames = sprite.picture.width() / sprite.width;
        WriteLines(ani / (std::string(sprite.name) + ".can"),
                   AnimationSet(sprite.animations, sprite.width, sprite.height, frames, false));
    }
    // Still pictures: one frame of the picture's own size.
    const std::vector<std::pair<const char*, Canvas>> stills = {{"crate", CrateSheet()},
                                                                {"oilcan", OilCanSheet()},
                                                                {"rope", RopeSheet()},
                                                                {"charttable", ChartTableSheet()},
                                                                {"window", WindowSheet()}};
    for (const auto& [name, picture] : stills) {
        picture.SavePng(gfx / (std::string(name) + ".png"));
        WriteLines(ani / (std::string(name) + ".can"),
                   AnimationSet({{"Still", 0, 0}}, picture.width(), picture.height(), 1, false));
    }

    StoneTiles().SavePng(gfx / "stone.png");
    PlankTiles().SavePng(gfx / "planks.png");
    SandTiles().SavePng(gfx / "sand.png");
    WaterEdgeTiles().SavePng(gfx / "wateredge.png");
    WriteLines(gfx / "sets.ini", TileSets());

    HarbourBackdrop().SavePng(gfx / "bg_harbour.png");
    BaseBackdrop().SavePng(gfx / "bg_base.png");
    ShedBackdrop().SavePng(gfx / "bg_shed.png");
    LampRoomBackdrop().SavePng(gfx / "bg_lamp.png");
    EndingPicture().SavePng(gfx / "ending.png");
    ItemIcons().SavePng(gfx / "items.png");

    TornChart().SavePng(game / "p" / "chart.png");
    StainedGlass().SavePng(game / "p" / "glass.png");
    WriteLines(game / "p" / "p.p", PuzzleFile());
}

void Check(const TCLevelRecord& read, const TCLevelRecord& meant, const std::string& where)
{
    if (read == meant)
        return;
    for (size_t i = 0; i < std::min(read.Areas.size(), meant.Areas.size()); ++i)
        for (size_t j = 0; j < std::min(read.Areas[i].Objects.size(), meant.Areas[i].Objects.size()); ++j)
            if (!(read.Areas[i].Objects[j] == meant.Areas[i].Objects[j]))
                throw std::runtime_error(where + ": object " + meant.Areas[i].Objects[j].ID + " of area " +
                                         meant.Areas[i].ID + " does not read back as written");
    throw std::runtime_error(where + " does not read back as written");
}

void WriteLevels(const fs::path& game)
{
    SetGameFolder(game);
    WriteLines(game / "lvl" / "1" / "sound.rec", LevelOneSound());

    const TCLevelRecord two = Named(demo_levels::LevelTwo());
    const fs::path folderTwo = game / "lvl" / "2";
    fs::remove_all(folderTwo);
    for (const auto& [name, lines] : LevelTree(two))
        WriteLines(folderTwo / name, lines);
    WriteLines(folderTwo / "Inv.rec", InventoryRecord());
    WriteLines(folderTwo / "player.rec", PlayerRecord());
    Check(LoadLevelRecord("lvl\\2"), two, "lvl/2");
    std::printf("wrote %s (%zu areas)\n", folderTwo.string().c_str(), two.Areas.size());

    const TCLevelRecord three = Named(demo_levels::LevelThree());
    const fs::path folderThree = game / "lvl" / "3";
    fs::remove_all(folderThree);
    WriteArchive(folderThree / "lvl.arc", LevelTree(three));
    WriteLines(folderThree / "Inv.rec", InventoryRecord());
    WriteLines(folderThree / "player.rec", PlayerRecord());
    Check(LoadLevelRecord(LevelArchive{"lvl\\3\\lvl.arc"}), three, "lvl/3/lvl.arc");
    std::printf("wrote %s (%zu areas)\n", (folderThree / "lvl.arc").string().c_str(), three.Areas.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]).starts_with("-")) {
        std::fprintf(stderr, "Usage: make-demo-levels GAME_FOLDER\n"
                             "Writes the demo game's adventure levels 2 and 3 and their pictures into\n"
                             "GAME_FOLDER. The shipped files: make-demo-levels data\n");
        return 2;
    }
    // A loader's fatal message must end the tool with that message, not a message box.
    SetFatalErrorHandler([](const std::string& text) {
        std::fprintf(stderr, "make-demo-levels: %s\n", text.c_str());
        std::exit(1);
    });
    try {
        const fs::path game = fs::absolute(argv[1]);
        WritePictures(game);
        WriteLevels(game);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-demo-levels: %s\n", error.what());
        return 1;
    }
    return 0;
}
