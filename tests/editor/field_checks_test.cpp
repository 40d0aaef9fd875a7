// Input the file format cannot hold is refused where it is typed: the reason is shown beside
// the field and OK stays disabled until the text is acceptable.

#include "editor/action_edit_form.h"
#include "editor/con_edit_form.h"
#include "editor/param_edit_form.h"
#include "editor/text_input_dialog.h"
#include "editor/var_edit_form.h"
#include "editor_test_support.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <gmock/gmock.h>

namespace kelvane::editor::testing {
namespace {

using ::testing::IsEmpty;

TEST_F(EditorTest, InputBoxSaysWhyBesideTheFieldAndKeepsOkDisabled)
{
    const std::vector<std::string> keywords = {"look"};
    // The check returns an empty string for acceptable text and the reason otherwise, and the box
    // shows that reason beside the field.
    TextInputDialog box(
        form.get(), "Add Keyword", "Please enter a new keyword.", "", [&](const std::string& text) {
            if (text.empty())
                return std::string("A keyword needs at least one character.");
            return text == "look" ? std::string("This keyword already exists.") : std::string();
        });
    box.show();
    const struct {
        QString typed;
        std::string problem;
    } cases[] = {{"", "A keyword needs at least one character."},
                 {"look", "This keyword already exists."},
                 {"open", ""}};
    // Each case retypes the field, then checks that the label text, the label's visibility and the
    // OK state all follow the check's verdict on the current text.
    for (const auto& [typed, problem] : cases) {
        box.Edit->clear();
        QTest::keyClicks(box.Edit, typed);
        EXPECT_EQ(box.Problem->text().toStdString(), problem) << typed.toStdString();
        EXPECT_EQ(box.Problem->isVisible(), !problem.empty());
        EXPECT_EQ(box.OkEnabled(), problem.empty());
    }
    // Enter confirms only an acceptable text.
    box.Edit->setText(QStringLiteral("look"));
    QTest::keyClick(box.Edit, Qt::Key_Return);
    // Return on refused text leaves the box open.
    EXPECT_TRUE(box.isVisible());
    box.Edit->setText(QStringLiteral("open"));
    QTest::keyClick(box.Edit, Qt::Key_Return);
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST_F(EditorTest, VariableDialogRefusesNamesAndValuesTheFileCannotHold)
{
    // No document is loaded, so Vars starts empty and every accepted variable is new.
    Click(form->AddVarBtn);
    TVarEditForm& dialog = *form->VarEditForm;
    const struct {
        QString name, value;
        std::string problem;
    } cases[] = {
        {"", "1", "A name needs at least one character."},
        {"Door=Open", "1", "A name cannot contain \"=\"."},
        {"[Door", "1", "A name cannot begin with \"[\"."},
        {"Door", "a=b", "A value cannot contain \"=\"."},
        {"Door", "", ""},
    };
    // setText alone updates the label and the OK button without key events, and the last case
    // shows that an empty value is accepted.
    for (const auto& [name, value, problem] : cases) {
        dialog.NEdit->setText(name);
        dialog.VEdit->setText(value);
        EXPECT_EQ(dialog.ProblemLabel->text().toStdString(), problem) << name.toStdString();
        EXPECT_EQ(dialog.OKBtn->isEnabled(), problem.empty()) << name.toStdString();
    }
    dialog.VEdit->setText(QStringLiteral("a=b"));
    // Return in the value field while the value is refused does nothing: the dialog stays open and
    // no variable is added.
    QTest::keyClick(dialog.VEdit, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_THAT(form->Vars, IsEmpty());
    dialog.VEdit->setText(QStringLiteral("closed"));
    QTest::keyClick(dialog.VEdit, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    // The name is still "Door" from the last case, so the accepted Return adds that variable with
    // the new value.
    EXPECT_EQ(form->Vars, (std::vector<TTAValue>{{"Door", "closed"}}));
}

TextAdventureDocument OneEntry()
{
    TTAParameters entry;
    entry.Alternatives = {"door"};
    // The entry holds one empty condition set, so SelectPath can reach set 0 and the action dialog
    // has a set to add to.
    entry.Conditions = {{}};
    TextAdventureDocument document;
    document.Keywords = {{"open", {{"open X", {entry}}}, {}}};
    document.Vars = {{"Door", "closed"}};
    return document;
}

TEST_F(EditorTest, ConditionValueWithEqualsSignCannotBeAddedAndOkKeepsATypedCondition)
{
    Load(OneEntry());
    SelectPath(0, 0, 0);
    Click(form->AddConBtn);
    TConEditForm& dialog = *form->ConEditForm;
    Choose(dialog.VCBox, "Door");
    QTest::keyClicks(dialog.VEdit, "a=b");
    // A value containing "=" disables both Add and OK, so the refused condition can go in neither
    // way.
    EXPECT_FALSE(dialog.AddBtn->isEnabled());
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    EXPECT_EQ(dialog.ProblemLabel->text().toStdString(), "A value cannot contain \"=\".");

    // Chosen and typed but not added: OK (here by Enter) keeps it rather than dropping it.
    dialog.VEdit->setText(QStringLiteral("open"));
    QTest::keyClick(dialog.VEdit, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    // The typed condition becomes a new set, appended after the document's empty set.
    EXPECT_EQ(form->Keywords[0].Syntaxes[0].Parameters[0].Conditions.back().Conditions,
              (std::vector<TTAValue>{{"Door", "open"}}));
}

TEST_F(EditorTest, SetVariableAndInputActionsNeedTheirVariable)
{
    Load(OneEntry());
    // Selecting the condition set is what lets AddMetBtn add an action to it.
    SelectPath(0, 0, 0, 0);
    Click(form->AddMetBtn);
    TActionEditForm& dialog = *form->ActionEditForm;
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    // The dialog opens on a type that needs a variable to set, so OK starts disabled.
    EXPECT_EQ(dialog.ProblemLabel->text().toStdString(), "Choose the variable to set.");
    Choose(dialog.ComboBox1, "Request User Input");
    // Switching to the input action changes which variable is needed, and the message changes with
    // it.
    EXPECT_EQ(dialog.ProblemLabel->text().toStdString(), "Choose the variable that receives the input.");
    Choose(dialog.ICBox, "Door");
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
    Choose(dialog.ComboBox1, "Clear Screen");
    // A type that needs no variable keeps OK enabled even though the set-variable choice was never
    // made.
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
    Click(dialog.OKBtn);
    EXPECT_EQ(form->MetList->count(), 1);
}

TEST_F(EditorTest, KeywordAndParameterBoxesCheckWhatIsTyped)
{
    TextAdventureDocument document = OneEntry();
    // A second keyword "look" is added so that "LOOK" clashes with it when case is ignored.
    document.Keywords.push_back({"look", {{"look", {}}}, {}});
    Load(document);
    // The check's verdicts on what was typed; the form's own guards refuse the same answers.
    prompts->inputAnswers = {"", "LOOK", "look around"};
    Click(form->AddKeyWordBtn);
    Click(form->AddKeyWordBtn);
    Click(form->AddKeyWordBtn);
    EXPECT_EQ(prompts->inputBoxes[0].problem, "A keyword needs at least one character.");
    EXPECT_EQ(prompts->inputBoxes[1].problem, "This keyword already exists.");
    EXPECT_EQ(prompts->inputBoxes[2].problem, "");
    // The count is the two document keywords plus "look around"; scripted answers skip the box's
    // check, so the form's own guards refused "" and "LOOK".
    EXPECT_EQ(form->Keywords.size(), 3u);
    EXPECT_EQ(TForm1::SelectedIndex(*form->KeyWordList), 2); // the new keyword is selected

    SelectPath(0, 0);
    Click(form->AddParamBtn);
    prompts->inputAnswers = {"parameter", "DOOR", ""};
    for (int i = 0; i < 3; ++i)
        Click(form->ParamEditForm->AddBtn);
    // inputBoxes keeps counting from the three keyword boxes, so records 3 to 5 belong to this
    // dialog.
    EXPECT_THAT(prompts->inputBoxes[3].problem, ::testing::HasSubstr("Replace \"parameter\""));
    EXPECT_EQ(prompts->inputBoxes[4].problem,
              "This parameter entry or another one of the syntax has this alternative already.");
    EXPECT_EQ(prompts->inputBoxes[5].problem, "");
    EXPECT_EQ(form->ParamEditForm->AltList->count(), 1); // only the bare-keyword alternative
    // Cancel adds no entry, and all three queued answers have been used, as TearDown requires.
    Click(form->ParamEditForm->CancelBtn);
}

} // namespace
} // namespace kelvane::editor::testing
