/*
 * Runs TTAInterpreter against a headless Surface and a TInputTerminal wrapped in a TerminalScreen,
 * inside a temporary game folder that holds the terminal font. A test plays a document with Start,
 * sends commands through Interpret, and reads what they add to the terminal, along with the
 * variables, the action queue and the calls to the achievement, quiz and finish hooks. Terminals
 * with character and line delays only show text as Update frames pass. The pauses the
 * RecordingSleeper records show when clearing and finishing happen. Save and Load are checked
 * against the exact state lines.
 */
#include "common/fatal_error.h"
#include "common/files.h"
#include "common/random.h"
#include "game/levels/terminal_screen.h"
#include "platform/surface.h"
#include "support/test_support.h"
#include "terminals/input_terminal.h"
#include "textadventure/adventure_test_support.h"
#include "textadventure/format/kta_file.h"
#include "textadventure/interpreter.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using testing::AskFor;
using testing::ClearScreen;
using testing::Finish;
using testing::Keyword;
using testing::Reply;
using testing::SetVariable;
using testing::Show;

class InterpreterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFolder = GameFolder();
        SetGameFolder(folder.path());
        testing::CopyTerminalFont(folder.path());
        surface = std::make_unique<Surface>(SurfaceSettings{.width = 640, .height = 480, .headless = true});
        ASSERT_TRUE(surface->Initialize()) << surface->LastError();
        terminal = NewTerminal();
        // Each recorded pause gets the screen text at that moment, so "1s [Hi]" is a one-second
        // pause while "Hi" showed.
        sleeper.OnPause = [this] { return "[" + ScreenText() + "]"; };
    }

    void TearDown() override
    {
        // The interpreter goes first because it writes through the screen to the terminal, and the
        // terminal goes before the Surface it was built on.
        interpreter.reset();
        terminal.reset();
        surface.reset();
        SetGameFolder(previousFolder);
    }

    // With the default zero delays, a command's answer is on the terminal as soon as Interpret
    // returns, which Answer relies on.
    std::unique_ptr<TInputTerminal> NewTerminal(double charDelay = 0, double lineDelay = 0)
    {
        auto result = std::make_unique<TInputTerminal>(*surface);
        result->SetFont("Lucida Console");
        result->SetDisplayRect({0, 0, 640, 480});
        result->CharDelay = charDelay;
        result->LineDelay = lineDelay;
        return result;
    }

    // Plays Document on the terminal; OnFinish is counted from the start.
    void Start(TextAdventureDocument document)
    {
        interpreter = std::make_unique<TTAInterpreter>(std::move(document));
        // Initial text and actions run while connecting, so tests read the screen right after
        // Start.
        ConnectAndStart(*interpreter);
    }

    void ConnectAndStart(TTAInterpreter& target)
    {
        // Set before Connect so that a finish reached by the initial actions is counted too.
        target.SetOnFinish([this] { ++finishes; });
        // Each start gets a new screen on the same terminal; a second Start in one test replaces
        // both interpreter and screen.
        screen = std::make_unique<TerminalScreen>(*terminal);
        target.Connect(
            screen.get(), [this](const std::string& title) { events.push_back("unlock " + title); },
            [this](int question) { events.push_back("quiz " + std::to_string(question)); });
    }

    // The lines a command adds to a terminal without delays.
    StringList Answer(const std::string& input)
    {
        // Lines already there are skipped; only those the command appended are returned, blank
        // ones included.
        const size_t before = terminal->Text().Lines().size();
        interpreter->Interpret(input);
        const StringList& lines = terminal->Text().Lines();
        return StringList(lines.begin() + static_cast<ptrdiff_t>(before), lines.end());
    }

    // The logical lines that show (empty ones take no row), joined by "|".
    std::string ScreenText() const
    {
        std::string text;
        for (const std::string& line : terminal->Text()) {
            if (line.empty())
                continue;
            text += (text.empty() ? "" : "|") + line;
        }
        return text;
    }

    // Frames of 10 ms until the current typed burst has ended (its notification included).
    void TypeOut()
    {
        // At most 10000 frames, 100 seconds of simulated time, before the assertion reports a
        // terminal that never went idle.
        for (int frame = 0; frame < 10000 && terminal->Busy(); ++frame)
            terminal->Update(0.01);
        ASSERT_FALSE(terminal->Busy());
    }

    testing::TempDir folder;
    std::filesystem::path previousFolder;
    testing::RecordingSleeper sleeper;
    std::unique_ptr<Surface> surface;
    std::unique_ptr<TInputTerminal> terminal;
    std::unique_ptr<TerminalScreen> screen;
    std::unique_ptr<TTAInterpreter> interpreter;
    std::vector<std::string> events;
    int finishes = 0;
};

