// The play pane: the document being edited played by the game's interpreter beside the lists,
// and the screen it plays on, which turns the interpreter's pauses into steps of its queue so
// the editor never blocks.

#include "common/sleeper.h"
#include "editor/init_text_form.h"
#include "editor/play_pane.h"
#include "editor/play_screen.h"
#include "editor/var_edit_form.h"
#include "editor_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextCursor>
#include <gmock/gmock.h>

namespace kelvane::editor::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Zero line delay and zero pause scale, so tests only wait for the event loop and not for typing
// effects.
constexpr PlayTiming kNoWaiting{.lineDelay = 0, .pauseScale = 0};

// Records the pauses that would block; restores the sleeper that was installed before.
class BlockingPauses {
public:
    // SetSleeper hands back the sleeper it replaces, which is kept so the destructor can put it
    // back. While this object lives, every blocking pause is recorded instead of slept.
    BlockingPauses() : previous_(SetSleeper([this](double seconds) { pauses.push_back(seconds); })) {}
    ~BlockingPauses() { SetSleeper(std::move(previous_)); }

    // An empty list means no pause went through the blocking sleeper.
    std::vector<double> pauses;

private:
    Sleeper previous_;
};

std::string Text(const QPlainTextEdit& view)
{
    return view.toPlainText().toStdString();
}

// ---- the screen ----------------------------------------------------------------------------

class PlayScreenTest : public ::testing::Test {
protected:
    // This waits up to five seconds for the screen to go idle. A false result lets the caller's
    // ASSERT fail rather than hang.
    bool Settle()
    {
        return QTest::qWaitFor([&] { return screen.Idle(); }, 5000);
    }

    QPlainTextEdit view;
    // Members are built in declaration order, so the view exists before the screen that is built
    // on it.
    PlayScreen screen{view, kNoWaiting};
    // Installed after the screen, so any pause the screen lets through to a blocking sleep is
    // recorded.
    BlockingPauses blocking;
};

TEST_F(PlayScreenTest, TextAppearsThroughTheEventLoopAndItsEndIsNotifiedOnce)
{
    int notified = 0;
    screen.SetOnFinishedOutput([&] { ++notified; });
    screen.AddLine("one");
    screen.AddLine("two");
    // AddLine only queues the text: nothing is in the view yet and nothing has been notified.
    EXPECT_TRUE(screen.Busy());
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(Text(view), "");
    // FinalLines gives what the screen will show once its queue has run, ahead of the view itself.
    EXPECT_THAT(screen.FinalLines(), ElementsAre("one", "two"));

    ASSERT_TRUE(Settle());
    // The finished notification comes once for the whole batch of two lines, not once per line.
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(screen.Busy());
    EXPECT_EQ(Text(view), "one\ntwo");
}

TEST_F(PlayScreenTest, LinesBreakIntoRowsAsOnTheGamesTerminal)
{
    const struct {
        std::string line;
        std::string rows;
    } cases[] = {
        {"a\r\nb", "a\nb"},
        {"", ""}, // a line without text takes no row
        {"\r\nb", "\nb"},
        {"a\r\n", "a"},
    };
    for (const auto& [line, rows] : cases) {
        SCOPED_TRACE(line);
        screen.Reset();
        screen.AddLine("start");
        screen.AddLine(line);
        screen.AddLine("end");
        ASSERT_TRUE(Settle());
        // An empty rows string adds nothing between "start" and "end", so the empty-line case
        // gives "start\nend".
        EXPECT_EQ(Text(view), "start\n" + (rows.empty() ? "" : rows + "\n") + "end");
        // Lines keeps each line as it was added, before it is broken into rows.
        EXPECT_THAT(screen.Lines(), ElementsAre("start", line, "end"));
    }
}

TEST_F(PlayScreenTest, APauseHoldsTheTextUntilTheClearAfterItWithoutBlocking)
{
    screen.AddLine("old");
    ASSERT_TRUE(Settle());
    {
        // Within the scope, SleepFor becomes a step in the screen's queue, so the 2-second pause
        // blocks nothing.
        const PauseScope pauses(screen);
        SleepFor(2);
    }
    screen.ClearText();
    // A pause waiting is no text being typed: the interpreter runs its clear on an idle screen.
    EXPECT_FALSE(screen.Busy());
    screen.AddLine("new");
    // The clear and "new" wait behind the pause, so the view still shows "old".
    EXPECT_EQ(Text(view), "old");
    EXPECT_THAT(screen.FinalLines(), ElementsAre("new"));

    ASSERT_TRUE(Settle());
    EXPECT_EQ(Text(view), "new");
    EXPECT_THAT(blocking.pauses, IsEmpty());
    // The sleeper from before the scope is back.
    SleepFor(0.5);
    // After the scope, SleepFor goes to the sleeper that was installed before it, here the
    // recording one.
    EXPECT_THAT(blocking.pauses, ElementsAre(0.5));
}

