/*
 * Tests level 1 (TLV1) by driving it the way the window and a game controller would. The fixture
 * writes a two-entry achievement list and a text-adventure file into a temporary game folder,
 * builds a headless surface, a popup handler and an achievement system, and starts the level with
 * a LevelContext. That context's callbacks record the level's end, input permission and the player
 * name it hands on. Helpers send key downs and characters, step frames at 1/60 s, and run frames
 * until the terminal stops typing, so most tests follow the order start, TypeOut, Enter, TypeOut.
 * The pad fixture adds a PadDriver that feeds controller events to the level between frames.
 */
#include "common/files.h"
#include "game/levels/command_builder.h"
#include "game/levels/level_one.h"
#include "game/levels/level_one_pad.h"
#include "game/overlays/achievement_system.h"
#include "game/overlays/message_handler.h"
#include "game/overlays/recording_quiz.h"
#include "platform/render_test_support.h"
#include "platform/surface.h"
#include "support/pad_driver.h"
#include "support/test_support.h"
#include "terminals/input_terminal.h"
#include "textadventure/adventure_test_support.h"
#include "textadventure/format/kta_file.h"
#include "textadventure/interpreter.h"

#include <cctype>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kelvane {
namespace {

using testing::AskFor;
using testing::Finish;
using testing::Keyword;
using testing::Reply;
using testing::Show;

// Title of the second entry in the list SetUp writes; the banned-word test looks it up by this
// exact title.
constexpr const char* kBadWordTitle = "This is not Xbox Live";

// Asks for the name, greets, and finishes on "quit".
TextAdventureDocument IntroDocument()
{
    TextAdventureDocument document;
    // PlayerName starts as "Dave"; the greeting's %PlayerName% is replaced with whatever AskFor
    // stores.
    document.Vars = {{"PlayerName", "Dave"}};
    document.InitialText = {"Welcome."};
    // Show comes before AskFor, so while the adventure waits the screen reads "Welcome.|Your
    // name?", which the first test checks.
    document.InitialActions = {Show("Your name?"), AskFor("PlayerName"), Show("Hi %PlayerName%.")};
    document.Keywords = {
        Keyword("quit", "quit: end the game",
                {TTAParameters{.Alternatives = {""}, .ElseActions = {Show("Bye."), Finish()}}})};
    return document;
}

// Level 1 on its own: a headless surface, real popups and achievements, a recording quiz and a
// context whose end, input permission and player name the test watches.
class LevelOneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before anything is loaded, because Setup and the level resolve relative paths such
        // as "ach\\lst.ach" against this folder.
        SetGameFolder(folder.path());
        // The 320 x 240 size is what the terminal's rect of 50, 50, 270, 190 is measured against:
        // a 50-pixel inset on each side.
        surface = std::make_unique<Surface>(SurfaceSettings{.width = 320, .height = 240, .headless = true});
        ASSERT_TRUE(surface->Initialize()) << surface->LastError();
        // The terminal draws with a font it expects to find in the game folder.
        testing::CopyTerminalFont(folder.path());

        // Both entries sit at PosX 0 and PosY 0, so both icons are cut from the same square of the
        // one-colour sheet.
        testing::WriteFile(
            folder.path() / "ach" / "lst.ach",
            "[main]\r\nCount=2\r\n\r\n[1]\r\nTitle=First steps\r\nDesc=Did it.\r\nPosX=0\r\nPosY=0\r\n"
            "\r\n[2]\r\nTitle=" +
                std::string(kBadWordTitle) + "\r\nDesc=Swore.\r\nPosX=0\r\nPosY=0\r\n");
        testing::WritePicture(
            folder.path() / "ach" / "lst.bmp", 64, 64,
            [](int, int) {
                return Rgba{10, 20, 30, 255};
            },
            testing::PictureFormat::Bmp);
        // The popup handler is built first because the achievement system takes a reference to it.
        popups = std::make_unique<TMessageHandler>(*surface);
        achievements = std::make_unique<TAchievementSystem>(*surface, *popups);
        achievements->Setup("ach\\lst.ach");

