/*
 * Tests TSaveManager on a headless form whose callbacks the fixture wires so that errors land in a
 * list, levels 1 to lastLevel exist, and each created level is a RecordingLevel logging into the
 * same log as the RecordingQuiz. The save is an archive at sav/savefile.csf, and the tests read
 * its entries main, lvl, ach and q back one at a time. A level change asked for through EndLevel
 * or a level context only happens in ProcessPending or a RenderLoop frame, which then rewrites the
 * save. Each StartManager call makes a fresh manager, which must be loaded before use.
 */
#include "common/archive.h"
#include "common/fatal_error.h"
#include "common/random.h"
#include "game/shell/save_manager.h"
#include "game/shell/shell_test_support.h"
#include "platform/perf_counter.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace kelvane {
namespace {

using testing::FormFixture;
using testing::Log;
using testing::RecordingLevel;
using testing::RecordingQuiz;

// SetUp gives the form a surface, a performance counter and a recording quiz; because the quiz
// logs into the same log as the levels, a test can check the order of quiz and level events within
// one frame.
class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.StartSurface();
        fixture.form->PerfMon = std::make_unique<PerfCounter>();
        fixture.form->Quiz = std::make_unique<RecordingQuiz>(log);
    }

    // Level numbers map to recording levels; level 2 finishes itself in its first update.
    void StartManager(const std::string& config = "")
    {
        // An empty config writes nothing and keeps any config file already written, so a second
        // call in the same test still sees an earlier development mode.
        if (!config.empty())
            testing::WriteFile(fixture.form->ConfigPath(), config);
        // Assigning a new manager destroys the one before it; the callbacks below are set right
        // after construction, so they are in place when a test calls Load.
        fixture.form->SaveMgr = std::make_unique<TSaveManager>(*fixture.form);
        manager().ReportError = [this](const std::string& message) { reports.push_back(message); };
        // With the default lastLevel of 3, levels 1, 2 and 3 exist; the game-ending test lowers it
        // to 2 so that ending level 2 finishes the game.
        manager().HasLevel = [this](int number) { return number >= 1 && number <= lastLevel; };
        manager().CreateLevelObject = [this](int number) {
            auto level = std::make_unique<RecordingLevel>(log, "level" + std::to_string(number));
            // A level's state is the two lines [L] and n=N, so an lvl entry shows which level
            // wrote it, for example n=2 for level 2.
            level->saved = {"[L]", "n=" + std::to_string(number)};
            if (number == 2)
                level->OnFrameUpdate = [this](double) {
                    log.push_back("level2 finishes");
                    manager().EndLevel();
                    log.push_back("level2 returns");
                };
            return level;
        };
    }

    TSaveManager& manager() { return *fixture.form->SaveMgr; }
    std::string SaveFile() const { return (fixture.folder.path() / "sav" / "savefile.csf").string(); }

    // A missing or unreadable entry fails the test under its name and yields an empty list, so the
    // comparison that follows fails too.
    StringList Entry(const std::string& name)
    {
        StringList list;
        EXPECT_TRUE(LoadFromArchive(SaveFile(), name, list)) << name;
        return list;
    }

    // Members are destroyed in reverse order, so the fixture, and with it the levels and quiz
    // whose destructors log, goes before this log does.
    Log log;
    FormFixture fixture;
    std::vector<std::string> reports;
    int lastLevel = 3;
};

TEST_F(SaveManagerTest, FirstStartBeginsAtLevelOneAsDaveAndWritesTheSave)
{
    StartManager();
    // No save exists yet, so Load starts a new game and writes the save at once.
    manager().Load();

    EXPECT_EQ(manager().FCurrentLevel, 1);
    EXPECT_EQ(fixture.form->PlayerName, "Dave");
    // The generator's state goes with the save, so a resumed game draws what it would have.
    EXPECT_EQ(Entry("main"),
              (StringList{"", "[main]", "Level=1", "PlayerName=Dave", "Random=" + RandomState(), ""}));
    // The level's own lines follow the number of the level they belong to.
    EXPECT_EQ(Entry("lvl"), (StringList{"[SavedLevel]", "Number=1", "", "[L]", "n=1"}));
    // No achievement system: an empty list is written as the marker line.
    EXPECT_EQ(Entry("ach"), (StringList{"##"}));
    EXPECT_EQ(Entry("q"), (StringList{"[Quiz]", "Tokens=3"}));
    // Writing the save removes the scratch folder sav/tmp the entries were written into.
    EXPECT_FALSE(std::filesystem::exists(fixture.folder.path() / "sav" / "tmp"));
    EXPECT_TRUE(reports.empty());

    // Byte for byte, as any zip tool with the password extracts it.
    std::string command = "unzip -p -P '" + DefaultArchivePassword() + "' '" + SaveFile() + "' main";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string bytes;
    char buffer[256];
    for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        bytes.append(buffer, read);
    // pclose gives unzip's exit status, 0 when it extracted the entry.
    EXPECT_EQ(pclose(pipe), 0);
    // Each of the six list items is followed by CRLF, so the leading empty item becomes the
    // opening \r\n and the trailing one the final pair.
    EXPECT_EQ(bytes, "\r\n[main]\r\nLevel=1\r\nPlayerName=Dave\r\nRandom=" + RandomState() + "\r\n\r\n");
}

