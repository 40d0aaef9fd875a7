// The whole-game check on the demo game with one fault planted at a time: each planted fault
// must be the one finding, at its file and line, with its message.

#include "check/game_check.h"
#include "common/archive.h"
#include "common/sound_file.h"
#include "common/text_encoding.h"
#include "support/test_support.h"
#include "textadventure/format/kta_file.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A copy of the demo game to plant faults in.
class PlantedGame {
public:
    // Each PlantedGame copies the whole demo game into its own temporary folder, so a fault
    // planted in one instance never reaches another case. dir_ is initialised before this body
    // runs, because members are initialised before the constructor body.
    PlantedGame() { fs::copy(testing::DataPath(""), folder(), fs::copy_options::recursive); }

    // Every path a case plants or checks is relative to this folder, which is also what CheckGame
    // receives, so expected paths such as kGullRecord are given relative to it.
    fs::path folder() const { return dir_ / "game"; }

    void Write(const std::string& file, const StringList& lines) const
    {
        // An ASSERT in a void helper records a fatal failure and returns from the helper only. The
        // calling case then goes on and fails at its expectation.
        ASSERT_TRUE(WriteTextFile(folder() / file, lines));
    }
    // fs::remove returns false when nothing was removed, so naming a file the demo lacks fails the
    // case instead of silently planting nothing.
    void Remove(const std::string& file) const { ASSERT_TRUE(fs::remove(folder() / file)); }
    void Rename(const std::string& from, const std::string& to) const
    {
        // This is the throwing overload of fs::rename, so a missing source file ends the case with
        // an exception.
        fs::rename(folder() / from, folder() / to);
    }

    // Replaces one entry of a level archive: unpacked, changed and packed again, as an author
    // would do it.
    void WriteArchiveEntry(const std::string& archive, const std::string& entry,
                           const StringList& lines) const
    {
        // The archive is rebuilt from all its entries. Each entry is read out and written under
        // dir_/unpacked, the changed entry is written over it or added, and the folder is packed
        // back to the same path.
        const std::string path = (folder() / archive).string();
        StringList names;
        ASSERT_TRUE(ListArchive(path, names));
        const fs::path unpacked = dir_ / "unpacked";
        for (const std::string& name : names) {
            StringList content;
            ASSERT_TRUE(LoadFromArchive(path, name, content));
            std::string relative = name;
            // Entry names use backslashes as separators; turning them into slashes lets the
            // filesystem create the nested folders of the unpacked copy.
            std::replace(relative.begin(), relative.end(), '\\', '/');
            fs::create_directories((unpacked / relative).parent_path());
            ASSERT_TRUE(WriteTextFile(unpacked / relative, content));
        }
        // This runs after the loop, so the new content replaces an existing entry of that name; a
        // name the archive lacks becomes a new entry.
        ASSERT_TRUE(WriteTextFile(unpacked / entry, lines));
        ASSERT_TRUE(PackFolder(path, unpacked));
    }

    // The edit goes through the text adventure's own load and save, so the change is stored in the
    // format the game reads. A load that does not report Loaded stops here before anything is
    // written.
    void EditTextAdventure(const std::function<void(TextAdventureDocument&)>& edit) const
    {
        const fs::path file = folder() / "lvl/1/Intro.kta";
        TextAdventureLoadResult loaded = LoadTextAdventure(file);
        ASSERT_EQ(loaded.status, TextAdventureLoadStatus::Loaded) << loaded.error;
        edit(loaded.document);
        std::string error;
        ASSERT_TRUE(SaveTextAdventure(file, loaded.document, &error)) << error;
    }

private:
    TempDir dir_;
};

// A script whose else branch is the one action given by its key lines: key line k is at
// line 5 + k.
StringList ElseScript(const StringList& action)
{
    StringList lines{"[main]", "Alts=0", "Elses=1", "[e0]"};
    lines.insert(lines.end(), action.begin(), action.end());
    return lines;
}

// One alternative with one condition (key line k at line 8 + k) that hides the gull.
StringList ConditionScript(const StringList& condition)
{
    StringList lines{"[main]", "Alts=1", "Elses=0", "[a0]", "Conditions=1", "Actions=1", "[a0c0]"};
    lines.insert(lines.end(), condition.begin(), condition.end());
    lines.insert(lines.end(), {"[a0a0]", "Action=9", "ID=gull"});
    return lines;
}

