// The "Check" command: the findings of the text-adventure checker, and the panel that shows
// the place of a finding when it is chosen.

#include "editor/check_panel.h"
#include "editor/init_text_form.h"
#include "editor_test_support.h"
#include "support/test_support.h"
#include "textadventure/format/kta_check.h"
#include "textadventure/format/kta_file.h"

#include <QPlainTextEdit>
#include <gmock/gmock.h>

namespace kelvane::editor::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Part = KtaPlace::Part;

// Nothing to find: every variable declared and used, every keyword with a syntax.
TextAdventureDocument CleanDocument()
{
    // The entry's condition tests DoorOpen, its text substitutes %playername% and its else action
    // sets DoorOpen, so both variables count as used. The lower case of %playername% still matches
    // PlayerName.
    TTAParameters door;
    door.Alternatives = {"door"};
    door.Conditions = {
        {{{"DoorOpen", "1"}}, {MakeAction(TTAActionType::taDisplayText, "Open, %playername%.")}}};
    door.ElseActions = {MakeAction(TTAActionType::taSetVar, "DoorOpen", "1")};
    TextAdventureDocument document;
    // The single percent sign of "100%" has no closing sign, so the wrong-syntax message
    // substitutes nothing.
    document.Keywords = {{"open", {{"open X", {door}}}, {"Open what? 100% sure?"}}};
    document.Vars = {{"DoorOpen", "0"}, {"PlayerName", ""}, {"Mood", "calm"}};
    // %MOOD% is the only use of Mood, and it counts because names are matched whatever their case.
    document.InitialText = {"Welcome, you look %MOOD% today."};
    return document;
}

// Any finding at all fails this test, which lets each planted case below expect only the fault it
// adds.
TEST(KtaCheckTest, CleanDocumentHasNoFindings)
{
    EXPECT_THAT(CheckTextAdventure(CleanDocument()), IsEmpty());
}

