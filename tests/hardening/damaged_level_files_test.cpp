// Damaged level definitions: each ends in the game's fatal message or a load error naming the
// file, section and key, never in a crash, a hang or an allocation the data asked for.

#include "common/fatal_error.h"
#include "common/files.h"
#include "damaged_inputs.h"
#include "levelformat/level_files.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveDamage;
using testing::CrLfLines;
using testing::ReplaceOnce;

// Compared character for character with FatalError::what(). The folder form of a level gives this
// message when a file it needs is absent, as the last test expects.
const std::string kFolderMissing = "There seem to be some files missing in the level folder. That is bad.";
// The archive cases expect this for a missing script, a 2 GB area entry and absurd area or object
// counts. With Areas=2000000000 the outcome is this message about an absent file, not an
// allocation sized by the count.
const std::string kArchiveMissing = "There seem to be some files missing in the level archive. That is bad.";

using Tree = std::map<std::string, std::string>;

// One area with one spawn point and one object; every script empty.
Tree SmallLevel()
{
    // The text given to each .act script: no alternatives and no else branches. A case that needs
    // a script with content overwrites that entry, as the alternative and action-type cases do.
    const std::string empty = CrLfLines({"[main]", "Alts=0", "Elses=0"});
    // Keys are entry names inside the archive, so they keep the archive's backslashes. std::map
    // keeps them sorted, so entries are written in name order, not in this listing order.
    Tree tree{
        {"lvl.rec",
         CrLfLines({"[main]", "Areas=1", "DefaultArea=0", "DefaultSpawn=0", "[Values]", "Gold=0"})},
        {"A0\\a.rec", CrLfLines({"[main]", "ID=hall", "Objects=1", "Spawns=1", "[s0]", "ID=door", "X=10",
                                 "Y=20", "Z=1", "D=N", "[BG]", "Tex=hall.png", "TransCol=#FF00FF", "ColR=1",
                                 "ColG=2", "ColB=3", "TilesX=1", "TilesY=1"})},
        {"A0\\o0\\o.rec", CrLfLines({"[main]", "ID=door", "W=32", "H=64", "PX=100", "PY=50", "PZ=1",
                                     "Tex=door.png", "Anims=door.can", "DefAnim=0", "Type=1"})},
    };
    // The area folder and the object folder each get the same four scripts, eight entries in all.
    // Erasing one of them makes the missing-script cases.
    for (const char* folder : {"A0\\", "A0\\o0\\"}) {
        for (const char* script : {"OC.act", "OA.act", "OI.act", "IA.act"})
            tree[std::string(folder) + script] = empty;
    }
    return tree;
}

// The expected outcome: a fatal message, or a load error at section and key (the file always
// named).
struct Outcome {
    // Set only for a fatal outcome. Expect uses has_value() to decide which of the two exception
    // kinds the case allows.
    std::optional<std::string> fatal;
    std::string section;
    std::string key;
    // Matched as a substring. An empty value matches any text, because find("") returns 0.
    std::string says; // part of the load error's text
};

Outcome Fatal(std::string message)
{
    // For a fatal outcome only the message is compared, so section, key and says stay empty.
    return {std::move(message), "", "", ""};
}

Outcome Error(std::string section, std::string key, std::string says = "")
{
    // An empty section and key mean the error concerns the archive as a whole, not one value in
    // it, as the archive-level cases use it.
    return {std::nullopt, std::move(section), std::move(key), std::move(says)};
}

struct Case {
    const char* name;
    // Edits the fresh SmallLevel tree before it is written. An empty function leaves the level
    // intact, so only the damage applies.
    std::function<void(Tree&)> change;
    ArchiveDamage damage;
    // Must name an entry of the tree when damage is TwoGigabyteEntry, or DeclareEntrySize throws.
    // For the other kinds of damage it is ignored.
    std::string damagedEntry;
    Outcome outcome;
};

