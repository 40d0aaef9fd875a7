/*
 * The condition dialog edits Cons, a working list of variable and value pairs, and writes it into
 * the document only on OK. FormShow resets the controls and, for a new set, empties Cons. Add
 * merges the chosen variable and typed value into Cons, Remove drops the selected row, and
 * VRefresh redraws the list after each. CheckInput runs on every change of the variable or the
 * value and enables Add and OK only while InputProblem finds nothing.
 */
#include "editor/con_edit_form.h"

#include "editor/input_checks.h"
#include "editor/main_form.h"
#include "editor/qt_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kelvane::editor {

TConEditForm::TConEditForm(TForm1& form) : EditDialog(form, QStringLiteral("Edit Conditions"))
{
    Label1 = new QLabel(QStringLiteral("Conditions:"), this);
    ConList = new QListWidget(this);
    ConList->setMinimumSize(406, 97);
    VCBox = new QComboBox(this);
    VCBox->setMinimumWidth(188);
    Label2 = new QLabel(QStringLiteral("="), this);
    VEdit = new QLineEdit(this);
    VEdit->setMinimumWidth(198);
    AddBtn = MakeButton(QStringLiteral("Add"));
    RemBtn = MakeButton(QStringLiteral("Remove"));
    ProblemLabel = new QLabel(this);
    ProblemLabel->setWordWrap(true);
    ProblemLabel->setStyleSheet(QStringLiteral("color: #b00020;"));
    ProblemLabel->hide();
    OKBtn = MakeButton(QStringLiteral("OK"), ButtonRole::Confirm);
    CancelBtn = MakeButton(QStringLiteral("Cancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 3);
    layout->addWidget(ConList, 1, 0, 1, 3);
    layout->addWidget(VCBox, 2, 0);
    layout->addWidget(Label2, 2, 1);
    layout->addWidget(VEdit, 2, 2);
    layout->addWidget(ProblemLabel, 3, 0, 1, 3);
    layout->addWidget(AddBtn, 4, 0);
    layout->addWidget(RemBtn, 4, 2);
    layout->addWidget(OKBtn, 5, 0);
    layout->addWidget(CancelBtn, 5, 2);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(2, 1);

    connect(AddBtn, &QPushButton::clicked, this, &TConEditForm::AddBtnClick);
    connect(RemBtn, &QPushButton::clicked, this, &TConEditForm::RemBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TConEditForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TConEditForm::CancelBtnClick);
    connect(VEdit, &QLineEdit::textChanged, this, &TConEditForm::CheckInput);
    connect(VCBox, &QComboBox::currentIndexChanged, this, &TConEditForm::CheckInput);
}

std::string TConEditForm::InputProblem() const
{
    // A value typed without its variable would be lost on OK, or make a condition on no
    // variable at all.
    if (VCBox->currentIndex() < 0 && !VEdit->text().isEmpty())
        return "Choose the variable this value is compared with.";
    return ValueProblem(FromQt(VEdit->text()));
}

void TConEditForm::CheckInput()
{
    const std::string problem = InputProblem();
    ProblemLabel->setText(ToQt(problem));
    ProblemLabel->setVisible(!problem.empty());
    // Add and OK are enabled or disabled together; both handlers still check InputProblem again
    // before acting.
    AddBtn->setEnabled(problem.empty());
    OKBtn->setEnabled(problem.empty());
}

void TConEditForm::FormShow()
{
    // In edit mode the main window has copied the set's conditions into Cons.
    if (!EditMode)
        Cons.clear();
    VCBox->clear();
    for (const TTAValue& var : form_.Vars)
        VCBox->addItem(ToQt(var.Name));
    VCBox->setCurrentIndex(-1);
    VEdit->clear();
    // Called directly so the problem label and buttons match the emptied controls even when
    // clearing fired no change signal.
    CheckInput();
    VRefresh();
}

void TConEditForm::VRefresh()
{
    ConList->clear();
    // One row per condition in Cons order, so a row number of ConList indexes Cons directly.
    for (const TTAValue& condition : Cons)
        ConList->addItem(ToQt(condition.Name + " = " + condition.Value));
}

void TConEditForm::AddBtnClick()
{
    if (VCBox->currentIndex() < 0 || !InputProblem().empty())
        return;
    const std::string name = FromQt(VCBox->currentText());
    const std::string value = FromQt(VEdit->text());
    bool found = false;
    // Every condition with this name takes the new value; for example, Cons {door = open} plus Add
    // door = shut gives {door = shut}, not two entries.
    for (TTAValue& condition : Cons) {
        if (condition.Name == name) {
            condition.Value = value;
            found = true;
        }
    }
    if (!found)
        Cons.push_back({name, value});
    // With the choice back at none, the OK that follows does not add the same condition a second
    // time.
    VCBox->setCurrentIndex(-1);
    VEdit->clear();
    VRefresh();
}

void TConEditForm::RemBtnClick()
{
    const int row = TForm1::SelectedIndex(*ConList);
    // A row outside Cons, or no selection, leaves Cons unchanged.
    if (row < 0 || row >= static_cast<int>(Cons.size()))
        return;
    Cons.erase(Cons.begin() + row);
    VRefresh();
}

void TConEditForm::OKBtnClick()
{
    if (!InputProblem().empty())
        return;
    // A condition chosen and typed but not yet added is what the author meant to keep.
    if (VCBox->currentIndex() >= 0)
        AddBtnClick();
    if (EditMode) {
        // The change is made inside the lambda passed to RecordChange, under the caption given; it
        // reads Cons by reference.
        form_.RecordChange(QStringLiteral("Edit Condition Set"), [&] {
            // If no set is selected in the main window, nothing is written but the lists are still
            // refreshed.
            if (TTAConditionSet* set = form_.SelectedConditionSet())
                set->Conditions = Cons;
            form_.VRefresh();
        });
    } else {
        form_.RecordChange(QStringLiteral("Add Condition Set"), [&] {
            if (TTAParameters* entry = form_.SelectedEntry()) {
                // A set without conditions always holds.
                entry->Conditions.push_back({Cons, {}});
                form_.VRefresh();
                // The new set is last, so the row size minus one selects it; for example, row 1
                // after a second set.
                form_.SelectRow(*form_.ConList, static_cast<int>(entry->Conditions.size()) - 1);
            }
        });
    }
    accept();
}

void TConEditForm::CancelBtnClick()
{
    reject();
}

} // namespace kelvane::editor