// Keywords "look", "look at" and "go", alternatives "door" and "red door", an entry for the
// bare "look", an alternative of "go" in two entries, and one common error message.
TextAdventureDocument CommandsDocument()
{
    TextAdventureDocument document;
    document.Keywords = {
        Keyword(
            "look", "look X: examine X",
            {Reply({"door"}, "look:door"), Reply({"red door"}, "look:red door"), Reply({""}, "look:around")},
            {"Look at what?"}),
        Keyword("look at", "look at X: stare at X",
                {Reply({"door"}, "look at:door"), Reply({"red door"}, "look at:red door"),
                 Reply({"gate"}, "look at:gate")},
                {"Stare at what?"}),
        Keyword("go", "go DIR: walk", {Reply({"north"}, "go:north"), Reply({"n", "North"}, "go:north 2")},
                {"Go where?"}),
    };
    document.ErrorMsgs = {{"I do not understand."}};
    return document;
}

TEST_F(InterpreterTest, CommandsSelectTheLongestKeywordAndTheBestParameterEntry)
{
    Start(CommandsDocument());
    // The help command lists each keyword as "keyword - description" in document order.
    const StringList help = {"look - look X: examine X", "look at - look at X: stare at X",
                             "go - go DIR: walk"};
    const StringList notUnderstood = {"I do not understand."};
    struct Case {
        std::string input;
        StringList answer;
    };
    // The longest keyword that starts the input is chosen, ignoring case, and the spaces after it
    // are skipped. In the rest, the longest alternative found wins, with the earlier entry winning
    // on equal lengths; where the rest equals an alternative exactly, the last such entry wins.
    // The empty alternative answers only the bare keyword. With no alternative found the keyword's
    // own message is shown, and input matching no keyword gets a common error message.
    const Case cases[] = {
        {"look at door", {"look at:door"}},
        {"LOOK door", {"look:door"}},
        {"look at the red door", {"look at:red door"}},
        {"look the red door", {"look:red door"}},
        {"look at the gate and the door", {"look at:door"}}, // equal lengths: the first entry
        {"look", {"look:around"}},                           // the empty alternative
        {"look ", {"Look at what?"}},                        // a single space is no bare keyword
        {"look    door", {"look:door"}},
        {"go", {"Go where?"}},
        {"go ", {"Go where?"}},
        {"go north", {"go:north 2"}}, // exact pass: the last match wins
        {"gonorth", {"go:north 2"}},  // no word boundary needed
        {"go north please", {"go:north"}},
        {"go n", {"go:north 2"}},
        {" look door", notUnderstood}, // nothing is trimmed
        {"HELP", help},
        {"help me", help},
        {"hel", notUnderstood},
        {"jump", notUnderstood},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("input '" + c.input + "'");
        EXPECT_EQ(Answer(c.input), c.answer);
    }
}

TEST_F(InterpreterTest, AKeywordBeginningWithHelpIsFoundBeforeTheHelpCommand)
{
    TextAdventureDocument document = CommandsDocument();
    document.Keywords.push_back(Keyword("helpdesk", "ask", {Reply({""}, "The desk is empty.")}));
    Start(std::move(document));

    // Keywords are matched first, so "HelpDesk" runs helpdesk. "help desk" does not begin with
    // "helpdesk" and gets the help listing of all four keywords.
    EXPECT_EQ(Answer("HelpDesk"), StringList{"The desk is empty."});
    EXPECT_EQ(Answer("help desk").size(), 4u);
}

