// Damaged ".kta" files: the game ends with its message ("File ... seems to be damaged."), the
// editor's reader gives an error naming the file and, where a value is at fault, its section and
// key. Never a crash, a hang or an allocation the file asked for.

#include "common/fatal_error.h"
#include "common/files.h"
#include "damaged_inputs.h"
#include "textadventure/format/kta_file.h"
#include "textadventure/interpreter.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveDamage;
using testing::CrLfLines;
using testing::ReplaceOnce;

using Entries = std::map<std::string, std::string>;

// One keyword "look" with one syntax, one parameter entry, an else action and one condition set.
Entries SmallAdventure()
{
    // The counts in main decide which further entries are read. Errors=1 needs e0, and Keywords=1
    // needs k0 and ke0. Raising a count makes the reader look for e1 or ke1, which the cases
    // expect to be named. In k0, section names nest: [0] is a syntax, [0-0] its parameter, and
    // [0-0-e0], [0-0-c0] and [0-0-c0-a0] hang beneath it.
    return {
        {"main",
         CrLfLines({"", "[main]", "Errors=1", "Keywords=1", "Actions=1", "", "", "[Var]", "DoorOpen=0", ""})},
        {"it", CrLfLines({"Welcome."})},
        {"ia", CrLfLines({"", "[0]", "Typ=1", "Par0=Hello", "Par1=", ""})},
        {"e0", CrLfLines({"What?"})},
        {"ke0", CrLfLines({"Look at what?"})},
        {"k0", CrLfLines({"",
                          "[main]",
                          "Keyword=look",
                          "Syntaxes=1",
                          "",
                          "",
                          "[0]",
                          "Desc=look X",
                          "Params=1",
                          "",
                          "",
                          "[0-0]",
                          "Alts=1",
                          "a0=door",
                          "Elses=1",
                          "",
                          "Cons=1",
                          "",
                          "[0-0-e0]",
                          "Typ=1",
                          "Par0=A door.",
                          "Par1=",
                          "",
                          "",
                          "[0-0-c0]",
                          "Cons=1",
                          "Actions=1",
                          "",
                          "",
                          "[0-0-c0-c]",
                          "DoorOpen=1",
                          "",
                          "",
                          "[0-0-c0-a0]",
                          "Typ=1",
                          "Par0=It is open.",
                          "Par1=",
                          ""})},
    };
}

struct Case {
    const char* name;
    std::function<void(Entries&)> change;
    ArchiveDamage damage;
    std::string damagedEntry;
    // Substrings that must all occur in LoadTextAdventure's error.
    std::vector<std::string> errorSays; // parts of the reader's error
};