// Each case plants one fault in a fresh copy of the clean document and expects exactly that
// warning: its text, its place by index and the entry name. Place indices count from zero and
// point past what the clean document already has. So an added else action or wrong-syntax line is
// item 1, and an added fourth variable is item 3.
TEST(KtaCheckTest, EachPlantedFaultIsFoundAtItsPlace)
{
    using Plant = void (*)(TextAdventureDocument&);
    const struct {
        const char* name;
        Plant plant;
        std::string message;
        KtaPlace place;
        std::string entryName;
    } cases[] = {
        {"keyword without syntax",
         [](TextAdventureDocument& d) {
             // The keyword is appended after "open", so its place is keyword 1.
             d.Keywords.push_back({"wait", {}, {}});
         },
         "Keyword \"wait\" has no syntax, so typing it only ever shows its wrong-syntax message.",
         {.part = Part::Keyword, .keyword = 1},
         "k1"},
        {"condition on an undeclared variable",
         [](TextAdventureDocument& d) {
             // The test on Lamp is added to condition set 0, next to its DoorOpen test.
             d.Keywords[0].Syntaxes[0].Parameters[0].Conditions[0].Conditions.push_back({"Lamp", "on"});
         },
         "A condition of keyword \"open\" tests \"Lamp\", which is not a declared variable.",
         {.part = Part::ConditionSet, .keyword = 0, .syntax = 0, .entry = 0, .set = 0},
         "k0"},
        {"substitution in an else action",
         [](TextAdventureDocument& d) {
             // The undeclared name comes after a stored line break "[A]" and is still found.
             d.Keywords[0].Syntaxes[0].Parameters[0].ElseActions.push_back(
                 MakeAction(TTAActionType::taDisplayText, "It is[A]%Weather%."));
         },
         "%Weather% in an action of keyword \"open\" is not a declared variable.",
         {.part = Part::ElseAction, .keyword = 0, .syntax = 0, .entry = 0, .item = 1},
         "k0"},
        {"substitution in the wrong-syntax message",
         [](TextAdventureDocument& d) { d.Keywords[0].ErrorMsg.push_back("Try %Hint%"); },
         "%Hint% in the wrong-syntax message of keyword \"open\" is not a declared variable.",
         {.part = Part::WrongSyntaxMessage, .keyword = 0, .item = 1},
         "ke0"},
        {"substitution in a common error message",
         [](TextAdventureDocument& d) {
             // The message counts from one while the place counts from zero, so index 1 is
             // reported as common error message 2.
             d.ErrorMsgs = {{}, {"No, %Name%."}};
         },
         "%Name% in common error message 2 is not a declared variable.",
         {.part = Part::ErrorMessage, .item = 1},
         "e1"},
        {"substitution in the welcome text",
         [](TextAdventureDocument& d) { d.InitialText.push_back("%Day%"); },
         "%Day% in the welcome text is not a declared variable.",
         {.part = Part::WelcomeText, .item = 1},
         "it"},
        {"substitution in an initial action",
         [](TextAdventureDocument& d) {
             // This is the only initial action, so its place is item 0.
             d.InitialActions = {MakeAction(TTAActionType::taDisplayText, "%Day%")};
         },
         "%Day% in an initial action is not a declared variable.",
         {.part = Part::InitialAction, .item = 0},
         "ia"},
        {"declared but never used",
         [](TextAdventureDocument& d) {
             // The new variable appears in no condition, text or action.
             d.Vars.push_back({"Torch", "off"});
         },
         "Variable \"Torch\" is declared but never tested, substituted or set.",
         {.part = Part::Variable, .item = 3},
         "main"},
    };
    for (const auto& [name, plant, message, place, entryName] : cases) {
        SCOPED_TRACE(name);
        TextAdventureDocument document = CleanDocument();
        plant(document);
        // ElementsAre requires this one warning and no other, so a plant that caused a second
        // finding would fail its case.
        EXPECT_THAT(CheckTextAdventure(document),
                    ElementsAre(KtaDiagnostic{KtaSeverity::Warning, message, place, entryName}));
    }
}

// A name runs from one percent sign to the next with no blank inside and at least one character,
// so "%%" names nothing and the unclosed "%A" is not a name. In "%A%%B%" the sign that closes A is
// not reused, so the sign after it opens B.
TEST(KtaCheckTest, OnlyNamesWithoutBlanksBetweenPercentSignsAreSubstitutions)
{
    const struct {
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"%A% and %b_2%", {"A", "b_2"}},
        {"50% off, 20% more", {}},
        {"50% off %Price%", {"Price"}}, // the sign after "off" opens the name
        {"%% %A", {}},
        {"%A%%B%", {"A", "B"}},
    };
    for (const auto& [text, names] : cases)
        EXPECT_EQ(SubstitutedNames(text), names) << text;
}

// Answer and Score are used only as targets of the input and set-variable actions, written
// "answer" and "SCORE", so the match ignores case.
TEST(KtaCheckTest, SettingOrReadingIntoAVariableCountsAsUse)
{
    TextAdventureDocument document = CleanDocument();
    document.Vars.push_back({"Answer", ""});
    document.Vars.push_back({"Score", "0"});
    document.InitialActions = {MakeAction(TTAActionType::taInput, "answer"),
                               MakeAction(TTAActionType::taSetVar, "SCORE", "1"),
                               // Setting a variable that is not declared creates it: not a fault.
                               MakeAction(TTAActionType::taSetVar, "Fresh", "1")};
    EXPECT_THAT(CheckTextAdventure(document), IsEmpty());
}

class CheckCommandTest : public EditorTest {};