TEST_F(InterpreterTest, UnknownCommandsGetACommonErrorMessageFromTheSeededGenerator)
{
    TextAdventureDocument document;
    document.ErrorMsgs = {{"What?"}, {"Pardon?", "Say again."}, {"Hm."}};
    Start(std::move(document));

    const auto answers = [this] {
        std::vector<StringList> result;
        for (int i = 0; i < 30; ++i)
            result.push_back(Answer("xyzzy"));
        return result;
    };
    // Reseeding with 7 repeats the same 30 picks, and among those picks each of the three messages
    // turns up at least once.
    SeedRandom(7);
    const std::vector<StringList> first = answers();
    SeedRandom(7);
    EXPECT_EQ(answers(), first);
    for (const StringList& message :
         {StringList{"What?"}, StringList{"Pardon?", "Say again."}, StringList{"Hm."}})
        EXPECT_NE(std::find(first.begin(), first.end(), message), first.end()) << message[0];

    // Without common error messages an unknown command prints nothing.
    Start(TextAdventureDocument{});
    EXPECT_TRUE(Answer("xyzzy").empty());
}

TEST_F(InterpreterTest, ConditionSetsAreTestedOneAfterAnotherAgainstTheCurrentVariables)
{
    TextAdventureDocument document;
    document.Vars = {{"Light", "off"}};
    // Names and values are compared ignoring case, so {"light", "OFF"} holds for Light=off.
    // SetVariable("LIGHT", "on") changes the existing Light, which keeps its spelling.
    TTAParameters button{
        .Alternatives = {"button"},
        .Conditions = {{.Conditions = {{"light", "OFF"}},
                        .Actions = {Show("Click."), SetVariable("LIGHT", "on")}},
                       {.Conditions = {{"Light", "on"}}, .Actions = {Show("The light is on.")}},
                       {.Conditions = {{"Light", "broken"}}, .Actions = {Show("Sparks.")}},
                       {.Conditions = {}, .Actions = {}}},
        .ElseActions = {Show("Nothing happens.")}};
    // Once Light is on, the lamp's first set fails and only the second set's text appears.
    TTAParameters lamp{
        .Alternatives = {"lamp"},
        .Conditions = {{.Conditions = {{"Light", "off"}}, .Actions = {Show("Dark.")}},
                       {.Conditions = {{"Ghost", ""}, {"Light", "on"}}, .Actions = {Show("Bright.")}}},
        .ElseActions = {Show("Nothing happens.")}};
    document.Keywords = {Keyword("push", "", {button}), Keyword("look", "", {lamp})};
    Start(std::move(document));

    // The second set holds only because the first one switched the light on.
    EXPECT_EQ(Answer("push button"), (StringList{"Click.", "The light is on."}));
    EXPECT_EQ(Answer("push button"), StringList{"The light is on."});
    // A variable that does not exist reads as "".
    EXPECT_EQ(Answer("look lamp"), StringList{"Bright."});
    // Only Light exists: setting an existing name under another spelling adds no variable.
    EXPECT_EQ(interpreter->Vars(), (std::vector<TTAValue>{{"Light", "on"}}));
}

TEST_F(InterpreterTest, ElseActionsRunWhenNoConditionSetHolds)
{
    TextAdventureDocument document;
    document.Keywords = {
        Keyword("open", "",
                {TTAParameters{.Alternatives = {"box"},
                               .Conditions = {{.Conditions = {{"Key", "yes"}}, .Actions = {Show("Open.")}}},
                               .ElseActions = {Show("Locked."), SetVariable("Tried", "1")}}})};
    Start(std::move(document));

    EXPECT_EQ(Answer("open box"), StringList{"Locked."});
    // GetVar ignores case as well.
    EXPECT_EQ(interpreter->GetVar("tried"), "1");
}

TEST_F(InterpreterTest, AnInputActionStoresTheNextNonEmptyLineAndThenTheQueueGoesOn)
{
    TextAdventureDocument document = CommandsDocument();
    document.Vars = {{"PlayerName", "Dave"}};
    document.InitialText = {"Welcome, %PlayerName%."};
    document.InitialActions = {Show("Your name?"), AskFor("playerNAME"), AskFor("Quest"),
                               Show("Hello %PLAYERNAME%, %playername%![A][A]Off to %quest%.")};
    Start(std::move(document));
    // The welcome line is substituted with the starting value Dave, and the queue stops at the
    // first AskFor.
    EXPECT_EQ(ScreenText(), "Welcome, Dave.|Your name?");
    EXPECT_TRUE(interpreter->WaitingForInput());

    // An empty line keeps it waiting; a command is taken as the answer, not run.
    EXPECT_TRUE(Answer("").empty());
    EXPECT_TRUE(interpreter->WaitingForInput());
    EXPECT_TRUE(Answer("look door").empty());
    EXPECT_EQ(interpreter->PlayerName(), "look door");
    // Once both AskFor actions are answered, the queued Show runs and its "[A][A]" splits it into
    // three lines, the middle one empty.
    EXPECT_EQ(Answer("the sea"), (StringList{"Hello look door, look door!", "", "Off to the sea."}));
    EXPECT_FALSE(interpreter->WaitingForInput());
    EXPECT_TRUE(interpreter->ActionQueue().empty());
    // An existing variable keeps its spelling; a new one is named as the action wrote it.
    EXPECT_EQ(interpreter->Vars(),
              (std::vector<TTAValue>{{"PlayerName", "look door"}, {"Quest", "the sea"}}));
    // With the queue empty, the same input now runs as a command.
    EXPECT_EQ(Answer("look door"), StringList{"look:door"});
}