// The gull of the harbour (area 0 of level 2) is where most scripts are planted: in its idle
// loop, which runs whatever it holds (an interact script would also be out of the player's
// reach on the gull's layer 2).
constexpr const char* kGullScript = "lvl/2/A0/o28/IA.act";
constexpr const char* kGullRecord = "lvl/2/A0/o28/o.rec";

StringList GullRecord(const std::string& changedLine)
{
    StringList lines{"[main]",   "ID=gull", "W=64",         "H=48",           "PX=700",
                     "PY=120",   "PZ=2",    "Tex=gull.png", "Anims=gull.can", "DefAnim=0",
                     "DefFPS=8", "Type=1",  "IdleLoop=true"};
    for (std::string& line : lines) {
        if (line.substr(0, line.find('=')) == changedLine.substr(0, changedLine.find('=')))
            line = changedLine;
    }
    return lines;
}

// name labels the case in failure output, and plant changes a fresh copy of the demo. expected
// lists every diagnostic the check must give, in the order it gives them.
struct PlantedFault {
    const char* name;
    std::function<void(const PlantedGame&)> plant;
    std::vector<Diagnostic> expected;
};

Diagnostic Error(const char* path, size_t line, const char* message)
{
    return {Severity::Error, path, line, message};
}
Diagnostic Warning(const char* path, size_t line, const char* message)
{
    return {Severity::Warning, path, line, message};
}

// Both sides are turned into text with FormatDiagnostic, so a mismatch prints whole lines of
// severity, path, line and message. The comparison is exact and ordered, so any finding besides
// the planted one fails the case.
void ExpectFindings(const std::vector<PlantedFault>& faults)
{
    for (const PlantedFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // A new copy for each fault, so each fault is checked against a game that is otherwise the
        // unchanged demo.
        const PlantedGame game;
        fault.plant(game);
        const GameCheckResult result = CheckGame(game.folder());
        // A fatal failure here returns from ExpectFindings, so the faults listed after this one
        // are not checked.
        ASSERT_TRUE(result.folderReadable) << result.folderError;
        std::vector<std::string> found;
        for (const Diagnostic& diagnostic : result.diagnostics)
            found.push_back(FormatDiagnostic(diagnostic));
        std::vector<std::string> expected;
        for (const Diagnostic& diagnostic : fault.expected)
            expected.push_back(FormatDiagnostic(diagnostic));
        EXPECT_EQ(found, expected);
    }
}

// The baseline of every other case: the unchanged demo must give no diagnostic, or each exact
// expectation would also have to list the demo's own findings. Each finding is reported as a
// separate failure.
TEST(GameCheckTest, DemoGameChecksClean)
{
    const GameCheckResult result = CheckGame(testing::DataPath(""));
    ASSERT_TRUE(result.folderReadable);
    for (const Diagnostic& diagnostic : result.diagnostics)
        ADD_FAILURE() << FormatDiagnostic(diagnostic);
}

// The folder lies inside a fresh temporary folder and is never created. An unreadable folder gives
// an error text that must name the path, and no diagnostics at all.
TEST(GameCheckTest, UnreadableFolderIsNotCheckedAtAll)
{
    const TempDir dir;
    const GameCheckResult result = CheckGame(dir / "no such game");
    EXPECT_FALSE(result.folderReadable);
    EXPECT_NE(result.folderError.find("no such game"), std::string::npos);
    EXPECT_TRUE(result.diagnostics.empty());
}

