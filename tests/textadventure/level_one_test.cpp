/*
 * Tests level one, the text adventure level. SetUp builds the form with a perf counter, a message
 * handler, an achievement system read from a two-entry list, and a recording quiz. It then saves
 * IntroDocument as lvl/1/Intro.kta. StartGame makes a fresh save manager whose level 1 comes from
 * CreateGameLevel, so it reads that file. Tests drive the level with synthetic key and character
 * events and advance it by calling RenderLoop frame by frame. Manager, Level and Terminal
 * dereference the save manager's current level, so call them only after StartGame.
 */
#include "game/overlays/achievement_system.h"
#include "game/overlays/message_handler.h"
#include "game/shell/save_manager.h"
#include "game/shell/shell_test_support.h"
#include "platform/perf_counter.h"
#include "platform/render_test_support.h"
#include "textadventure/adventure_test_support.h"
#include "textadventure/format/kta_file.h"
#include "textadventure/input_terminal.h"
#include "textadventure/interpreter.h"
#include "textadventure/level_one.h"

#include <cctype>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kelvane {
namespace {

using testing::AskFor;
using testing::Finish;
using testing::Keyword;
using testing::Show;

// Title of the second achievement in the list. Unlocked looks it up by this title to check the
// banned-word unlock.
constexpr const char* kBadWordTitle = "This is not Xbox Live";

// Asks for the name, greets, and finishes on "quit".
TextAdventureDocument IntroDocument()
{
    TextAdventureDocument document;
    document.Vars = {{"PlayerName", "Dave"}};
    document.InitialText = {"Welcome."};
    // AskFor stores the answer in PlayerName, and the greeting substitutes it, so entering Zed
    // puts "Hi Zed." on screen. The Vars default only applies until an answer arrives.
    document.InitialActions = {Show("Your name?"), AskFor("PlayerName"), Show("Hi %PlayerName%.")};
    // The quit keyword shows a farewell and then finishes. The finishing test expects the level to
    // end only after that farewell has typed out.
    document.Keywords = {
        Keyword("quit", "quit: end the game",
                {TTAParameters{.Alternatives = {""}, .ElseActions = {Show("Bye."), Finish()}}})};
    return document;
}

class LevelOneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.StartSurface();
        TForm1& form = *fixture.form;
        form.PerfMon = std::make_unique<PerfCounter>();
        const std::filesystem::path& folder = fixture.folder.path();
        testing::CopyTerminalFont(folder);

        // Count=2 must match the two sections that follow. The lines end in CR LF.
        testing::WriteFile(
            folder / "ach" / "lst.ach",
            "[main]\r\nCount=2\r\n\r\n[1]\r\nTitle=First steps\r\nDesc=Did it.\r\nPosX=0\r\nPosY=0\r\n"
            "\r\n[2]\r\nTitle=" +
                std::string(kBadWordTitle) + "\r\nDesc=Swore.\r\nPosX=0\r\nPosY=0\r\n");
        testing::WritePicture(
            folder / "ach" / "lst.bmp", 64, 64,
            [](int, int) {
                return Rgba{10, 20, 30, 255};
            },
            testing::PictureFormat::Bmp);
        // The message handler is built first because the achievement system's constructor takes a
        // reference to it.
        form.MsgSys = std::make_unique<TMessageHandler>(*form.Engine);
        form.AchievementSys = std::make_unique<TAchievementSystem>(*form.Engine, *form.MsgSys);
        form.AchievementSys->Setup("ach\\lst.ach");
        // The raw pointer is taken before ownership moves to the form, so tests can still toggle
        // the quiz's visibility. It stays valid while the form owns the quiz.
        auto recordingQuiz = std::make_unique<testing::RecordingQuiz>(log);
        quiz = recordingQuiz.get();
        form.Quiz = std::move(recordingQuiz);

