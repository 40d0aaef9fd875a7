/*
 * A dialog that collects the alternatives of one parameter entry of the main window's selected
 * syntax and, on OK, writes them back as one recorded change. FormShow empties the list for a new
 * entry; in edit mode the main window fills it before the dialog is shown. Add asks for a word
 * through the main window's input box and refuses the untouched default, any word already in this
 * list or in another entry of the syntax, and anything LineBreakProblem objects to. OK then either
 * replaces the selected entry's alternatives or appends a new entry to the syntax and selects it.
 */
#include "editor/param_edit_form.h"

#include "common/strings.h"
#include "editor/input_checks.h"
#include "editor/main_form.h"
#include "editor/qt_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace kelvane::editor {

TParamEditForm::TParamEditForm(TForm1& form) : EditDialog(form, QStringLiteral("Edit Parameter Alternatives"))
{
    Label1 = new QLabel(QStringLiteral("Please enter at least one parameter:"), this);
    AltList = new QListWidget(this);
    AltList->setMinimumSize(297, 97);
    AddBtn = MakeButton(QStringLiteral("Add"));
    RemBtn = MakeButton(QStringLiteral("Remove"));
    OKBtn = MakeButton(QStringLiteral("OK"), ButtonRole::Confirm);
    CancelBtn = MakeButton(QStringLiteral("Cancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(AltList, 1, 0, 1, 2);
    layout->addWidget(AddBtn, 2, 0);
    layout->addWidget(RemBtn, 2, 1);
    layout->addWidget(OKBtn, 3, 0);
    layout->addWidget(CancelBtn, 3, 1);
    // Only the list's row grows when the dialog is resized; the label and button rows keep their
    // height.
    layout->setRowStretch(1, 1);

    connect(AddBtn, &QPushButton::clicked, this, &TParamEditForm::AddBtnClick);
    connect(RemBtn, &QPushButton::clicked, this, &TParamEditForm::RemBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TParamEditForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TParamEditForm::CancelBtnClick);
}

void TParamEditForm::FormShow()
{
    // In edit mode the main window has filled the list with the entry's alternatives.
    if (!EditMode)
        AltList->clear();
}

bool TParamEditForm::IsTaken(const std::string& alternative) const
{
    for (int i = 0; i < AltList->count(); ++i) {
        if (EqualsIgnoreCase(FromQt(AltList->item(i)->text()), alternative))
            return true;
    }
    const TTASyntax* syntax = form_.SelectedSyntax();
    if (syntax == nullptr)
        return false;
    // In edit mode the selected entry is skipped, because its alternatives are already in AltList,
    // where they can be kept or removed. A new entry has no index, and -1 skips nothing.
    const int edited = EditMode ? TForm1::SelectedIndex(*form_.ParamList) : -1;
    for (size_t p = 0; p < syntax->Parameters.size(); ++p) {
        if (static_cast<int>(p) == edited)
            continue;
        for (const std::string& other : syntax->Parameters[p].Alternatives) {
            if (EqualsIgnoreCase(other, alternative))
                return true;
        }
    }
    return false;
}

std::string TParamEditForm::AlternativeProblem(const std::string& alternative) const
{
    // This check comes before IsTaken, so the untouched default gets this message even if another
    // entry already uses the word.
    if (alternative == kDefaultAlternative)
        return "Replace \"parameter\" by a word the player types (an empty text stands for the bare "
               "keyword).";
    if (IsTaken(alternative))
        return "This parameter entry or another one of the syntax has this alternative already.";
    return LineBreakProblem(alternative);
}

void TParamEditForm::AddBtnClick()
{
    // The same check serves as the box's validator and is run again once the box closes, so a
    // refused answer is never added.
    const std::optional<std::string> answer =
        form_.Prompts().InputBox(this, "Add Parameter", "Please enter a new parameter.", kDefaultAlternative,
                                 [this](const std::string& text) { return AlternativeProblem(text); });
    // An empty answer is a real alternative: it makes the entry for the bare keyword.
    if (!answer || !AlternativeProblem(*answer).empty())
        return;
    AltList->addItem(ToQt(*answer));
    // Selecting the new row lets Remove act on it straight away.
    AltList->setCurrentRow(AltList->count() - 1);
}

void TParamEditForm::RemBtnClick()
{
    const int row = TForm1::SelectedIndex(*AltList);
    // takeItem only detaches the item from the list, so deleting it here frees it.
    if (row >= 0)
        delete AltList->takeItem(row);
}

void TParamEditForm::OKBtnClick()
{
    // With no alternatives nothing is recorded, yet the dialog still closes as accepted.
    if (AltList->count() > 0) {
        std::vector<std::string> alternatives;
        for (int i = 0; i < AltList->count(); ++i)
            alternatives.push_back(FromQt(AltList->item(i)->text()));
        if (EditMode) {
            form_.RecordChange(QStringLiteral("Edit Parameter Entry"), [&] {
                // If no entry is selected any more, no entry changes, but the view is still
                // refreshed.
                if (TTAParameters* entry = form_.SelectedEntry())
                    entry->Alternatives = std::move(alternatives);
                form_.VRefresh();
            });
        } else {
            form_.RecordChange(QStringLiteral("Add Parameter Entry"), [&] {
                if (TTASyntax* syntax = form_.SelectedSyntax()) {
                    TTAParameters entry;
                    entry.Alternatives = std::move(alternatives);
                    syntax->Parameters.push_back(std::move(entry));
                    form_.VRefresh();
                    // The new entry is the last one. For example, a syntax that had three entries
                    // has four after the append, so row 3 is selected.
                    form_.SelectRow(*form_.ParamList, static_cast<int>(syntax->Parameters.size()) - 1);
                }
            });
        }
    }
    accept();
}

void TParamEditForm::CancelBtnClick()
{
    reject();
}

} // namespace kelvane::editor