TEST(GameCheckTest, FilesThatDoNotParseAreReportedAtTheKeyOrItsSection)
{
    ExpectFindings({
        {"malformed required number",
         [](const PlantedGame& g) { g.Write(kGullRecord, GullRecord("W=wide")); },
         {Error(kGullRecord, 3, "W in [main]: \"wide\" is not a whole number")}},
        {"missing key: its section's line",
         [](const PlantedGame& g) {
             g.Write(kGullScript, {"[main]", "Alts=0", "Elses=1", "", "[e0]", "ID=gull"});
         },
         {Error(kGullScript, 5, "Action in [e0]: the required whole number is missing")}},
        {"missing section: line 1",
         [](const PlantedGame& g) {
             g.Write(kGullScript, {"; no alternatives here", "[main]", "Alts=1", "Elses=0"});
         },
         {Error(kGullScript, 1, "Conditions in [a0]: the required whole number is missing")}},
        {"missing script, at the record that needs it",
         [](const PlantedGame& g) { g.Remove("lvl/2/A0/o28/OC.act"); },
         {Error(
             kGullRecord, 3,
             "the script \"A0/o28/OC.act\" cannot be read (the file does not exist); every area and object "
             "needs all four")}},
        {"entry of a level archive, with its line within the entry",
         [](const PlantedGame& g) {
             // A finding inside an archive has the archive's path followed by the entry name as
             // its path, and its line counts within the entry: H is the entry's fourth line.
             g.WriteArchiveEntry("lvl/3/lvl.arc", "A0/o0/o.rec", {"[main]", "ID=x", "W=1", "H=tall"});
         },
         {Error("lvl/3/lvl.arc/A0/o0/o.rec", 4, "H in [main]: \"tall\" is not a whole number")}},
        {"malformed animation set",
         [](const PlantedGame& g) {
             // Count=x is the fifth line of the animation set.
             g.Write("ani/gull.can", {"[AnimMain]", "Steps=Fly;", "TileHeight=48", "TileWidth=64", "Count=x",
                                      "[Fly]", "Start=0", "End=3"});
         },
         {Error("ani/gull.can", 5, "Count in [AnimMain]: \"x\" is not a whole number")}},
        // The game plays on without the question; the author is told at the count.
        {"quiz counting a question it has no section for",
         [](const PlantedGame& g) {
             g.Write("q/q.q", {"[main]", "Count=2", "[0]", "Q=Who?", "A1=Elias"});
         },
         {Error("q/q.q", 2, "the section [1] of question 1 is missing (Count is 2)")}},
    });
}

TEST(GameCheckTest, ReferencesThatResolveNowhereAreErrors)
{
    ExpectFindings({
        {"teleport to an unknown area",
         [](const PlantedGame& g) {
             g.Write(kGullScript, ElseScript({"Action=2", "S1=lighthouse", "S2=start"}));
         },
         {Error(kGullScript, 6,
                "the teleport leads to the area \"lighthouse\", which the level does not have")}},
        {"teleport to an unknown spawn point",
         [](const PlantedGame& g) {
             g.Write(kGullScript, ElseScript({"Action=2", "S1=harbour", "S2=pier"}));
         },
         {Error(kGullScript, 7, "area \"harbour\" has no spawn point \"pier\"")}},
        {"move of an entity no object has",
         [](const PlantedGame& g) {
             g.Write(kGullScript, ElseScript({"Action=7", "ID=seal", "PX=1", "PY=2", "D=5"}));
         },
         {Error(kGullScript, 6, "no object of area \"harbour\" has the ID \"seal\"")}},
        {"visibility test of an entity no object has",
         [](const PlantedGame& g) {
             g.Write(kGullScript, ConditionScript({"Condition=2", "S1=seal", "S2=true"}));
         },
         {Error(kGullScript, 9, "no object of area \"harbour\" has the ID \"seal\"")}},
        {"animation title not in the entity's set",
         [](const PlantedGame& g) {
             g.Write(kGullScript, ElseScript({"Action=8", "ID=GULL", "S1=Dive", "D=8"}));
         },
         {Error(kGullScript, 7,
                "the animation set \"ani/gull.can\" of object \"gull\" has no animation \"Dive\"")}},
        {"animation of a floor tile",
         [](const PlantedGame& g) {
             g.Write(kGullScript, ElseScript({"Action=15", "ID=floor0", "S1=Fly", "D=8"}));
         },
         {Error(kGullScript, 7, "object \"floor0\" is a floor tile and has no animations")}},
        {"item not in Inv.rec",
         [](const PlantedGame& g) {
             g.Write(kGullScript, ElseScript({"Action=4", "S1=compass"}));
         },
         {Error(kGullScript, 6, "the item \"compass\" is not in \"lvl/2/Inv.rec\"")}},
        {"item test of an item not in Inv.rec",
         [](const PlantedGame& g) {
             g.Write(kGullScript, ConditionScript({"Condition=3", "S1=compass", "S2=true"}));
         },
         {Error(kGullScript, 9, "the item \"compass\" is not in \"lvl/2/Inv.rec\"")}},
        {"achievement title with a typo",
         [](const PlantedGame& g) {
             // A title that differs from a listed one only by a space is not accepted.
             g.Write(kGullScript, ElseScript({"Action=0", "S1=Lock Smith"}));
         },
         {Error(kGullScript, 6, "no achievement in \"ach/lst.ach\" has the title \"Lock Smith\"")}},
        {"quiz question beyond q.q",
         [](const PlantedGame& g) {
             // q.q holds 8 questions and question 8 does not exist, so valid numbers run from 0 to
             // 7.
             g.Write(kGullScript, ElseScript({"Action=1", "I=8"}));
         },
         {Error(kGullScript, 6, "quiz question 8 does not exist (\"q/q.q\" holds 8)")}},
        {"puzzle beyond p.p",
         [](const PlantedGame& g) {
             // A negative number is out of range too: p.p holds 2 puzzles.
             g.Write(kGullScript, ElseScript({"Action=18", "I=-1"}));
         },
         {Error(kGullScript, 6, "puzzle -1 does not exist (\"p/p.p\" holds 2)")}},
        {"item in a packed level",
         [](const PlantedGame& g) {
             // A packed level is checked like a folder level. The error names the archive entry,
             // and the item list used is the one of level 3.
             g.WriteArchiveEntry("lvl/3/lvl.arc", "A0/OI.act", ElseScript({"Action=5", "S1=anchor"}));
         },
         {Error("lvl/3/lvl.arc/A0/OI.act", 6, "the item \"anchor\" is not in \"lvl/3/Inv.rec\"")}},
    });
}