class DamagedLevelFilesTest : public ::testing::Test {
protected:
    // The TempDir member exists before SetUp runs. The game-relative paths used below are then
    // loaded against this temporary folder.
    void SetUp() override { SetGameFolder(game.path()); }

    // Loads the level and checks the outcome; the file named in a load error is the archive.
    void Expect(const std::function<TCLevelRecord()>& load, const Outcome& outcome, const std::string& file)
    {
        try {
            // Any exception other than FatalError or LoadError escapes to gtest and ends the whole
            // test, not just this case.
            load();
            ADD_FAILURE() << "the damaged level loaded";
        } catch (const FatalError& error) {
            // An ASSERT inside this helper returns only from Expect, so the calling loop still
            // runs the remaining cases.
            ASSERT_TRUE(outcome.fatal.has_value()) << "fatal: " << error.what();
            EXPECT_EQ(error.what(), *outcome.fatal);
        } catch (const LoadError& error) {
            ASSERT_FALSE(outcome.fatal.has_value()) << "load error: " << error.what();
            // Matched as a substring, so "lvl.arc" matches whatever form of the path the error
            // reports. An empty file argument matches anything.
            EXPECT_NE(error.file().find(file), std::string::npos) << error.what();
            EXPECT_EQ(error.section(), outcome.section) << error.what();
            EXPECT_EQ(error.key(), outcome.key) << error.what();
            EXPECT_NE(std::string(error.what()).find(outcome.says), std::string::npos) << error.what();
        }
    }

    testing::TempDir game;
};