        std::filesystem::create_directories(folder.path() / "lvl" / "1");
        std::string error;
        // Level 1 loads lvl/1/Intro.kta when it is constructed; the quiz and pad tests overwrite
        // this file before they call StartLevel.
        ASSERT_TRUE(SaveTextAdventure(folder.path() / "lvl" / "1" / "Intro.kta", IntroDocument(), &error))
            << error;
    }

    LevelContext Context()
    {
        // The callbacks capture this and the context points at fixture members, so the fixture
        // must outlive the level; textSpeed goes in as a pointer, so later changes to the field
        // reach a level that is already running.
        return LevelContext{
            .surface = *surface,
            .popups = popups.get(),
            .achievements = achievements.get(),
            .quiz = &quiz,
            .endLevel = [this] { ++ends; },
            .inputAllowed = [this] { return inputAllowed; },
            .textSpeed = &textSpeed,
            .playerName = "Dave",
            .setPlayerName = [this](const std::string& name) { playerName = name; },
        };
    }

    // The new level is constructed before the previous one is destroyed, so each call starts again
    // from the saved Intro.kta.
    void StartLevel() { level = std::make_unique<TLV1>(Context()); }
    TextSpeed textSpeed = TextSpeed::AsDesigned;

    TLV1& Level() { return *level; }
    TInputTerminal& Terminal() { return *level->Terminal; }

    // Sends the key with no modifiers.
    void Press(int key) { level->KeyDown(key, {}); }
    // Each character as the window delivers it: a key down, then the character.
    void Type(const std::string& text)
    {
        for (char c : text) {
            // Letters send the key code of their upper-case letter and any other character sends
            // 0, then the character follows as a KeyPress; for example, "Zed!" sends Letter('Z'),
            // Letter('E'), Letter('D'), 0 with the presses "Z", "e", "d", "!".
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            level->KeyDown(std::isalpha(static_cast<unsigned char>(c)) ? key::Letter(upper) : 0, {});
            level->KeyPress(std::string(1, c));
        }
    }
    void Enter(const std::string& text)
    {
        Type(text);
        Press(key::Return);
    }

    void Frame()
    {
        // Each frame advances exactly 1/60 s of game time before drawing.
        level->OnFrameUpdate(1.0 / 60);
        level->OnFrameDraw();
    }

    // Frames until level 1's text has been typed out.
    void TypeOut()
    {
        // The 10000-frame cap (about 167 s of game time) makes a terminal that never settles fail
        // the assertion instead of hanging the test.
        for (int frame = 0; frame < 10000 && Terminal().Busy(); ++frame)
            Frame();
        ASSERT_FALSE(Terminal().Busy());
    }

    std::string ScreenText()
    {
        std::string text;
        // Empty lines are dropped and the rest are joined with '|', so blank spacer lines never
        // show up in the expected strings.
        for (const std::string& line : Terminal().Text()) {
            if (!line.empty())
                text += (text.empty() ? "" : "|") + line;
        }
        return text;
    }

    bool Unlocked(const std::string& title) const
    {
        // Returns the flag of the first entry with exactly this title, or false when no entry has
        // it.
        for (const TAchievement& achievement : achievements->Achievements()) {
            if (achievement.Title == title)
                return achievement.Unlocked;
        }
        return false;
    }

    // Records the pauses requested while the fixture lives; the finish test expects exactly one,
    // "1s".
    testing::RecordingSleeper sleeper;
    testing::TempDir folder;
    testing::Log log;
    // Declared after log, so the log exists before the quiz that records into it; each quiz
    // activation appears as "quiz activate N".
    testing::RecordingQuiz quiz{log};
    std::unique_ptr<Surface> surface;
    std::unique_ptr<TMessageHandler> popups;
    std::unique_ptr<TAchievementSystem> achievements;
    // Members are destroyed in reverse order, so the level goes first, before the achievements,
    // popups and surface it refers to.
    std::unique_ptr<TLV1> level;
    // Read through the context's inputAllowed callback on every key, so tests can toggle it while
    // the level runs.
    bool inputAllowed = true;
    int ends = 0;
    std::string playerName;
};

TEST_F(LevelOneTest, TheAdventureFillsTheScreenAndTypesItsWelcome)
{
    StartLevel();
    EXPECT_EQ(Terminal().DisplayRect(), (Rect{50, 50, 270, 190}));
    EXPECT_EQ(Terminal().CharDelay, 0.01);
    EXPECT_EQ(Terminal().LineDelay, 0.5);
    // Typing starts during construction, before any frame has run.
    EXPECT_TRUE(Terminal().Busy());

    TypeOut();
    EXPECT_EQ(ScreenText(), "Welcome.|Your name?");
    // The adventure stops at AskFor once the question is on screen.
    EXPECT_TRUE(Level().Adventure->WaitingForInput());
}