TEST(GameCheckTest, FilesNamedByTheDataMustExistWithTheirCase)
{
    // Paths in records are relative to a folder for their kind: as the messages show, Tex resolves
    // under "gfx/" and Anims under "ani/".
    ExpectFindings({
        {"missing picture",
         [](const PlantedGame& g) { g.Write(kGullRecord, GullRecord("Tex=gulls.png")); },
         {Error(kGullRecord, 8, "the picture of object \"gull\" \"gfx/gulls.png\" does not exist")}},
        {"picture found only by ignoring case",
         [](const PlantedGame& g) { g.Rename("gfx/gull.png", "gfx/Gull.png"); },
         {Warning(kGullRecord, 13,
                  "the picture of object \"gull\" \"gfx/gull.png\" exists only as \"gfx/Gull.png\"; the game "
                  "finds "
                  "it by ignoring case, a case-sensitive copy would not")}},
        {"missing animation set",
         [](const PlantedGame& g) { g.Write(kGullRecord, GullRecord("Anims=seagull.can")); },
         {Error(kGullRecord, 9, "the animation set of object \"gull\" \"ani/seagull.can\" does not exist")}},
        {"missing font",
         [](const PlantedGame& g) { g.Remove("fnt/Lucida Dialog.cfi"); },
         {Error(
             "fnt/Lucida Dialog.cfi", 1,
             "the character table of the font \"Lucida Dialog\" \"fnt/Lucida Dialog.cfi\" does not exist")}},
        {"missing pause menu file",
         [](const PlantedGame& g) { g.Remove("gui/menu.axg"); },
         {Error("gui/menu.axg", 1, "the pause menu's file \"gui/menu.axg\" does not exist")}},
    });
}