TEST_F(SaveManagerTest, AFinishedLevelIsReplacedAfterItsCodeReturnsAndBeforeTheFrameDraws)
{
    StartManager();
    manager().Load();
    // EndLevel only records the request; ProcessPending carries it out, moving from level 1 to 2.
    manager().EndLevel();
    manager().ProcessPending();
    ASSERT_EQ(manager().FCurrentLevel, 2);

    log.clear();
    // In one frame the quiz updates, level 2 ends itself, and once its update returns it is
    // destroyed and level 3 is made in time to draw in the same frame.
    fixture.form->RenderLoop();
    EXPECT_EQ(log, (Log{"quiz update", "level2 finishes", "level2 returns", "level2 destroyed", "level3 draw",
                        "quiz draw"}));
    EXPECT_EQ(manager().FCurrentLevel, 3);
    // The switch rewrote the save with the new level number.
    EXPECT_EQ(getConfigValue(Entry("main"), "main", "Level"), "3");
}

// What a level is handed instead of the form: the form's services, its pause and quiz state for
// input, its save manager for the end and its player name.
// The save's scratch folder goes once the save is written, but only when nothing else is in it.
TEST_F(SaveManagerTest, SavingLeavesAnythingElseInTheScratchFolderAlone)
{
    StartManager();
    manager().Load();
    // A file in a hidden subfolder is no save entry, so it must survive the save and keep the
    // folder alive.
    testing::WriteFile(fixture.folder.path() / "sav" / "tmp" / ".hidden" / "notes.txt", "mine");
    std::string error;
    ASSERT_TRUE(manager().Save(&error)) << error;
    EXPECT_EQ(testing::ReadFile(fixture.folder.path() / "sav" / "tmp" / ".hidden" / "notes.txt"), "mine");
    EXPECT_FALSE(std::filesystem::exists(fixture.folder.path() / "sav" / "tmp" / "main"));

    std::filesystem::remove_all(fixture.folder.path() / "sav" / "tmp" / ".hidden");
    ASSERT_TRUE(manager().Save(&error)) << error;
    // With nothing left but the save's own entries, the folder goes.
    EXPECT_FALSE(std::filesystem::exists(fixture.folder.path() / "sav" / "tmp"));
}

TEST_F(SaveManagerTest, ALevelContextReflectsTheForm)
{
    StartManager();
    manager().Load();
    fixture.form->PlayerName = "Ann";
    const LevelContext context = MakeLevelContext(*fixture.form);
    EXPECT_EQ(&context.surface, fixture.form->Engine.get());
    EXPECT_EQ(context.quiz, fixture.form->Quiz.get());
    EXPECT_EQ(context.playerName, "Ann");

    auto& quiz = static_cast<RecordingQuiz&>(*fixture.form->Quiz);
    // Input is allowed only while the game runs and the quiz is hidden.
    struct Case {
        const char* name;
        bool running;
        bool quizVisible;
        bool allowed;
    };
    for (const Case& c : {Case{"paused", false, false, false}, Case{"quiz shown", true, true, false},
                          Case{"playing", true, false, true}}) {
        SCOPED_TRACE(c.name);
        fixture.form->isRunning = c.running;
        quiz.visible = c.quizVisible;
        EXPECT_EQ(context.inputAllowed(), c.allowed);
    }

    // The context writes back to the form, and its endLevel, like EndLevel, is carried out only by
    // ProcessPending.
    context.setPlayerName("Zed");
    EXPECT_EQ(fixture.form->PlayerName, "Zed");
    context.endLevel();
    EXPECT_EQ(manager().FCurrentLevel, 1) << "only recorded";
    manager().ProcessPending();
    EXPECT_EQ(manager().FCurrentLevel, 2);
}

