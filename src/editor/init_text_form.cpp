/*
 * Lays out the welcome-text dialog and moves its values between the widgets and the main form.
 * FormShow loads the text and fills the action list; OK records the memo's lines through
 * RecordChange and accepts, and Cancel only rejects. Removing an action is recorded at once, while
 * adding or editing opens the shared action editor with InitList set.
 */
#include "editor/init_text_form.h"

#include "editor/action_edit_form.h"
#include "editor/action_string.h"
#include "editor/main_form.h"
#include "editor/qt_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvane::editor {

TInitTextForm::TInitTextForm(TForm1& form) : EditDialog(form, QStringLiteral("Initial Text Setup"))
{
    Label1 = new QLabel(QStringLiteral("This text will be displayed as soon as the game is started."), this);
    Memo = new QPlainTextEdit(this);
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AddInitActionBtn = MakeButton(QStringLiteral("Add Initial Action"));
    RemInitActionBtn = MakeButton(QStringLiteral("Remove Initial Action"));
    ActionList = new QListWidget(this);
    ActionList->setMinimumHeight(56);
    OKBtn = MakeButton(QStringLiteral("OK"), ButtonRole::Confirm);
    CancelBtn = MakeButton(QStringLiteral("Cancel"));

    auto* actionButtons = new QVBoxLayout;
    actionButtons->addWidget(AddInitActionBtn);
    actionButtons->addWidget(RemInitActionBtn);
    auto* closeButtons = new QVBoxLayout;
    closeButtons->addWidget(OKBtn);
    closeButtons->addWidget(CancelBtn);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(actionButtons);
    bottom->addWidget(ActionList, 1);
    bottom->addLayout(closeButtons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    // The stretch factors 240 and 56 split extra height between the memo and the bottom row, so
    // the text gets most of it.
    layout->addWidget(Memo, 240);
    layout->addLayout(bottom, 56);
    resize(635, 337);

    connect(OKBtn, &QPushButton::clicked, this, &TInitTextForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TInitTextForm::CancelBtnClick);
    connect(AddInitActionBtn, &QPushButton::clicked, this, &TInitTextForm::AddInitActionBtnClick);
    connect(RemInitActionBtn, &QPushButton::clicked, this, &TInitTextForm::RemInitActionBtnClick);
    connect(ActionList, &QListWidget::itemDoubleClicked, this, &TInitTextForm::ActionListDblClick);
}

void TInitTextForm::FormShow()
{
    SetMemoLines(*Memo, form_.InitialText);
    VRefresh();
}

void TInitTextForm::VRefresh()
{
    // The selection is read before clearing. With three actions and row 2 removed, only two rows
    // remain, so row 2 is not selected again.
    const int selected = TForm1::SelectedIndex(*ActionList);
    ActionList->clear();
    for (const TTAAction& action : form_.InitialActions)
        ActionList->addItem(ToQt(ActionString(action)));
    if (selected < ActionList->count())
        ActionList->setCurrentRow(selected);
}

void TInitTextForm::OKBtnClick()
{
    // The lines are taken before RecordChange, so the lambda only moves them into the document.
    StringList lines = MemoLines(*Memo);
    form_.RecordChange(QStringLiteral("Edit Welcome Text"), [&] { form_.InitialText = std::move(lines); });
    accept();
}

void TInitTextForm::CancelBtnClick()
{
    reject();
}

void TInitTextForm::AddInitActionBtnClick()
{
    TActionEditForm& dialog = *form_.ActionEditForm;
    // The action editor is shared, so every flag is set again before each OpenFrom; only the
    // double-click path sets EditMode and copies an action in.
    dialog.EditMode = false;
    dialog.ElseList = false;
    dialog.InitList = true;
    dialog.OpenFrom(this);
}

void TInitTextForm::RemInitActionBtnClick()
{
    const int row = TForm1::SelectedIndex(*ActionList);
    // A negative row or one past the document's actions returns without recording a change.
    if (row < 0 || row >= static_cast<int>(form_.InitialActions.size()))
        return;
    form_.RecordChange(QStringLiteral("Remove Initial Action"), [&] {
        form_.InitialActions.erase(form_.InitialActions.begin() + row);
        // VRefresh runs inside the recorded change, so the list shows the erase at once.
        VRefresh();
    });
}

void TInitTextForm::ActionListDblClick()
{
    const int row = TForm1::SelectedIndex(*ActionList);
    if (row < 0 || row >= static_cast<int>(form_.InitialActions.size()))
        return;
    TActionEditForm& dialog = *form_.ActionEditForm;
    dialog.Action = form_.InitialActions[static_cast<size_t>(row)];
    dialog.EditMode = true;
    dialog.ElseList = false;
    dialog.InitList = true;
    dialog.OpenFrom(this);
}

} // namespace kelvane::editor