TEST_F(InterpreterTest, AchievementAndQuizActionsGoToTheirHooksAndUnknownKindsDoNothing)
{
    TextAdventureDocument document;
    document.InitialActions = {testing::Action(TTAActionType::taUnlockAchievement, "First steps"),
                               testing::Action(TTAActionType::taQuiz, "3"),
                               testing::Action(static_cast<TTAActionType>(9)),
                               testing::Action(TTAActionType::taQuiz, "0")};
    Start(std::move(document));

    // Kind 9 is skipped without any call, and quiz "0" still reaches the hook.
    EXPECT_EQ(events, (std::vector<std::string>{"unlock First steps", "quiz 3", "quiz 0"}));
    EXPECT_TRUE(interpreter->ActionQueue().empty());
}

TEST_F(InterpreterTest, AQuizActionWithoutAQuestionNumberIsRefused)
{
    TextAdventureDocument document;
    document.Keywords = {
        Keyword("ask", "",
                {TTAParameters{.Alternatives = {""},
                               .ElseActions = {testing::Action(TTAActionType::taQuiz, "two")}}})};
    // The quiz parameter is checked when the interpreter is built from the document, before any
    // action runs.
    EXPECT_THROW(TTAInterpreter{document}, LoadError);
}

TEST_F(InterpreterTest, AClearScreenReachedWhileTypingWaitsForTheTextThenClearsTwice)
{
    // 0.01 s per character and 0.5 s per line, so "Hi" is still typing when the clear is reached.
    terminal = NewTerminal(0.01, 0.5);
    TextAdventureDocument document;
    document.InitialActions = {Show("Hi"), ClearScreen(), Show("After")};
    Start(std::move(document));
    EXPECT_TRUE(interpreter->WaitingToClear());
    // Both ClearScreen and the Show after it are still queued while the clear waits.
    EXPECT_EQ(interpreter->ActionQueue().size(), 2u);

    // The line finishes typing; one second later the screen clears, two more seconds later it
    // is cleared again and the next action runs.
    while (terminal->Busy() && sleeper.pauses.empty())
        terminal->Update(0.01);
    // Both pauses happen inside one Update, so the loop stops with both recorded, and the screen
    // is already empty at the second.
    EXPECT_EQ(sleeper.pauses, (std::vector<std::string>{"1s [Hi]", "2s []"}));
    EXPECT_FALSE(interpreter->WaitingToClear());
    EXPECT_TRUE(interpreter->ActionQueue().empty());
    TypeOut();
    EXPECT_EQ(ScreenText(), "After");
}

TEST_F(InterpreterTest, AClearScreenOnAnIdleTerminalPausesTwoSecondsThenClears)
{
    TextAdventureDocument document;
    document.InitialText = {"Old text"};
    document.InitialActions = {ClearScreen(), Show("New text")};
    Start(std::move(document));

    // On an idle terminal the clear pauses two seconds right away during Start, with no one-second
    // pause first.
    EXPECT_EQ(sleeper.pauses, std::vector<std::string>{"2s [Old text]"});
    EXPECT_EQ(ScreenText(), "New text");
}