TEST_F(CheckCommandTest, ChoosingAFindingShowsItsPlaceAndEditsRecheck)
{
    TextAdventureDocument document = CleanDocument();
    // This plants three faults: a keyword without syntax, an undeclared %Lamp% appended as the
    // second met action, and the unused Torch. The list shows them as Lamp, then the keyword, then
    // Torch.
    document.Keywords.push_back({"wait", {}, {}});
    document.Keywords[0].Syntaxes[0].Parameters[0].Conditions[0].Actions.push_back(
        MakeAction(TTAActionType::taDisplayText, "%Lamp%"));
    document.Vars.push_back({"Torch", "off"});
    Load(document);

    // F7 opens the check panel with the findings of the document.
    QTest::keyClick(form.get(), Qt::Key_F7);
    ASSERT_TRUE(form->CheckDock->isVisible());
    ASSERT_EQ(form->CheckDock->List->count(), 3);
    EXPECT_EQ(form->CheckDock->List->item(0)->text().toStdString(),
              "warning: %Lamp% in an action of keyword \"open\" is not a declared variable.");

    // Choosing a finding selects its keyword, its entry in ConList and its action row, here 1 for
    // the appended action, and moves the focus to that list.
    ClickRow(form->CheckDock->List, 0);
    EXPECT_EQ(TForm1::SelectedIndex(*form->KeyWordList), 0);
    EXPECT_EQ(TForm1::SelectedIndex(*form->ConList), 0);
    EXPECT_EQ(TForm1::SelectedIndex(*form->MetList), 1);
    EXPECT_TRUE(form->MetList->hasFocus());
    ClickRow(form->CheckDock->List, 2);
    EXPECT_EQ(TForm1::SelectedIndex(*form->VarList), 3);
    ClickRow(form->CheckDock->List, 1);
    EXPECT_EQ(TForm1::SelectedIndex(*form->KeyWordList), 1);
    EXPECT_TRUE(form->KeyWordList->hasFocus());

    // Removing the unused variable updates the open panel; undo brings the finding back.
    ClickRow(form->VarList, 3);
    // Removing the selected variable, row 3 Torch, reruns the check that is open.
    Click(form->RemVarBtn);
    EXPECT_EQ(form->CheckDock->List->count(), 2);
    form->Undo1->trigger();
    EXPECT_EQ(form->CheckDock->List->count(), 3);
}

TEST_F(CheckCommandTest, AFindingInTheWelcomeTextOpensItsDialog)
{
    TextAdventureDocument document = CleanDocument();
    document.InitialActions = {MakeAction(TTAActionType::taClearScreen),
                               MakeAction(TTAActionType::taDisplayText, "%Day%")};
    Load(document);
    form->Check1->trigger();
    // Diagnostics() holds the findings themselves, here the one for %Day% in the second initial
    // action.
    ASSERT_EQ(form->CheckDock->Diagnostics().size(), 1u);
    // Choosing the finding opens the welcome-text dialog with that action selected, row 1 after
    // the clear-screen action.
    ClickRow(form->CheckDock->List, 0);
    ASSERT_TRUE(form->InitTextForm->isVisible());
    EXPECT_EQ(TForm1::SelectedIndex(*form->InitTextForm->ActionList), 1);
    Click(form->InitTextForm->CancelBtn);
}

TEST_F(CheckCommandTest, TheDemoAdventureChecksWithoutUndeclaredVariables)
{
    // The first level's adventure from the game data must load and then give no finding at all.
    const TextAdventureLoadResult demo = LoadTextAdventure(kelvane::testing::DataPath("lvl/1/Intro.kta"));
    ASSERT_EQ(demo.status, TextAdventureLoadStatus::Loaded) << demo.error;
    Load(demo.document);
    form->Check1->trigger();
    std::vector<std::string> findings;
    for (const KtaDiagnostic& diagnostic : form->CheckDock->Diagnostics())
        findings.push_back(diagnostic.message);
    EXPECT_THAT(findings, IsEmpty());
    // With nothing found, Diagnostics() is empty, yet the list still shows one row saying so.
    EXPECT_EQ(form->CheckDock->List->item(0)->text().toStdString(), "No problems found.");
}

} // namespace
} // namespace kelvane::editor::testing