// Sound files are looked for under "snd/" and must be whole; keys the game does not read are
// pointed out, as a misspelt key is silence nobody asked for.
TEST(GameCheckTest, SoundFilesMustBeThereAndWholeAndKeysKnown)
{
    // Creates the parent folders first, so a sound can be written into a folder that does not
    // exist yet.
    const auto writeBytes = [](const PlantedGame& g, const std::string& file, const std::string& bytes) {
        fs::create_directories((g.folder() / file).parent_path());
        testing::WriteFile(g.folder() / file, bytes);
    };
    // 800 mono samples at 8000 Hz. With 16-bit samples the data chunk is 1600 bytes, the size the
    // damaged-sound message quotes.
    const std::string horn = EncodeWav(std::vector<int16_t>(800, 1000), 1, 8000);
    ExpectFindings({
        {"sound action naming a missing file",
         [](const PlantedGame& g) {
             g.Write(kGullScript, ElseScript({"Action=19", "S1=horn.wav"}));
         },
         {Error(kGullScript, 6, "the sound \"snd/horn.wav\" does not exist")}},
        {"positioned sound of an entity no object has",
         [&](const PlantedGame& g) {
             writeBytes(g, "snd/horn.wav", horn);
             g.Write(kGullScript, ElseScript({"Action=19", "ID=seal", "S1=horn.wav"}));
         },
         {Error(kGullScript, 6, "no object of area \"harbour\" has the ID \"seal\"")}},
        {"music action without a track",
         [](const PlantedGame& g) {
             g.Write(kGullScript, ElseScript({"Action=20", "D=2"}));
         },
         {Error(kGullScript, 4, "the music to play is not named (S1)")}},
        {"damaged ambient sound of an object",
         [&](const PlantedGame& g) {
             // Keeps the first 100 bytes. The 56 bytes of data in the expected message are what
             // remains after a 44-byte header, against the 1600 bytes declared.
             writeBytes(g, "snd/broken.wav", horn.substr(0, 100));
             StringList record = GullRecord("");
             record.push_back("Sound=broken.wav");
             g.Write(kGullRecord, record);
         },
         {Error(kGullRecord, 14,
                "the sound of object \"gull\" \"snd/broken.wav\" is damaged: it is cut short: its data "
                "chunk declares 1600 bytes, 56 are there")}},
        {"misspelt key",
         [](const PlantedGame& g) {
             StringList record = GullRecord("");
             // "Sounds" is no key of [main]. An unknown key is only a warning, as the game ignores
             // it.
             record.push_back("Sounds=horn.wav");
             g.Write(kGullRecord, record);
         },
         {Warning(kGullRecord, 14, "the game reads no key \"Sounds\" in [main]")}},
        {"level 1 music missing",
         [](const PlantedGame& g) {
             g.Write("lvl/1/sound.rec", {"[main]", "Music=nights.ogg"});
         },
         {Error("lvl/1/sound.rec", 2, "the music of level 1 \"snd/nights.ogg\" does not exist")}},
        {"damaged interface sound",
         [&](const PlantedGame& g) { writeBytes(g, "snd/ui/click.wav", "click"); },
         {Error("snd/ui/click.wav", 1,
                "the interface sound \"snd/ui/click.wav\" is damaged: it is neither a WAV nor an Ogg "
                "Vorbis file")}},
    });
}