TEST_F(PlayScreenTest, ClearingDropsWaitingTextWithoutNotification)
{
    int notified = 0;
    screen.SetOnFinishedOutput([&] { ++notified; });
    screen.AddLine("shown");
    ASSERT_TRUE(Settle());
    screen.AddLine("never shown");
    // The clear drops "never shown" before it is displayed.
    screen.ClearText();
    EXPECT_FALSE(screen.Busy());
    EXPECT_THAT(screen.FinalLines(), IsEmpty());
    ASSERT_TRUE(Settle());
    // A zero wait lets any events still posted run before the view and the count are checked.
    QTest::qWait(0);
    EXPECT_EQ(Text(view), "");
    // The one notification is from the first line, and the clear adds none.
    EXPECT_EQ(notified, 1);
}

// ---- the pane in the editor ----------------------------------------------------------------

TTAParameters Entry(std::vector<std::string> alternatives, std::vector<TTAAction> actions)
{
    // Builds an entry from its alternatives and its else actions, with no condition sets.
    TTAParameters entry;
    entry.Alternatives = std::move(alternatives);
    entry.ElseActions = std::move(actions);
    return entry;
}

// Asks for the name, greets with two substitutions, has a command with an achievement and a
// quiz question, and one that clears the screen and ends.
TextAdventureDocument Cellar()
{
    using enum TTAActionType;
    TextAdventureDocument document;
    document.Vars = {{"PlayerName", ""}, {"Mood", "calm"}};
    document.InitialText = {"Welcome to the cellar.", "What is your name?"};
    document.InitialActions = {MakeAction(taInput, "PlayerName"),
                               MakeAction(taDisplayText, "Hello, %PlayerName%! You feel %mood%.")};
    document.Keywords = {
        {"look",
         {{"look",
           {Entry({""}, {MakeAction(taDisplayText, "A dusty shelf.[A]Something glints."),
                         MakeAction(taUnlockAchievement, "Explorer"), MakeAction(taQuiz, "3")})}}},
         {"Look at nothing."}},
        {"sleep",
         {{"sleep",
           {Entry({""}, {MakeAction(taClearScreen), MakeAction(taDisplayText, "You wake up, %PlayerName%."),
                         MakeAction(taFinish)})}}},
         {}},
    };
    document.ErrorMsgs = {{"Nothing happens."}};
    return document;
}

class PlayPaneTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The pane is the form's play dock, and its timing is set to no waiting before any test
        // plays.
        pane = form->PlayDock;
        pane->SetTiming(kNoWaiting);
    }

    bool Settle()
    {
        return QTest::qWaitFor([&] { return pane->Idle(); }, 5000);
    }

    // Types the line into the pane and presses Enter, as the author does.
    void Enter(const std::string& line)
    {
        QTest::keyClicks(pane->Input, QString::fromStdString(line));
        QTest::keyClick(pane->Input, Qt::Key_Return);
        ASSERT_TRUE(Settle());
    }

    // F5 is sent to the given widget, so each test chooses where the focus is when play starts.
    void PressF5(QWidget* focus)
    {
        QTest::keyClick(focus, Qt::Key_F5);
        ASSERT_TRUE(Settle());
    }

    std::string Screen() const { return Text(*pane->Screen); }

    // Reads each VarTable row's name and value from columns 0 and 1.
    std::vector<std::pair<std::string, std::string>> Variables() const
    {
        std::vector<std::pair<std::string, std::string>> variables;
        for (int row = 0; row < pane->VarTable->rowCount(); ++row)
            variables.emplace_back(pane->VarTable->item(row, 0)->text().toStdString(),
                                   pane->VarTable->item(row, 1)->text().toStdString());
        return variables;
    }

    using Variable = std::pair<std::string, std::string>;

    BlockingPauses blocking;
    PlayPane* pane = nullptr;
};

