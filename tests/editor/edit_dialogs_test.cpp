// The variable, parameter, condition, error-message and welcome-text dialogs, opened from the
// main window as the author opens them.

#include "editor/con_edit_form.h"
#include "editor/error_edit_form.h"
#include "editor/init_text_form.h"
#include "editor/param_edit_form.h"
#include "editor/var_edit_form.h"
#include "editor_test_support.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <gmock/gmock.h>

namespace kelvane::editor::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One keyword, one syntax with two parameter entries; the first has one condition set with
// an action.
TextAdventureDocument DoorDocument()
{
    // The Door entry's one condition set tests DoorOpen against "1" and ends the adventure, and
    // its else action clears the screen; the editing tests below check that both survive a change
    // of alternatives.
    TTAParameters door;
    door.Alternatives = {"Door"};
    door.Conditions = {{{{"DoorOpen", "1"}}, {MakeAction(TTAActionType::taFinish)}}};
    door.ElseActions = {MakeAction(TTAActionType::taClearScreen)};
    // This is a second entry in the same syntax, so its "window" counts as an alternative already
    // taken when the parameter dialog checks for duplicates.
    TTAParameters window;
    window.Alternatives = {"window"};
    TextAdventureDocument document;
    document.Keywords = {{"open", {{"open X", {door, window}}}, {}}};
    // The variable list shows these as "name = value" rows in this order, and the row indexes
    // below depend on that order.
    document.Vars = {{"DoorOpen", "0"}, {"Lamp", "off"}};
    return document;
}

