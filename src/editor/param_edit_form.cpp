#include "editor/param_edit_form.h"

#include "common/strings.h"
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
    OKBtn = MakeButton(QStringLiteral("OK"));
    CancelBtn = MakeButton(QStringLiteral("Cancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(AltList, 1, 0, 1, 2);
    layout->addWidget(AddBtn, 2, 0);
    layout->addWidget(RemBtn, 2, 1);
    layout->addWidget(OKBtn, 3, 0);
    layout->addWidget(CancelBtn, 3, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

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

void TParamEditForm::AddBtnClick()
{
    const std::string answer =
        form_.Prompts().InputBox(this, "Add Parameter", "Please enter a new parameter.", kDefaultAlternative);
    // An empty answer is a real alternative: it makes the entry for the bare keyword.
    if (answer == kDefaultAlternative || IsTaken(answer))
        return;
    AltList->addItem(ToQt(answer));
}

void TParamEditForm::RemBtnClick()
{
    const int row = TForm1::SelectedIndex(*AltList);
    if (row >= 0)
        delete AltList->takeItem(row);
}

void TParamEditForm::OKBtnClick()
{
    if (AltList->count() > 0) {
        std::vector<std::string> alternatives;
        for (int i = 0; i < AltList->count(); ++i)
            alternatives.push_back(FromQt(AltList->item(i)->text()));
        if (EditMode) {
            if (TTAParameters* entry = form_.SelectedEntry())
                entry->Alternatives = std::move(alternatives);
        } else if (TTASyntax* syntax = form_.SelectedSyntax()) {
            TTAParameters entry;
            entry.Alternatives = std::move(alternatives);
            syntax->Parameters.push_back(std::move(entry));
        }
        form_.VRefresh();
    }
    accept();
}

void TParamEditForm::CancelBtnClick()
{
    reject();
}

} // namespace kelvane::editor