TEST_F(PlayPaneTest, AScriptedSessionPlaysSubstitutesNotesWhatOnlyTheGameDoesAndRestarts)
{
    Load(Cellar());
    ClickRow(form->KeyWordList, 0);
    // F5 pressed in the keyword list starts play from the document being edited.
    PressF5(form->KeyWordList);
    ASSERT_TRUE(pane->isVisible());
    EXPECT_EQ(Screen(), "Welcome to the cellar.\nWhat is your name?");
    EXPECT_TRUE(pane->Input->hasFocus());
    // The initial taInput waits for a value, and the status names the variable it will fill.
    EXPECT_THAT(pane->StatusLabel->text().toStdString(), HasSubstr("\"PlayerName\""));
    EXPECT_THAT(Variables(), ElementsAre(Variable{"PlayerName", ""}, Variable{"Mood", "calm"}));

    Enter("Morgan");
    // The typed line is echoed after ">", and the greeting is then shown with both substitutions.
    EXPECT_EQ(Screen(), "Welcome to the cellar.\nWhat is your name?\n>Morgan\nHello, Morgan! You feel calm.");
    EXPECT_THAT(Variables(), ElementsAre(Variable{"PlayerName", "Morgan"}, Variable{"Mood", "calm"}));
    // The value that now differs from the document's initial value is shown in bold.
    EXPECT_TRUE(pane->VarTable->item(0, 1)->font().bold());
    EXPECT_FALSE(pane->VarTable->item(1, 1)->font().bold());

    Enter("look");
    EXPECT_THAT(Screen(), HasSubstr(">look\nA dusty shelf.\nSomething glints.\n"
                                    "[The game would unlock the achievement \"Explorer\".]\n"
                                    "[The game would show quiz question #3.]"));
    // The notes are the editor's, not lines of the game's screen.
    EXPECT_THAT(pane->GameScreen().Lines(), Not(::testing::Contains(HasSubstr("Explorer"))));

    // No keyword matches "dance", so the first error message is shown.
    Enter("dance");
    EXPECT_THAT(Screen(), HasSubstr(">dance\nNothing happens."));

    // The clear and the end wait on the pane's timer, not in a blocking sleep.
    Enter("sleep");
    // The clear removed all earlier text, and the end note replaces the game's own continuation.
    EXPECT_EQ(Screen(), "You wake up, Morgan.\n"
                        "[The adventure has ended; the game would go on from here. F5 plays it again.]");
    EXPECT_FALSE(pane->Input->isEnabled());
    // Every pause was a step on the pane's timer, so none reached the blocking sleeper.
    EXPECT_THAT(blocking.pauses, IsEmpty());

    // A restart resets the variables to the document's values and enables the input again.
    PressF5(form.get());
    EXPECT_EQ(Screen(), "Welcome to the cellar.\nWhat is your name?");
    EXPECT_THAT(Variables(), ElementsAre(Variable{"PlayerName", ""}, Variable{"Mood", "calm"}));
    EXPECT_TRUE(pane->Input->isEnabled());
    EXPECT_TRUE(pane->Input->hasFocus());
    Enter("Ann");
    EXPECT_THAT(Screen(), HasSubstr("Hello, Ann!"));
}

// Typing ahead while text still appears, as in a terminal: every line is kept and taken in
// turn, each once the text before it has been shown.
TEST_F(PlayPaneTest, CommandsTypedWhileTextAppearsAreTakenInTurn)
{
    // A line delay keeps text appearing long enough for lines to be typed ahead.
    pane->SetTiming({.lineDelay = 0.05, .pauseScale = 0});
    Load(Cellar());
    form->Play1->trigger();
    QTest::keyClicks(pane->Input, QStringLiteral("Morgan"));
    QTest::keyClick(pane->Input, Qt::Key_Return);
    // This checks that the next lines really are typed while the welcome text is still appearing.
    ASSERT_FALSE(pane->Idle()) << "the welcome text should still be appearing";
    for (const char* line : {"look", "dance"}) {
        QTest::keyClicks(pane->Input, QString::fromLatin1(line));
        QTest::keyClick(pane->Input, Qt::Key_Return);
    }
    // Each Return clears the input even when its line has to wait its turn.
    EXPECT_TRUE(pane->Input->text().isEmpty());
    EXPECT_THAT(pane->StatusLabel->text().toStdString(), HasSubstr("typed ahead"));
    // Done only when the pane is idle and no typed-ahead line remains.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->Idle() && pane->QueuedLines().empty(); }, 10000));
    const std::string screen = Screen();
    const size_t name = screen.find(">Morgan\nHello, Morgan!");
    const size_t look = screen.find(">look\nA dusty shelf.");
    const size_t dance = screen.find(">dance\nNothing happens.");
    ASSERT_NE(name, std::string::npos) << screen;
    ASSERT_NE(look, std::string::npos) << screen;
    ASSERT_NE(dance, std::string::npos) << screen;
    // Each echo is followed directly by its reply and comes in typed order, so the lines were
    // taken one at a time.
    EXPECT_LT(name, look);
    EXPECT_LT(look, dance);
}

