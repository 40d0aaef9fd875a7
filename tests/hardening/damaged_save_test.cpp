// Damaged save files, resumed by the real save manager with level 1, the demo game's
// achievements and quiz: each is kept as "savefile.csf.bad" and a new game starts, with a report
// naming the file and, where a value is at fault, its section and key. Never a crash, a hang or
// an allocation the save asked for.

#include "damaged_inputs.h"
#include "game/levels/level_one.h"
#include "game/overlays/achievement_system.h"
#include "game/overlays/message_handler.h"
#include "game/overlays/quiz_master.h"
#include "game/shell/save_manager.h"
#include "game/shell/shell_test_support.h"
#include "platform/perf_counter.h"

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

// A game saved in level 1 by the player "Ada".
Entries SavedGame()
{
    // Every entry starts with a blank line, and sections are separated by blank lines. The player
    // name "Ada" tells a resumed save apart from the new game, whose player is "Dave".
    return {
        {"main", CrLfLines({"", "[main]", "Level=1", "PlayerName=Ada", ""})},
        {"lvl", CrLfLines({"", "[TA-main]", "InitialLines=1", "ActionQ=0", "Vars=1", "", "", "[TA-IL]",
                           "0=Welcome back.", "", "", "[TA-Vars]", "Name0=PlayerName", "Value0=Ada", ""})},
        {"ach", CrLfLines({"", "[1]", "Unlocked=true", ""})},
        {"q", CrLfLines({"", "[main]", "Count=1", "Pills=2", "", "", "[0]", "Active=1", "Attempts=0",
                         "Answered=0", "Failed=0", ""})},
    };
}

struct Case {
    const char* name;
    std::function<void(Entries&)> change;
    ArchiveDamage damage;
    std::string damagedEntry;
    // Substrings expected in the single report. The save's own path is checked separately in every
    // case.
    std::vector<std::string> reportSays; // parts of the one report
};

class DamagedSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Demo data is copied into the fixture folder so that the real achievement and quiz
        // classes find their files.
        for (const char* folder : {"fnt", "ach", "q", "lvl"})
            fuzz::PlaceDemoFiles(testing::DataPath(folder), fixture.folder.path() / folder);
        fixture.StartSurface();
        // Built in dependency order: the engine comes from StartSurface, MsgSys needs the engine,
        // and AchievementSys and Quiz need both.
        TForm1& form = *fixture.form;
        form.PerfMon = std::make_unique<PerfCounter>();
        form.MsgSys = std::make_unique<TMessageHandler>(*form.Engine);
        form.AchievementSys = std::make_unique<TAchievementSystem>(*form.Engine, *form.MsgSys);
        form.AchievementSys->Setup("ach\\lst.ach");
        form.Quiz = std::make_unique<TCQuizMaster>(*form.Engine, *form.MsgSys, "q\\q.q");
    }

    // Writes the save and starts the game on it with the game's own level classes.
    void Start(const Entries& entries, ArchiveDamage damage, const std::string& damagedEntry)
    {
        // Resets the previous case's manager before its save folder is deleted.
        fixture.form->SaveMgr.reset();
        // Deleting the whole folder also removes the previous savefile.csf.bad, so each check of
        // the .bad file sees only this case's result.
        fs::remove_all(fixture.folder.path() / "sav");
        testing::ArchiveEntries archive;
        for (const auto& [name, text] : entries)
            archive.push_back({name, text});
        fs::create_directories(fixture.folder.path() / "sav");
        testing::WriteDamagedArchive(SaveFile(), archive, damage, damagedEntry);
        // The damaged bytes as written. The kept-aside .bad file must match them byte for byte.
        written = testing::ReadFile(SaveFile());

        reports.clear();
        fixture.form->SaveMgr = std::make_unique<TSaveManager>(*fixture.form);
        // Installed before Load, so every report Load makes lands in reports, which was emptied
        // just above.
        fixture.form->SaveMgr->ReportError = [this](const std::string& message) {
            reports.push_back(message);
        };
        fixture.form->SaveMgr->Load();
    }

    fs::path SaveFile() const { return fixture.folder.path() / "sav" / "savefile.csf"; }
    // Null if the manager has no level or its level is not a TLV1; dynamic_cast of a null pointer
    // gives null.
    TLV1* LevelOne() const { return dynamic_cast<TLV1*>(fixture.form->SaveMgr->Level()); }

    testing::FormFixture fixture;
    std::vector<std::string> reports;
    std::string written;
};

