// New, Open, Save, Save as and Close of the main window, on real ".kta" files.

#include "common/archive.h"
#include "common/text_encoding.h"
#include "editor/editor_settings.h"
#include "editor_test_support.h"
#include "support/test_support.h"
#include "textadventure/format/kta_file.h"

#include <QPlainTextEdit>
#include <QSettings>
#include <gmock/gmock.h>

namespace kelvane::editor::testing {
namespace {

using kelvane::testing::ReadFile;
using kelvane::testing::TempDir;
using kelvane::testing::WriteFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TextAdventureDocument StoryDocument()
{
    TTAParameters door;
    // The empty alternative and the empty second condition set make the round trip cover empty
    // values, not just filled ones.
    door.Alternatives = {"door", "the door", ""};
    door.ElseActions = {MakeAction(TTAActionType::taDisplayText, "A plain door.[A]It is closed.")};
    door.Conditions = {
        {{{"DoorOpen", "1"}},
         {MakeAction(TTAActionType::taSetVar, "DoorOpen", "0"), MakeAction(TTAActionType::taQuiz, "3")}},
        {{}, {}}};
    TextAdventureDocument document;
    // "wait" has no syntaxes and no messages, which exercises empty lists when the file is read
    // back.
    document.Keywords = {{"look", {{"look X: examine X", {door}}}, {"Look at what?", ""}}, {"wait", {}, {}}};
    // The non-ASCII value checks that the text encoding survives writing and reading.
    document.Vars = {{"DoorOpen", "0"}, {"PlayerName", "Äsa"}};
    document.ErrorMsgs = {{"I do not understand."}, {}};
    document.InitialText = {"Welcome, %PlayerName%!", ""};
    document.InitialActions = {MakeAction(TTAActionType::taInput, "PlayerName"),
                               MakeAction(TTAActionType::taUnlockAchievement, "First steps")};
    return document;
}

class FileCommandsTest : public EditorTest {
protected:
    // Each test gets its own temporary folder, so files from one test never meet another.
    TempDir folder;
};

TEST_F(FileCommandsTest, SaveAsNewAndOpenRoundTripThroughARealFile)
{
    Load(StoryDocument());
    const std::string file = (folder / "story.kta").string();
    prompts->saveAnswers = {file};
    form->Saveas1->trigger();
    EXPECT_THAT(prompts->errors, IsEmpty());
    // With no file name yet, the save dialog proposes "NewTextAdventure.kta".
    EXPECT_THAT(prompts->proposedSaveNames, ElementsAre("NewTextAdventure.kta"));
    // Save becomes available once a file name is known.
    EXPECT_TRUE(form->Save1->isEnabled());
    EXPECT_EQ(form->SaveName, file);
    // The game reads the same file.
    EXPECT_EQ(LoadTextAdventure(file).document, StoryDocument());

    // Everything is saved, so New asks nothing.
    form->Neu1->trigger();
    EXPECT_EQ(form->Document(), TextAdventureDocument{});
    EXPECT_FALSE(form->Save1->isEnabled());
    EXPECT_EQ(form->SaveName, file); // New keeps the file name, but the title no longer shows it
    EXPECT_THAT(form->windowTitle().toStdString(), HasSubstr("Untitled"));
    EXPECT_THAT(prompts->yesNoQuestions, IsEmpty());
    EXPECT_EQ(prompts->unsavedQuestions, 0);

    prompts->openAnswers = {file};
    form->Open1->trigger();
    EXPECT_EQ(form->Document(), StoryDocument());
    // Opening sets the file name again, so Save is enabled.
    EXPECT_TRUE(form->Save1->isEnabled());
    EXPECT_THAT(Texts(form->KeyWordList), ElementsAre("look", "wait"));
}

TEST_F(FileCommandsTest, NewOffersSaveDiscardOrCancelForUnsavedChanges)
{
    Load(StoryDocument());
    const std::string file = (folder / "story.kta").string();
    // New is triggered twice: Cancel keeps the document, then Save writes it through the save
    // dialog before New clears the form.
    prompts->unsavedAnswers = {UnsavedChangesAnswer::Cancel, UnsavedChangesAnswer::Save};
    prompts->saveAnswers = {file};
    form->Neu1->trigger();
    EXPECT_EQ(form->Document(), StoryDocument());
    form->Neu1->trigger();
    EXPECT_EQ(form->Document(), TextAdventureDocument{});
    EXPECT_EQ(LoadTextAdventure(file).document, StoryDocument());

    // Changing Vars directly counts as an unsaved change, so the next New asks again.
    form->Vars.push_back({"Extra", "1"});
    prompts->unsavedAnswers = {UnsavedChangesAnswer::Discard};
    form->Neu1->trigger();
    EXPECT_EQ(form->Document(), TextAdventureDocument{});
    // Each of the three New commands asked once because there were changes, and no yes/no question
    // was needed.
    EXPECT_EQ(prompts->unsavedQuestions, 3);
    EXPECT_THAT(prompts->yesNoQuestions, IsEmpty());
}

TEST_F(FileCommandsTest, SaveAsGivesTheNameTheKtaExtension)
{
    const struct {
        std::string chosen;
        std::string saved;
    } cases[] = {{"one.txt", "one.kta"}, {"two.KTA", "two.KTA"}, {"three", "three.kta"}};
    for (const auto& [chosen, saved] : cases) {
        prompts->saveAnswers = {(folder / chosen).string()};
        form->Saveas1->trigger();
        EXPECT_EQ(form->SaveName, (folder / saved).string()) << chosen;
        EXPECT_TRUE(std::filesystem::exists(folder / saved)) << chosen;
    }
    EXPECT_THAT(prompts->errors, IsEmpty());
}

TEST_F(FileCommandsTest, SaveAsDoesNotReplaceAnotherFileUnasked)
{
    WriteFile(folder / "story.kta", "keep me");
    prompts->saveAnswers = {(folder / "story.txt").string()};
    // "story.txt" becomes "story.kta", which already exists, so the yes/no question is asked, and
    // answering no stops the save.
    prompts->yesNoAnswers = {false};
    form->Saveas1->trigger();
    EXPECT_EQ(ReadFile(folder / "story.kta"), "keep me");
    // Nothing was saved and no name was taken, so Save stays disabled.
    EXPECT_FALSE(form->Save1->isEnabled());
}

TEST_F(FileCommandsTest, FailedSaveSaysWhyAndKeepsTheOldFile)
{
    Load(StoryDocument());
    const std::string file = (folder / "story.kta").string();
    prompts->saveAnswers = {file};
    form->Saveas1->trigger();
    // The contents after the first good save are kept here to prove that the failed saves leave
    // the file untouched.
    const std::string before = ReadFile(file);

    // A variable value with "=" cannot be read back, so nothing is written.
    form->Vars[0].Value = "a=b";
    form->Save1->trigger();
    ASSERT_EQ(prompts->errors.size(), 1u);
    // The error message names the variable whose value cannot be written.
    EXPECT_THAT(prompts->errors[0], HasSubstr("DoorOpen"));
    EXPECT_EQ(ReadFile(file), before);

    // A file that is not an archive is not replaced by a save.
    form->Vars[0].Value = "1";
    // The file is replaced with text that is not an archive, so the next save must refuse to
    // overwrite it.
    WriteFile(file, "not a zip archive");
    form->Save1->trigger();
    ASSERT_EQ(prompts->errors.size(), 2u);
    EXPECT_THAT(prompts->errors[1], HasSubstr(file));
    EXPECT_EQ(ReadFile(file), "not a zip archive");
    // The failed save leaves the document marked as changed.
    EXPECT_TRUE(form->HasUnsavedChanges());
}

TEST_F(FileCommandsTest, FailedOpenShowsTheArchiveMessageAndKeepsDocumentAndName)
{
    Load(StoryDocument());
    const std::string missing = (folder / "missing.kta").string();
    // An archive that lacks the welcome text.
    const std::filesystem::path entry = folder / "main";
    ASSERT_TRUE(WriteTextFile(entry, {"[main]", "Errors=0", "Keywords=0", "Actions=0"}));
    const std::string partial = (folder / "partial.kta").string();
    ASSERT_TRUE(AddToArchive(partial, {entry.string()}));

    // Two Discard answers are queued because the loaded document counts as unsaved for each Open.
    prompts->unsavedAnswers = {UnsavedChangesAnswer::Discard, UnsavedChangesAnswer::Discard};
    prompts->openAnswers = {missing, partial};
    form->Open1->trigger();
    form->Open1->trigger();
    // The program's own message, then a line that says what is wrong.
    EXPECT_THAT(prompts->errors,
                ElementsAre("Die Datei " + missing + " ist nicht vorhanden oder beschädigt.\nThe archive \"" +
                                missing + "\" does not exist.",
                            "Die Datei it konnte nicht aus dem Archiv " + partial +
                                " geladen werden.\nThe archive \"" + partial + "\" has no entry \"it\"."));
    EXPECT_EQ(form->Document(), StoryDocument());
    EXPECT_TRUE(form->SaveName.empty());
    // Both failed opens keep the loaded document, leave SaveName empty and keep Save disabled.
    EXPECT_FALSE(form->Save1->isEnabled());
}

TEST_F(FileCommandsTest, QuitAsksOnlyWhenThereAreUnsavedChanges)
{
    // A fresh window has nothing unsaved, so Quit closes it without asking.
    form->Quit1->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(prompts->unsavedQuestions, 0);

    // The window is shown again so the unsaved-changes path can be tested on the same form.
    form->show();
    Load(StoryDocument());
    prompts->unsavedAnswers = {UnsavedChangesAnswer::Cancel, UnsavedChangesAnswer::Discard};
    form->Quit1->trigger();
    EXPECT_TRUE(form->isVisible());
    form->Quit1->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(prompts->unsavedQuestions, 2);
}

TEST_F(FileCommandsTest, SaveAnswerSavesBeforeQuitting)
{
    Load(StoryDocument());
    const std::string file = (folder / "story.kta").string();
    prompts->unsavedAnswers = {UnsavedChangesAnswer::Save, UnsavedChangesAnswer::Save};
    // Without a file name the answer asks for one; a cancelled name keeps the window open.
    prompts->saveAnswers = {std::nullopt, file};
    // The Save answer opens the save dialog, and cancelling it keeps the window open.
    form->Quit1->trigger();
    EXPECT_TRUE(form->isVisible());
    form->Quit1->trigger();
    EXPECT_FALSE(form->isVisible());
    // The second Quit saved to the chosen file before closing.
    EXPECT_EQ(LoadTextAdventure(file).document, StoryDocument());
}

TEST_F(FileCommandsTest, OpenAsksBeforeDiscardingChanges)
{
    const std::string file = (folder / "story.kta").string();
    ASSERT_TRUE(SaveTextAdventure(file, StoryDocument()));
    Load(StoryDocument());
    // The extra variable makes the loaded document differ from the one on disk, so Open has
    // something to lose.
    form->Vars.push_back({"Extra", "1"});

    prompts->unsavedAnswers = {UnsavedChangesAnswer::Cancel, UnsavedChangesAnswer::Discard};
    form->Open1->trigger(); // cancelled: no file dialog
    EXPECT_EQ(form->Vars.size(), 3u);
    prompts->openAnswers = {file};
    form->Open1->trigger();
    EXPECT_EQ(form->Document(), StoryDocument());

    // The opened document has nothing to lose.
    prompts->openAnswers = {std::nullopt};
    // The count stays at two because the just-opened document has no changes, so no question comes
    // before the cancelled file dialog.
    form->Open1->trigger();
    EXPECT_EQ(prompts->unsavedQuestions, 2);
}

TEST_F(FileCommandsTest, SaveTakesOverTextStillBeingTypedInTheWrongSyntaxMemo)
{
    Load(StoryDocument());
    const std::string file = (folder / "story.kta").string();
    prompts->saveAnswers = {file};
    form->Saveas1->trigger();

    // Row 1 is "wait", which has no error message yet.
    ClickRow(form->KeyWordList, 1);
    Click(form->WrongSyntaxMemo);
    QTest::keyClicks(form->WrongSyntaxMemo, "Wait for what?");
    ASSERT_TRUE(form->WrongSyntaxMemo->hasFocus());
    // The memo still has focus when Save runs, so Save must take over its text before writing the
    // file.
    form->Save1->trigger();
    EXPECT_THAT(LoadTextAdventure(file).document.Keywords[1].ErrorMsg, ElementsAre("Wait for what?"));
    // Once that text is saved, nothing is left unsaved.
    EXPECT_FALSE(form->HasUnsavedChanges());
}

TEST(EditorSettingsTest, ArchivePasswordComesFromTheSettings)
{
    TempDir folder;
    // A new INI file in an empty folder has no password key, so applying it falls back to the
    // default password.
    QSettings settings(QString::fromStdString((folder / "quillery.ini").string()), QSettings::IniFormat);
    ApplyArchivePasswordSetting(settings);
    EXPECT_EQ(ArchivePassword(), DefaultArchivePassword());

    settings.setValue(kArchivePasswordKey, "OTHER-SECRET");
    ApplyArchivePasswordSetting(settings);
    EXPECT_EQ(ArchivePassword(), "OTHER-SECRET");
    // The default is restored so that later tests reading or writing archives use it.
    SetArchivePassword(DefaultArchivePassword());
}

} // namespace
} // namespace kelvane::editor::testing