class EditDialogsTest : public EditorTest {
protected:
    // Clearing first makes the typed keys replace whatever the dialog kept from its last use
    // instead of appending to it.
    void TypeInto(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(EditDialogsTest, VariableDialogSetsByNameIgnoringCaseOrAddsANewVariable)
{
    Load(DoorDocument());
    DoubleClickRow(form->VarList, 0);
    TVarEditForm& dialog = *form->VarEditForm;
    ASSERT_TRUE(dialog.isVisible());
    // The title stays "Add Var" even when the dialog is opened on an existing variable.
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Add Var");
    EXPECT_EQ(dialog.NEdit->text().toStdString(), "DoorOpen");
    EXPECT_EQ(QApplication::activeModalWidget(), &dialog); // the main window waits
    TypeInto(dialog.VEdit, "1");
    Click(dialog.OKBtn);
    EXPECT_FALSE(dialog.isVisible());
    // OK with a name that already exists replaces that variable's value in place, so the row order
    // is unchanged.
    EXPECT_THAT(Texts(form->VarList), ElementsAre("DoorOpen = 1", "Lamp = off"));

    // Another name in another case still names the same variable; a new name adds one.
    Click(form->AddVarBtn);
    EXPECT_TRUE(dialog.NEdit->text().isEmpty()); // emptied by the last OK
    // "LAMP" differs from "Lamp" only in case, so OK updates Lamp instead of adding a row, and the
    // row keeps the stored spelling "Lamp".
    TypeInto(dialog.NEdit, "LAMP");
    TypeInto(dialog.VEdit, "on");
    Click(dialog.OKBtn);
    DoubleClickRow(form->VarList, 0);
    // Only the name is retyped, so the new variable takes the value the dialog holds after opening
    // on row 0; the expectation shows this is "1".
    TypeInto(dialog.NEdit, "DoorLocked");
    Click(dialog.OKBtn);
    EXPECT_THAT(Texts(form->VarList), ElementsAre("DoorOpen = 1", "Lamp = on", "DoorLocked = 1"));

    // Cancel changes nothing and leaves the text for the next "Add".
    Click(form->AddVarBtn);
    TypeInto(dialog.NEdit, "Torch");
    Click(dialog.CancelBtn);
    EXPECT_EQ(form->Vars.size(), 3u);
    Click(form->AddVarBtn);
    // Unlike OK, Cancel does not empty the name field, so the cancelled "Torch" is still there
    // when Add reopens the dialog.
    EXPECT_EQ(dialog.NEdit->text().toStdString(), "Torch");
    // Escape closes the dialog the way Cancel does, and Torch is not added.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(form->Vars.size(), 3u);
}

TEST_F(EditDialogsTest, ParameterDialogRefusesAlternativesTakenInTheSyntax)
{
    Load(DoorDocument());
    // Selecting keyword 0 and syntax 0 makes AddParamBtn add its entry to "open X".
    SelectPath(0, 0);
    Click(form->AddParamBtn);
    TParamEditForm& dialog = *form->ParamEditForm;
    ASSERT_TRUE(dialog.isVisible());
    // "door" is another entry's "Door"; "parameter" is the box's default (also what Cancel
    // gives); "Key" is already in the list; the empty alternative stands for the bare keyword.
    prompts->inputAnswers = {"door", "parameter", std::nullopt, "key", "Key", ""};
    // Each click takes one queued answer in order, so after six clicks the queue is empty, which
    // the fixture's TearDown checks.
    for (int i = 0; i < 6; ++i)
        Click(dialog.AddBtn);
    // "Key" is refused even though only its case differs from "key", so the duplicate check
    // ignores case.
    EXPECT_THAT(Texts(dialog.AltList), ElementsAre("key", ""));
    // Every box is recorded, refused answers included, so the first record shows the caption and
    // default text the dialog used.
    EXPECT_EQ(prompts->inputBoxes.front().caption, "Add Parameter");
    EXPECT_EQ(prompts->inputBoxes.front().defaultText, "parameter");
    Click(dialog.OKBtn);
    EXPECT_THAT(form->Keywords[0].Syntaxes[0].Parameters.back().Alternatives, ElementsAre("key", ""));

    // An empty list adds no entry.
    Click(form->AddParamBtn);
    // A new entry starts with an empty list; it does not reuse the list that was just confirmed.
    EXPECT_EQ(dialog.AltList->count(), 0);
    Click(dialog.OKBtn);
    // The count is three: the two document entries and the one added above, because OK with no
    // alternatives adds nothing.
    EXPECT_EQ(form->Keywords[0].Syntaxes[0].Parameters.size(), 3u);
}

TEST_F(EditDialogsTest, ParameterDialogEditsAlternativesAndKeepsTheRestOfTheEntry)
{
    Load(DoorDocument());
    SelectPath(0, 0);
    DoubleClickRow(form->ParamList, 0);
    TParamEditForm& dialog = *form->ParamEditForm;
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_THAT(Texts(dialog.AltList), ElementsAre("Door"));
    // The entry being edited does not count as another entry.
    ClickRow(dialog.AltList, 0);
    Click(dialog.RemBtn);
    // "WINDOW" matches the other entry's "window" when case is ignored, so only "door" is kept.
    prompts->inputAnswers = {"door", "WINDOW"};
    Click(dialog.AddBtn);
    Click(dialog.AddBtn);
    Click(dialog.OKBtn);
    const TTAParameters& entry = form->Keywords[0].Syntaxes[0].Parameters[0];
    EXPECT_THAT(entry.Alternatives, ElementsAre("door"));
    EXPECT_EQ(entry.Conditions.size(), 1u);
    // Editing rewrites only Alternatives; the condition set and else action from DoorDocument are
    // kept.
    EXPECT_EQ(entry.ElseActions.size(), 1u);
}

TEST_F(EditDialogsTest, ConditionDialogNeedsAChosenVariableAndTestsEachVariableOnce)
{
    Load(DoorDocument());
    // The path goes down to entry 0, so AddConBtn adds a new condition set to the Door entry.
    SelectPath(0, 0, 0);
    Click(form->AddConBtn);
    TConEditForm& dialog = *form->ConEditForm;
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.VCBox->currentIndex(), -1);
    QTest::keyClicks(dialog.VEdit, "1");
    Click(dialog.AddBtn); // no variable chosen
    EXPECT_THAT(dialog.Cons, IsEmpty());

    Choose(dialog.VCBox, "Lamp");
    Click(dialog.AddBtn);
    // After a successful Add, the variable box returns to no choice and the value field is
    // emptied, ready for the next condition.
    EXPECT_EQ(dialog.VCBox->currentIndex(), -1);
    EXPECT_TRUE(dialog.VEdit->text().isEmpty());
    Choose(dialog.VCBox, "Lamp");
    QTest::keyClicks(dialog.VEdit, "on");
    // This second Lamp condition replaces the empty-valued one added above instead of adding a
    // row, so each variable appears once in a set.
    Click(dialog.AddBtn);
    EXPECT_THAT(Texts(dialog.ConList), ElementsAre("Lamp = on"));
    Click(dialog.OKBtn);
    // The main list shows each set as "name=value; " pairs, with the existing set first and the
    // new set appended after it.
    EXPECT_THAT(Texts(form->ConList), ElementsAre("DoorOpen=1; ", "Lamp=on; "));

    // Editing replaces the conditions and keeps the set's actions.
    DoubleClickRow(form->ConList, 0);
    // Double-clicking the first set loads its one condition into the dialog.
    EXPECT_THAT(Texts(dialog.ConList), ElementsAre("DoorOpen = 1"));
    ClickRow(dialog.ConList, 0);
    Click(dialog.RemBtn);
    Click(dialog.OKBtn);
    const TTAConditionSet& set = form->Keywords[0].Syntaxes[0].Parameters[0].Conditions[0];
    EXPECT_THAT(set.Conditions, IsEmpty());
    // Removing the only condition and pressing OK leaves the set with no conditions, but its
    // finish action stays.
    EXPECT_EQ(set.Actions.size(), 1u);
}

TEST_F(EditDialogsTest, ErrorMessageDialogAddsEditsAndKeepsCancelledText)
{
    // Nothing is loaded here, so the document starts with no error messages.
    Click(form->AddErrorBtn);
    TErrorEditForm& dialog = *form->ErrorEditForm;
    ASSERT_TRUE(dialog.isVisible());
    Click(dialog.Button1);
    // Button1 confirms the dialog, and even an empty memo adds a message, which the list shows as
    // "<Empty>".
    EXPECT_THAT(Texts(form->ErrorList), ElementsAre("<Empty>"));

    Click(form->AddErrorBtn);
    QTest::keyClicks(dialog.Memo, "What?");
    Click(dialog.CancelBtn);
    EXPECT_EQ(form->ErrorMsgs.size(), 1u);
    Click(form->AddErrorBtn);
    // Cancel keeps the memo text for the next Add, as the variable dialog does with its name
    // field.
    EXPECT_EQ(dialog.Memo->toPlainText().toStdString(), "What?");
    // Return in the memo starts a new line instead of confirming, and each line is stored as a
    // separate string.
    QTest::keyClick(dialog.Memo, Qt::Key_Return);
    QTest::keyClicks(dialog.Memo, "Say again.");
    Click(dialog.Button1);
    EXPECT_TRUE(dialog.Memo->toPlainText().isEmpty());
    EXPECT_THAT(form->ErrorMsgs[1], ElementsAre("What?", "Say again."));

    DoubleClickRow(form->ErrorList, 0);
    // The memo shows the message of the clicked row, and the "<Empty>" message has no lines.
    EXPECT_TRUE(dialog.Memo->toPlainText().isEmpty());
    QTest::keyClicks(dialog.Memo, "Pardon?");
    Click(dialog.Button1);
    // Each non-empty message is shown as its first line followed by "[...]", even the one-line
    // "Pardon?", and the edited row keeps its place.
    EXPECT_THAT(Texts(form->ErrorList), ElementsAre("Pardon?[...]", "What?[...]"));
}

TEST_F(EditDialogsTest, WelcomeTextNeedsOkButInitialActionsChangeAtOnce)
{
    TextAdventureDocument document;
    // The welcome text is two lines, and the second one is empty.
    document.InitialText = {"Hello", ""};
    document.InitialActions = {MakeAction(TTAActionType::taClearScreen), MakeAction(TTAActionType::taFinish)};
    Load(document);
    form->Editinitialtext1->trigger();
    TInitTextForm& dialog = *form->InitTextForm;
    ASSERT_TRUE(dialog.isVisible());
    // Each stored line is followed by a newline, so the trailing empty line produces "Hello\n\n".
    EXPECT_EQ(dialog.Memo->toPlainText().toStdString(), "Hello\n\n");
    EXPECT_THAT(Texts(dialog.ActionList), ElementsAre("Clear the Screen", "End the Adventure"));

    dialog.Memo->clear();
    QTest::keyClicks(dialog.Memo, "Changed");
    ClickRow(dialog.ActionList, 0);
    // Removing an action changes the form's InitialActions at once, not on OK.
    Click(dialog.RemInitActionBtn);
    Click(dialog.CancelBtn);
    EXPECT_THAT(form->InitialText, ElementsAre("Hello", ""));
    // Cancel throws away the memo edit, but the action removed above stays removed.
    EXPECT_THAT(form->InitialActions, ElementsAre(MakeAction(TTAActionType::taFinish)));

    form->Editinitialtext1->trigger();
    dialog.Memo->clear();
    QTest::keyClicks(dialog.Memo, "Welcome!");
    Click(dialog.OKBtn);
    // OK replaces both old lines with the single typed line.
    EXPECT_THAT(form->InitialText, ElementsAre("Welcome!"));
}

} // namespace
} // namespace kelvane::editor::testing
