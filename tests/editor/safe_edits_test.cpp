// Edits that used to lose or invent data: an unchanged OK keeps what it showed, a failed
// Save as changes nothing, and the standard keys reach the commands.

#include "editor/action_edit_form.h"
#include "editor/var_edit_form.h"
#include "editor_test_support.h"
#include "support/test_support.h"
#include "textadventure/format/kta_file.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QUndoStack>
#include <gmock/gmock.h>

namespace kelvane::editor::testing {
namespace {

using kelvane::testing::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One keyword whose only parameter entry holds the else actions given.
TextAdventureDocument WithElseActions(std::vector<TTAAction> actions)
{
    TTAParameters entry;
    entry.Alternatives = {"door"};
    entry.ElseActions = std::move(actions);
    TextAdventureDocument document;
    document.Keywords = {{"open", {{"open X", {entry}}}, {}}};
    document.Vars = {{"DoorOpen", "0"}};
    return document;
}

class SafeEditsTest : public EditorTest {
protected:
    const std::vector<TTAAction>& elseActions()
    {
        return form->Keywords[0].Syntaxes[0].Parameters[0].ElseActions;
    }

    // Opens each else action and confirms it untouched.
    void ConfirmEachElseActionUnchanged()
    {
        for (int row = 0; row < form->NotMetList->count(); ++row) {
            DoubleClickRow(form->NotMetList, row);
            ASSERT_TRUE(form->ActionEditForm->isVisible());
            ASSERT_TRUE(form->ActionEditForm->OKBtn->isEnabled()) << row;
            Click(form->ActionEditForm->OKBtn);
        }
    }

