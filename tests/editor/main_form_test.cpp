/*
 * Tests the main form's cascade of lists, in which keywords lead to syntaxes, syntaxes to
 * parameter entries and entries to condition sets with their met actions, and the else actions sit
 * beside the conditions. CascadeDocument gives a fixed document that Load puts into the form.
 * ClickRow, SelectPath and the other helpers then drive the widgets as a user would. The prompts
 * fake answers each input box from a queue and records what was asked and which messages were
 * shown, so the tests can check both refusals and captions. Each test reads the form's lists and
 * members back after clicking.
 */
#include "editor/con_edit_form.h"
#include "editor/main_form.h"
#include "editor_test_support.h"

#include <QPlainTextEdit>
#include <gmock/gmock.h>

namespace kelvane::editor::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds a syntax from its description and its parameter entries, which default to none, so a
// keyword's syntaxes can be written inline in one initializer.
TTASyntax Syntax(std::string description, std::vector<TTAParameters> entries = {})
{
    return {std::move(description), std::move(entries)};
}

// look: two syntaxes, the first with two parameter entries; the first entry has an else
// action and two condition sets. take: two syntaxes. wait: one syntax.
TextAdventureDocument CascadeDocument()
{
    // Only the first alternative is listed, so this entry shows as "door" in ParamList.
    TTAParameters door;
    door.Alternatives = {"door", "the door"};
    door.ElseActions = {MakeAction(TTAActionType::taDisplayText, "A plain door.")};
    // The first condition set needs both DoorOpen=1 and Lamp=on and ends the adventure. The second
    // has no conditions and clears the screen, so ConList shows it as an empty row.
    door.Conditions = {{{{"DoorOpen", "1"}, {"Lamp", "on"}}, {MakeAction(TTAActionType::taFinish)}},
                       {{}, {MakeAction(TTAActionType::taClearScreen)}}};
    TTAParameters bare;
    // An entry whose only alternative is the empty string, so its ParamList row is empty.
    bare.Alternatives = {""};

    TextAdventureDocument document;
    document.Keywords = {{"look", {Syntax("look X", {door, bare}), Syntax("look")}, {"Look at what?"}},
                         {"take", {Syntax("take X"), Syntax("take all")}, {"Take what?"}},
                         {"wait", {Syntax("wait")}, {}}};
    document.Vars = {{"DoorOpen", "0"}, {"Lamp", "off"}};
    // The first message has two lines and the second has none, which gives the two display forms
    // checked in ListsShowTheDocumentInTheirTextForms.
    document.ErrorMsgs = {{"I do not understand.", "Try help."}, {}};
    return document;
}

TEST_F(EditorTest, StartsWithTheCaptionAnEmptyDocumentAndSaveDisabled)
{
    // With no file yet the caption says Untitled, and "[*]" marks where Qt shows the modified
    // flag.
    EXPECT_EQ(form->windowTitle().toStdString(),
              "Untitled[*] - TextAdventure Creator for Kelvane' TInputTerminal");
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_FALSE(form->Save1->isEnabled());
    EXPECT_TRUE(form->Saveas1->isEnabled());
    EXPECT_FALSE(form->WrongSyntaxMemo->isEnabled());
    EXPECT_FALSE(form->SyntaxList->isEnabled());
    EXPECT_TRUE(form->KeyWordList->isEnabled());
    EXPECT_TRUE(form->AddVarBtn->isEnabled());
}