TEST(DamagedTextAdventureTest, TheGameEndsWithItsMessageAndTheReaderNamesFileAndKey)
{
    // The German texts are part of the game's messages and are matched as they stand. In the
    // non-numeric count case, the trailing text in the searched string pins the match to the Cons
    // of [0-0], not to the one in [0-0-c0]. Removing DoorOpen=1 leaves [0-0-c0-c] empty while
    // [0-0-c0] still declares Cons=1.
    const Case cases[] = {
        {"truncated archive", {}, ArchiveDamage::Truncated, "", {"ist nicht vorhanden oder besch"}},
        {"wrong password", {}, ArchiveDamage::WrongPassword, "", {"Die Datei it konnte nicht"}},
        {"2 GB declared keyword entry",
         {},
         ArchiveDamage::TwoGigabyteEntry,
         "k0",
         {"Die Datei k0 konnte nicht"}},
        {"missing keyword entry",
         [](Entries& e) { e.erase("k0"); },
         ArchiveDamage::None,
         "",
         {"Die Datei k0 konnte nicht"}},
        {"absurd keyword count",
         [](Entries& e) { ReplaceOnce(e, "main", "Keywords=1", "Keywords=2000000000"); },
         ArchiveDamage::None,
         "",
         {"Die Datei ke1 konnte nicht"}},
        {"absurd error message count",
         [](Entries& e) { ReplaceOnce(e, "main", "Errors=1", "Errors=2147483647"); },
         ArchiveDamage::None,
         "",
         {"Die Datei e1 konnte nicht"}},
        {"absurd syntax count",
         [](Entries& e) { ReplaceOnce(e, "k0", "Syntaxes=1", "Syntaxes=2000000000"); },
         ArchiveDamage::None,
         "",
         {":k0", "[main]", "\"Syntaxes\"", "exceeds"}},
        {"absurd alternative count",
         [](Entries& e) { ReplaceOnce(e, "k0", "Alts=1", "Alts=1999999999"); },
         ArchiveDamage::None,
         "",
         {"[0-0]", "\"Alts\"", "exceeds"}},
        {"absurd initial action count",
         [](Entries& e) { ReplaceOnce(e, "main", "Actions=1", "Actions=1000000"); },
         ArchiveDamage::None,
         "",
         {":main", "[main]", "\"Actions\"", "exceeds"}},
        {"negative count",
         [](Entries& e) { ReplaceOnce(e, "k0", "Params=1", "Params=-1"); },
         ArchiveDamage::None,
         "",
         {"[0]", "\"Params\"", "negative"}},
        {"non-numeric count",
         [](Entries& e) { ReplaceOnce(e, "k0", "Cons=1\r\n\r\n[0-0-e0]", "Cons=one\r\n\r\n[0-0-e0]"); },
         ArchiveDamage::None,
         "",
         {"[0-0]", "\"Cons\"", "not a whole number"}},
        {"non-numeric action type",
         [](Entries& e) { ReplaceOnce(e, "ia", "Typ=1", "Typ=print"); },
         ArchiveDamage::None,
         "",
         {":ia", "[0]", "\"Typ\""}},
        {"fewer conditions than announced",
         [](Entries& e) { ReplaceOnce(e, "k0", "DoorOpen=1", ""); },
         ArchiveDamage::None,
         "",
         {"[0-0-c0]", "\"Cons\""}},
    };
    // One game folder and one file path are shared by all cases, and each case overwrites
    // Intro.kta.
    testing::TempDir game;
    SetGameFolder(game.path());
    const fs::path file = game.path() / "lvl" / "1" / "Intro.kta";
    fs::create_directories(file.parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entries entries = SmallAdventure();
        if (c.change)
            c.change(entries);
        testing::ArchiveEntries archive;
        for (const auto& [name, text] : entries)
            archive.push_back({name, text});
        testing::WriteDamagedArchive(file, archive, c.damage, c.damagedEntry);

        // The editor's reader takes a full filesystem path. The interpreter below takes the
        // game-relative path.
        const TextAdventureLoadResult result = LoadTextAdventure(file);
        EXPECT_EQ(result.status, TextAdventureLoadStatus::Damaged);
        // A damaged file yields an empty document, never a partly read one.
        EXPECT_EQ(result.document, TextAdventureDocument{});
        for (const std::string& part : c.errorSays)
            EXPECT_NE(result.error.find(part), std::string::npos)
                << "missing " << part << " in: " << result.error;

        try {
            // Constructing the interpreter reads the file, so the FatalError must come from the
            // constructor. Any other exception escapes and ends the test.
            TTAInterpreter interpreter("lvl\\1\\Intro.kta");
            ADD_FAILURE() << "the game played a damaged adventure";
        } catch (const FatalError& error) {
            // Every kind of damage gives the same message, whatever detail the reader's error
            // carries.
            EXPECT_STREQ(error.what(), "File lvl\\1\\Intro.kta seems to be damaged.");
        }
    }
}

TEST(DamagedTextAdventureTest, AMissingFileEndsTheGameWithItsMessage)
{
    testing::TempDir game;
    SetGameFolder(game.path());
    // The reader tells a missing file apart from a damaged one by its status.
    EXPECT_EQ(LoadTextAdventure(game.path() / "none.kta").status, TextAdventureLoadStatus::FileMissing);
    try {
        TTAInterpreter interpreter("lvl\\1\\Intro.kta");
        ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& error) {
        // Compared exactly, so the game's message must be kept character for character.
        EXPECT_STREQ(error.what(), "File lvl\\1\\Intro.kta does not exists.");
    }
}

} // namespace
} // namespace kelvane
