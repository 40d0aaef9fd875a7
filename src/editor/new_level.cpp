#include "editor/new_level.h"

#include "common/key_value.h"
#include "common/text_encoding.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace kelvane::editor {

namespace fs = std::filesystem;

namespace {

// The floor a new area starts with, in tiles: room to walk about on an 800×600 screen.
constexpr int kFloorColumns = 5;
constexpr int kFloorRows = 4;

// The player of a game without a level to take it from: the picture "player" (gfx\player.*
// and ani\player.can), 32×48 pixels, standing on the bottom of its picture.
const StringList kDefaultPlayer = {
    "[object]", "GFX=player", "W=32",        "H=48", "",     "[animation]", "FPS=10", "Active=1",
    "Loop=1",   "",           "[collision]", "L=6",  "T=36", "R=26",        "B=48",
};

const StringList kDefaultInventory = {
    "[main]",
    "count=0",
    "slot=misc\\inv_slot.png",
    "left=misc\\inv_left.png",
    "right=misc\\inv_right.png",
    "icons=items.png",
    "W=64",
    "H=64",
};

bool IsNumber(const std::string& name)
{
    return !name.empty() && name.size() < 9 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The level folders of the game by number, highest first.
std::vector<int> LevelNumbers(const fs::path& gameFolder)
{
    std::vector<int> numbers;
    std::error_code code;
    for (const fs::directory_entry& entry : fs::directory_iterator(gameFolder / "lvl", code)) {
        const std::string name = entry.path().filename().string();
        if (IsNumber(name) && entry.is_directory(code))
            numbers.push_back(std::stoi(name));
    }
    std::sort(numbers.rbegin(), numbers.rend());
    return numbers;
}

// A file of the nearest level before that has one, else fallback.
StringList FromEarlierLevel(const fs::path& gameFolder, const std::string& file, const StringList& fallback)
{
    for (const int number : LevelNumbers(gameFolder)) {
        StringList lines;
        if (ReadTextFile(gameFolder / "lvl" / std::to_string(number) / file, lines) && !lines.empty())
            return lines;
    }
    return fallback;
}

// The inventory's look (slot pictures, icons, sizes) without the items of the level before.
StringList EmptyInventory(const StringList& earlier)
{
    StringList inventory = {"[main]", "count=0"};
    for (const char* key : {"slot", "left", "right", "icons", "W", "H"}) {
        const std::string value = getConfigValue(earlier, "main", key);
        if (!value.empty())
            writeConfigValue(inventory, "main", key, value);
    }
    return inventory;
}

struct FloorTiles {
    std::string picture;
    int width = 0;
    int height = 0;
};

// The first tile set of gfx\sets.ini whose picture is there.
std::optional<FloorTiles> FirstTileSet(const fs::path& gameFolder)
{
    StringList sets;
    if (!ReadTextFile(gameFolder / "gfx" / "sets.ini", sets))
        return std::nullopt;
    for (const std::string& line : sets) {
        if (line.size() < 3 || line.front() != '[' || line.back() != ']')
            continue;
        const std::string name = line.substr(1, line.size() - 2);
        std::error_code code;
        if (!fs::is_regular_file(gameFolder / "gfx" / name, code))
            continue;
        const int width = getConfigInt(sets, name, "W");
        const int height = getConfigInt(sets, name, "H");
        if (width > 0 && height > 0)
            return FloorTiles{name, width, height};
    }
    return std::nullopt;
}

} // namespace

int NextLevelNumber(const fs::path& gameFolder)
{
    const std::vector<int> numbers = LevelNumbers(gameFolder);
    return numbers.empty() ? 2 : std::max(2, numbers.front() + 1);
}

std::optional<TCAreaRecord> StarterArea(const std::string& id, const fs::path& gameFolder, std::string& error)
{
    const std::optional<FloorTiles> tiles = FirstTileSet(gameFolder);
    if (!tiles) {
        error = "The game " + gameFolder.string() +
                " has no floor tile set (a picture in gfx named by a section of gfx\\sets.ini with W and H), "
                "so a new area would have no floor to stand on.";
        return std::nullopt;
    }
    TCAreaRecord area;
    area.ID = id;
    // One copy of a background picture, should one be chosen: what the view shows too.
    area.Background.BGTiles = {1, 1};
    for (int row = 0; row < kFloorRows; ++row) {
        for (int column = 0; column < kFloorColumns; ++column) {
            TCObjectRecord floor;
            floor.ID = id + "_floor" + std::to_string(row * kFloorColumns + column);
            floor.Texture = tiles->picture;
            floor.Width = tiles->width;
            floor.Height = tiles->height;
            floor.CollisionRect = {0, 0, tiles->width, tiles->height};
            // Layer 0: the player (layer 1) walks over it instead of being pushed out.
            floor.Pos = {static_cast<double>(column * tiles->width), static_cast<double>(row * tiles->height),
                         0};
            floor.EntityType = cnFloor;
            floor.DefaultFPS = 1;
            area.Objects.push_back(std::move(floor));
        }
    }
    // The player's picture is about 32×48; this puts its feet in the middle of the floor.
    const double x = kFloorColumns * tiles->width / 2.0 - 16;
    const double y = kFloorRows * tiles->height / 2.0 - 24;
    area.SpawnPoints.push_back({"start", {x, y, 1}, U'S'});
    return area;
}

std::optional<fs::path> MakeNewLevel(const fs::path& gameFolder, std::string& error)
{
    std::error_code code;
    if (!fs::is_directory(gameFolder / "gfx", code)) {
        error = "The folder " + gameFolder.string() + " is not a game folder: it has no gfx folder.";
        return std::nullopt;
    }
    std::optional<TCAreaRecord> area = StarterArea("area0", gameFolder, error);
    if (!area)
        return std::nullopt;
    LevelContent content;
    content.level.DefaultArea = 0;
    content.level.DefaultSpawnPoint = 0;
    content.level.Areas.push_back(std::move(*area));
    content.player = FromEarlierLevel(gameFolder, "player.rec", kDefaultPlayer);
    content.inventory = EmptyInventory(FromEarlierLevel(gameFolder, "Inv.rec", kDefaultInventory));

    const fs::path folder = gameFolder / "lvl" / std::to_string(NextLevelNumber(gameFolder));
    LevelFiles files = WriteLevelFiles(content.level);
    files["player.rec"] = content.player;
    files["Inv.rec"] = content.inventory;
    if (!WriteLevelTree(folder, files, error)) {
        fs::remove_all(folder, code);
        return std::nullopt;
    }
    return folder;
}

} // namespace kelvane::editor