TEST_F(EditorTest, ListsShowTheDocumentInTheirTextForms)
{
    Load(CascadeDocument());
    EXPECT_THAT(Texts(form->VarList), ElementsAre("DoorOpen = 0", "Lamp = off"));
    // A message of several lines is shown as its first line followed by "[...]", and an empty
    // message is shown as "<Empty>".
    EXPECT_THAT(Texts(form->ErrorList), ElementsAre("I do not understand.[...]", "<Empty>"));
    EXPECT_THAT(Texts(form->KeyWordList), ElementsAre("look", "take", "wait"));

    // SelectPath(0, 0, 0) selects keyword "look", syntax "look X" and the entry "door".
    SelectPath(0, 0, 0);
    EXPECT_THAT(Texts(form->SyntaxList), ElementsAre("look X", "look"));
    EXPECT_THAT(Texts(form->ParamList), ElementsAre("door", ""));
    // Each condition set is shown as "Name=Value; " for each of its conditions in turn. The set
    // with no conditions therefore gives "".
    EXPECT_THAT(Texts(form->ConList), ElementsAre("DoorOpen=1; Lamp=on; ", ""));
    // The else actions of the selected entry are listed, and a display-text action reads "Output
    // Text: " followed by its text.
    EXPECT_THAT(Texts(form->NotMetList), ElementsAre("Output Text: A plain door."));
    // The memo shows the selected keyword's ErrorMsg.
    EXPECT_EQ(form->WrongSyntaxMemo->toPlainText().toStdString(), "Look at what?");
}

TEST_F(EditorTest, SelectingDownTheCascadeEnablesEachLevelInTurn)
{
    Load(CascadeDocument());
    // The order is fixed: the memo, then each list from syntaxes down to met actions, then the
    // add-met button. Every expectation below reads the flags in this order.
    const auto enabled = [&] {
        return std::vector<bool>{form->WrongSyntaxMemo->isEnabled(), form->SyntaxList->isEnabled(),
                                 form->ParamList->isEnabled(),       form->ConList->isEnabled(),
                                 form->NotMetList->isEnabled(),      form->MetList->isEnabled(),
                                 form->AddMetBtn->isEnabled()};
    };
    EXPECT_THAT(enabled(), ElementsAre(false, false, false, false, false, false, false));
    ClickRow(form->KeyWordList, 0);
    EXPECT_THAT(enabled(), ElementsAre(true, true, false, false, false, false, false));
    ClickRow(form->SyntaxList, 0);
    EXPECT_THAT(enabled(), ElementsAre(true, true, true, false, false, false, false));
    ClickRow(form->ParamList, 0);
    // Choosing an entry enables both its condition list and its else-action list at once. The met
    // actions wait until a condition set is chosen.
    EXPECT_THAT(enabled(), ElementsAre(true, true, true, true, true, false, false));
    ClickRow(form->ConList, 0);
    EXPECT_THAT(enabled(), ElementsAre(true, true, true, true, true, true, true));
    // Condition set 0 holds the single taFinish action, which is listed as "End the Adventure".
    EXPECT_THAT(Texts(form->MetList), ElementsAre("End the Adventure"));

    // A syntax without parameter entries cuts the cascade below it; the emptied lists keep
    // no selection, so coming back starts there without one.
    ClickRow(form->SyntaxList, 1);
    // Syntax 1 ("look") has no entries, so ParamList is enabled but empty and every level below it
    // is disabled.
    EXPECT_THAT(enabled(), ElementsAre(true, true, true, false, false, false, false));
    EXPECT_EQ(form->ConList->count(), 0);
    EXPECT_EQ(form->MetList->count(), 0);
    ClickRow(form->SyntaxList, 0);
    // SelectedIndex gives -1 when the list has no current row.
    EXPECT_EQ(TForm1::SelectedIndex(*form->ParamList), -1);
    EXPECT_TRUE(form->ParamList->isEnabled());
    EXPECT_FALSE(form->ConList->isEnabled());
}

TEST_F(EditorTest, AnotherKeywordKeepsTheSyntaxPositionWhereItHasOne)
{
    Load(CascadeDocument());
    // Selects keyword 0 and its syntax at index 1.
    SelectPath(0, 1);
    ClickRow(form->KeyWordList, 1);
    // "take" also has a syntax at index 1, so that position carries over to "take all".
    EXPECT_EQ(TForm1::SelectedIndex(*form->SyntaxList), 1);
    EXPECT_EQ(form->SelectedSyntax()->Description, "take all");
    EXPECT_TRUE(form->ParamList->isEnabled());

    ClickRow(form->KeyWordList, 2);
    // "wait" has only one syntax, so index 1 does not exist. The syntax list is left with no
    // selection and the parameters stay disabled.
    EXPECT_EQ(TForm1::SelectedIndex(*form->SyntaxList), -1);
    EXPECT_FALSE(form->ParamList->isEnabled());
}

