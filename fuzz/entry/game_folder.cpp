/*
 * Builds a small playable game as a map from file paths to bytes, writes it into a folder beside
 * the demo game's shared folders, and plays it headless in this process. SmallGameFolder generates
 * level 2 with two areas, three objects, their scripts, generated pictures, an animation set and a
 * save entry; callers may lay other files over the map before WriteGameFolder writes it, and the
 * "sav/" entries are packed into the encrypted save archive last. PlayGameFolder sets the game
 * folder, a no-op sleeper and a fixed random seed, plays frames with seeded random input, and
 * turns fatal and load errors into an outcome. FolderBundle turns such a map back into the bundle
 * text that ParseBundle reads.
 */
#include "game_folder.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/random.h"
#include "common/sleeper.h"
#include "fuzz_support.h"
#include "game/shell/main_form.h"
#include "game/shell/save_manager.h"

#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace kelvane::fuzz {

namespace {

namespace fs = std::filesystem;

std::string Lines(std::initializer_list<std::string> lines)
{
    // Each line, the last one included, ends in CR LF: Lines({"a", "b"}) gives "a\r\nb\r\n".
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// An uncompressed 24-bit BMP of one colour per 8-pixel column.
std::string Bmp(int width, int height)
{
    // BMP rows are padded to a multiple of four bytes: a width of 10 needs 30 bytes, rounded up to
    // 32, while widths 16 and 32 need no padding.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int dataBytes = rowBytes * height;
    // The 54 bytes are the 14-byte file header plus the 40-byte info header, zero-filled; put
    // writes its values little-endian.
    std::string bytes(54, '\0');
    auto put = [&](size_t at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // Writes the file size, then the pixel data offset 54, the info header size 40, the width, the
    // height, one plane and 24 bits per pixel; the compression field stays zero.
    put(2, static_cast<uint32_t>(54 + dataBytes), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; ++y) {
        std::string row(static_cast<size_t>(rowBytes), '\0');
        for (int x = 0; x < width; ++x) {
            // Pixels are stored blue, green, red. Each 8-pixel column (x/8) raises blue and lowers
            // red by 40: x 0 to 7 gives 0,120,200, x 8 to 15 gives 40,120,160, and a 32-wide
            // picture ends at 120,120,80.
            row[static_cast<size_t>(x) * 3] = static_cast<char>(40 * (x / 8));
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>(120);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>(200 - 40 * (x / 8));
        }
        bytes += row;
    }
    return bytes;
}

// A script with Alts and Elses both zero, which every area and object gets unless a later
// assignment replaces it.
const std::string kEmptyScript = Lines({"[main]", "Alts=0", "Elses=0"});

std::string Area(const std::string& id, const std::string& spawn, int objects)
{
    // The objects count passed in equals the number of o<n> folders made for that area: 2 for
    // "hall" and 1 for "cellar".
    return Lines({"[main]",
                  "ID=" + id,
                  "Objects=" + std::to_string(objects),
                  "Spawns=1",
                  "[s0]",
                  "ID=" + spawn,
                  "X=100",
                  "Y=100",
                  "Z=1",
                  "D=S",
                  "[BG]",
                  "Tex=gen_bg.bmp",
                  "TransCol=#FF00FF",
                  "ColR=10",
                  "ColG=20",
                  "ColB=30",
                  "Center=false",
                  "Tile=false",
                  "Trans=false",
                  "UseImage=true",
                  "TilesX=2",
                  "TilesY=2"});
}

std::string Object(const std::string& id, int x, int y)
{
    // W and H equal the 16 by 8 size of gen_box.bmp; every object uses the same picture and
    // animation set.
    return Lines({"[main]", "ID=" + id, "W=16", "H=8", "PX=" + std::to_string(x), "PY=" + std::to_string(y),
                  "PZ=1", "Tex=gen_box.bmp", "Anims=gen_box.can", "DefAnim=0", "DefFPS=4", "Type=1",
                  "IdleLoop=true"});
}

void AddScripts(FolderFiles& files, const std::string& folder)
{
    // All four script names are written for every folder; assignments made after this call replace
    // single ones, since the map keeps the last value.
    for (const char* script : {"OC.act", "OA.act", "OI.act", "IA.act"})
        files[folder + script] = kEmptyScript;
}

// Packs the "sav/<entry>" files into the save archive.
void WriteSave(const fs::path& root, const FolderFiles& files)
{
    std::vector<BundleEntry> entries;
    for (const auto& [path, bytes] : files) {
        // A save entry is a direct child of "sav/": "sav/main" becomes "main", while "sav/x/y" and
        // the save file itself are skipped.
        if (path.starts_with("sav/") && path != "sav/savefile.csf" && path.find('/', 4) == std::string::npos)
            entries.push_back({path.substr(4), bytes});
    }
    // Without entries no save archive is written, so any "sav/savefile.csf" given as a plain file
    // is left as it is.
    if (!entries.empty())
        WriteEncryptedZip(root / "sav" / "savefile.csf", entries);
}

} // namespace

FolderFiles SmallGameFolder()
{
    FolderFiles files;
    files["config.ini"] = Lines(
        {"[ad2dsetup]", "resolution=320x240x32", "plugin=software", "[options]", "FPS=0", "ShowSetup=0"});
    files["gfx/gen_bg.bmp"] = Bmp(32, 32);
    files["gfx/gen_box.bmp"] = Bmp(16, 8);
    files["ani/gen_box.can"] =
        Lines({"[AnimMain]", "Steps=Idle;Open", "TileHeight=8", "TileWidth=8", "Count=2", "Transparent=0",
               "Color=#FF00FF", "[Idle]", "Start=0", "End=0", "[Open]", "Start=0", "End=1"});
    // Level 2 agrees with Level=2 in "sav/main", and Areas=2 agrees with the A0 and A1 folders.
    files["lvl/2/lvl.rec"] =
        Lines({"[main]", "Areas=2", "DefaultArea=0", "DefaultSpawn=0", "[Values]", "gold=0"});
    files["lvl/2/player.rec"] =
        Lines({"[object]", "GFX=player", "W=32", "H=48", "[animation]", "FPS=10", "Active=1"});
    files["lvl/2/A0/a.rec"] = Area("hall", "start", 2);
    files["lvl/2/A1/a.rec"] = Area("cellar", "stairs", 1);
    AddScripts(files, "lvl/2/A0/");
    AddScripts(files, "lvl/2/A1/");
    files["lvl/2/A0/o0/o.rec"] = Object("box", 140, 110);
    files["lvl/2/A0/o1/o.rec"] = Object("door", 60, 60);
    files["lvl/2/A1/o0/o.rec"] = Object("crate", 120, 90);
    AddScripts(files, "lvl/2/A0/o0/");
    AddScripts(files, "lvl/2/A0/o1/");
    AddScripts(files, "lvl/2/A1/o0/");
    // The box counts its idle rounds, the door leads to the cellar and the crate back.
    files["lvl/2/A0/o0/IA.act"] = Lines(
        {"[main]", "Alts=0", "Elses=2", "[e0]", "Action=3", "S1=gold", "S2=1", "[e1]", "Action=6", "D=0.5"});
    // S1 and S2 repeat an area ID and a spawn ID that were passed to Area above.
    files["lvl/2/A0/o1/OI.act"] =
        Lines({"[main]", "Alts=0", "Elses=1", "[e0]", "Action=2", "S1=cellar", "S2=stairs"});
    files["lvl/2/A1/o0/OI.act"] =
        Lines({"[main]", "Alts=0", "Elses=1", "[e0]", "Action=2", "S1=hall", "S2=start"});
    // A direct child of "sav/", so WriteGameFolder skips it as a file and WriteSave packs it as
    // the entry "main".
    files["sav/main"] = Lines({"", "[main]", "Level=2", "PlayerName=Ada", ""});
    return files;
}

void WriteGameFolder(const fs::path& root, const FolderFiles& files)
{
    std::error_code ignored;
    // The folder is emptied on every call, so nothing from an earlier input or play survives.
    fs::remove_all(root, ignored);
    fs::create_directories(root);
    const fs::path data = DemoDataFolder();
    // These folders and level 1 come from the demo game as hard links or copies; the map's files
    // are written after them, so a path like "gfx/x.bmp" lands beside or over a demo file.
    for (const char* name : {"fnt", "gui", "ach", "q", "p", "gfx", "ani"})
        PlaceDemoFiles(data / name, root / name);
    fs::create_directories(root / "lvl");
    PlaceDemoFiles(data / "lvl" / "1", root / "lvl" / "1");
    fs::create_directories(root / "sav");
    for (const auto& [path, bytes] : files) {
        const bool saveEntry =
            path.starts_with("sav/") && path != "sav/savefile.csf" && path.find('/', 4) == std::string::npos;
        if (saveEntry)
            continue;
        // Never outside root, whatever a mutated path says: not above it, and not through a
        // link the input made (a file that is a second name of a demo file is replaced, never
        // written through).
        if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos)
            continue;
        const fs::path relative(path);
        fs::path reached = root;
        bool throughLink = false;
        for (auto part = relative.begin(); part != relative.end(); ++part) {
            reached /= *part;
            // Only the folders along the way are tested; a link at the last part is removed below
            // rather than followed.
            if (std::next(part) != relative.end() && fs::is_symlink(fs::symlink_status(reached, ignored)))
                throughLink = true;
        }
        if (throughLink)
            continue;
        // Removing first unlinks only this name, so a hard-linked demo file keeps its bytes when
        // the new file is written; errors, such as a non-empty folder at this path, are ignored.
        fs::remove(root / path, ignored);
        try {
            WriteBytes(root / path, bytes);
        } catch (const std::runtime_error&) {
            // A name that is a folder ("lvl/2/") or lies below a file: no file of the game.
        }
    }
    // Runs after the loop, so a packed save replaces any "sav/savefile.csf" written from the map.
    WriteSave(root, files);
}

PlayOutcome PlayGameFolder(const fs::path& root, const PlaySettings& settings)
{
    InstallFatalErrorHandler();
    SetGameFolder(root);
    // The no-op sleeper lets frames run without waiting, and the fixed seed starts the game's
    // randomness from the same point on every play.
    SetSleeper([](double) {});
    SeedRandom(7);
    PlayOutcome outcome;
    TForm1 form(GameOptions{.gameFolder = root, .headless = true, .step = 1.0 / 60});
    form.ReportMessage = [&](const std::string& message) { outcome.reports.push_back(message); };
    // Any request for the setup dialog is answered false; a SetupCancelled that follows is
    // recorded below as a fatal outcome.
    form.RunSetupDialog = [](IniFile&) { return false; };
    std::mt19937 input(settings.inputSeed);
    // below is at least 1 in every call here; pick(4) == 0 sends input on about one frame in four.
    const auto pick = [&](int below) { return static_cast<int>(input() % static_cast<uint32_t>(below)); };
    try {
        form.FormCreate();
        // Stops at settings.frames or as soon as the form closes; framesRun counts the frames that
        // were started.
        for (; outcome.framesRun < settings.frames && form.IsOpen(); ++outcome.framesRun) {
            if (settings.inputSeed != 0 && pick(4) == 0) {
                // Arrows, Space, Return, Escape and a letter; clicks anywhere on the screen.
                static const int keys[] = {37, 38, 39, 40, 32, 13, 27, 65};
                const int key = keys[pick(8)];
                // Key down, key up or a click, about a third each; a click presses and releases at
                // the same random point.
                switch (pick(3)) {
                case 0:
                    form.HandleEvent({.type = InputEventType::KeyDown, .key = key});
                    break;
                case 1:
                    form.HandleEvent({.type = InputEventType::KeyUp, .key = key});
                    break;
                default: {
                    // max(1, ...) keeps pick's modulus nonzero if the engine reports a zero size.
                    const int x = pick(std::max(1, form.Engine->Width()));
                    const int y = pick(std::max(1, form.Engine->Height()));
                    form.HandleEvent({.type = InputEventType::MouseDown, .x = x, .y = y});
                    form.HandleEvent({.type = InputEventType::MouseUp, .x = x, .y = y});
                    break;
                }
                }
            }
            // An event handled above may have closed the form, so rendering happens only while it
            // is still open.
            if (form.IsOpen())
                form.RenderLoop();
        }
        // levelAtEnd stays 0 when the form has no save manager.
        if (form.SaveMgr)
            outcome.levelAtEnd = form.SaveMgr->FCurrentLevel;
        if (settings.closeAtEnd)
            form.FormClose();
    } catch (const FatalError& error) {
        outcome.fatal = error.what();
    } catch (const LoadError& error) {
        outcome.fatal = error.what();
    } catch (const SetupCancelled&) {
        outcome.fatal = "the setup dialog was asked for";
    }
    return outcome;
}

std::string FolderBundle(const FolderFiles& files)
{
    std::string bundle;
    for (const auto& [path, bytes] : files) {
        // Inverse of ParseBundle up to line ends: "a\r\nb" becomes "@@p\na\r\nb\n" and parses back
        // as "a\r\nb\r\n"; an empty file gets no lines and parses back empty.
        bundle += "@@" + path + "\n";
        bundle += bytes;
        // A newline is added only when missing, so the next "@@" line always starts on a line of
        // its own.
        if (!bytes.empty() && bytes.back() != '\n')
            bundle += "\n";
    }
    return bundle;
}

} // namespace kelvane::fuzz
