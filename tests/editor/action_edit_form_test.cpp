// The action dialog, how actions are listed, and the replace helper behind the text memo.

#include "editor/action_edit_form.h"
#include "editor/action_string.h"
#include "editor/init_text_form.h"
#include "editor_test_support.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <gmock/gmock.h>

namespace kelvane::editor::testing {
namespace {

using ::testing::ElementsAre;

// Each case pairs an action with the line ActionString gives it. Output text is shown whole up to
// 50 characters; at 51 it keeps the first 50 and adds "[...]". Parameters a kind does not use,
// such as the clear screen's "left" and "over", are left out of the line, and a kind number with
// no name is shown as that number.
TEST(ActionStringTest, NamesEachKindWithItsParameters)
{
    // This is exactly the longest text that is still shown uncut.
    const std::string fifty(50, 'x');
    const struct {
        TTAAction action;
        std::string text;
    } cases[] = {
        {MakeAction(TTAActionType::taSetVar, "Door", "open"), "Set Door to open"},
        {MakeAction(TTAActionType::taDisplayText, "One[A]Two"), "Output Text: One[A]Two"},
        {MakeAction(TTAActionType::taDisplayText, fifty), "Output Text: " + fifty},
        {MakeAction(TTAActionType::taDisplayText, fifty + "y"), "Output Text: " + fifty + "[...]"},
        // Characters, not bytes: 49 letters and an umlaut fit, and nothing is cut in half.
        {MakeAction(TTAActionType::taDisplayText, std::string(49, 'x') + "ää"),
         "Output Text: " + std::string(49, 'x') + "ä[...]"},
        {MakeAction(TTAActionType::taClearScreen, "left", "over"), "Clear the Screen"},
        {MakeAction(TTAActionType::taUnlockAchievement, "First steps"), "Unlock Achievement \"First steps\""},
        {MakeAction(TTAActionType::taInput, "PlayerName"), "Get User Input for Variable \"PlayerName\""},
        {MakeAction(TTAActionType::taFinish), "End the Adventure"},
        {MakeAction(TTAActionType::taQuiz, "12"), "Show Quiz Question #12"},
        {MakeAction(static_cast<TTAActionType>(9)), "Unknown Action 9"},
    };
    for (const auto& [action, text] : cases)
        EXPECT_EQ(ActionString(action), text);
}

// The scan goes on after each inserted text, so "aaa" with "a" replaced by "aa" doubles each
// letter, six in all, instead of looping. An empty search text returns the text as it was.
TEST(ActionEditReplaceTest, ReplacesEveryOccurrenceAndScansOnAfterTheInsertion)
{
    const struct {
        std::string text, from, to, result;
    } cases[] = {
        {"One[A]Two[A]", "[A]", "\n", "One\nTwo\n"},
        {"[A][A]", "[A]", "\n", "\n\n"},
        {"aaa", "a", "aa", "aaaaaa"}, // the inserted text is not scanned again
        {"[a]", "[A]", "\n", "[a]"},  // case-sensitive
        {"text", "", "x", "text"},
    };
    for (const auto& [text, from, to, result] : cases)
        EXPECT_EQ(TActionEditForm::replace(text, from, to), result) << text;
}

// The document has one keyword "open" with one syntax and one entry for "door". That entry's
// single condition set is empty and has no actions, and the tests reach each level by index 0.
// PlayerName starts empty and is the variable chosen for user input further down.
TextAdventureDocument OneConditionSet()
{
    TTAParameters entry;
    entry.Alternatives = {"door"};
    entry.Conditions = {{}};
    TextAdventureDocument document;
    document.Keywords = {{"open", {{"open X", {entry}}}, {}}};
    document.Vars = {{"DoorOpen", "0"}, {"PlayerName", ""}};
    return document;
}

// The form keeps one action dialog and reuses it for each add and edit. setActions reads the
// actions of condition set 0 of the first entry, which the met list shows, and elseActions reads
// that entry's else actions, which the not-met list shows.
class ActionEditFormTest : public EditorTest {
protected:
    TActionEditForm& dialog() { return *form->ActionEditForm; }
    const std::vector<TTAAction>& setActions()
    {
        return form->Keywords[0].Syntaxes[0].Parameters[0].Conditions[0].Actions;
    }
    const std::vector<TTAAction>& elseActions()
    {
        return form->Keywords[0].Syntaxes[0].Parameters[0].ElseActions;
    }
};

TEST_F(ActionEditFormTest, OutputTextLinesAreJoinedAndShownBackAsLines)
{
    Load(OneConditionSet());
    // The met button can only add to a condition set's actions once the selection reaches that
    // set.
    SelectPath(0, 0, 0, 0);
    Click(form->AddMetBtn);
    ASSERT_TRUE(dialog().isVisible());
    EXPECT_TRUE(dialog().VarPanel->isVisible()); // kind 0 at the start
    Choose(dialog().ComboBox1, "Output Text");
    EXPECT_TRUE(dialog().TextOutPanel->isVisible());
    EXPECT_FALSE(dialog().VarPanel->isVisible());
    // Return in the memo starts a new line, and on OK each line break is stored as "[A]".
    QTest::keyClicks(dialog().TextMemo, "One");
    QTest::keyClick(dialog().TextMemo, Qt::Key_Return);
    QTest::keyClicks(dialog().TextMemo, "Two");
    Click(dialog().OKBtn);
    EXPECT_THAT(setActions(), ElementsAre(MakeAction(TTAActionType::taDisplayText, "One[A]Two")));
    EXPECT_THAT(Texts(form->MetList), ElementsAre("Output Text: One[A]Two"));
    EXPECT_TRUE(dialog().TextMemo->toPlainText().isEmpty()); // reset after OK

    // Reopening the action picks kind 1, Output Text, and turns "[A]" back into a line break.
    DoubleClickRow(form->MetList, 0);
    EXPECT_EQ(dialog().ComboBox1->currentIndex(), 1);
    EXPECT_EQ(dialog().TextMemo->toPlainText().toStdString(), "One\nTwo");
    // Cancel leaves the stored actions as they were, still one.
    Click(dialog().CancelBtn);
    EXPECT_EQ(setActions().size(), 1u);
}

// Switching the kind to Clear Screen hides the variable panel, but the stored action still carries
// "DoorOpen" and "1" from the kind before.
TEST_F(ActionEditFormTest, AnotherKindKeepsTheParametersItDoesNotUse)
{
    TextAdventureDocument document = OneConditionSet();
    document.Keywords[0].Syntaxes[0].Parameters[0].ElseActions = {
        MakeAction(TTAActionType::taSetVar, "DoorOpen", "1")};
    Load(document);
    // Selecting down to the entry is enough for the not-met list, which shows its else actions.
    SelectPath(0, 0, 0);
    DoubleClickRow(form->NotMetList, 0);
    EXPECT_EQ(dialog().VCBox->currentText().toStdString(), "DoorOpen");
    EXPECT_EQ(dialog().VEdit->text().toStdString(), "1");
    Choose(dialog().ComboBox1, "Clear Screen");
    EXPECT_FALSE(dialog().VarPanel->isVisible());
    Click(dialog().OKBtn);
    EXPECT_THAT(elseActions(), ElementsAre(MakeAction(TTAActionType::taClearScreen, "DoorOpen", "1")));
}

TEST_F(ActionEditFormTest, QuestionNumberIsDigitsAndBecomesZeroWhenNotANumber)
{
    Load(OneConditionSet());
    SelectPath(0, 0, 0);
    Click(form->AddNotMetBtn);
    Choose(dialog().ComboBox1, "Quiz Question");
    EXPECT_EQ(dialog().QEdit->text().toStdString(), "0");
    // Clicking gives the field the focus, so OK later takes the focus away from the empty field.
    Click(dialog().QEdit);
    dialog().QEdit->clear();
    // The field takes only digits, so the letter in "1x2" is dropped.
    QTest::keyClicks(dialog().QEdit, "1x2");
    EXPECT_EQ(dialog().QEdit->text().toStdString(), "12");
    Click(dialog().OKBtn);

    DoubleClickRow(form->NotMetList, 0);
    Click(dialog().QEdit);
    dialog().QEdit->clear();
    Click(dialog().OKBtn); // leaving the empty field sets "0"
    EXPECT_THAT(elseActions(), ElementsAre(MakeAction(TTAActionType::taQuiz, "0")));
}

TEST_F(ActionEditFormTest, InitialActionsAreAddedThroughTheWelcomeTextDialog)
{
    Load(OneConditionSet());
    // The welcome-text dialog opens from this menu action. Its add button opens the action dialog
    // on top as the modal window, and OK makes the welcome dialog modal again.
    form->Editinitialtext1->trigger();
    TInitTextForm& welcome = *form->InitTextForm;
    Click(welcome.AddInitActionBtn);
    ASSERT_TRUE(dialog().isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), &dialog()); // the welcome-text dialog waits
    Choose(dialog().ComboBox1, "Request User Input");
    Choose(dialog().ICBox, "PlayerName");
    Click(dialog().OKBtn);
    EXPECT_EQ(QApplication::activeModalWidget(), &welcome);
    EXPECT_THAT(Texts(welcome.ActionList), ElementsAre("Get User Input for Variable \"PlayerName\""));

    // Editing replaces the action in place, and Cancel on the welcome dialog does not undo it, so
    // InitialActions ends with the one edited action.
    DoubleClickRow(welcome.ActionList, 0);
    EXPECT_EQ(dialog().ICBox->currentText().toStdString(), "PlayerName");
    Choose(dialog().ComboBox1, "Unlock Achievement");
    QTest::keyClicks(dialog().AchEdit, "Named");
    Click(dialog().OKBtn);
    Click(welcome.CancelBtn);
    EXPECT_THAT(form->InitialActions, ElementsAre(MakeAction(TTAActionType::taUnlockAchievement, "Named")));
}

} // namespace
} // namespace kelvane::editor::testing