TEST_F(EditorTest, RemovingTheLastKeywordLeavesTheMemoDisabledWithItsText)
{
    TextAdventureDocument document;
    document.Keywords = {{"look", {}, {"Look at what?"}}};
    Load(document);
    ClickRow(form->KeyWordList, 0);
    Click(form->RemKeywordBtn);

    EXPECT_THAT(form->Keywords, IsEmpty());
    EXPECT_FALSE(form->WrongSyntaxMemo->isEnabled());
    // The memo is disabled but still holds the removed keyword's message text.
    EXPECT_EQ(form->WrongSyntaxMemo->toPlainText().toStdString(), "Look at what?");
    // With no selection the "Remove" buttons do nothing.
    Click(form->RemKeywordBtn);
    Click(form->RemVarBtn);
}

TEST_F(EditorTest, MemoEditsReachTheKeywordOnlyWhenTheMemoLosesFocus)
{
    Load(CascadeDocument());
    ClickRow(form->KeyWordList, 0);
    // Clicking into the memo gives it focus, and losing that focus later is what commits the text.
    Click(form->WrongSyntaxMemo);
    ASSERT_TRUE(form->WrongSyntaxMemo->hasFocus());
    form->WrongSyntaxMemo->selectAll();
    QTest::keyClicks(form->WrongSyntaxMemo, "Look how?");
    // Return inside the memo starts a new line, and each line becomes one ErrorMsg entry.
    QTest::keyClick(form->WrongSyntaxMemo, Qt::Key_Return);
    QTest::keyClicks(form->WrongSyntaxMemo, "Type help.");
    // While the memo keeps focus, the keyword still has its old message.
    EXPECT_THAT(form->Keywords[0].ErrorMsg, ElementsAre("Look at what?"));

    // Clicking the next keyword takes the text away from the first keyword's box first.
    ClickRow(form->KeyWordList, 1);
    EXPECT_THAT(form->Keywords[0].ErrorMsg, ElementsAre("Look how?", "Type help."));
    EXPECT_THAT(form->Keywords[1].ErrorMsg, ElementsAre("Take what?"));
    EXPECT_EQ(form->WrongSyntaxMemo->toPlainText().toStdString(), "Take what?");
}

TEST_F(EditorTest, KeywordsAreUniqueIgnoringCase)
{
    Load(CascadeDocument());
    // The answers are used one per input box. std::nullopt stands for a cancelled box, "Open" is a
    // new keyword and "OPEN" matches it ignoring case.
    prompts->inputAnswers = {std::nullopt, "Open", "OPEN"};
    Click(form->AddKeyWordBtn); // cancelled: the empty default adds nothing
    Click(form->AddKeyWordBtn);
    Click(form->AddKeyWordBtn);
    EXPECT_THAT(Texts(form->KeyWordList), ElementsAre("look", "take", "wait", "Open"));
    // Only the third click is refused, and its refusal is the one message shown.
    EXPECT_THAT(prompts->messages, ElementsAre("This keyword already exists."));
    EXPECT_EQ(prompts->inputBoxes.front().caption, "Add Keyword");
    EXPECT_EQ(prompts->inputBoxes.front().prompt, "Please enter a new keyword.");

    // Renaming to its own name in another case is fine; to another keyword's name is not.
    prompts->inputAnswers = {"LOOK", "Take"};
    // Renaming "look" to "LOOK" is accepted because the only match is the keyword itself.
    DoubleClickRow(form->KeyWordList, 0);
    EXPECT_EQ(form->Keywords[0].KeyWord, "LOOK");
    // The second answer, "Take", matches another keyword, so the rename is refused and the name
    // stays "LOOK".
    DoubleClickRow(form->KeyWordList, 0);
    EXPECT_EQ(form->Keywords[0].KeyWord, "LOOK");
    // The second message comes from the refused rename.
    EXPECT_EQ(prompts->messages.size(), 2u);
    EXPECT_EQ(prompts->inputBoxes.back().caption, "Edit Keyword");
    EXPECT_EQ(prompts->inputBoxes.back().defaultText, "LOOK");
}

