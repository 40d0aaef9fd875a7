#pragma once
// A small adventure level written into a game folder for the runtime's tests: generated
// pictures (a player strip with one colour per frame, a two-frame box, a floor tile sheet),
// their animation sets, "gfx\sets.ini", "player.rec" and a level tree built from a few records.

#include "common/files.h"
#include "game/adventure/level_manager.h"
#include "game/adventure/sprite_list.h"
#include "game/adventure/uber_sprite.h"
#include "platform/render_test_support.h"
#include "support/test_support.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvane::testing {

// Lines joined as the game's files are stored (CR LF).
inline std::string CrLf(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

inline const std::string kEmptyScript = CrLf({"[main]", "Alts=0", "Elses=0"});
// A script with one else action (sets the variable Name to Value); queuing it is observable.
inline std::string SetScript(const std::string& name, const std::string& value)
{
    return CrLf({"[main]", "Alts=0", "Elses=1", "[e0]", "Action=3", "S1=" + name, "S2=" + value});
}

// Player frames: StopN 0, StopE 1, StopS 2, StopW 3, WalkN 4-5, WalkE 6-7, WalkS 8-9, WalkW 10-11.
inline Rgba HeroFrameColour(int frame)
{
    return Rgba{static_cast<uint8_t>(20 * frame + 10), 100, 200, 255};
}
inline constexpr Rgba kBoxIdle{250, 140, 0, 255};
inline constexpr Rgba kBoxOpen{250, 250, 0, 255};
inline Rgba FloorTileColour(int tile)
{
    return Rgba{static_cast<uint8_t>(15 * tile), 150, 50, 255};
}

struct FixtureObject {
    std::string id;
    double x = 0, y = 0;
    int layer = 1;
    int w = 32, h = 32;
    int type = 1;                  // 1 object, 0 floor
    std::string tex = "box.png";   // floor: "floor.png"
    std::string anims = "box.can"; // objects only
    int defAnim = 0;
    std::string onInteract = kEmptyScript, onActivate = kEmptyScript, onCollide = kEmptyScript;
    std::string idle = kEmptyScript; // IA.act; "IdleLoop=true" in extra repeats it
    std::vector<std::string> extra;  // more o.rec lines
};

inline FixtureObject Floor(std::string id, double x, double y, int w, int h, int tile = 5)
{
    FixtureObject floor;
    floor.id = std::move(id);
    floor.x = x;
    floor.y = y;
    floor.w = w;
    floor.h = h;
    floor.layer = 0;
    floor.type = 0;
    floor.tex = "floor.png";
    floor.anims.clear();
    floor.defAnim = tile;
    return floor;
}

// An animated box object.
inline FixtureObject Box(std::string id, double x, double y, int layer = 1)
{
    FixtureObject box;
    box.id = std::move(id);
    box.x = x;
    box.y = y;
    box.layer = layer;
    return box;
}

struct FixtureSpawn {
    std::string id;
    double x = 0, y = 0;
    char direction = 'S';
};

struct FixtureArea {
    std::string id;
    std::vector<FixtureSpawn> spawns;
    std::vector<FixtureObject> objects;
    bool useImage = false;
    int r = 10, g = 20, b = 30;
    std::string music; // [main] Music, when not empty
};

class AdventureFixture {
public:
    // Writes the shared assets below Root and makes it the game folder.
    explicit AdventureFixture(std::filesystem::path root) : root_(std::move(root))
    {
        SetGameFolder(root_);
        std::filesystem::create_directories(root_ / "gfx");
        std::filesystem::create_directories(root_ / "ani");
        WritePicture(
            root_ / "gfx" / "hero.bmp", 16 * 12, 16, [](int x, int) { return HeroFrameColour(x / 16); },
            PictureFormat::Bmp);
        WriteFile(root_ / "ani" / "hero.can",
                  CrLf({"[AnimMain]",    "Steps=StopN;StopE;StopS;StopW;WalkN;WalkE;WalkS;WalkW;",
                        "TileHeight=16", "TileWidth=16",
                        "Count=12",      "Transparent=0",
                        "Color=#FF00FF", "[StopN]",
                        "Start=0",       "End=0",
                        "[StopE]",       "Start=1",
                        "End=1",         "[StopS]",
                        "Start=2",       "End=2",
                        "[StopW]",       "Start=3",
                        "End=3",         "[WalkN]",
                        "Start=4",       "End=5",
                        "[WalkE]",       "Start=6",
                        "End=7",         "[WalkS]",
                        "Start=8",       "End=9",
                        "[WalkW]",       "Start=10",
                        "End=11"}));
        // Box: two 8 x 8 frames on a magenta key.
        WritePicture(root_ / "gfx" / "box.png", 16, 8, [](int x, int y) {
            if (y == 0)
                return Rgba{255, 0, 255, 255};
            return x < 8 ? kBoxIdle : kBoxOpen;
        });
        WriteFile(
            root_ / "ani" / "box.can",
            CrLf({"[AnimMain]", "Steps=Idle;Open", "TileHeight=8", "TileWidth=8", "Count=2", "Transparent=1",
                  "Color=#FF00FF", "[Idle]", "Start=0", "End=0", "[Open]", "Start=0", "End=1"}));
        // A second set cutting the same picture differently (images are shared by name).
        WriteFile(root_ / "ani" / "wide.can",
                  CrLf({"[AnimMain]", "Steps=All", "TileHeight=8", "TileWidth=16", "Count=1", "Transparent=0",
                        "[All]", "Start=0", "End=0"}));
        WritePicture(root_ / "gfx" / "floor.png", 64, 64,
                     [](int x, int y) { return FloorTileColour(y / 16 * 4 + x / 16); });
        WriteFile(root_ / "gfx" / "sets.ini", CrLf({"[floor.png]", "W=16", "H=16"}));
        // Every level has its dialog overlay, which types with the demo game's dialog font.
        std::filesystem::create_directories(root_ / "fnt");
        for (const char* file : {"Lucida Dialog.cfi", "Lucida Dialog.bmp"})
            std::filesystem::copy_file(DataPath(std::string("fnt/") + file), root_ / "fnt" / file,
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // Writes a level folder (a game path such as "lvl\9") with the areas and variables given.
    void WriteLevel(const std::string& folder, const std::vector<FixtureArea>& areas,
                    const std::vector<std::string>& values = {}, int defaultSpawn = 0)
    {
        const std::filesystem::path dir = ResolveGamePath(folder);
        std::filesystem::create_directories(dir);
        std::string level = CrLf({"[main]", "Areas=" + std::to_string(areas.size()), "DefaultArea=0",
                                  "DefaultSpawn=" + std::to_string(defaultSpawn), "", "[Values]"});
        for (const std::string& value : values)
            level += value + "\r\n";
        WriteFile(dir / "lvl.rec", level);
        WriteFile(dir / "player.rec", CrLf({"[object]", "GFX=hero", "W=32", "H=48"}));
        for (size_t a = 0; a < areas.size(); ++a) {
            const FixtureArea& area = areas[a];
            const std::filesystem::path areaDir = dir / ("A" + std::to_string(a));
            std::filesystem::create_directories(areaDir);
            std::string text =
                CrLf({"[main]", "ID=" + area.id, "Objects=" + std::to_string(area.objects.size()),
                      "Spawns=" + std::to_string(area.spawns.size())});
            if (!area.music.empty())
                text += CrLf({"Music=" + area.music});
            for (size_t s = 0; s < area.spawns.size(); ++s) {
                const FixtureSpawn& spawn = area.spawns[s];
                text += CrLf({"[s" + std::to_string(s) + "]", "ID=" + spawn.id, "X=" + Number(spawn.x),
                              "Y=" + Number(spawn.y), "Z=1", std::string("D=") + spawn.direction});
            }
            text += CrLf({"[BG]", "Tex=floor.png", "ColR=" + std::to_string(area.r),
                          "ColG=" + std::to_string(area.g), "ColB=" + std::to_string(area.b),
                          std::string("UseImage=") + (area.useImage ? "true" : "0"), "TilesX=1", "TilesY=1"});
            WriteFile(areaDir / "a.rec", text);
            for (const char* name : {"OC.act", "OA.act", "OI.act", "IA.act"})
                WriteFile(areaDir / name, kEmptyScript);
            for (size_t o = 0; o < area.objects.size(); ++o) {
                const FixtureObject& object = area.objects[o];
                const std::filesystem::path objectDir = areaDir / ("o" + std::to_string(o));
                std::filesystem::create_directories(objectDir);
                std::string rec = CrLf(
                    {"[main]", "ID=" + object.id, "W=" + std::to_string(object.w),
                     "H=" + std::to_string(object.h), "PX=" + Number(object.x), "PY=" + Number(object.y),
                     "PZ=" + std::to_string(object.layer), "Tex=" + object.tex, "Anims=" + object.anims,
                     "DefAnim=" + std::to_string(object.defAnim), "Type=" + std::to_string(object.type)});
                for (const std::string& line : object.extra)
                    rec += line + "\r\n";
                WriteFile(objectDir / "o.rec", rec);
                WriteFile(objectDir / "OI.act", object.onInteract);
                WriteFile(objectDir / "OA.act", object.onActivate);
                WriteFile(objectDir / "OC.act", object.onCollide);
                WriteFile(objectDir / "IA.act", object.idle);
            }
        }
    }

    const std::filesystem::path& root() const { return root_; }

private:
    static std::string Number(double value)
    {
        std::string text = std::to_string(static_cast<long long>(value));
        return text;
    }

    std::filesystem::path root_;
};

// A headless surface, the fixture assets and one level "lvl\9" made of the given areas, run
// without overlays.
struct AdventureWorld {
    TempDir dir;
    std::unique_ptr<Surface> surface = MakeHeadlessSurface(320, 240);
    AdventureFixture fixture{dir.path()};

    std::unique_ptr<TCLevelManager> Load(const std::vector<FixtureArea>& areas,
                                         const std::vector<std::string>& values = {})
    {
        fixture.WriteLevel("lvl\\9", areas, values);
        return std::make_unique<TCLevelManager>(*surface, nullptr, nullptr, nullptr, "lvl\\9");
    }
};

// The entity the level manager holds under this ID; a test that names a missing one fails.
inline TCUberSprite& EntityOf(TCLevelManager& manager, const std::string& id)
{
    auto* entity = dynamic_cast<TCUberSprite*>(manager.SpriteList->Sprite(id));
    if (!entity)
        throw std::runtime_error("no entity " + id);
    return *entity;
}

} // namespace kelvane::testing
