// Undo and redo: every kind of change to the document, made as the author makes it, is taken
// back by Undo and made again by Redo.

#include "editor/action_edit_form.h"
#include "editor/con_edit_form.h"
#include "editor/error_edit_form.h"
#include "editor/init_text_form.h"
#include "editor/param_edit_form.h"
#include "editor/var_edit_form.h"
#include "editor_test_support.h"
#include "support/test_support.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUndoStack>
#include <functional>
#include <gmock/gmock.h>

namespace kelvane::editor::testing {
namespace {

using ::testing::HasSubstr;

// Builds a fresh document on each call, so every case and every comparison starts from equal but
// separate copies. The cases rely on its shape: keyword row 0 is "open" and row 1 is "wait";
// "open" has one syntax, "open X", with one parameter; that parameter has one condition set and
// one else action; and there is one variable, one error message and one initial action.
TextAdventureDocument HistoryDocument()
{
    TTAParameters door;
    door.Alternatives = {"door"};
    // One condition set: its conditions hold only DoorOpen = 1, and its met actions hold a single
    // finish action.
    door.Conditions = {{{{"DoorOpen", "1"}}, {MakeAction(TTAActionType::taFinish)}}};
    door.ElseActions = {MakeAction(TTAActionType::taClearScreen)};
    TextAdventureDocument document;
    // "open" carries the syntax list and the wrong-syntax text "Open what?"; "wait" has neither,
    // so adding a syntax to it gives that keyword its first one.
    document.Keywords = {{"open", {{"open X", {door}}}, {"Open what?"}}, {"wait", {}, {}}};
    document.Vars = {{"DoorOpen", "0"}};
    document.ErrorMsgs = {{"Pardon?"}};
    document.InitialText = {"Welcome."};
    document.InitialActions = {MakeAction(TTAActionType::taClearScreen)};
    return document;
}

// Fixture for the undo and redo tests; the case table's lambdas receive it as their first
// argument.
class HistoryTest : public EditorTest {
public:
    // The table's changes are lambdas, which reach the fixture's helpers from outside.
    using EditorTest::SelectPath;
    // selectAll comes first so the typed text replaces what the field holds rather than adding to
    // it: a value field holding "0" becomes "1", not "01".
    void TypeInto(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

// Each case must leave the document different from the starting one, as exactly one undo step, and
// Undo and Redo must swap between the two states exactly.
TEST_F(HistoryTest, EveryKindOfChangeIsUndoneAndRedone)
{
    using Change = std::function<void(HistoryTest&, TForm1&, ScriptedPrompts&)>;
    // Each change works only through widgets and scripted prompts, the way an author makes it.
    // Prompt answers are queued before the click that opens the prompt, because that click
    // consumes them.
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"add keyword",
         [](auto&, TForm1& f, ScriptedPrompts& p) {
             p.inputAnswers = {"take"};
             Click(f.AddKeyWordBtn);
         }},
        {"rename keyword",
         [](auto&, TForm1& f, ScriptedPrompts& p) {
             // Double-clicking a keyword row asks for a new name; the queued answer renames "open"
             // to "push".
             p.inputAnswers = {"push"};
             DoubleClickRow(f.KeyWordList, 0);
         }},
        {"remove keyword",
         [](auto&, TForm1& f, auto&) {
             // Row 1 is "wait", the keyword with no syntax, so this case removes a keyword without
             // touching the parameter tree.
             ClickRow(f.KeyWordList, 1);
             Click(f.RemKeywordBtn);
         }},
        {"wrong-syntax message",
         [](auto&, TForm1& f, auto&) {
             ClickRow(f.KeyWordList, 0);
             Click(f.WrongSyntaxMemo);
             QTest::keyClicks(f.WrongSyntaxMemo, " Really?");
             // Clicking row 1 moves the selection away from the memo that was edited. The case
             // treats the typed text as finished once the selection has moved, before the loop
             // reads the document.
             ClickRow(f.KeyWordList, 1);
         }},
        {"add syntax",
         [](auto&, TForm1& f, ScriptedPrompts& p) {
             ClickRow(f.KeyWordList, 1);
             p.inputAnswers = {"wait"};
             Click(f.AddSyntaxBtn);
         }},
        {"edit syntax",
         [](auto&, TForm1& f, ScriptedPrompts& p) {
             // Double-clicking syntax row 0 of "open" asks for its new text, so "open X" becomes
             // "open Y".
             ClickRow(f.KeyWordList, 0);
             p.inputAnswers = {"open Y"};
             DoubleClickRow(f.SyntaxList, 0);
         }},
        {"remove syntax",
         [](auto&, TForm1& f, auto&) {
             ClickRow(f.KeyWordList, 0);
             ClickRow(f.SyntaxList, 0);
             Click(f.RemSyntaxBtn);
         }},
        {"add parameter entry",
         [](HistoryTest& t, TForm1& f, ScriptedPrompts& p) {
             // SelectPath walks keyword, syntax, parameter and condition-set indices. (0, 0) stops
             // at the syntax, so the parameter dialog opens for a new parameter. "window" becomes
             // its alternative, and OK commits the whole dialog as one undo step.
             t.SelectPath(0, 0);
             Click(f.AddParamBtn);
             p.inputAnswers = {"window"};
             Click(f.ParamEditForm->AddBtn);
             Click(f.ParamEditForm->OKBtn);
         }},
        {"edit parameter entry",
         [](HistoryTest& t, TForm1& f, ScriptedPrompts& p) {
             // Reopens parameter "door" and adds the alternative "gate" to it; the undo step
             // covers the whole dialog, not each click.
             t.SelectPath(0, 0);
             DoubleClickRow(f.ParamList, 0);
             p.inputAnswers = {"gate"};
             Click(f.ParamEditForm->AddBtn);
             Click(f.ParamEditForm->OKBtn);
         }},
        {"remove parameter entry",
         [](HistoryTest& t, TForm1& f, auto&) {
             // Three indices select the parameter "door" itself, which is what the remove button
             // acts on.
             t.SelectPath(0, 0, 0);
             Click(f.RemParamBtn);
         }},
        {"add condition set",
         [](HistoryTest& t, TForm1& f, auto&) {
             // Accepting the condition dialog with no conditions in it still adds a condition set,
             // and that alone counts as a change.
             t.SelectPath(0, 0, 0);
             Click(f.AddConBtn);
             Click(f.ConEditForm->OKBtn);
         }},
        {"edit condition set",
         [](HistoryTest& t, TForm1& f, auto&) {
             // Removes the only condition, DoorOpen = 1, from set 0, leaving an empty set in its
             // place.
             t.SelectPath(0, 0, 0);
             DoubleClickRow(f.ConList, 0);
             ClickRow(f.ConEditForm->ConList, 0);
             Click(f.ConEditForm->RemBtn);
             Click(f.ConEditForm->OKBtn);
         }},
        {"remove condition set",
         [](HistoryTest& t, TForm1& f, auto&) {
             // Four indices reach condition set 0 of "door"; removing it leaves the parameter with
             // its else action only.
             t.SelectPath(0, 0, 0, 0);
             Click(f.RemConBtn);
         }},
        {"add action",
         [](HistoryTest& t, TForm1& f, auto&) {
             // With a condition set selected, the added action goes into that set's met list.
             t.SelectPath(0, 0, 0, 0);
             Click(f.AddMetBtn);
             Choose(f.ActionEditForm->ComboBox1, "Clear Screen");
             Click(f.ActionEditForm->OKBtn);
         }},
        {"edit action",
         [](HistoryTest& t, TForm1& f, auto&) {
             // NotMetList holds the parameter's else actions. Its row 0 is the clear-screen
             // action, and the edit turns it into End Adventure.
             t.SelectPath(0, 0, 0);
             DoubleClickRow(f.NotMetList, 0);
             Choose(f.ActionEditForm->ComboBox1, "End Adventure");
             Click(f.ActionEditForm->OKBtn);
         }},
        {"remove action",
         [](HistoryTest& t, TForm1& f, auto&) {
             // MetList row 0 is the finish action of condition set 0.
             t.SelectPath(0, 0, 0, 0);
             ClickRow(f.MetList, 0);
             Click(f.RemMetBtn);
         }},
        {"remove else action",
         [](HistoryTest& t, TForm1& f, auto&) {
             t.SelectPath(0, 0, 0);
             ClickRow(f.NotMetList, 0);
             Click(f.RemNotMetBtn);
         }},
        {"add error message",
         [](auto&, TForm1& f, auto&) {
             Click(f.AddErrorBtn);
             // A new error message starts empty in the memo, so the typed text is its whole
             // content.
             QTest::keyClicks(f.ErrorEditForm->Memo, "What?");
             Click(f.ErrorEditForm->Button1);
         }},
        {"edit error message",
         [](auto&, TForm1& f, auto&) {
             DoubleClickRow(f.ErrorList, 0);
             // Appends to the existing "Pardon?", giving "Pardon?!".
             QTest::keyClicks(f.ErrorEditForm->Memo, "!");
             Click(f.ErrorEditForm->Button1);
         }},
        {"remove error message",
         [](auto&, TForm1& f, auto&) {
             ClickRow(f.ErrorList, 0);
             Click(f.RemErrorBtn);
         }},
        {"add variable",
         [](HistoryTest& t, TForm1& f, auto&) {
             Click(f.AddVarBtn);
             // NEdit receives the name of the new variable.
             t.TypeInto(f.VarEditForm->NEdit, "Lamp");
             Click(f.VarEditForm->OKBtn);
         }},
        {"edit variable",
         [](HistoryTest& t, TForm1& f, auto&) {
             DoubleClickRow(f.VarList, 0);
             // VEdit receives the value of variable row 0, DoorOpen, so its value goes from "0" to
             // "1".
             t.TypeInto(f.VarEditForm->VEdit, "1");
             Click(f.VarEditForm->OKBtn);
         }},
        {"remove variable",
         [](auto&, TForm1& f, auto&) {
             ClickRow(f.VarList, 0);
             Click(f.RemVarBtn);
         }},
        {"welcome text",
         [](auto&, TForm1& f, auto&) {
             // The welcome text is edited in the same dialog as the initial actions; the typed
             // text is appended to "Welcome.".
             f.Editinitialtext1->trigger();
             QTest::keyClicks(f.InitTextForm->Memo, " Hello.");
             Click(f.InitTextForm->OKBtn);
         }},
        {"add initial action",
         [](auto&, TForm1& f, auto&) {
             f.Editinitialtext1->trigger();
             Click(f.InitTextForm->AddInitActionBtn);
             Choose(f.ActionEditForm->ComboBox1, "End Adventure");
             Click(f.ActionEditForm->OKBtn);
             // The dialog is closed with Cancel, yet the loop still expects a changed document and
             // one undo entry. So the added action is taken into the document when the action form
             // is accepted, and Cancel does not withdraw it.
             Click(f.InitTextForm->CancelBtn);
         }},
        {"remove initial action",
         [](auto&, TForm1& f, auto&) {
             f.Editinitialtext1->trigger();
             ClickRow(f.InitTextForm->ActionList, 0);
             Click(f.InitTextForm->RemInitActionBtn);
             // As with adding, removing an initial action still stands after the dialog is
             // cancelled.
             Click(f.InitTextForm->CancelBtn);
         }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        // Clearing the stack means the count checked below measures only this case. Load resets
        // the document, and RestoreSelection({}) clears the selection left by the previous case,
        // whose indices may no longer exist.
        form->UndoStack->clear();
        Load(HistoryDocument());
        form->RestoreSelection({});
        change(*this, *form, *prompts);
        const TextAdventureDocument changed = form->Document();
        // Without this check a change that did nothing would pass the Undo and Redo comparisons
        // trivially.
        ASSERT_NE(changed, HistoryDocument());
        // The whole change, however many clicks and dialogs it took, must be exactly one undo
        // step.
        ASSERT_EQ(form->UndoStack->count(), 1);
        form->Undo1->trigger();
        EXPECT_EQ(form->Document(), HistoryDocument());
        form->Redo1->trigger();
        EXPECT_EQ(form->Document(), changed);
    }
}

// The unsaved marker follows the undo stack's saved point, not just whether any edit happened.
TEST_F(HistoryTest, UndoingBackToTheSavedDocumentClearsTheUnsavedMarker)
{
    kelvane::testing::TempDir folder;
    Load(HistoryDocument());
    prompts->saveAnswers = {(folder / "story.kta").string()};
    // Save As records the current state as the saved one, so the window starts unmodified.
    form->Saveas1->trigger();
    EXPECT_FALSE(form->isWindowModified());

    ClickRow(form->VarList, 0);
    Click(form->RemVarBtn);
    EXPECT_TRUE(form->isWindowModified());
    EXPECT_TRUE(form->HasUnsavedChanges());
    form->Undo1->trigger();
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_FALSE(form->HasUnsavedChanges());
    // Undo also restores the selection to the removed variable's row.
    EXPECT_EQ(TForm1::SelectedIndex(*form->VarList), 0);

    // A document that replaces this one starts a history of its own.
    form->Redo1->trigger();
    // After Redo the document is unsaved again, so New asks about unsaved changes; the queued
    // Discard lets it go on. Both actions then being disabled shows that the new document's
    // history is empty.
    prompts->unsavedAnswers = {UnsavedChangesAnswer::Discard};
    form->Neu1->trigger();
    EXPECT_FALSE(form->Undo1->isEnabled());
    EXPECT_FALSE(form->Redo1->isEnabled());
}

} // namespace
} // namespace kelvane::editor::testing