// What the game refuses, the check reports, in time that does not grow with a count in the data:
// entries that are no regular file or lead out of the game folder, counts of two billion, and
// sounds whose declared length the decoder would stretch into gigabytes.
TEST(GameCheckTest, WhatTheGameRefusesIsAnErrorFoundInBoundedTime)
{
    // Replaces the first occurrence of from in the raw text and fails when from is absent, so a
    // change to the demo cannot make a case plant nothing.
    const auto replaceIn = [](const PlantedGame& g, const std::string& file, const std::string& from,
                              const std::string& to) {
        std::string text = testing::ReadFile(g.folder() / file);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        testing::WriteFile(g.folder() / file, text.replace(at, from.size(), to));
    };
    // Any existing file is removed first, because fs::create_symlink fails when the link's own
    // path already exists.
    const auto link = [](const PlantedGame& g, const std::string& file, const fs::path& to) {
        fs::remove(g.folder() / file);
        fs::create_directories((g.folder() / file).parent_path());
        fs::create_symlink(to, g.folder() / file);
    };
    const auto writeBytes = [](const PlantedGame& g, const std::string& file, const std::string& bytes) {
        fs::create_directories((g.folder() / file).parent_path());
        testing::WriteFile(g.folder() / file, bytes);
    };
    // 500 samples at 8000 Hz, before the rate is overwritten.
    std::string oneHertz = EncodeWav(std::vector<int16_t>(500, 1), 1, 8000);
    // Byte 24 of a canonical WAV header holds the 32-bit sample rate, so the file now declares 1
    // Hz while its data stays the same.
    testing::PatchLittleEndian32(oneHertz, 24, 1);
    const std::string horn = EncodeWav(std::vector<int16_t>(800, 1000), 1, 8000);
    // Returns a plant step for one SoundRange value. horn is captured by reference, which holds
    // while this test's cases run; range and writeBytes are copied.
    const auto soundWithRange = [&](const std::string& range) {
        return [&horn, range, writeBytes](const PlantedGame& g) {
            writeBytes(g, "snd/horn.wav", horn);
            StringList record = GullRecord("");
            record.push_back("Sound=horn.wav");
            record.push_back("SoundRange=" + range);
            g.Write(kGullRecord, record);
        };
    };
    // A second temporary folder outside the game, used as the target of links that must be
    // reported as leading out.
    TempDir outside;
    testing::WriteFile(outside / "o.wav", horn);
    // Unlike ExpectFindings, a case here only needs some error at path whose message holds every
    // part. An empty parts list instead demands no finding at all.
    struct Case {
        const char* name;
        std::function<void(const PlantedGame&)> plant;
        std::string path;               // of the error
        std::vector<std::string> parts; // of its message; none: no finding at all
    };
    const std::vector<Case> cases = {
        {"the level file a FIFO",
         [](const PlantedGame& g) {
             fs::remove(g.folder() / "lvl/2/lvl.rec");
             // A FIFO with no writer blocks a reader at open. The expected error names the kind of
             // file instead.
             ASSERT_EQ(::mkfifo((g.folder() / "lvl/2/lvl.rec").c_str(), 0600), 0);
         },
         "lvl/2/lvl.rec",
         {"the level file cannot be read", "FIFO"}},
        {"the item list a link to /dev/zero",
         [&](const PlantedGame& g) { link(g, "lvl/2/Inv.rec", "/dev/zero"); },
         "lvl/2/Inv.rec",
         {"the item list cannot be read", "device"}},
        {"the player a FIFO",
         [](const PlantedGame& g) {
             fs::remove(g.folder() / "lvl/2/player.rec");
             ASSERT_EQ(::mkfifo((g.folder() / "lvl/2/player.rec").c_str(), 0600), 0);
         },
         "lvl/2/player.rec",
         {"FIFO"}},
        {"the tile sets a link to /dev/zero",
         [&](const PlantedGame& g) { link(g, "gfx/sets.ini", "/dev/zero"); },
         "gfx/sets.ini",
         {"the tile sets cannot be read", "device"}},
        {"a sound that is a link to a file outside",
         [&](const PlantedGame& g) { link(g, "snd/ui/click.wav", outside / "o.wav"); },
         "snd/ui/click.wav",
         {"cannot be read", "leads out of the game folder"}},
        {"a level file that is a link to a file outside",
         [&](const PlantedGame& g) {
             // The outside copy holds the gull's real script, so only where the link leads is
             // wrong. As with a missing script, the error goes to the record that needs it.
             testing::WriteFile(outside / "OI.act", testing::ReadFile(g.folder() / kGullScript));
             link(g, kGullScript, outside / "OI.act");
         },
         kGullRecord,
         {"the script \"A0/o28/IA.act\" cannot be read", "leads out of the game folder"}},
        {"two billion objects",
         [&](const PlantedGame& g) { replaceIn(g, "lvl/2/A0/a.rec", "Objects=29", "Objects=2147483647"); },
         "lvl/2/A0/a.rec",
         {"A0/o29/o.rec", "Objects counts it"}},
        {"two billion achievements",
         [&](const PlantedGame& g) { replaceIn(g, "ach/lst.ach", "Count=8", "Count=2147483647"); },
         "ach/lst.ach",
         {"PosX in [9]"}},
        {"two billion items",
         [&](const PlantedGame& g) { replaceIn(g, "lvl/2/Inv.rec", "count=5", "count=2147483647"); },
         "lvl/2/Inv.rec",
         {"the item count 2147483647 is not between 0 and 10000"}},
        {"a WAV declaring 1 Hz",
         [&](const PlantedGame& g) { writeBytes(g, "snd/ui/click.wav", oneHertz); },
         "snd/ui/click.wav",
         {"a rate of 1 Hz"}},
        {"SoundRange=abc", soundWithRange("abc"), kGullRecord, {"SoundRange \"abc\" (not a whole number"}},
        {"SoundRange=NaN", soundWithRange("NaN"), kGullRecord, {"SoundRange \"NaN\" (not a whole number"}},
        {"SoundRange=99999999999999",
         soundWithRange("99999999999999"),
         kGullRecord,
         {"SoundRange \"99999999999999\" (not a whole number"}},
        {"a sound played at the player",
         [&](const PlantedGame& g) {
             writeBytes(g, "snd/horn.wav", horn);
             // $Player names the player, not an object, so a positioned sound there gives no
             // finding at all; path and parts are empty.
             g.Write(kGullScript, ElseScript({"Action=19", "ID=$Player", "S1=horn.wav"}));
         },
         "",
         {}},
        {"a level of no area",
         [&](const PlantedGame& g) { replaceIn(g, "lvl/2/lvl.rec", "Areas=3", "Areas=0"); },
         "lvl/2/lvl.rec",
         {"Areas is 0", "nothing but black"}},
    };
    // Each case gets its own copy, as in ExpectFindings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlantedGame game;
        c.plant(game);
        const GameCheckResult result = CheckGame(game.folder());
        ASSERT_TRUE(result.folderReadable) << result.folderError;
        std::string all;
        for (const Diagnostic& diagnostic : result.diagnostics)
            all += FormatDiagnostic(diagnostic) + "\n";
        // An empty parts list stands for a case that must give no diagnostic.
        if (c.parts.empty()) {
            EXPECT_TRUE(result.diagnostics.empty()) << all;
            continue;
        }
        EXPECT_TRUE(result.HasErrors());
        // One finding for the damage, not one for each thing a huge count counts.
        EXPECT_LT(result.diagnostics.size(), 50u) << all;
        // Any one matching error is enough. Its path must equal c.path exactly, and every part
        // must appear somewhere in its message.
        const bool found =
            std::any_of(result.diagnostics.begin(), result.diagnostics.end(), [&](const Diagnostic& d) {
                return d.severity == Severity::Error && d.path == c.path &&
                       std::all_of(c.parts.begin(), c.parts.end(), [&](const std::string& part) {
                           return d.message.find(part) != std::string::npos;
                       });
            });
        EXPECT_TRUE(found) << all;
    }
}