TEST_F(SaveManagerTest, ResumesTheSavedLevelWithItsState)
{
    StartManager();
    manager().Load();
    fixture.form->PlayerName = "Ada";
    manager().EndLevel();
    manager().ProcessPending();
    ASSERT_TRUE(manager().Save());

    // The old manager goes first, so the new one starts from the save on disk as on a fresh start.
    fixture.form->SaveMgr.reset();
    log.clear();
    StartManager();
    manager().Load();
    EXPECT_EQ(manager().FCurrentLevel, 2);
    EXPECT_EQ(fixture.form->PlayerName, "Ada");
    auto* level = dynamic_cast<RecordingLevel*>(manager().Level());
    ASSERT_NE(level, nullptr);
    // Of the five lvl lines [SavedLevel], Number=2, blank, [L] and n=2, the level is handed only
    // the last two.
    EXPECT_EQ(level->loaded, (StringList{"[L]", "n=2"}));
    EXPECT_EQ(static_cast<RecordingQuiz&>(*fixture.form->Quiz).loaded, (StringList{"[Quiz]", "Tokens=3"}));
}

TEST_F(SaveManagerTest, ADamagedSaveIsKeptAsideAndANewGameStarts)
{
    // Three damaged saves: a level that is no whole number, no [main] section, and a level state
    // that RecordingLevel::Load throws on.
    struct Case {
        const char* main;
        const char* lvl;
    };
    const Case cases[] = {
        {"[main]\nLevel=two\n", "[L]\n"},
        {"[other]\nx=1\n", "[L]\n"},
        {"[main]\nLevel=2\n", "[broken]\n"},
    };
    for (const auto& [main, lvl] : cases) {
        // Each case starts without a save folder and builds its archive from two plain files under
        // build.
        std::filesystem::remove_all(fixture.folder.path() / "sav");
        std::filesystem::path entryFolder = fixture.folder.path() / "build";
        testing::WriteFile(entryFolder / "main", main);
        testing::WriteFile(entryFolder / "lvl", lvl);
        std::filesystem::create_directories(fixture.folder.path() / "sav");
        ASSERT_TRUE(
            AddToArchive(SaveFile(), {(entryFolder / "main").string(), (entryFolder / "lvl").string()}));
        // Kept to check that the damaged archive is moved aside unchanged as savefile.csf.bad.
        std::string damaged = testing::ReadFile(SaveFile());

        reports.clear();
        StartManager();
        manager().Load();
        EXPECT_EQ(manager().FCurrentLevel, 1) << main;
        EXPECT_EQ(testing::ReadFile(SaveFile() + ".bad"), damaged) << main;
        // A fresh save at level 1 now takes the damaged one's place.
        EXPECT_EQ(getConfigValue(Entry("main"), "main", "Level"), "1");
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("savefile.csf.bad"), std::string::npos);
    }
}

TEST_F(SaveManagerTest, DevelopmentModeStartsAtItsLevelAndNeverTouchesTheSave)
{
    StartManager("[devmode]\nenabled=1\nlevel=4\n");
    manager().Load();
    EXPECT_EQ(manager().FCurrentLevel, 4);
    // In development mode Save reports success yet writes no file.
    EXPECT_TRUE(manager().Save());
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    // The state can still be looked at.
    EXPECT_EQ(getConfigValue(manager().BuildEntries().main, "main", "Level"), "4");
}

TEST_F(SaveManagerTest, ASaveThatCannotBeWrittenKeepsTheOldOneAndSaysWhy)
{
    StartManager();
    manager().Load();
    std::string before = testing::ReadFile(SaveFile());
    // A folder where the temporary entry should go makes its write fail.
    std::filesystem::create_directories(fixture.folder.path() / "sav" / "tmp" / "lvl" / "x");
    manager().EndLevel();
    // The level change triggers a save that fails: the old archive stays byte for byte, and one
    // report explains.
    manager().ProcessPending();
    EXPECT_EQ(testing::ReadFile(SaveFile()), before);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("previous save is kept"), std::string::npos) << reports[0];
}

TEST_F(SaveManagerTest, StartingAtALevelThatDoesNotExistInDevelopmentModeIsFatal)
{
    StartManager("[devmode]\nenabled=1\nlevel=7\n");
    manager().FCurrentLevel = 7;
    try {
        // Level 7 is beyond lastLevel, so in development mode creating it throws FatalError.
        CreateGameLevel(7);
        ADD_FAILURE() << "the game did not end";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "You tried to cheat into a non-existant level. You failed.");
    }
    // A level packed as an archive is a level: its (here damaged) archive is read, the game
    // goes on.
    testing::WriteFile(fixture.folder.path() / "lvl" / "3" / "lvl.arc", "not a zip");
    // The config written above stays, so this manager is still in development mode.
    StartManager();
    manager().FCurrentLevel = 3;
    // Any exception is accepted except the game-won one, whose text would contain Congratulations.
    try {
        CreateGameLevel(3);
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()).find("Congratulations"), std::string::npos) << error.what();
    }
}