TEST_F(InterpreterTest, AFinishWhileTypingLetsTheQueueRunAndEndsOneSecondAfterTheText)
{
    terminal = NewTerminal(0.01, 0.5);
    TextAdventureDocument document = CommandsDocument();
    document.InitialActions = {Show("Bye"), Finish(), Show("More"), SetVariable("Done", "yes")};
    Start(std::move(document));
    // Finished is true at once, yet the actions after Finish still run; only the OnFinish call
    // waits for the typed text.
    EXPECT_TRUE(interpreter->Finished());
    EXPECT_EQ(interpreter->GetVar("Done"), "yes");
    EXPECT_EQ(finishes, 0);

    TypeOut();
    EXPECT_EQ(ScreenText(), "Bye|More");
    // The single one-second pause comes after both lines are typed, and OnFinish runs after it.
    EXPECT_EQ(sleeper.pauses, std::vector<std::string>{"1s [Bye|More]"});
    EXPECT_EQ(finishes, 1);

    // Later typed text does not end the adventure a second time.
    interpreter->Interpret("look door");
    TypeOut();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(sleeper.pauses.size(), 1u);
}

TEST_F(InterpreterTest, AFinishOnAnIdleTerminalEndsAfterTwoSecondsAtOnce)
{
    TextAdventureDocument document;
    document.InitialActions = {Show("The end."), Finish()};
    Start(std::move(document));

    EXPECT_EQ(sleeper.pauses, std::vector<std::string>{"2s [The end.]"});
    // On an idle terminal both the two-second pause and OnFinish happen within Start.
    EXPECT_EQ(finishes, 1);
}

TEST_F(InterpreterTest, TheFinishHandlerMayDestroyTheInterpreterAndItsTerminal)
{
    terminal = NewTerminal(0.01, 0.5);
    TextAdventureDocument document;
    document.InitialActions = {Show("Bye"), Finish(), ClearScreen(), Show("never")};
    interpreter = std::make_unique<TTAInterpreter>(std::move(document));
    // The handler destroys interpreter, screen and terminal while the terminal's own Update is
    // running.
    interpreter->SetOnFinish([this] {
        ++finishes;
        interpreter.reset();
        screen.reset();
        terminal.reset();
    });
    screen = std::make_unique<TerminalScreen>(*terminal);
    interpreter->Connect(screen.get(), nullptr, nullptr);
    // Kept as a raw pointer because terminal becomes null inside the handler. The loop checks
    // terminal before each call, so output is never used after that.
    TInputTerminal* output = terminal.get();
    // The clear waits for the text; once it has run, the finish follows and destroys both.
    for (int frame = 0; frame < 10000 && terminal; ++frame)
        output->Update(0.01);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(terminal, nullptr);
}

TEST_F(InterpreterTest, SavingWhileALineIsHalfTypedSavesItWholeAndLoadingShowsItAtOnce)
{
    terminal = NewTerminal(0.01, 0.5);
    TextAdventureDocument document = CommandsDocument();
    document.Vars = {{"PlayerName", "Dave"}};
    document.InitialText = {"Welcome"};
    document.InitialActions = {Show("What is your name?"), AskFor("PlayerName"), Show("Hi %PlayerName%.")};
    Start(document);
    // Sixty frames of 0.01 s leave the second line still typing.
    for (int frame = 0; frame < 60; ++frame)
        terminal->Update(0.01);
    ASSERT_TRUE(terminal->Busy());
    ASSERT_NE(ScreenText(), "Welcome|What is your name?");

    StringList saved;
    interpreter->Save(saved);
    // The half-typed question is saved whole, followed by the empty line that later takes the
    // echoed answer. The queue starts with the pending AskFor (Type=4) before the Show (Type=1),
    // so a loaded game waits for the name again.
    const StringList expected = {"",
                                 "[TA-main]",
                                 "InitialLines=3",
                                 "ActionQ=2",
                                 "Vars=1",
                                 "",
                                 "",
                                 "[TA-IL]",
                                 "0=Welcome",
                                 "1=What is your name?",
                                 "2=",
                                 "",
                                 "",
                                 "[TA-A0]",
                                 "Type=4",
                                 "Par0=PlayerName",
                                 "Par1=",
                                 "",
                                 "",
                                 "[TA-A1]",
                                 "Type=1",
                                 "Par0=Hi %PlayerName%.",
                                 "Par1=",
                                 "",
                                 "",
                                 "[TA-Vars]",
                                 "Name0=PlayerName",
                                 "Value0=Dave",
                                 ""};
    EXPECT_EQ(saved, expected);

    // A fresh level: the adventure starts from the beginning, then the save replaces it.
    interpreter.reset();
    terminal = NewTerminal(0.01, 0.5);
    // Start first runs the adventure from its beginning on a new terminal, and Load then replaces
    // its screen, queue and variables.
    Start(document);
    interpreter->Load(saved);
    // Loaded lines appear at once without typing, and the terminal keeps its delays.
    EXPECT_FALSE(terminal->Busy());
    EXPECT_EQ(ScreenText(), "Welcome|What is your name?");
    EXPECT_TRUE(interpreter->WaitingForInput());
    EXPECT_EQ(terminal->CharDelay, 0.01);
    EXPECT_EQ(terminal->LineDelay, 0.5);

    // The echoed answer takes the empty line, not the question.
    terminal->InputAdd("Zed");
    // Enter returns the typed line, which becomes the PlayerName answer and is echoed as ">Zed" in
    // the empty line.
    interpreter->Interpret(terminal->Enter());
    TypeOut();
    EXPECT_EQ(ScreenText(), "Welcome|What is your name?|>Zed|Hi Zed.");
    EXPECT_EQ(interpreter->PlayerName(), "Zed");
}