TEST_F(LevelOneTest, TheTextSpeedOptionScalesTheTypingAndTakesEffectAtTheNextFrame)
{
    struct Case {
        TextSpeed speed;
        double charDelay;
        double lineDelay;
    };
    // Fast is one fifth of the designed delays (0.01 / 5 = 0.002, 0.5 / 5 = 0.1); Instant has no
    // delay at all.
    const Case cases[] = {
        {TextSpeed::AsDesigned, 0.01, 0.5},
        {TextSpeed::Fast, 0.002, 0.1},
        {TextSpeed::Instant, 0, 0},
    };
    for (const Case& c : cases) {
        textSpeed = c.speed;
        // Each pass replaces the level, so the loop ends with an Instant level that the checks
        // below use.
        StartLevel();
        EXPECT_DOUBLE_EQ(Terminal().CharDelay, c.charDelay);
        EXPECT_DOUBLE_EQ(Terminal().LineDelay, c.lineDelay);
    }
    // Instant: the welcome stands at once, and what is typed while it would type is still
    // refused by the rules of the game (here: nothing is left to type).
    ASSERT_EQ(textSpeed, TextSpeed::Instant);
    // At Instant speed a single update is enough to put the whole welcome on screen.
    Level().OnFrameUpdate(1.0 / 60);
    EXPECT_FALSE(Terminal().Busy());
    EXPECT_EQ(ScreenText(), "Welcome.|Your name?");
    // Changed in the pause menu while the level runs.
    textSpeed = TextSpeed::AsDesigned;
    // The level reads the speed again on each update, so the change applies without restarting.
    Level().OnFrameUpdate(1.0 / 60);
    EXPECT_DOUBLE_EQ(Terminal().CharDelay, 0.01);
}

TEST_F(LevelOneTest, KeysAreTakenOnlyWhileInputIsAllowedAndNoTextTypes)
{
    StartLevel();
    // Keys pressed while the welcome types are dropped, Return included, so nothing is submitted.
    Type("ab");
    Press(key::Return);
    EXPECT_EQ(Terminal().Input(), "") << "while the welcome types";
    TypeOut();

    inputAllowed = false;
    Type("ab");
    Press(key::Return);
    EXPECT_EQ(Terminal().Input(), "") << "while the game holds input back";
    inputAllowed = true;

    // The trailing "!" arrives as key code 0 with the character "!", and Backspace then removes
    // it.
    Type("Zed!");
    Press(key::Backspace);
    EXPECT_EQ(Terminal().Input(), "Zed");
    // Return submits the line as the answer to the name question.
    Press(key::Return);
    EXPECT_EQ(Level().Adventure->PlayerName(), "Zed");
    // The greeting is typing: Backspace and Return are refused as well.
    ASSERT_TRUE(Terminal().Busy());
    Press(key::Backspace);
    Press(key::Return);
    TypeOut();
    // The submitted line is echoed with a ">" prompt before the greeting.
    EXPECT_EQ(ScreenText(), "Welcome.|Your name?|>Zed|Hi Zed.");
}

TEST_F(LevelOneTest, AnEmptyLineChangesNothingUnlessAnAnswerIsAwaited)
{
    StartLevel();
    TypeOut();
    ASSERT_TRUE(Level().Adventure->WaitingForInput());
    Enter("Zed");
    TypeOut();
    const std::string screen = ScreenText();
    ASSERT_FALSE(Level().Adventure->WaitingForInput());

    // With no answer awaited, an empty line is ignored outright rather than answered with an error
    // message.
    Press(key::Return);
    EXPECT_FALSE(Terminal().Busy()) << "no error message is typed";
    EXPECT_EQ(ScreenText(), screen);
}

TEST_F(LevelOneTest, ABannedWordUnlocksTheAchievementOncePerLevel)
{
    StartLevel();
    TypeOut();
    // An answer to the name question counts too; "Password" contains "ass".
    Enter("Password");
    // Only the banned-word entry unlocks; the other entry stays locked.
    EXPECT_TRUE(Unlocked(kBadWordTitle));
    EXPECT_FALSE(Unlocked("First steps"));
    EXPECT_TRUE(Level().BadList.empty());

    // Loading an empty save relocks every flag, so the next check shows whether the level would
    // unlock it a second time.
    achievements->Load({});
    ASSERT_FALSE(Unlocked(kBadWordTitle));
    // Finishes typing the greeting to "Password" so the next line is taken.
    TypeOut();
    Enter("fuck");
    EXPECT_FALSE(Unlocked(kBadWordTitle));
}