TEST(GameCheckTest, VariablesAndDeadBranchesAreWarnings)
{
    ExpectFindings({
        {"tested but never set or initialised",
         [](const PlantedGame& g) {
             g.Write(kGullScript, ConditionScript({"Condition=1", "S1=tide", "S2=high"}));
         },
         {Warning(
             kGullScript, 9,
             "the level variable \"tide\" is tested but never set or initialised in \"lvl/2/lvl.rec\"")}},
        {"set but never tested",
         [](const PlantedGame& g) {
             g.Write(kGullScript, ElseScript({"Action=3", "S1=tide", "S2=high"}));
         },
         {Warning(kGullScript, 6, "the level variable \"tide\" is set but never tested")}},
        {"else branch after an alternative without conditions",
         [](const PlantedGame& g) {
             g.Write(kGullScript, {"[main]", "Alts=1", "Elses=1", "[a0]", "Conditions=0", "Actions=0", "[e0]",
                                   "Action=11"});
         },
         {Warning(kGullScript, 3,
                  "the else branch can never run: alternative a0 has no conditions, so it always runs")}},
        // Read and ignored by the game, so the level still plays.
        {"action kind beyond the sound kinds",
         [](const PlantedGame& g) { g.Write(kGullScript, ElseScript({"Action=25"})); },
         {Warning(kGullScript, 5,
                  "Action 25 is not a kind of action (0 to 21); the game does nothing for it")}},
    });
}