TEST_F(PlayPaneTest, F5PlaysTheEditsWithoutSaving)
{
    const struct {
        const char* name;
        // Returns the widget that has the focus when F5 is pressed.
        QWidget* (*edit)(TForm1& form);
        std::string command; // typed after the name
        std::string expected;
    } cases[] = {
        {"variable value",
         [](TForm1& f) -> QWidget* {
             DoubleClickRow(f.VarList, 1);
             f.VarEditForm->VEdit->selectAll();
             QTest::keyClicks(f.VarEditForm->VEdit, "brave");
             Click(f.VarEditForm->OKBtn);
             return &f;
         },
         "", "Hello, Ann! You feel brave."},
        {"welcome text",
         [](TForm1& f) -> QWidget* {
             f.Editinitialtext1->trigger();
             f.InitTextForm->Memo->moveCursor(QTextCursor::End);
             QTest::keyClicks(f.InitTextForm->Memo, " Mind the step.");
             Click(f.InitTextForm->OKBtn);
             return &f;
         },
         "", "What is your name? Mind the step."},
        // Still being typed when F5 comes, so not yet in the document.
        {"wrong-syntax message",
         [](TForm1& f) -> QWidget* {
             ClickRow(f.KeyWordList, 0);
             f.WrongSyntaxMemo->setFocus();
             f.WrongSyntaxMemo->moveCursor(QTextCursor::End);
             QTest::keyClicks(f.WrongSyntaxMemo, " Try \"look\".");
             return f.WrongSyntaxMemo;
         },
         "look around", ">look around\nLook at nothing. Try \"look\"."},
    };
    for (const auto& [name, edit, command, expected] : cases) {
        SCOPED_TRACE(name);
        Load(Cellar());
        PressF5(form.get());
        Enter("Ann");
        if (!command.empty())
            Enter(command);
        // Before the edit the played output does not contain the edited text.
        EXPECT_THAT(Screen(), Not(HasSubstr(expected)));

        QWidget* focus = edit(*form);
        // The hint that F5 plays the edits is checked only after dialog edits, where the focus is
        // on the form.
        if (focus == form.get()) {
            EXPECT_THAT(pane->StatusLabel->text().toStdString(), HasSubstr("F5 plays the edits"));
        }
        PressF5(focus);
        Enter("Ann");
        if (!command.empty())
            Enter(command);
        EXPECT_THAT(Screen(), HasSubstr(expected));
        EXPECT_THAT(pane->StatusLabel->text().toStdString(), Not(HasSubstr("F5 plays the edits")));
        // The edits are played but not saved: the window stays modified and no file is attached.
        EXPECT_TRUE(form->isWindowModified());
        EXPECT_EQ(form->DocumentFile(), "");
    }
}

TEST_F(PlayPaneTest, ADocumentTheGameCannotPlayShowsWhy)
{
    TextAdventureDocument document = Cellar();
    // The third else action of "look" is the quiz, and its question number is made non-numeric.
    document.Keywords[0].Syntaxes[0].Parameters[0].ElseActions[2].Par[0] = "three";
    Load(document);
    PressF5(form.get());
    EXPECT_EQ(Screen(), "[The game cannot play this adventure: The quiz action's question number \"three\" "
                        "is not a whole number.]");
    EXPECT_FALSE(pane->Input->isEnabled());
    // The game refuses the document, so no interpreter is made, no variables are listed and input
    // stays off.
    EXPECT_EQ(pane->Interpreter(), nullptr);
    EXPECT_THAT(Variables(), IsEmpty());
}

} // namespace
} // namespace kelvane::editor::testing