TEST_F(DamagedSaveTest, ADamagedSaveIsKeptAsideWithAReportNamingFileAndKeyAndANewGameStarts)
{
    // Level=4294967297 is 2^32+1, which cut to 32 bits would read as the valid level 1, and it
    // must still be reported. ActionQ=3 with no action sections is reported at [TA-A0] "Type", the
    // first one missing.
    const Case cases[] = {
        {"truncated archive", {}, ArchiveDamage::Truncated, "", {"damaged"}},
        {"wrong password", {}, ArchiveDamage::WrongPassword, "", {"password"}},
        {"2 GB declared main entry",
         {},
         ArchiveDamage::TwoGigabyteEntry,
         "main",
         {"more than an entry may hold"}},
        {"2 GB declared level entry", {}, ArchiveDamage::TwoGigabyteEntry, "lvl", {"\"lvl\"", "more than"}},
        {"missing main entry",
         [](Entries& e) { e.erase("main"); },
         ArchiveDamage::None,
         "",
         {"has no entry \"main\""}},
        {"non-numeric level",
         [](Entries& e) { ReplaceOnce(e, "main", "Level=1", "Level=one"); },
         ArchiveDamage::None,
         "",
         {"entry main", "[main]", "\"Level\""}},
        {"missing level",
         [](Entries& e) { ReplaceOnce(e, "main", "Level=1", "Lvl=1"); },
         ArchiveDamage::None,
         "",
         {"[main]", "\"Level\""}},
        {"level beyond 32 bits",
         [](Entries& e) { ReplaceOnce(e, "main", "Level=1", "Level=4294967297"); },
         ArchiveDamage::None,
         "",
         {"[main]", "\"Level\""}},
        {"absurd screen line count",
         [](Entries& e) { ReplaceOnce(e, "lvl", "InitialLines=1", "InitialLines=2000000000"); },
         ArchiveDamage::None,
         "",
         {"[TA-main]", "\"InitialLines\"", "exceeds"}},
        {"absurd variable count",
         [](Entries& e) { ReplaceOnce(e, "lvl", "Vars=1", "Vars=2147483647"); },
         ArchiveDamage::None,
         "",
         {"[TA-main]", "\"Vars\""}},
        {"absurd action count",
         [](Entries& e) { ReplaceOnce(e, "lvl", "ActionQ=0", "ActionQ=3"); },
         ArchiveDamage::None,
         "",
         {"[TA-A0]", "\"Type\""}},
        {"negative count",
         [](Entries& e) { ReplaceOnce(e, "lvl", "Vars=1", "Vars=-1"); },
         ArchiveDamage::None,
         "",
         {"[TA-main]", "\"Vars\""}},
        {"non-numeric quiz count",
         [](Entries& e) { ReplaceOnce(e, "q", "Count=1", "Count=all"); },
         ArchiveDamage::None,
         "",
         {"entry \"q\"", "[main]", "\"Count\""}},
        {"non-numeric attempts",
         [](Entries& e) { ReplaceOnce(e, "q", "Attempts=0", "Attempts=x"); },
         ArchiveDamage::None,
         "",
         {"[0]", "\"Attempts\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entries entries = SavedGame();
        if (c.change)
            c.change(entries);
        Start(entries, c.damage, c.damagedEntry);

        // Whatever the save said, the game restarts with the default player in level 1 and the
        // real TLV1 object.
        EXPECT_EQ(fixture.form->PlayerName, "Dave");
        EXPECT_EQ(fixture.form->SaveMgr->FCurrentLevel, 1);
        EXPECT_NE(LevelOne(), nullptr);
        EXPECT_EQ(testing::ReadFile(SaveFile().string() + ".bad"), written);
        // In a TEST body, a failing ASSERT returns from the whole test and skips the cases that
        // follow.
        ASSERT_EQ(reports.size(), 1u);
        // The report names the save by its game-relative path with a backslash.
        EXPECT_NE(reports[0].find("sav\\savefile.csf"), std::string::npos) << reports[0];
        for (const std::string& part : c.reportSays)
            EXPECT_NE(reports[0].find(part), std::string::npos)
                << "missing " << part << " in: " << reports[0];
    }
}

TEST_F(DamagedSaveTest, AnEntryTheSaveLacksStartsThatPartAfreshAndResumesTheRest)
{
    // An absent lvl, ach or q entry is not damage. That part starts afresh while the player name
    // is still resumed.
    for (const char* missing : {"lvl", "ach", "q"}) {
        SCOPED_TRACE(missing);
        Entries entries = SavedGame();
        entries.erase(missing);
        Start(entries, ArchiveDamage::None, "");
        EXPECT_EQ(fixture.form->PlayerName, "Ada");
        // The streamed reports[0] is evaluated only when the expectation fails, that is when
        // reports is not empty, so the index stays in range.
        EXPECT_TRUE(reports.empty()) << reports[0];
        EXPECT_FALSE(fs::exists(SaveFile().string() + ".bad"));
    }
}

} // namespace
} // namespace kelvane