// Places the game would strand the player in, or scripts it could never run, caught before
// anyone plays: each planted in the demo's harbour.
TEST(GameCheckTest, DeadEndsOfTheWalkAndScriptsWithoutTheirVariableAreCaught)
{
    // Matches a whole line exactly and replaces only the first such line, so a value like "Y=400"
    // must stand as its own line in the file.
    const auto replaceLine = [](const PlantedGame& g, const std::string& file, const std::string& from,
                                const std::string& to) {
        StringList lines;
        ASSERT_TRUE(ReadTextFile(g.folder() / file, lines));
        const auto found = std::find(lines.begin(), lines.end(), from);
        ASSERT_NE(found, lines.end()) << from;
        *found = to;
        g.Write(file, lines);
    };
    // The harbour area's record; the expected line numbers below count within it.
    constexpr const char* harbour = "lvl/2/A0/a.rec";
    ExpectFindings({
        {"spawn point over the sea",
         [&](const PlantedGame& g) { replaceLine(g, harbour, "Y=400", "Y=900"); },
         {Error(
             harbour, 10,
             "the player cannot move from spawn point \"start\" of area \"harbour\": its collision box "
             "there overlaps no floor (an object below layer 1) or is pushed away by an object of layer 1")}},
        {"interact script on a layer the player does not reach",
         [](const PlantedGame& g) {
             g.Write(kGullRecord, GullRecord("PZ=2"));
             g.Write("lvl/2/A0/o28/OI.act", ElseScript({"Action=9", "ID=gull"}));
         },
         {Warning(kGullRecord, 7,
                  "the interact script of \"gull\" never runs: the interact key reaches only objects of the "
                  "player's layer 1, and this one is on layer 2")}},
        {"interact script on an object out of every reach",
         [](const PlantedGame& g) {
             g.Write(kGullRecord, GullRecord("PZ=1"));
             g.Write("lvl/2/A0/o28/OI.act", ElseScript({"Action=9", "ID=gull"}));
         },
         {Warning(kGullRecord, 2,
                  "the interact script of \"gull\" never runs: from no place the player can stand does the "
                  "interact key (up to 64 pixels ahead of its collision box) reach the object's picture")}},
        {"background that is never drawn",
         [&](const PlantedGame& g) {
             replaceLine(g, harbour, "TilesX=1", "TilesX=0"); // and Tile=false, as the harbour has
         },
         {Warning(harbour, 42,
                  "the background picture of area \"harbour\" is never drawn: TilesX is 0 and TilesY 1; set "
                  "both to 1 or more, or Tile=true")}},
        {"condition without its variable",
         [](const PlantedGame& g) {
             // An empty S1 leaves nothing to test, so this is an error, unlike an undeclared
             // variable, which is only a warning.
             g.Write(kGullScript, ConditionScript({"Condition=1", "S1=", "S2=x"}));
         },
         {Error(kGullScript, 9, "the condition names no variable to test (S1 is empty)")}},
        {"action without its variable",
         [](const PlantedGame& g) {
             // The same rule for an action that sets a variable.
             g.Write(kGullScript, ElseScript({"Action=3", "S1=", "S2=x"}));
         },
         {Error(kGullScript, 6, "the action names no variable to set (S1 is empty)")}},
    });
}

// The demo adventure has keywords k0 … k20 and a welcome text of seven lines; a keyword entry
// holds its name and then its count of syntaxes.
TEST(GameCheckTest, TextAdventureFindingsPointIntoTheirEntry)
{
    // These paths add an entry name to the archive path: "k21" is the keyword appended after k0 …
    // k20, and "it" is the welcome text.
    ExpectFindings({
        {"keyword without syntaxes",
         [](const PlantedGame& g) {
             // The new keyword goes in through the document, so it is stored as entry k21.
             g.EditTextAdventure([](TextAdventureDocument& document) {
                 document.Keywords.push_back(
                     {.KeyWord = "XYZZY", .Syntaxes = {}, .ErrorMsg = {"Nothing happens."}});
             });
         },
         {Warning("lvl/1/Intro.kta/k21", 4,
                  "Keyword \"XYZZY\" has no syntax, so typing it only ever shows its "
                  "wrong-syntax message.")}},
        {"substituted variable that is not declared",
         [](const PlantedGame& g) {
             g.EditTextAdventure([](TextAdventureDocument& document) {
                 document.InitialText.push_back("Welcome back, %Captain%.");
             });
         },
         {Warning("lvl/1/Intro.kta/it", 8, "%Captain% in the welcome text is not a declared variable.")}},
    });
}

} // namespace
} // namespace kelvane