        std::filesystem::create_directories(folder / "lvl" / "1");
        std::string error;
        // A failed ASSERT here stops SetUp before any test calls StartGame against a missing level
        // file.
        ASSERT_TRUE(SaveTextAdventure(folder / "lvl" / "1" / "Intro.kta", IntroDocument(), &error)) << error;
    }

    // A new game through the save manager with the game's own level 1; later levels record.
    void StartGame(bool resume = false)
    {
        TForm1& form = *fixture.form;
        // Resetting first destroys the old manager before the new one is built, for example when a
        // test resumes a saved game.
        form.SaveMgr.reset();
        form.SaveMgr = std::make_unique<TSaveManager>(form);
        // Only level 1 is the real game level. When level 1 finishes, number 2 yields a
        // RecordingLevel named "level2" that writes to the shared log.
        form.SaveMgr->CreateLevelObject = [this](int number) -> std::unique_ptr<TLevel> {
            if (number == 1)
                return CreateGameLevel(1);
            return std::make_unique<testing::RecordingLevel>(log, "level" + std::to_string(number));
        };
        if (resume)
            form.SaveMgr->Load();
        else
            form.SaveMgr->New();
    }

    TSaveManager& Manager() { return *fixture.form->SaveMgr; }
    // The dynamic_cast to a reference throws std::bad_cast once the current level is no longer
    // level 1.
    TLV1& Level() { return dynamic_cast<TLV1&>(*Manager().Level()); }
    TInputTerminal& Terminal() { return *Level().Terminal; }

    void Send(InputEvent event) { fixture.form->HandleEvent(event); }
    void Press(int key) { Send({.type = InputEventType::KeyDown, .key = key}); }
    // Each character as the window delivers it: a key down, then the character.
    void Type(const std::string& text)
    {
        for (char c : text) {
            // Casting to unsigned char keeps toupper and isalpha defined for negative char values.
            // For example, 'z' sends Letter('Z') and then "z", while '!' sends key 0 and then "!".
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            Send({.type = InputEventType::KeyDown,
                  .key = std::isalpha(static_cast<unsigned char>(c)) ? key::Letter(upper) : 0});
            Send({.type = InputEventType::Character, .text = std::string(1, c)});
        }
    }
    void Enter(const std::string& text)
    {
        Type(text);
        Press(key::Return);
    }

    // Frames until level 1's text has been typed out.
    void TypeOut()
    {
        // The 10000-frame cap keeps a stuck terminal from hanging the test. The ASSERT below then
        // reports the failure.
        for (int frame = 0; frame < 10000 && Terminal().Busy(); ++frame)
            fixture.form->RenderLoop();
        ASSERT_FALSE(Terminal().Busy());
    }

    // Empty lines are dropped and the rest are joined with '|'. For example, "Welcome.", "", "Your
    // name?" gives "Welcome.|Your name?".
    std::string ScreenText()
    {
        std::string text;
        for (const std::string& line : Terminal().Text()) {
            if (!line.empty())
                text += (text.empty() ? "" : "|") + line;
        }
        return text;
    }

    bool Unlocked(const std::string& title) const
    {
        // An unknown title returns false, the same as a locked one.
        for (const TAchievement& achievement : fixture.form->AchievementSys->Achievements()) {
            if (achievement.Title == title)
                return achievement.Unlocked;
        }
        return false;
    }

    // Declared before fixture, so the sleeper and log are constructed first and destroyed after
    // the fixture.
    testing::RecordingSleeper sleeper;
    testing::Log log;
    testing::FormFixture fixture;
    testing::RecordingQuiz* quiz = nullptr;
};

TEST_F(LevelOneTest, TheAdventureFillsTheScreenAndTypesItsWelcome)
{
    StartGame();
    EXPECT_EQ(Terminal().DisplayRect(), (Rect{50, 50, 270, 190}));
    EXPECT_EQ(Terminal().CharDelay, 0.01);
    EXPECT_EQ(Terminal().LineDelay, 0.5);
    EXPECT_TRUE(Terminal().Busy());

    TypeOut();
    EXPECT_EQ(ScreenText(), "Welcome.|Your name?");
    EXPECT_TRUE(Level().Adventure->WaitingForInput());
}