TEST_F(LevelOneTest, FinishingHandsOnThePlayerNameAndEndsTheLevelOnce)
{
    StartLevel();
    TypeOut();
    Enter("Zed");
    TypeOut();
    Enter("quit");
    EXPECT_EQ(ends, 0) << "the finish waits for the farewell to be typed";

    // Up to 2000 frames (about 33 s) for the farewell to type out and the last screen to be held.
    for (int frame = 0; frame < 2000 && ends == 0; ++frame)
        Frame();
    EXPECT_EQ(ends, 1);
    // setPlayerName receives the name given in the adventure, not the context's starting "Dave".
    EXPECT_EQ(playerName, "Zed");
    EXPECT_EQ(sleeper.pauses, std::vector<std::string>{"1s"});

    // Frames after the end must not call endLevel again.
    for (int frame = 0; frame < 100; ++frame)
        Frame();
    EXPECT_EQ(ends, 1);
}

// The last screen stays the same time at any frame rate and text speed: the hold counts
// seconds, not frames.
TEST_F(LevelOneTest, TheLastScreenIsHeldForTheSameTimeAtAnyFrameRate)
{
    // Nine runs: three text speeds, each at 25, 60 and 144 frames per second.
    for (const TextSpeed speed : {TextSpeed::AsDesigned, TextSpeed::Fast, TextSpeed::Instant}) {
        for (const int fps : {25, 60, 144}) {
            SCOPED_TRACE(::testing::Message()
                         << "speed " << static_cast<int>(speed) << ", " << fps << " fps");
            textSpeed = speed;
            // Cleared because the fixture persists across the runs.
            ends = 0;
            StartLevel();
            TypeOut();
            Enter("Zed");
            TypeOut();
            Enter("quit");
            double shown = 0;
            // Runs until the farewell has been typed and the hold has begun, so typing time is not
            // counted in shown.
            for (int frame = 0; frame < 100000 && !Level().Ending(); ++frame) {
                level->OnFrameUpdate(1.0 / fps);
                level->OnFrameDraw();
            }
            ASSERT_TRUE(Level().Ending());
            EXPECT_NE(ScreenText().find("Bye."), std::string::npos) << ScreenText();
            // Adds up the game time of each frame from the start of the hold until endLevel fires.
            for (int frame = 0; frame < 100000 && ends == 0; ++frame) {
                level->OnFrameUpdate(1.0 / fps);
                level->OnFrameDraw();
                shown += 1.0 / fps;
            }
            EXPECT_EQ(ends, 1);
            // Allows one frame of overshoot: at 25 fps the end may arrive up to 0.04 s after
            // kEndHoldSeconds.
            EXPECT_NEAR(shown, TLV1::kEndHoldSeconds, 1.0 / fps + 1e-9);
            // Keys typed while it is held change nothing.
            Enter("look");
            EXPECT_EQ(ScreenText().find("look"), std::string::npos);
        }
    }
}

TEST_F(LevelOneTest, ASavedGameResumesWithItsScreenQueueAndVariables)
{
    StartLevel();
    TypeOut();
    Enter("Zed");
    // Saved while the greeting is still typing.
    ASSERT_TRUE(Terminal().Busy());
    // The save is taken mid-typing, yet it restores the finished screen.
    const StringList saved = Level().Save();

    StartLevel();
    // After loading, the screen is complete and not typing, and the adventure has its name and no
    // pending question.
    Level().Load(saved);
    EXPECT_FALSE(Terminal().Busy());
    EXPECT_EQ(ScreenText(), "Welcome.|Your name?|>Zed|Hi Zed.");
    EXPECT_EQ(Level().Adventure->PlayerName(), "Zed");
    EXPECT_FALSE(Level().Adventure->WaitingForInput());
    // The restored adventure still knows its keywords, so "quit" ends the level as in a fresh
    // game.
    Enter("quit");
    for (int frame = 0; frame < 2000 && ends == 0; ++frame)
        Frame();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(playerName, "Zed");
}

TEST_F(LevelOneTest, AnAdventureActionOpensTheContextsQuizQuestion)
{
    TextAdventureDocument document = IntroDocument();
    // The quiz action is put first, so it runs during construction, before any text is shown.
    document.InitialActions.insert(document.InitialActions.begin(),
                                   testing::Action(TTAActionType::taQuiz, "3"));
    std::string error;
    ASSERT_TRUE(SaveTextAdventure(folder.path() / "lvl" / "1" / "Intro.kta", document, &error)) << error;
    StartLevel();
    // The context's quiz is activated with the action's argument, "3".
    EXPECT_EQ(log, testing::Log{"quiz activate 3"});
}