    TempDir folder;
};

TEST_F(SafeEditsTest, UnchangedOkKeepsVariableNamesThatAreNotDeclared)
{
    // "Lamp" was removed from the variables; "dooropen" differs from "DoorOpen" only in case.
    const std::vector<TTAAction> actions = {MakeAction(TTAActionType::taSetVar, "Lamp", "on"),
                                            MakeAction(TTAActionType::taSetVar, "dooropen", "1"),
                                            MakeAction(TTAActionType::taInput, "Lamp"),
                                            MakeAction(TTAActionType::taSetVar, "DoorOpen", "1")};
    Load(WithElseActions(actions));
    SelectPath(0, 0, 0);
    DoubleClickRow(form->NotMetList, 0);
    EXPECT_EQ(form->ActionEditForm->VCBox->currentText().toStdString(), "Lamp (not declared)");
    Click(form->ActionEditForm->CancelBtn);
    ConfirmEachElseActionUnchanged();
    EXPECT_EQ(elseActions(), actions);
    EXPECT_FALSE(form->UndoStack->canUndo()); // nothing changed, so nothing to undo
}

TEST_F(SafeEditsTest, UnchangedOkKeepsAnOutputTextExactly)
{
    const std::vector<std::string> texts = {"One[A]", "One[A][A]", "[A]", "One[A][A]Two", "", " trailing "};
    std::vector<TTAAction> actions;
    for (const std::string& text : texts)
        actions.push_back(MakeAction(TTAActionType::taDisplayText, text));
    Load(WithElseActions(actions));
    SelectPath(0, 0, 0);
    // Twice: a loss of one line per OK would show on the second round at the latest.
    ConfirmEachElseActionUnchanged();
    ConfirmEachElseActionUnchanged();
    EXPECT_EQ(elseActions(), actions);
}

TEST_F(SafeEditsTest, FailedSaveAsKeepsTheFileNameAndTheTitleShowsTheOpenFile)
{
    Load(WithElseActions({}));
    const std::string good = (folder / "story.kta").string();
    prompts->saveAnswers = {good};
    form->Saveas1->trigger();
    ASSERT_THAT(prompts->errors, IsEmpty());
    EXPECT_EQ(form->windowTitle().toStdString(),
              "story.kta[*] - TextAdventure Creator for Kelvane' TInputTerminal");
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_THAT(form->statusBar()->currentMessage().toStdString(), HasSubstr(good));

    const std::string unwritable = (folder / "no such folder" / "other.kta").string();
    prompts->saveAnswers = {unwritable};
    form->Saveas1->trigger();
    ASSERT_EQ(prompts->errors.size(), 1u);
    EXPECT_THAT(prompts->errors[0], HasSubstr(unwritable));
    EXPECT_EQ(form->SaveName, good);
    EXPECT_EQ(form->DocumentFile(), good);

    // Save still writes the file that is open.
    form->Vars.push_back({"Lamp", "off"});
    form->VRefresh();
    form->Save1->trigger();
    EXPECT_EQ(LoadTextAdventure(good).document.Vars.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

TEST_F(SafeEditsTest, FailedFirstSaveAsLeavesTheDocumentUntitled)
{
    prompts->saveAnswers = {(folder / "no such folder" / "story.kta").string()};
    form->Saveas1->trigger();
    EXPECT_EQ(prompts->errors.size(), 1u);
    EXPECT_FALSE(form->Save1->isEnabled());
    EXPECT_EQ(form->DocumentFile(), "");
    EXPECT_THAT(form->windowTitle().toStdString(), HasSubstr("Untitled"));
}

TEST_F(SafeEditsTest, StandardKeysReachTheirCommands)
{
    Load(WithElseActions({}));
    // Ctrl+S on an untitled document asks for a name; Ctrl+O asks first about the changes.
    prompts->saveAnswers = {std::nullopt};
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompts->proposedSaveNames.size(), 1u);
    prompts->unsavedAnswers = {UnsavedChangesAnswer::Cancel, UnsavedChangesAnswer::Cancel,
                               UnsavedChangesAnswer::Cancel};
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(prompts->unsavedQuestions, 3);
    EXPECT_TRUE(form->isVisible());

    // Delete removes from the focused list; Ctrl+Z brings it back.
    ClickRow(form->KeyWordList, 0);
    QTest::keyClick(form->KeyWordList, Qt::Key_Delete);
    EXPECT_THAT(form->Keywords, IsEmpty());
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->Keywords.size(), 1u);

    // Enter on a list edits its item, Insert adds one; in the dialog Enter confirms and Escape
    // cancels.
    ClickRow(form->VarList, 0);
    QTest::keyClick(form->VarList, Qt::Key_Return);
    TVarEditForm& dialog = *form->VarEditForm;
    ASSERT_TRUE(dialog.isVisible());
    dialog.VEdit->selectAll();
    QTest::keyClicks(dialog.VEdit, "1");
    QTest::keyClick(dialog.VEdit, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(form->Vars[0].Value, "1");
    QTest::keyClick(form->VarList, Qt::Key_Insert);
    ASSERT_TRUE(dialog.isVisible());
    QTest::keyClicks(dialog.NEdit, "Lamp");
    QTest::keyClick(dialog.NEdit, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(form->Vars.size(), 1u);

    // Ctrl+Enter confirms from a multi-line text, where Enter starts a new line.
    SelectPath(0, 0, 0);
    QTest::keyClick(form->NotMetList, Qt::Key_Insert);
    TActionEditForm& action = *form->ActionEditForm;
    ASSERT_TRUE(action.isVisible());
    Choose(action.ComboBox1, "Output Text");
    QTest::keyClicks(action.TextMemo, "One");
    QTest::keyClick(action.TextMemo, Qt::Key_Return);
    QTest::keyClicks(action.TextMemo, "Two");
    QTest::keyClick(action.TextMemo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(action.isVisible());
    EXPECT_THAT(elseActions(), ElementsAre(MakeAction(TTAActionType::taDisplayText, "One[A]Two")));

    // Ctrl+Q quits once nothing is unsaved.
    prompts->unsavedAnswers = {UnsavedChangesAnswer::Discard};
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(SafeEditsTest, RemovingAKeywordWithManyEntriesNeedsNoConfirmationAndUndoes)
{
    TTASyntax syntax{"take X", {}};
    for (int i = 0; i < 18; ++i) {
        TTAParameters entry;
        entry.Alternatives = {"thing" + std::to_string(i)};
        entry.ElseActions = {MakeAction(TTAActionType::taDisplayText, "Taken.")};
        syntax.Parameters.push_back(entry);
    }
    TextAdventureDocument document;
    document.Keywords = {{"look", {}, {}}, {"take", {syntax}, {"Take what?"}}};
    Load(document);
    SelectPath(1, 0, 17);
    Click(form->RemKeywordBtn);
    EXPECT_EQ(form->Keywords.size(), 1u);
    EXPECT_THAT(prompts->yesNoQuestions, IsEmpty());
    EXPECT_EQ(form->Undo1->text().toStdString(), "Undo Remove Keyword");

    form->Undo1->trigger();
    EXPECT_EQ(form->Document(), document);
    // The keyword comes back as it was shown: selected, down to the entry.
    EXPECT_EQ(TForm1::SelectedIndex(*form->KeyWordList), 1);
    EXPECT_EQ(TForm1::SelectedIndex(*form->ParamList), 17);
    EXPECT_EQ(form->WrongSyntaxMemo->toPlainText().toStdString(), "Take what?");
    form->Redo1->trigger();
    EXPECT_EQ(form->Keywords.size(), 1u);
}

} // namespace
} // namespace kelvane::editor::testing