TEST_F(LevelOneTest, KeysAreTakenOnlyWhileRunningWithTheQuizHiddenAndNoTextTyping)
{
    StartGame();
    // Typing before the welcome finishes must leave the input empty.
    Type("ab");
    Press(key::Return);
    EXPECT_EQ(Terminal().Input(), "") << "while the welcome types";
    TypeOut();

    Press(key::Escape);
    ASSERT_FALSE(fixture.form->isRunning);
    Type("ab");
    Press(key::Return);
    EXPECT_EQ(Terminal().Input(), "") << "while paused";
    Press(key::Escape);

    quiz->visible = true;
    Type("ab");
    EXPECT_EQ(Terminal().Input(), "") << "while the quiz shows";
    quiz->visible = false;

    Type("Zed!");
    Press(key::Backspace);
    EXPECT_EQ(Terminal().Input(), "Zed");
    Press(key::Return);
    EXPECT_EQ(Level().Adventure->PlayerName(), "Zed");
    // The greeting is typing: Backspace and Return are refused as well.
    ASSERT_TRUE(Terminal().Busy());
    Press(key::Backspace);
    Press(key::Return);
    TypeOut();
    EXPECT_EQ(ScreenText(), "Welcome.|Your name?|>Zed|Hi Zed.");
}

TEST_F(LevelOneTest, ABannedWordUnlocksTheAchievementOncePerLevel)
{
    StartGame();
    TypeOut();
    // An answer to the name question counts too; "Password" contains "ass".
    Enter("Password");
    EXPECT_TRUE(Unlocked(kBadWordTitle));
    EXPECT_FALSE(Unlocked("First steps"));
    EXPECT_TRUE(Level().BadList.empty());

    // Loading an empty state relocks every achievement. The next check then shows whether a second
    // banned word in the same level unlocks it again.
    fixture.form->AchievementSys->Load({});
    ASSERT_FALSE(Unlocked(kBadWordTitle));
    TypeOut();
    Enter("fuck");
    EXPECT_FALSE(Unlocked(kBadWordTitle));
}

TEST_F(LevelOneTest, FinishingHandsThePlayerNameToTheFormAndEndsTheLevelOnce)
{
    StartGame();
    TypeOut();
    Enter("Zed");
    TypeOut();
    Enter("quit");
    EXPECT_EQ(Manager().FCurrentLevel, 1) << "the finish waits for the farewell to be typed";

    // Frames run until the manager moves past level 1, with a cap of 2000.
    for (int frame = 0; frame < 2000 && Manager().FCurrentLevel == 1; ++frame)
        fixture.form->RenderLoop();
    EXPECT_EQ(Manager().FCurrentLevel, 2);
    EXPECT_EQ(fixture.form->PlayerName, "Zed");
    // Exactly one pause of "1s" is recorded during the hand-off to level 2.
    EXPECT_EQ(sleeper.pauses, std::vector<std::string>{"1s"});

    // One hundred more frames confirm that finishing advances the level only once.
    for (int frame = 0; frame < 100; ++frame)
        fixture.form->RenderLoop();
    EXPECT_EQ(Manager().FCurrentLevel, 2);
}

TEST_F(LevelOneTest, ASavedGameResumesWithItsScreenQueueAndVariables)
{
    StartGame();
    TypeOut();
    Enter("Zed");
    // Saved while the greeting is still typing.
    ASSERT_TRUE(Terminal().Busy());
    std::string error;
    ASSERT_TRUE(Manager().Save(&error)) << error;

    StartGame(/*resume=*/true);
    EXPECT_FALSE(Terminal().Busy());
    EXPECT_EQ(ScreenText(), "Welcome.|Your name?|>Zed|Hi Zed.");
    EXPECT_EQ(Level().Adventure->PlayerName(), "Zed");
    EXPECT_FALSE(Level().Adventure->WaitingForInput());
    Enter("quit");
    for (int frame = 0; frame < 2000 && Manager().FCurrentLevel == 1; ++frame)
        fixture.form->RenderLoop();
    EXPECT_EQ(Manager().FCurrentLevel, 2);
    EXPECT_EQ(fixture.form->PlayerName, "Zed");
}

} // namespace
} // namespace kelvane