TEST_F(LevelOneTest, AResumedGameShowsNoNoticeOfItsInitialActionsAgain)
{
    TextAdventureDocument document = IntroDocument();
    document.InitialActions.insert(document.InitialActions.begin(),
                                   testing::Action(TTAActionType::taQuiz, "3"));
    std::string error;
    ASSERT_TRUE(SaveTextAdventure(folder.path() / "lvl" / "1" / "Intro.kta", document, &error)) << error;
    StartLevel();
    TypeOut();
    Enter("Zed");
    const StringList saved = Level().Save();
    log.clear();

    LevelContext resuming = Context();
    // With resuming set, construction neither shows the welcome nor runs the initial actions, so
    // the screen is empty until Load.
    resuming.resuming = true;
    level = std::make_unique<TLV1>(resuming);
    EXPECT_EQ(ScreenText(), "");
    Level().Load(saved);
    // Loading the save restores the screen without running the quiz action again.
    EXPECT_EQ(log, testing::Log{});
    EXPECT_EQ(ScreenText(), "Welcome.|Your name?|>Zed|Hi Zed.");

    // Nothing saved for the level: it starts as a new one would.
    level = std::make_unique<TLV1>(resuming);
    // An empty save makes Load run the initial actions as a new level would, so the quiz is
    // activated once.
    Level().Load({});
    EXPECT_EQ(log, testing::Log{"quiz activate 3"});
}

// ---------------------------------------------------------------------------------------------
// By controller: the command builder and the on-screen keyboard, on SDL's virtual pad.

// Three keywords (one of two words, one a single letter) and the entries they take.
TextAdventureDocument BuilderDocument()
{
    TextAdventureDocument document;
    document.InitialText = {"Welcome."};
    // The builder offers these verbs in this order, followed by help and the send entry.
    document.Keywords = {
        Keyword("look", "look around, or LOOK AT something",
                {Reply({"", "around"}, "A room."), Reply({"lamp", "lantern"}, "A lamp."),
                 Reply({"door"}, "A door.")}),
        Keyword("pick up", "PICK UP something", {Reply({"key"}, "Taken.")}),
        Keyword("l", "short for LOOK", {Reply({""}, "A room.")}),
    };
    return document;
}

class LevelOnePadTest : public LevelOneTest {
protected:
    void Start(const TextAdventureDocument& document)
    {
        std::string error;
        ASSERT_TRUE(SaveTextAdventure(folder.path() / "lvl" / "1" / "Intro.kta", document, &error)) << error;
        // Start waits for the welcome to finish before it creates the driver, so the first pad
        // move lands on an idle terminal.
        driver.reset();
        StartLevel();
        TypeOut();
        // Each controller event goes to the level's Pad handler, and frames are stepped through
        // the fixture's Frame.
        driver = std::make_unique<testing::PadDriver>(
            *surface, [this](const InputEvent& event) { level->Pad(event); }, [this] { Frame(); });
        // If the virtual pad cannot be created, SDL's error text is shown.
        ASSERT_TRUE(driver->Ready()) << SDL_GetError();
    }
    void Play(const std::string& moves)
    {
        driver->Play(moves);
        // Lets any reply the moves triggered finish typing before the test checks the screen.
        TypeOut();
    }

    std::unique_ptr<testing::PadDriver> driver;
};

TEST_F(LevelOnePadTest, TheBuilderOffersTheAdventuresWordsAndBuildsTheLineAsTyped)
{
    struct Case {
        const char* moves;
        const char* line;  // the input line afterwards
        const char* shown; // the screen's last line afterwards ("" when it stays "Welcome.")
    };
    // The first press only brings the builder up. Verbs: look, pick up, l, help, [Enter];
    // after "look": around, lamp, door, [Enter].
    const Case cases[] = {
        {"B A", "look", ""},
        {"B Right A", "pick up", ""},
        {"B StickRight A", "pick up", ""},
        {"B Right Right A", "l", ""},
        {"B Left Left A", "help", ""},
        {"B A Right A", "look lamp", ""},
        {"B A Right Right A", "look door", ""},
        {"B A Right A B", "look", ""},
        {"B A Right A B B", "", ""},
        {"B Right A B", "", ""},
        {"B Right A A", "pick up key", ""},
        {"B A Right A Start", "", "A lamp."},
        {"B Right A A A", "", "Taken."},
        {"B A Left A", "", "A room."},
        {"B A Start", "", "A room."},
    };
    // Left from the first word wraps to the end of the list: two Lefts from "look" pass the send
    // entry and land on "help"; each B after a word removes the last word added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        Start(BuilderDocument());
        Play(c.moves);
        EXPECT_EQ(Terminal().Input(), c.line);
        const std::string screen = ScreenText();
        // With no '|' in the screen, find_last_of returns npos and npos + 1 wraps to 0, so the
        // whole string is taken.
        const std::string last = screen.substr(screen.find_last_of('|') + 1);
        EXPECT_EQ(last, *c.shown ? c.shown : "Welcome.");
    }
}