TEST_F(DamagedLevelFilesTest, ADamagedLevelArchiveEndsInItsMessageOrALoadErrorNamingFileAndKey)
{
    const Case cases[] = {
        {"truncated archive", {}, ArchiveDamage::Truncated, "", Error("", "", "damaged")},
        {"wrong password", {}, ArchiveDamage::WrongPassword, "", Error("", "", "password")},
        {"2 GB declared level file",
         {},
         ArchiveDamage::TwoGigabyteEntry,
         "lvl.rec",
         Error("", "", "more than an entry may hold")},
        {"2 GB declared area file", {}, ArchiveDamage::TwoGigabyteEntry, "A0\\a.rec", Fatal(kArchiveMissing)},
        {"missing level file", [](Tree& t) { t.erase("lvl.rec"); }, ArchiveDamage::None, "",
         Error("", "", "has no entry")},
        {"missing script", [](Tree& t) { t.erase("A0\\o0\\OC.act"); }, ArchiveDamage::None, "",
         Fatal(kArchiveMissing)},
        {"absurd area count", [](Tree& t) { ReplaceOnce(t, "lvl.rec", "Areas=1", "Areas=2000000000"); },
         ArchiveDamage::None, "", Fatal(kArchiveMissing)},
        {"absurd object count",
         [](Tree& t) { ReplaceOnce(t, "A0\\a.rec", "Objects=1", "Objects=2147483647"); }, ArchiveDamage::None,
         "", Fatal(kArchiveMissing)},
        {"absurd spawn count", [](Tree& t) { ReplaceOnce(t, "A0\\a.rec", "Spawns=1", "Spawns=2147483647"); },
         ArchiveDamage::None, "", Error("s1", "X", "missing")},
        {"absurd alternative count",
         [](Tree& t) {
             // Overwrites the area folder's own OC script. The expected error points at
             // a0/Conditions, the first alternative section the count announces, which the file
             // lacks.
             t["A0\\OC.act"] = CrLfLines({"[main]", "Alts=1000000000", "Elses=0"});
         },
         ArchiveDamage::None, "", Error("a0", "Conditions", "missing")},
        {"negative count", [](Tree& t) { ReplaceOnce(t, "A0\\a.rec", "Spawns=1", "Spawns=-1"); },
         ArchiveDamage::None, "", Error("main", "Spawns", "negative")},
        {"count beyond 32 bits", [](Tree& t) { ReplaceOnce(t, "lvl.rec", "Areas=1", "Areas=99999999999"); },
         ArchiveDamage::None, "", Error("main", "Areas", "not a whole number")},
        {"non-numeric width", [](Tree& t) { ReplaceOnce(t, "A0\\o0\\o.rec", "W=32", "W=wide"); },
         ArchiveDamage::None, "", Error("main", "W", "not a whole number")},
        {"non-numeric spawn position", [](Tree& t) { ReplaceOnce(t, "A0\\a.rec", "X=10", "X=left"); },
         ArchiveDamage::None, "", Error("s0", "X", "not a number")},
        {"empty spawn direction", [](Tree& t) { ReplaceOnce(t, "A0\\a.rec", "D=N", "D="); },
         ArchiveDamage::None, "", Error("s0", "D", "missing")},
        {"non-numeric action type",
         [](Tree& t) {
             // Replaces the area's IA script with one else branch whose Action is a word where a
             // number is expected.
             t["A0\\IA.act"] = CrLfLines({"[main]", "Alts=0", "Elses=1", "[e0]", "Action=hide", "ID=door"});
         },
         ArchiveDamage::None, "", Error("e0", "Action", "not a whole number")},
        {"texture escaping the game folder",
         [](Tree& t) { ReplaceOnce(t, "A0\\o0\\o.rec", "Tex=door.png", "Tex=..\\..\\..\\etc\\passwd"); },
         ArchiveDamage::None, "", Error("main", "Tex", "leads out of the game folder")},
        {"background escaping the game folder",
         [](Tree& t) { ReplaceOnce(t, "A0\\a.rec", "Tex=hall.png", "Tex=../../secret.png"); },
         ArchiveDamage::None, "", Error("BG", "Tex", "leads out of the game folder")},
        {"animation set escaping the game folder",
         [](Tree& t) { ReplaceOnce(t, "A0\\o0\\o.rec", "Anims=door.can", "Anims=..\\..\\door.can"); },
         ArchiveDamage::None, "", Error("main", "Anims", "leads out of the game folder")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh tree, so one case's change never reaches the next.
        Tree tree = SmallLevel();
        if (c.change)
            c.change(tree);
        testing::ArchiveEntries entries;
        for (const auto& [name, text] : tree)
            entries.push_back({name, text});
        // The same archive path is used for every case, and each case overwrites it.
        const fs::path archive = game.path() / "lvl" / "3" / "lvl.arc";
        fs::create_directories(archive.parent_path());
        testing::WriteDamagedArchive(archive, entries, c.damage, c.damagedEntry);
        // The level is loaded through a game-relative path with backslashes. A load error must
        // name the archive file.
        Expect([&] { return LoadLevelRecord(LevelArchive{"lvl\\3\\lvl.arc"}); }, c.outcome, "lvl.arc");
    }
}

TEST_F(DamagedLevelFilesTest, AMissingArchiveOrFolderFileEndsInItsMessage)
{
    // Nothing exists under lvl\9. The file argument is empty because a fatal outcome never checks
    // it.
    Expect([] { return LoadLevelRecord(LevelArchive{"lvl\\9\\lvl.arc"}); },
           Fatal("The level file lvl\\9\\lvl.arc does not seem to exist. This is very bad."), "");

    // The folder form of the same level, minus one object script.
    Tree tree = SmallLevel();
    tree.erase("A0\\o0\\IA.act");
    for (const auto& [name, text] : tree) {
        std::string path = name;
        // Tree names carry the archive's backslashes. They are turned into '/' so that fs::path
        // builds the nested folders on disk.
        std::replace(path.begin(), path.end(), '\\', '/');
        testing::WriteFile(game.path() / "lvl" / "4" / path, text);
    }
    // Loading by folder instead of LevelArchive must give the folder message, not the archive one.
    Expect([] { return LoadLevelRecord("lvl\\4"); }, Fatal(kFolderMissing), "");
}

} // namespace
} // namespace kelvane
