// Game folders whose entries are not what the data names: links to devices or out of the game
// folder, FIFOs, sounds declaring a length or rate that would fill the memory. The game reads
// only regular files inside its folder, says which file it refused and why, and never waits on
// a FIFO or reads without end.

#include "common/sound_file.h"
#include "damaged_inputs.h"
#include "game_folder.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using fuzz::FolderFiles;
using fuzz::PlayOutcome;

void Link(const fs::path& root, const std::string& file, const fs::path& to)
{
    fs::remove(root / file);
    fs::create_directories((root / file).parent_path());
    fs::create_symlink(to, root / file);
}

void Fifo(const fs::path& root, const std::string& file)
{
    fs::remove(root / file);
    fs::create_directories((root / file).parent_path());
    ASSERT_EQ(::mkfifo((root / file).c_str(), 0600), 0);
}

// The level plays file as its music.
void PlayMusic(FolderFiles& files, const std::string& file)
{
    std::string& level = files.at("lvl/2/lvl.rec");
    level.replace(level.find("[main]\r\n"), 8, "[main]\r\nMusic=" + file + "\r\n");
    // A player hears silence where a sound cannot play; the author, in development mode, is told.
    files.at("config.ini") += "\r\n[devmode]\r\nenabled=1\r\nlevel=2\r\n";
}

std::string WavAt(uint32_t rate, size_t samples)
{
    std::string wav = EncodeWav(std::vector<int16_t>(samples, 1), 1, 8000);
    testing::PatchLittleEndian32(wav, 24, rate);
    return wav;
}

// An Ogg Vorbis stream's first page and a last page whose granule position says frames.
std::string OggLasting(uint64_t frames)
{
    std::string ogg = std::string("OggS", 4) + std::string(22, '\0') + "\x01\x1e";
    std::string id(30, '\0');
    id[0] = 1;
    id.replace(1, 6, "vorbis");
    id[11] = 2;
    testing::PatchLittleEndian32(id, 12, 44100);
    std::string last = std::string("OggS", 4) + std::string(23, '\0');
    testing::PatchLittleEndian32(last, 6, static_cast<uint32_t>(frames));
    testing::PatchLittleEndian32(last, 10, static_cast<uint32_t>(frames >> 32));
    return ogg + id + last;
}

struct Case {
    const char* name;
    std::function<void(FolderFiles&)> change;
    std::function<void(const fs::path& root)> prepare;
    std::vector<std::string> fatalSays;  // parts of the fatal message; empty: the game plays on
    std::vector<std::string> reportSays; // parts of one report
};

TEST(HostileGameFoldersTest, EntriesThatAreNoRegularFileInsideTheFolderAreRefusedNamingTheFile)
{
    testing::TempDir folder;
    const fs::path outside = folder.path() / "outside";
    testing::WriteFile(outside / "secret.rec", "[object]\r\nGFX=player\r\n");
    testing::WriteFile(outside / "tune.wav", EncodeWav(std::vector<int16_t>(800, 1000), 1, 8000));
    const Case cases[] = {
        // A game without tile sets of its own does not read them: it plays on, neither stuck nor
        // out of memory.
        {"the tile sets a link to /dev/zero",
         {},
         [](const fs::path& root) { Link(root, "gfx/sets.ini", "/dev/zero"); },
         {},
         {}},
        {"the player a link to /dev/zero",
         {},
         [](const fs::path& root) { Link(root, "lvl/2/player.rec", "/dev/zero"); },
         {"player.rec", "device"},
         {}},
        {"the player a FIFO",
         {},
         [](const fs::path& root) { Fifo(root, "lvl/2/player.rec"); },
         {"player.rec", "FIFO"},
         {}},
        {"the items a FIFO",
         {},
         [](const fs::path& root) { Fifo(root, "lvl/2/Inv.rec"); },
         {"Inv.rec", "FIFO"},
         {}},
        {"the items a link to /dev/zero",
         {},
         [](const fs::path& root) { Link(root, "lvl/2/Inv.rec", "/dev/zero"); },
         {"Inv.rec", "device"},
         {}},
        {"the player a link to a file outside",
         {},
         [&](const fs::path& root) { Link(root, "lvl/2/player.rec", outside / "secret.rec"); },
         {"player.rec", "leads out of the game folder"},
         {}},
        {"a script a link to a file outside",
         {},
         [&](const fs::path& root) { Link(root, "lvl/2/A0/o1/OI.act", outside / "secret.rec"); },
         {"OI.act", "leads out of the game folder"},
         {}},
        {"the music a link to a file outside",
         [](FolderFiles& f) { PlayMusic(f, "tune.wav"); },
         [&](const fs::path& root) { Link(root, "snd/tune.wav", outside / "tune.wav"); },
         {},
         {"tune.wav", "leads out of the game folder"}},
        {"the music a FIFO",
         [](FolderFiles& f) { PlayMusic(f, "pipe.wav"); },
         [](const fs::path& root) { Fifo(root, "snd/pipe.wav"); },
         {},
         {"pipe.wav", "FIFO"}},
        {"the music a WAV declaring 1 Hz",
         [](FolderFiles& f) {
             PlayMusic(f, "slow.wav");
             f["snd/slow.wav"] = WavAt(1, 500);
         },
         {},
         {},
         {"slow.wav", "1 Hz"}},
        {"the music an Ogg of ten hours",
         [](FolderFiles& f) {
             PlayMusic(f, "long.ogg");
             f["snd/long.ogg"] = OggLasting(uint64_t{44100} * 36000);
         },
         {},
         {},
         {"long.ogg", "36000 seconds"}},
        {"the music a WAV of half a sample",
         [](FolderFiles& f) {
             PlayMusic(f, "tiny.wav");
             std::string wav = EncodeWav({}, 1, 8000);
             testing::PatchLittleEndian32(wav, 40, 1);
             f["snd/tiny.wav"] = wav + "x";
         },
         {},
         {},
         {"tiny.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FolderFiles files = fuzz::SmallGameFolder();
        if (c.change)
            c.change(files);
        const fs::path root = folder.path() / "game";
        fuzz::WriteGameFolder(root, files);
        if (c.prepare)
            c.prepare(root);
        // A FIFO that were waited on would hang here for good.
        const PlayOutcome outcome = fuzz::PlayGameFolder(root, {.frames = 30, .inputSeed = 0});
        std::string reports;
        for (const std::string& report : outcome.reports)
            reports += report + "\n";
        if (c.fatalSays.empty()) {
            EXPECT_EQ(outcome.fatal, "");
        }
        // Refused as the game ends, or, met while a save is resumed, as a damaged save that is
        // kept aside: either way named with its file and what it is.
        for (const std::string& part : c.fatalSays)
            EXPECT_NE((outcome.fatal + reports).find(part), std::string::npos)
                << "missing " << part << " in: " << outcome.fatal << reports;
        for (const std::string& part : c.reportSays)
            EXPECT_NE(reports.find(part), std::string::npos) << "missing " << part << " in: " << reports;
        EXPECT_EQ(testing::ReadFile(outside / "secret.rec"), "[object]\r\nGFX=player\r\n");
    }
}

} // namespace
} // namespace kelvane
