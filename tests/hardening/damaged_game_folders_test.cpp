// Damaged whole game folders, played headless by the real game as the whole-folder fuzz target
// plays them: each ends in a clear message naming the file and the problem, or plays on
// soundly; nothing outside what the game made is written over or deleted.

#include "common/archive.h"
#include "damaged_inputs.h"
#include "game_folder.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using fuzz::FolderFiles;
using fuzz::PlayOutcome;
using testing::CrLfLines;

// A PNG of nothing but its signature and header chunk, declaring width x height.
std::string PngHeader(uint32_t width, uint32_t height)
{
    // Starts with the standard eight-byte PNG signature.
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    // Width then height, each as four bytes with the most significant first, as PNG stores them.
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((value >> shift) & 0xFF);
    // The header's last five bytes and four zero bytes close the chunk; no pixel data follows, so
    // only the declared size can be checked.
    bytes += std::string("\x08\x06\0\0\0", 5);
    bytes += std::string(4, '\0');
    return bytes;
}

// A BMP header of 40-byte info, 24 bits a pixel, declaring width x height, padded to size.
std::string BmpHeader(int32_t width, int32_t height, size_t size)
{
    // Never shorter than the 54 bytes of the 14-byte file header and the 40-byte info header.
    std::string bytes(std::max<size_t>(size, 54), '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    // Offset 10 says where pixels start, right after those 54 bytes; 14 holds the info size, 18
    // and 22 width and height, 26 the plane count, 28 the bits per pixel.
    testing::PatchLittleEndian32(bytes, 10, 54);
    testing::PatchLittleEndian32(bytes, 14, 40);
    testing::PatchLittleEndian32(bytes, 18, static_cast<uint32_t>(width));
    testing::PatchLittleEndian32(bytes, 22, static_cast<uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    return bytes;
}

// The main section sets Alts to 0 and Elses to the action count, and sections e0 to eN-1 follow,
// one per action in order.
std::string Script(const std::vector<std::string>& actions)
{
    std::string text = CrLfLines({"[main]", "Alts=0", "Elses=" + std::to_string(actions.size())});
    for (size_t i = 0; i < actions.size(); ++i)
        text += "[e" + std::to_string(i) + "]\r\n" + actions[i];
    return text;
}

// Action 2 with an area in S1 and a spawn point in S2, as the looping case below uses it.
std::string Teleport(const std::string& area, const std::string& spawn)
{
    return CrLfLines({"Action=2", "S1=" + area, "S2=" + spawn});
}

void SetBackground(FolderFiles& files, const std::string& texture)
{
    std::string& area = files.at("lvl/2/A0/a.rec");
    // Replaces the first gen_bg.bmp, its 10 characters, with the given name; were it absent,
    // find's npos would make replace throw out_of_range.
    area.replace(area.find("gen_bg.bmp"), 10, texture);
}

// A process id that no process has: a child's, once it has ended.
std::string DeadProcessId()
{
    // The child leaves at once through _exit, running none of the parent's copied cleanup; waitpid
    // reaps it, so no zombie holds its id.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return std::to_string(child);
}

struct Case {
    const char* name;
    std::function<void(FolderFiles&)> change;
    // Run on the written folder before the game starts (links, folders, leftovers).
    std::function<void(const fs::path& root)> prepare;
    std::vector<std::string> fatalSays;  // parts of the fatal message; empty: the game plays on
    std::vector<std::string> reportSays; // parts of one report
    std::function<void(const fs::path& root, const PlayOutcome&)> check;
};

class DamagedGameFoldersTest : public ::testing::Test {
protected:
    // Builds the small game in memory, lets the case edit its files, writes it, lets the case
    // change the disk, then plays 30 frames with input seed 0.
    PlayOutcome Play(const Case& c)
    {
        FolderFiles files = fuzz::SmallGameFolder();
        if (c.change)
            c.change(files);
        fuzz::WriteGameFolder(root(), files);
        if (c.prepare)
            c.prepare(root());
        return fuzz::PlayGameFolder(root(), {.frames = 30, .inputSeed = 0});
    }

    fs::path root() const { return folder.path() / "game"; }
    fs::path SaveFile() const { return root() / "sav" / "savefile.csf"; }

    testing::TempDir folder;
};

// All reports one per line, so a part is searched for across every report.
std::string Joined(const std::vector<std::string>& reports)
{
    std::string text;
    for (const std::string& report : reports)
        text += report + "\n";
    return text;
}

TEST_F(DamagedGameFoldersTest, EachDamagedFolderEndsInAMessageNamingTheFileOrPlaysOnSoundly)
{
    // A folder beside the game for the link case; its files must come through untouched.
    const std::string outside = (folder.path() / "outside").string();
    const Case cases[] = {
        {"the small game as generated",
         {},
         {},
         {},
         {},
         [](const fs::path&, const PlayOutcome& outcome) { EXPECT_EQ(outcome.levelAtEnd, 2); }},
        {"two areas whose idle scripts teleport to each other",
         [](FolderFiles& f) {
             // Each area's idle script teleports to the other, so the areas keep handing the
             // player back and forth; the fatal message names lvl\2.
             f["lvl/2/A0/o0/IA.act"] = Script({Teleport("cellar", "stairs")});
             f["lvl/2/A1/o0/IA.act"] = Script({Teleport("hall", "start")});
         },
         {},
         {"lvl\\2", "keeps changing the area"},
         {},
         {}},
        {"a PNG declaring 60000 x 60000 pixels",
         [](FolderFiles& f) {
             // 60000 x 60000 is 3.6 billion pixels, beyond a signed 32-bit count, while 20000 x
             // 20000, 400 million, fits; both must be refused by name and size.
             f["gfx/huge.png"] = PngHeader(60000, 60000);
             SetBackground(f, "huge.png");
         },
         {},
         {"huge.png", "60000 x 60000"},
         {},
         {}},
        {"a PNG declaring 20000 x 20000 pixels",
         [](FolderFiles& f) {
             f["gfx/huge.png"] = PngHeader(20000, 20000);
             SetBackground(f, "huge.png");
         },
         {},
         {"huge.png", "20000 x 20000"},
         {},
         {}},
        {"a 70-byte BMP declaring 30000 x 30000 pixels",
         [](FolderFiles& f) {
             // 70 bytes leave 16 after the header, against 30000 x 30000 pixels declared.
             f["gfx/huge.bmp"] = BmpHeader(30000, 30000, 70);
             SetBackground(f, "huge.bmp");
         },
         {},
         {"huge.bmp", "30000 x 30000"},
         {},
         {}},
        {"a BMP that ends before the pixels it declares",
         [](FolderFiles& f) {
             // At 24 bits, 64 x 64 pixels need 64 rows of 192 bytes, 12288 in all, but only 16
             // follow the header.
             f["gfx/short.bmp"] = BmpHeader(64, 64, 70);
             SetBackground(f, "short.bmp");
         },
         {},
         {"short.bmp", "ends before"},
         {},
         {}},
        // The queue's own test runs far longer scripts; reading one from a level file takes
        // time in the square of its sections.
        {"a script of 5000 instant actions",
         [](FolderFiles& f) {
             // 5000 copies of one instant action; the game must still play on without a message.
             std::vector<std::string> actions(5000, CrLfLines({"Action=3", "S1=gold", "S2=2"}));
             f["lvl/2/A0/o0/IA.act"] = Script(actions);
         },
         {},
         {},
         {},
         {}},
        {"a background of 100000 x 100000 tiles",
         [](FolderFiles& f) {
             std::string& area = f.at("lvl/2/A0/a.rec");
             // TilesX=2 is 8 characters; 100000 x 100000 is ten billion tiles, and the game still
             // plays on.
             area.replace(area.find("TilesX=2"), 8, "TilesX=100000");
             area.replace(area.find("TilesY=2"), 8, "TilesY=100000");
         },
         {},
         {},
         {},
         {}},
        {"an animation set of a million steps used by 100 objects",
         [](FolderFiles& f) {
             std::string steps = "Steps=";
             // One Steps line of a million Idle entries, about five million characters.
             for (int i = 0; i < 1000000; ++i)
                 steps += "Idle;";
             f["ani/gen_box.can"] = CrLfLines({"[AnimMain]", steps, "TileHeight=8", "TileWidth=8", "Count=2",
                                               "Transparent=0", "[Idle]", "Start=0", "End=0"});
             std::string& area = f.at("lvl/2/A0/a.rec");
             // Objects=2 is 9 characters; objects 2 to 99 copy object 0's record and take A1's
             // OC.act for all four of their scripts.
             area.replace(area.find("Objects=2"), 9, "Objects=100");
             for (int o = 2; o < 100; ++o) {
                 const std::string objectFolder = "lvl/2/A0/o" + std::to_string(o) + "/";
                 f[objectFolder + "o.rec"] = f.at("lvl/2/A0/o0/o.rec");
                 for (const char* script : {"OC.act", "OA.act", "OI.act", "IA.act"})
                     f[objectFolder + script] = f.at("lvl/2/A1/OC.act");
             }
         },
         {},
         {},
         {},
         {}},
        {"the level entry of a level-3 save beside a main entry saying level 2",
         [](FolderFiles& f) {
             // The generated main entry says level 2, so this level-3 entry is refused: the save
             // goes aside as .bad and play starts at level 1.
             f["sav/lvl"] = CrLfLines({"[SavedLevel]", "Number=3", "", "[main]", "Area=0"});
         },
         {},
         {},
         {"savefile.csf", "belongs to level 3"},
         [](const fs::path& root, const PlayOutcome& outcome) {
             EXPECT_TRUE(fs::exists(root / "sav" / "savefile.csf.bad"));
             EXPECT_EQ(outcome.levelAtEnd, 1);
         }},
        {"level 0 in the save",
         [](FolderFiles& f) {
             // 0, -5 and the largest int each give a report quoting the number and no fatal
             // message; for 0 the check also shows play from level 1.
             f["sav/main"] = CrLfLines({"[main]", "Level=0"});
         },
         {},
         {},
         {"savefile.csf", "no level 0"},
         [](const fs::path&, const PlayOutcome& outcome) { EXPECT_EQ(outcome.levelAtEnd, 1); }},
        {"level -5 in the save",
         [](FolderFiles& f) {
             f["sav/main"] = CrLfLines({"[main]", "Level=-5"});
         },
         {},
         {},
         {"savefile.csf", "no level -5"},
         {}},
        {"level 2147483647 in the save",
         [](FolderFiles& f) {
             f["sav/main"] = CrLfLines({"[main]", "Level=2147483647"});
         },
         {},
         {},
         {"savefile.csf", "no level 2147483647"},
         {}},
        {"a save that cannot be read (a folder in its place)",
         {},
         [](const fs::path& root) {
             // A folder in the save's place is fatal, and the folder is neither moved aside nor
             // emptied.
             fs::remove(root / "sav" / "savefile.csf");
             fs::create_directories(root / "sav" / "savefile.csf" / "inside");
         },
         {"savefile.csf", "cannot be read"},
         {},
         [](const fs::path& root, const PlayOutcome&) {
             EXPECT_TRUE(fs::is_directory(root / "sav" / "savefile.csf" / "inside"));
             EXPECT_FALSE(fs::exists(root / "sav" / "savefile.csf.bad"));
         }},
        {"sav/tmp a link to a folder of the player's own files",
         {},
         [outside](const fs::path& root) {
             // The outside folder holds files named as the four save entries, so a save written
             // through the link would overwrite them.
             for (const char* name : {"main", "lvl", "ach", "q"})
                 testing::WriteFile(fs::path(outside) / name, std::string("mine: ") + name);
             // sav/tmp becomes a link to that folder; the game reports it, writes nothing through
             // it and leaves the link in place.
             fs::create_directory_symlink(outside, root / "sav" / "tmp");
         },
         {},
         {"sav/tmp", "is a link"},
         [outside](const fs::path& root, const PlayOutcome&) {
             for (const char* name : {"main", "lvl", "ach", "q"})
                 EXPECT_EQ(testing::ReadFile(fs::path(outside) / name), std::string("mine: ") + name);
             EXPECT_TRUE(fs::is_symlink(root / "sav" / "tmp"));
         }},
        {"temporary files left by runs killed while saving",
         {},
         [](const fs::path& root) {
             // Leftovers carry the id of a process that has ended, in both the archive's .new-
             // name and the entry's .tmp name.
             const std::string dead = DeadProcessId();
             testing::WriteFile(root / "sav" / (".savefile.csf.new-" + dead + "-0"), "half an archive");
             testing::WriteFile(root / "sav" / "tmp" / ("main.tmp" + dead), "half a text");
             // The player's own files, in sav and in sav/tmp, must be left as they are.
             testing::WriteFile(root / "sav" / "notes.txt", "the player's");
             testing::WriteFile(root / "sav" / "tmp" / "photo.png", "the player's");
         },
         {},
         {},
         [](const fs::path& root, const PlayOutcome&) {
             // No name under sav may still hold .new- or .tmp; photo.png passes, holding neither.
             for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "sav")) {
                 const std::string name = entry.path().filename().string();
                 EXPECT_EQ(name.find(".new-"), std::string::npos) << name;
                 EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
             }
             EXPECT_EQ(testing::ReadFile(root / "sav" / "notes.txt"), "the player's");
             EXPECT_EQ(testing::ReadFile(root / "sav" / "tmp" / "photo.png"), "the player's");
         }},
        {"a main entry of three million empty lines",
         [](FolderFiles& f) { f["sav/main"] = "[main]\r\nLevel=2\r\n" + std::string(3000000, '\n'); },
         {},
         {},
         {"savefile.csf", "lines"},
         {}},
        {"tokens given beyond what a number holds",
         [](FolderFiles& f) {
             // Two gifts of 2147483647 sum to 4294967294, past what an int holds; play goes on
             // with no message.
             const std::string pills = CrLfLines({"Action=16", "I=2147483647"});
             f["lvl/2/A0/o0/IA.act"] = Script({pills, pills});
         },
         {},
         {},
         {},
         {}},
        {"moves to the far ends of the number range",
         [](FolderFiles& f) {
             // Moves to the smallest and largest int coordinates, with D at 100 and then 1000000;
             // play goes on.
             f["lvl/2/A0/o0/IA.act"] =
                 Script({CrLfLines({"Action=7", "ID=box", "PX=-2147483648", "PY=2147483647", "D=100"}),
                         CrLfLines({"Action=7", "ID=box", "PX=2147483647", "PY=-2147483648", "D=1000000"})});
         },
         {},
         {},
         {},
         {}},
        {"a screen of 60 x 60 pixels on the text adventure",
         [](FolderFiles& f) {
             // A 60 x 60 screen with the software plugin and a save at level 1; play goes on.
             f["config.ini"] = CrLfLines({"[ad2dsetup]", "resolution=60x60x32", "plugin=software"});
             f["sav/main"] = CrLfLines({"[main]", "Level=1", "PlayerName=Ada"});
         },
         {},
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayOutcome outcome = Play(c);
        // An empty fatalSays requires no fatal message; otherwise each part must appear in it.
        if (c.fatalSays.empty()) {
            EXPECT_EQ(outcome.fatal, "");
        } else {
            for (const std::string& part : c.fatalSays)
                EXPECT_NE(outcome.fatal.find(part), std::string::npos)
                    << "missing " << part << " in: " << outcome.fatal;
        }
        // Every part in reportSays must appear somewhere in the joined reports, and when it is
        // empty no report may come at all.
        if (c.reportSays.empty()) {
            EXPECT_TRUE(outcome.reports.empty()) << Joined(outcome.reports);
        } else {
            const std::string reports = Joined(outcome.reports);
            for (const std::string& part : c.reportSays)
                EXPECT_NE(reports.find(part), std::string::npos) << "missing " << part << " in: " << reports;
        }
        // Case-specific checks run last, on the written folder and the outcome.
        if (c.check)
            c.check(root(), outcome);
    }
}

} // namespace
} // namespace kelvane
