/*
 * Dialog for adding a variable or changing its default value: a name field and a value field side
 * by side, a red problem line and OK/Cancel. Every keystroke reruns NameProblem, then
 * ValueProblem, and OK stays disabled while either reports a problem. FormShow checks the fields
 * as they stand when the dialog appears, so OK starts disabled if they are not acceptable. OK
 * writes into form_.Vars inside one RecordChange call captioned "Edit Variable".
 */
#include "editor/var_edit_form.h"

#include "common/strings.h"
#include "editor/input_checks.h"
#include "editor/main_form.h"
#include "editor/qt_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kelvane::editor {

TVarEditForm::TVarEditForm(TForm1& form) : EditDialog(form, QStringLiteral("Add Var"))
{
    Label1 = new QLabel(QStringLiteral("Name"), this);
    Label3 = new QLabel(QStringLiteral("Default Value"), this);
    NEdit = new QLineEdit(this);
    Label2 = new QLabel(QStringLiteral("="), this);
    VEdit = new QLineEdit(this);
    OKBtn = MakeButton(QStringLiteral("OK"), ButtonRole::Confirm);
    CancelBtn = MakeButton(QStringLiteral("Cancel"));
    // The casts give the braced list a single element type, since the four pointers have different
    // types.
    for (QWidget* widget : {static_cast<QWidget*>(NEdit), static_cast<QWidget*>(VEdit),
                            static_cast<QWidget*>(OKBtn), static_cast<QWidget*>(CancelBtn)})
        widget->setMinimumWidth(121);
    ProblemLabel = new QLabel(this);
    ProblemLabel->setWordWrap(true);
    ProblemLabel->setStyleSheet(QStringLiteral("color: #b00020;"));
    ProblemLabel->hide();
    Label1->setBuddy(NEdit);
    Label3->setBuddy(VEdit);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Label3, 0, 2);
    layout->addWidget(NEdit, 1, 0);
    layout->addWidget(Label2, 1, 1);
    layout->addWidget(VEdit, 1, 2);
    // The problem line spans all three columns beneath the fields and stays hidden until
    // CheckInput finds a problem.
    layout->addWidget(ProblemLabel, 2, 0, 1, 3);
    layout->addWidget(OKBtn, 3, 0);
    layout->addWidget(CancelBtn, 3, 2);
    // Only the two field columns stretch, so the "=" column keeps its natural width; the stretch
    // on empty row 4 takes spare height and keeps the rows at the top.
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(4, 1);

    connect(OKBtn, &QPushButton::clicked, this, &TVarEditForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TVarEditForm::CancelBtnClick);
    connect(NEdit, &QLineEdit::textChanged, this, &TVarEditForm::CheckInput);
    connect(VEdit, &QLineEdit::textChanged, this, &TVarEditForm::CheckInput);
}

void TVarEditForm::FormShow()
{
    CheckInput();
    NEdit->setFocus();
    NEdit->selectAll();
}

void TVarEditForm::CheckInput()
{
    // The name is checked first, and the value's problem is looked at only once the name is
    // acceptable, so the label shows one sentence at a time.
    std::string problem = NameProblem(FromQt(NEdit->text()));
    if (problem.empty())
        problem = ValueProblem(FromQt(VEdit->text()));
    ProblemLabel->setText(ToQt(problem));
    ProblemLabel->setVisible(!problem.empty());
    OKBtn->setEnabled(problem.empty());
}

void TVarEditForm::OKBtnClick()
{
    const std::string name = FromQt(NEdit->text());
    const std::string value = FromQt(VEdit->text());
    // Rechecks both texts at click time, so nothing is written for an unacceptable name or value
    // regardless of how the click arrived.
    if (!NameProblem(name).empty() || !ValueProblem(value).empty())
        return;
    form_.RecordChange(QStringLiteral("Edit Variable"), [&] {
        bool found = false;
        // Names match ignoring case, so entering "Score" when "score" exists updates that entry's
        // value instead of adding a second one. The loop does not stop at a match, so every
        // matching entry gets the value.
        for (TTAValue& var : form_.Vars) {
            if (EqualsIgnoreCase(var.Name, name)) {
                var.Value = value;
                found = true;
            }
        }
        form_.VRefresh();
        // A new name is appended at the end. The list is refreshed before selecting, so the last
        // row exists and is the new variable.
        if (!found) {
            form_.Vars.push_back({name, value});
            form_.VRefresh();
            form_.SelectRow(*form_.VarList, static_cast<int>(form_.Vars.size()) - 1);
        }
    });
    // Clearing both fields leaves the dialog empty for its next showing, where FormShow rechecks
    // them.
    NEdit->clear();
    VEdit->clear();
    accept();
}

void TVarEditForm::CancelBtnClick()
{
    reject();
}

} // namespace kelvane::editor