TEST_F(LevelOnePadTest, TheBuilderMovesTheTerminalUpAndGoesOnAKeyPress)
{
    Start(BuilderDocument());
    const Rect full = Terminal().DisplayRect();
    EXPECT_FALSE(Level().PadInput->Shown());
    Play("B");
    EXPECT_TRUE(Level().PadInput->Shown());
    // The builder takes space at the bottom, so the terminal's rect ends higher up.
    EXPECT_LT(Terminal().DisplayRect().Bottom, full.Bottom);
    EXPECT_EQ(Level().PadInput->CurrentOffer().words,
              (std::vector<std::string>{"look", "pick up", "l", "help", CommandBuilder::kSend}));

    // A key pressed hands the screen back to the keyboard.
    surface->NoteInputDevice(InputDevice::Keyboard);
    Frame();
    EXPECT_FALSE(Level().PadInput->Shown());
    EXPECT_EQ(Terminal().DisplayRect(), full);
}

TEST_F(LevelOnePadTest, TheKeyboardTypesTheNameTheAdventureAsksFor)
{
    struct Case {
        const char* moves;
        const char* greeting;
    };
    // Letters a-j, k-t, u-z in rows of ten from "a"; the first letter of a line is a capital.
    const Case cases[] = {
        {"B Down Right Right A Right Right A Start", "Hi Mo."},
        {"B Down Right Right A Right Right A B Start", "Hi M."},
        {"B A Y A Start", "Hi A a."},
        {"B LB A A Start", "Hi aa."}, // Shift before the first letter makes it small
        {"B A LB A A Start", "Hi AAa."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        Start(IntroDocument());
        // Because the adventure awaits the name, the first B opens the keyboard instead of the
        // word builder.
        Play("B");
        EXPECT_TRUE(Level().PadInput->KeyboardOpen());
        // The "B " already played is cut off the moves.
        Play(std::string(c.moves).substr(2));
        EXPECT_FALSE(Level().PadInput->KeyboardOpen());
        // The name is the greeting without "Hi " and "."; "Hi Mo." gives substr(3, 6 - 4) = "Mo",
        // typed as Down to k, two Rights to m, A, two Rights to o, A, then Start.
        EXPECT_EQ(Level().Adventure->PlayerName(),
                  std::string(c.greeting).substr(3, std::strlen(c.greeting) - 4));
        const std::string screen = ScreenText();
        EXPECT_EQ(screen.substr(screen.find_last_of('|') + 1), c.greeting);
    }
}

TEST_F(LevelOnePadTest, XOpensTheKeyboardForAnyWordAndClosesIt)
{
    Start(BuilderDocument());
    // X opens the keyboard even when no answer is awaited.
    Play("B X");
    EXPECT_TRUE(Level().PadInput->KeyboardOpen());
    // Row two holds k-t: "l" is its second letter, "o" its fifth, "k" its first.
    Play("Down Right A Right Right Right A A Left Left Left Left A");
    EXPECT_EQ(Terminal().Input(), "Look");
    // Closing the keyboard keeps the typed text in the input line.
    Play("X");
    EXPECT_FALSE(Level().PadInput->KeyboardOpen());
    EXPECT_EQ(Terminal().Input(), "Look");
    // The builder knows the typed keyword (case does not matter) and offers what it takes.
    EXPECT_EQ(Level().PadInput->CurrentOffer().stage, CommandBuilder::Stage::Parameter);
    // Among the parameters (around, lamp, door, send), Right moves to "lamp"; A adds it and Start
    // sends "Look lamp".
    Play("Right A Start");
    const std::string screen = ScreenText();
    EXPECT_EQ(screen.substr(screen.find_last_of('|') + 1), "A lamp.");
}

} // namespace
} // namespace kelvane