TEST_F(EditorTest, CancelledAddSyntaxAddsNothing)
{
    Load(CascadeDocument());
    ClickRow(form->KeyWordList, 2);
    // Keyword 2 is "wait". The answers are a cancel, "WAIT" (equal to "wait" ignoring case) and
    // then a new description.
    prompts->inputAnswers = {std::nullopt, "WAIT", "wait X: wait for X"};
    Click(form->AddSyntaxBtn);
    Click(form->AddSyntaxBtn); // a description equal ignoring case is refused, the box says why
    Click(form->AddSyntaxBtn);
    // Only the third answer is added, and the new syntax becomes the selected row.
    EXPECT_THAT(Texts(form->SyntaxList), ElementsAre("wait", "wait X: wait for X"));
    EXPECT_EQ(TForm1::SelectedIndex(*form->SyntaxList), 1);
    // The duplicate is refused through the input box's problem text rather than a separate
    // message, so no message is recorded.
    EXPECT_THAT(prompts->messages, IsEmpty());
    EXPECT_EQ(prompts->inputBoxes[0].defaultText, "");
    EXPECT_EQ(prompts->inputBoxes[1].problem, "This keyword already has this syntax.");
    EXPECT_EQ(prompts->inputBoxes[2].problem, "");
    EXPECT_EQ(prompts->inputBoxes.front().prompt,
              "Please enter the Syntax and a short explanation. This serves only as an orientation for the "
              "player  and will be displayed on the \"help\" command.");
}

TEST_F(EditorTest, ConditionsNeedAVariableFirst)
{
    TextAdventureDocument document = CascadeDocument();
    // With no variables declared, a condition cannot name anything.
    document.Vars.clear();
    Load(document);
    // This selects down to condition set 0 of "door" so that both the add button and the
    // double-click have a target.
    SelectPath(0, 0, 0, 0);
    Click(form->AddConBtn);
    DoubleClickRow(form->ConList, 0);
    // The add button and the double-click on a condition each show this message once, and the
    // condition editor stays closed.
    EXPECT_THAT(prompts->messages, ElementsAre("Conditions require variables. Please set some up first.",
                                               "Conditions require variables. Please set some up first."));
    EXPECT_FALSE(form->ConEditForm->isVisible());
}

TEST_F(EditorTest, RemoveButtonsTakeAwayTheSelectedItemWithWhatHangsOnIt)
{
    Load(CascadeDocument());
    SelectPath(0, 0, 0, 0);
    // Removing condition set 0 leaves only the empty set, which is why ConList keeps a single ""
    // row.
    Click(form->RemConBtn);
    EXPECT_EQ(form->Keywords[0].Syntaxes[0].Parameters[0].Conditions.size(), 1u);
    EXPECT_THAT(Texts(form->ConList), ElementsAre(""));
    // Removing the selected "door" entry leaves only the bare entry with its empty alternative.
    Click(form->RemParamBtn);
    EXPECT_EQ(form->Keywords[0].Syntaxes[0].Parameters.size(), 1u);
    EXPECT_THAT(form->Keywords[0].Syntaxes[0].Parameters[0].Alternatives, ElementsAre(""));

    ClickRow(form->VarList, 0);
    Click(form->RemVarBtn);
    EXPECT_THAT(Texts(form->VarList), ElementsAre("Lamp = off"));
    // Row 1 is the empty error message, so only the two-line message remains.
    ClickRow(form->ErrorList, 1);
    Click(form->RemErrorBtn);
    EXPECT_THAT(Texts(form->ErrorList), ElementsAre("I do not understand.[...]"));
}

} // namespace
} // namespace kelvane::editor::testing