TEST_F(SaveManagerTest, ANewGameFromTheMenuStartsAtLevelOneOnceTheClickIsHandled)
{
    StartManager();
    manager().Load();
    manager().EndLevel();
    manager().ProcessPending();
    ASSERT_EQ(manager().FCurrentLevel, 2);
    fixture.form->PlayerName = "Ada";
    // The game is paused; starting a new game must set it running again.
    fixture.form->isRunning = false;

    log.clear();
    fixture.form->RequestNewGame();
    EXPECT_EQ(manager().FCurrentLevel, 2) << "only recorded";
    fixture.form->RenderLoop();
    EXPECT_EQ(manager().FCurrentLevel, 1);
    EXPECT_EQ(fixture.form->PlayerName, "Dave");
    EXPECT_TRUE(fixture.form->isRunning);
    // In that frame level 2 is destroyed and level 1 drawn, with no update of either level.
    EXPECT_EQ(log, (Log{"quiz update", "level2 destroyed", "level1 draw", "quiz draw"}));
    EXPECT_EQ(getConfigValue(Entry("main"), "main", "Level"), "1");
}

TEST_F(SaveManagerTest, BeatingTheGameSavesTheLastLevelAsItStartedWithEverythingEarned)
{
    // Only two levels exist, so ending level 2 finishes the game.
    lastLevel = 2;
    struct Case {
        const char* config;
        const char* text;
        bool saves;
    };
    const Case cases[] = {
        {"", "Congratulations!\r\nYou seem to have beaten the game.", true},
        {"[devmode]\nenabled=1\nlevel=2\n",
         "You have beaten the game by cheating. Feel good about yourself now, you miserable little fuck?",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        std::filesystem::remove(SaveFile());
        StartManager(c.config);
        // Each level's start hands out Help Tokens, as a start script may: with the game's
        // quiz, as every level does while it plays.
        manager().CreateLevelObject = [this, plain = manager().CreateLevelObject](int number) {
            const LevelContext context = MakeLevelContext(*fixture.form);
            if (context.quiz)
                context.quiz->GivePills(5);
            return plain(number);
        };
        std::vector<std::string> endings;
        manager().OnGameFinished = [&](const std::string& text) { endings.push_back(text); };
        manager().Load();
        // The normal game starts at level 1 and is moved to level 2; the development case starts
        // there from its config.
        if (!c.config[0]) {
            manager().EndLevel();
            manager().ProcessPending();
        }
        ASSERT_EQ(manager().FCurrentLevel, 2);
        // Level 2 plays on: its state is no longer what it was at its start.
        static_cast<RecordingLevel*>(manager().Level())->saved = {"[L]", "n=2", "played=1"};
        // Captured before the ending, to show the ending draws nothing from the generator.
        const std::string random = RandomState();
        log.clear();
        manager().EndLevel();
        manager().ProcessPending();

        EXPECT_EQ(endings, std::vector<std::string>{c.text});
        EXPECT_TRUE(manager().Finished());
        EXPECT_EQ(manager().Level(), nullptr);
        // The played level went; one made afresh only lent its starting state, bound to nothing
        // and handed nothing of the running game: no tokens pop up over the ending.
        EXPECT_EQ(log, (c.saves ? Log{"level2 destroyed", "level2 destroyed"} : Log{"level2 destroyed"}));
        EXPECT_EQ(RandomState(), random);
        EXPECT_TRUE(reports.empty()) << reports.front();
        if (!c.saves) {
            EXPECT_FALSE(std::filesystem::exists(SaveFile()));
            continue;
        }
        // The save holds level 2's starting lines, n=2 without played=1, but the quiz's state as
        // it stands, with the pills it was given.
        EXPECT_EQ(getConfigValue(Entry("main"), "main", "Level"), "2");
        EXPECT_EQ(getConfigValue(Entry("main"), "main", "PlayerName"), "Dave");
        EXPECT_EQ(Entry("lvl"), (StringList{"[SavedLevel]", "Number=2", "", "[L]", "n=2"}));
        EXPECT_EQ(Entry("q"), fixture.form->Quiz->Save());
        // What the state shows now is what was saved; closing the window writes nothing more.
        EXPECT_EQ(manager().BuildEntries().lvl, Entry("lvl"));
        const std::string written = testing::ReadFile(SaveFile());
        EXPECT_TRUE(manager().Save());
        // Saving again leaves the archive byte for byte as written.
        EXPECT_EQ(testing::ReadFile(SaveFile()), written);

        // The next start plays the last level again.
        StartManager();
        manager().Load();
        EXPECT_EQ(manager().FCurrentLevel, 2);
        EXPECT_FALSE(manager().Finished());
    }
}

} // namespace
} // namespace kelvane