TEST_F(InterpreterTest, APendingFinishIsSavedSoTheRestoredGameStillEnds)
{
    terminal = NewTerminal(0.01, 0.5);
    TextAdventureDocument document;
    document.InitialActions = {Show("Goodbye"), Finish(), AskFor("Never")};
    Start(document);
    StringList saved;
    interpreter->Save(saved);

    interpreter.reset();
    terminal = NewTerminal(0.01, 0.5);
    Start(TextAdventureDocument{});
    interpreter->Load(saved);
    // The first interpreter never reached its finish because no frames ran, so this count comes
    // from loading the saved state. The AskFor after the finish is restored as waiting.
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(interpreter->WaitingForInput());
}

TEST_F(InterpreterTest, LoadingNothingKeepsTheGameAndAMalformedStateIsAnError)
{
    TextAdventureDocument document;
    document.InitialText = {"Fresh start"};
    Start(document);

    // An empty list and a line that is no section leave the game as it was.
    interpreter->Load({});
    interpreter->Load({"##"});
    EXPECT_EQ(ScreenText(), "Fresh start");

    // A non-numeric count and an empty Type both throw, and the screen still shows the old text
    // afterwards.
    const StringList badCount = {"[TA-main]", "InitialLines=two", "ActionQ=0", "Vars=0"};
    const StringList badType = {"[TA-main]", "InitialLines=0", "ActionQ=1", "Vars=0",
                                "[TA-A0]",   "Type=",          "Par0=x"};
    for (const StringList& state : {badCount, badType}) {
        SCOPED_TRACE(state[1]);
        EXPECT_THROW(interpreter->Load(state), LoadError);
        EXPECT_EQ(ScreenText(), "Fresh start");
    }
}

TEST_F(InterpreterTest, AnAdventureArchiveIsLoadedAndPlayed)
{
    TextAdventureDocument document = CommandsDocument();
    document.InitialText = {"Welcome to the archive."};
    std::filesystem::create_directories(folder / "lvl" / "1");
    std::string error;
    ASSERT_TRUE(SaveTextAdventure(folder / "lvl" / "1" / "Intro.kta", document, &error)) << error;

    // The backslash path is resolved under the game folder from SetUp, where the archive was
    // saved.
    interpreter = std::make_unique<TTAInterpreter>("lvl\\1\\Intro.kta");
    ConnectAndStart(*interpreter);
    EXPECT_EQ(ScreenText(), "Welcome to the archive.");
    EXPECT_EQ(Answer("look at the red door"), StringList{"look at:red door"});
}

TEST_F(InterpreterTest, AMissingOrDamagedAdventureEndsTheProgramWithItsMessage)
{
    testing::WriteFile(folder / "lvl" / "1" / "Bad.kta", "this is no archive");
    struct Case {
        std::string path;
        std::string message;
    };
    // A missing file and a damaged one both end in FatalError with these exact messages.
    for (const Case& c : {Case{"lvl\\1\\Missing.kta", "File lvl\\1\\Missing.kta does not exists."},
                          Case{"lvl\\1\\Bad.kta", "File lvl\\1\\Bad.kta seems to be damaged."}}) {
        try {
            TTAInterpreter adventure(c.path);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const FatalError& failure) {
            EXPECT_EQ(failure.what(), c.message);
        }
    }
}

} // namespace
} // namespace kelvane
