#include "editor/main_form.h"

#include "common/strings.h"
#include "editor/action_edit_form.h"
#include "editor/action_string.h"
#include "editor/con_edit_form.h"
#include "editor/error_edit_form.h"
#include "editor/init_text_form.h"
#include "editor/param_edit_form.h"
#include "editor/qt_text.h"
#include "editor/var_edit_form.h"
#include "textadventure/format/kta_file.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <filesystem>

namespace kelvane::editor {

namespace {

const char* const kKeywordPrompt = "Please enter a new keyword.";
const char* const kKeywordExists = "This keyword already exists.";
const char* const kSyntaxPrompt =
    "Please enter the Syntax and a short explanation. This serves only as an "
    "orientation for the player  and will be displayed on the \"help\" command.";
const char* const kSyntaxDefault = "syntax: description";
const char* const kConditionsNeedVariables = "Conditions require variables. Please set some up first.";
const char* const kUnsavedChanges = "The text adventure has unsaved changes. Do you want to save them?";
const char* const kProposedFileName = "NewTextAdventure.kta";

bool ShowsItems(const QListWidget& list, const std::vector<std::string>& items)
{
    if (list.count() != static_cast<int>(items.size()))
        return false;
    for (int i = 0; i < list.count(); ++i) {
        if (FromQt(list.item(i)->text()) != items[static_cast<size_t>(i)])
            return false;
    }
    return true;
}

// Replaces the items of a list, keeping the selected row while it is still in range. Signals
// are held back, so rebuilding never counts as the user's click. A list that already shows the
// items is left alone: it may be the list the user is clicking, and its items must outlive the
// click.
void RebuildList(QListWidget& list, const std::vector<std::string>& items)
{
    if (ShowsItems(list, items))
        return;
    const int selected = TForm1::SelectedIndex(list);
    const QSignalBlocker blocker(list);
    list.clear();
    for (const std::string& item : items)
        list.addItem(ToQt(item));
    if (selected >= 0 && selected < list.count())
        list.setCurrentRow(selected);
}

// A disabled list is also emptied, so the lists below it lose their selection in turn.
void SetListState(QListWidget& list, bool enabled)
{
    list.setEnabled(enabled);
    if (!enabled) {
        const QSignalBlocker blocker(list);
        list.clear();
    }
}

template <typename T> bool InRange(const std::vector<T>& items, int index)
{
    return index >= 0 && index < static_cast<int>(items.size());
}

template <typename T> T* ItemAt(std::vector<T>& items, int index)
{
    return InRange(items, index) ? &items[static_cast<size_t>(index)] : nullptr;
}

template <typename T> void RemoveAt(std::vector<T>& items, int index)
{
    if (InRange(items, index))
        items.erase(items.begin() + index);
}

std::vector<std::string> ActionStrings(const std::vector<TTAAction>& actions)
{
    std::vector<std::string> lines;
    for (const TTAAction& action : actions)
        lines.push_back(ActionString(action));
    return lines;
}

// A label, then the list's "Add" and "Remove" buttons on the same row.
QHBoxLayout* HeaderRow(QLabel* label, QPushButton* add, QPushButton* remove)
{
    auto* row = new QHBoxLayout;
    label->setMinimumWidth(127);
    row->addWidget(label);
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch(1);
    return row;
}

// The name a "Save as" saves under: its extension becomes ".kta" unless it is that already
// (in any case).
std::string WithKtaExtension(const std::string& name)
{
    std::filesystem::path path(name);
    if (ToLowerCase(path.extension().string()) != ".kta")
        path.replace_extension(".kta");
    return path.string();
}

} // namespace

TForm1::TForm1(std::unique_ptr<UserPrompts> prompts, QWidget* parent)
    : QMainWindow(parent), prompts_(std::move(prompts))
{
    setWindowTitle(QStringLiteral("TextAdventure Creator for Kelvane' TInputTerminal"));
    BuildControls();
    BuildMenu();

    VarEditForm = new TVarEditForm(*this);
    ParamEditForm = new TParamEditForm(*this);
    ConEditForm = new TConEditForm(*this);
    ActionEditForm = new TActionEditForm(*this);
    InitTextForm = new TInitTextForm(*this);
    ErrorEditForm = new TErrorEditForm(*this);

    ConnectHandlers();
    resize(834, 658);
    VRefresh();
}

TForm1::~TForm1() = default;

// ---- building ------------------------------------------------------------------------------

void TForm1::BuildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    const auto button = [central](const char* caption) {
        return new QPushButton(QString::fromUtf8(caption), central);
    };
    const auto label = [central](const char* caption) {
        return new QLabel(QString::fromUtf8(caption), central);
    };
    const auto list = [central](const char* hint) {
        auto* widget = new QListWidget(central);
        if (hint != nullptr)
            widget->setToolTip(QString::fromUtf8(hint));
        return widget;
    };

    Label1 = label("Action Keywords:");
    KeyWordList = list(nullptr);
    AddKeyWordBtn = button("Add");
    RemKeywordBtn = button("Remove");
    LAbel4 = label("Message on wrong Syntax:");
    WrongSyntaxMemo = new QPlainTextEdit(central);
    WrongSyntaxMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    WrongSyntaxMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    WrongSyntaxMemo->setFixedHeight(44);
    Label2 = label("Possible Syntaxes:");
    AddSyntaxBtn = button("Add");
    RemSyntaxBtn = button("Remove");
    SyntaxList = list(nullptr);
    Label3 = label("Possible Parameters:");
    AddParamBtn = button("Add");
    RemParamBtn = button("Remove");
    ParamList = list(nullptr);
    Label6 = label("Conditions:");
    AddConBtn = button("Add");
    RemConBtn = button("Remove");
    ConList =
        list("These condition sets do not exclude one another. If more than one condition set is met, the "
             "actions of all met condition sets will be executed in the order listed here.");
    Label7 = label("Actions if met:");
    AddMetBtn = button("Add");
    RemMetBtn = button("Remove");
    MetList =
        list("Please note that setting a variable value will influence conditions checked after this set.");
    Label8 = label("Actions if none met:");
    AddNotMetBtn = button("Add");
    RemNotMetBtn = button("Remove");
    NotMetList = list("These actions will be executed of none of the above conditions are met");
    Label5 = label("Common Error Messages:");
    AddErrorBtn = button("Add");
    RemErrorBtn = button("Remove");
    ErrorList =
        list("One of these will be randomly picked and displayed when the user enters an unknown keyword");
    Label9 = label("Variables:");
    VarList = list(nullptr);
    AddVarBtn = button("Add");
    RemVarBtn = button("Remove");

    for (QPushButton* header : {AddSyntaxBtn, RemSyntaxBtn, AddParamBtn, RemParamBtn, AddConBtn, RemConBtn,
                                AddMetBtn, RemMetBtn, AddNotMetBtn, RemNotMetBtn, AddErrorBtn, RemErrorBtn})
        header->setMinimumWidth(146);

    // Keywords on the left; the cascade of the selected keyword in the middle; the common
    // error messages below both; the variables on the right over the full height.
    auto* keywordColumn = new QVBoxLayout;
    keywordColumn->addWidget(Label1);
    keywordColumn->addWidget(KeyWordList, 1);
    keywordColumn->addWidget(AddKeyWordBtn);
    keywordColumn->addWidget(RemKeywordBtn);
    KeyWordList->setMinimumWidth(153);

    auto* cascadeColumn = new QVBoxLayout;
    cascadeColumn->addWidget(LAbel4);
    cascadeColumn->addWidget(WrongSyntaxMemo);
    cascadeColumn->addLayout(HeaderRow(Label2, AddSyntaxBtn, RemSyntaxBtn));
    cascadeColumn->addWidget(SyntaxList, 86);
    cascadeColumn->addLayout(HeaderRow(Label3, AddParamBtn, RemParamBtn));
    cascadeColumn->addWidget(ParamList, 79);
    cascadeColumn->addLayout(HeaderRow(Label6, AddConBtn, RemConBtn));
    cascadeColumn->addWidget(ConList, 56);
    cascadeColumn->addLayout(HeaderRow(Label7, AddMetBtn, RemMetBtn));
    cascadeColumn->addWidget(MetList, 56);
    cascadeColumn->addLayout(HeaderRow(Label8, AddNotMetBtn, RemNotMetBtn));
    cascadeColumn->addWidget(NotMetList, 56);
    for (QListWidget* cascadeList : {SyntaxList, ParamList, ConList, MetList, NotMetList})
        cascadeList->setMinimumHeight(48);
    SyntaxList->setMinimumWidth(460);

    auto* upper = new QHBoxLayout;
    upper->addLayout(keywordColumn);
    upper->addLayout(cascadeColumn, 1);

    auto* errorHeader = new QHBoxLayout;
    Label5->setMinimumWidth(153);
    errorHeader->addWidget(Label5);
    errorHeader->addWidget(AddErrorBtn);
    errorHeader->addWidget(RemErrorBtn);
    errorHeader->addStretch(1);

    auto* leftPart = new QVBoxLayout;
    leftPart->addLayout(upper, 1);
    leftPart->addLayout(errorHeader);
    leftPart->addWidget(ErrorList);
    ErrorList->setFixedHeight(95);

    auto* variableColumn = new QVBoxLayout;
    variableColumn->addWidget(Label9);
    variableColumn->addWidget(VarList, 1);
    variableColumn->addWidget(AddVarBtn);
    variableColumn->addWidget(RemVarBtn);
    VarList->setMinimumWidth(193);

    auto* layout = new QHBoxLayout(central);
    layout->addLayout(leftPart, 1);
    layout->addLayout(variableColumn);

    WrongSyntaxMemo->installEventFilter(this);
}

void TForm1::BuildMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    Neu1 = file->addAction(QStringLiteral("New"));
    Open1 = file->addAction(QStringLiteral("Open..."));
    Save1 = file->addAction(QStringLiteral("Save"));
    Save1->setEnabled(false);
    Saveas1 = file->addAction(QStringLiteral("Save as..."));
    Close1 = file->addAction(QStringLiteral("Close"));
    QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit"));
    Editinitialtext1 = edit->addAction(QStringLiteral("Set Initial Actions + Welcome Text"));
    // Two disabled entries on the bar itself, as hints that are always in sight.
    menuBar()->addAction(QStringLiteral("Hint: Use doubleclick to edit Values"))->setEnabled(false);
    menuBar()
        ->addAction(QStringLiteral("Use %VarName% in texts, to output the value of the variable VarName."))
        ->setEnabled(false);
}

void TForm1::ConnectHandlers()
{
    const auto onClick = [this](QPushButton* button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    const auto onDoubleClick = [this](QListWidget* list, void (TForm1::*handler)()) {
        connect(list, &QListWidget::itemDoubleClicked, this, handler);
    };
    for (QListWidget* list : {KeyWordList, SyntaxList, ParamList, ConList})
        connect(list, &QListWidget::itemSelectionChanged, this, &TForm1::KeyWordListClick);

    onClick(AddKeyWordBtn, &TForm1::AddKeyWordBtnClick);
    onClick(RemKeywordBtn, &TForm1::RemKeywordBtnClick);
    onClick(AddSyntaxBtn, &TForm1::AddSyntaxBtnClick);
    onClick(RemSyntaxBtn, &TForm1::RemSyntaxBtnClick);
    onClick(AddParamBtn, &TForm1::AddParamBtnClick);
    onClick(RemParamBtn, &TForm1::RemParamBtnClick);
    onClick(AddConBtn, &TForm1::AddConBtnClick);
    onClick(RemConBtn, &TForm1::RemConBtnClick);
    onClick(AddMetBtn, &TForm1::AddMetBtnClick);
    onClick(RemMetBtn, &TForm1::RemMetBtnClick);
    onClick(AddNotMetBtn, &TForm1::AddNotMetBtnClick);
    onClick(RemNotMetBtn, &TForm1::RemNotMetBtnClick);
    onClick(AddErrorBtn, &TForm1::AddErrorBtnClick);
    onClick(RemErrorBtn, &TForm1::RemErrorBtnClick);
    onClick(AddVarBtn, &TForm1::AddVarBtnClick);
    onClick(RemVarBtn, &TForm1::RemVarBtnClick);

    onDoubleClick(KeyWordList, &TForm1::KeyWordListDblClick);
    onDoubleClick(SyntaxList, &TForm1::SyntaxListDblClick);
    onDoubleClick(ParamList, &TForm1::ParamListDblClick);
    onDoubleClick(ConList, &TForm1::ConListDblClick);
    onDoubleClick(MetList, &TForm1::MetListDblClick);
    onDoubleClick(NotMetList, &TForm1::NotMetListDblClick);
    onDoubleClick(ErrorList, &TForm1::ErrorListDblClick);
    onDoubleClick(VarList, &TForm1::VarListDblClick);

    connect(Neu1, &QAction::triggered, this, &TForm1::Neu1Click);
    connect(Open1, &QAction::triggered, this, &TForm1::Open1Click);
    connect(Save1, &QAction::triggered, this, &TForm1::Save1Click);
    connect(Saveas1, &QAction::triggered, this, &TForm1::Saveas1Click);
    connect(Close1, &QAction::triggered, this, &TForm1::Close1Click);
    connect(Editinitialtext1, &QAction::triggered, this, &TForm1::Editinitialtext1Click);
}

// ---- document ------------------------------------------------------------------------------

TextAdventureDocument TForm1::Document() const
{
    return {Keywords, Vars, ErrorMsgs, InitialText, InitialActions};
}

void TForm1::SetDocument(TextAdventureDocument document)
{
    Keywords = std::move(document.Keywords);
    Vars = std::move(document.Vars);
    ErrorMsgs = std::move(document.ErrorMsgs);
    InitialText = std::move(document.InitialText);
    InitialActions = std::move(document.InitialActions);
}

bool TForm1::HasUnsavedChanges()
{
    WrongSyntaxMemoExit();
    return Document() != savedDocument_;
}

// ---- selection -----------------------------------------------------------------------------

int TForm1::SelectedIndex(const QListWidget& list)
{
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

TTAKeyword* TForm1::SelectedKeyword()
{
    return ItemAt(Keywords, SelectedIndex(*KeyWordList));
}

TTASyntax* TForm1::SelectedSyntax()
{
    TTAKeyword* keyword = SelectedKeyword();
    return keyword ? ItemAt(keyword->Syntaxes, SelectedIndex(*SyntaxList)) : nullptr;
}

TTAParameters* TForm1::SelectedEntry()
{
    TTASyntax* syntax = SelectedSyntax();
    return syntax ? ItemAt(syntax->Parameters, SelectedIndex(*ParamList)) : nullptr;
}

TTAConditionSet* TForm1::SelectedConditionSet()
{
    TTAParameters* entry = SelectedEntry();
    return entry ? ItemAt(entry->Conditions, SelectedIndex(*ConList)) : nullptr;
}

// ---- refresh -------------------------------------------------------------------------------

void TForm1::VRefresh()
{
    std::vector<std::string> lines;
    for (const TTAValue& var : Vars)
        lines.push_back(var.Name + " = " + var.Value);
    RebuildList(*VarList, lines);

    lines.clear();
    for (const StringList& message : ErrorMsgs)
        lines.push_back(message.empty() ? "<Empty>" : message.front() + "[...]");
    RebuildList(*ErrorList, lines);

    lines.clear();
    for (const TTAKeyword& keyword : Keywords)
        lines.push_back(keyword.KeyWord);
    RebuildList(*KeyWordList, lines);

    // Without a selected keyword the text box keeps its last text but belongs to none.
    memoKeyword_ = -1;
    if (TTAKeyword* keyword = SelectedKeyword()) {
        SetMemoLines(*WrongSyntaxMemo, keyword->ErrorMsg);
        memoKeyword_ = SelectedIndex(*KeyWordList);
        lines.clear();
        for (const TTASyntax& syntax : keyword->Syntaxes)
            lines.push_back(syntax.Description);
        RebuildList(*SyntaxList, lines);

        if (TTASyntax* syntax = SelectedSyntax()) {
            lines.clear();
            for (const TTAParameters& entry : syntax->Parameters)
                lines.push_back(entry.Alternatives.empty() ? std::string() : entry.Alternatives.front());
            RebuildList(*ParamList, lines);

            if (TTAParameters* entry = SelectedEntry()) {
                RebuildList(*NotMetList, ActionStrings(entry->ElseActions));
                lines.clear();
                for (const TTAConditionSet& set : entry->Conditions) {
                    std::string text;
                    for (const TTAValue& condition : set.Conditions)
                        text += condition.Name + "=" + condition.Value + "; ";
                    lines.push_back(text);
                }
                RebuildList(*ConList, lines);

                if (TTAConditionSet* set = SelectedConditionSet())
                    RebuildList(*MetList, ActionStrings(set->Actions));
            }
        }
    }
    SetStates();
}

void TForm1::SetStates()
{
    const bool keyword = SelectedIndex(*KeyWordList) >= 0;
    WrongSyntaxMemo->setEnabled(keyword);
    SetListState(*SyntaxList, keyword);
    AddSyntaxBtn->setEnabled(keyword);
    RemSyntaxBtn->setEnabled(keyword);

    const bool syntax = keyword && SelectedIndex(*SyntaxList) >= 0;
    SetListState(*ParamList, syntax);
    AddParamBtn->setEnabled(syntax);
    RemParamBtn->setEnabled(syntax);

    const bool entry = syntax && SelectedIndex(*ParamList) >= 0;
    SetListState(*ConList, entry);
    AddConBtn->setEnabled(entry);
    RemConBtn->setEnabled(entry);
    SetListState(*NotMetList, entry);
    AddNotMetBtn->setEnabled(entry);
    RemNotMetBtn->setEnabled(entry);

    const bool set = entry && SelectedIndex(*ConList) >= 0;
    SetListState(*MetList, set);
    AddMetBtn->setEnabled(set);
    RemMetBtn->setEnabled(set);
}

// ---- keywords and syntaxes -----------------------------------------------------------------

void TForm1::KeyWordListClick()
{
    VRefresh();
}

void TForm1::AddKeyWordBtnClick()
{
    const std::string answer = prompts_->InputBox(this, "Add Keyword", kKeywordPrompt, "");
    if (answer.empty())
        return;
    for (const TTAKeyword& keyword : Keywords) {
        if (EqualsIgnoreCase(keyword.KeyWord, answer)) {
            prompts_->ShowMessage(this, kKeywordExists);
            return;
        }
    }
    TTAKeyword keyword;
    keyword.KeyWord = answer;
    Keywords.push_back(std::move(keyword));
    VRefresh();
}

void TForm1::KeyWordListDblClick()
{
    const int index = SelectedIndex(*KeyWordList);
    if (!InRange(Keywords, index))
        return;
    const std::string answer =
        prompts_->InputBox(this, "Edit Keyword", kKeywordPrompt, Keywords[index].KeyWord);
    if (answer.empty())
        return;
    for (size_t i = 0; i < Keywords.size(); ++i) {
        if (static_cast<int>(i) != index && EqualsIgnoreCase(Keywords[i].KeyWord, answer)) {
            prompts_->ShowMessage(this, kKeywordExists);
            return;
        }
    }
    Keywords[static_cast<size_t>(index)].KeyWord = answer;
    VRefresh();
}

void TForm1::RemKeywordBtnClick()
{
    const int index = SelectedIndex(*KeyWordList);
    if (!InRange(Keywords, index))
        return;
    RemoveAt(Keywords, index);
    VRefresh();
}

void TForm1::WrongSyntaxMemoExit()
{
    // The text box may still show a keyword that has been removed since; such text belongs to
    // nobody and is not taken over.
    if (memoKeyword_ >= 0 && memoKeyword_ == SelectedIndex(*KeyWordList) && InRange(Keywords, memoKeyword_))
        Keywords[static_cast<size_t>(memoKeyword_)].ErrorMsg = MemoLines(*WrongSyntaxMemo);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == WrongSyntaxMemo && event->type() == QEvent::FocusOut)
        WrongSyntaxMemoExit();
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::AddSyntaxBtnClick()
{
    TTAKeyword* keyword = SelectedKeyword();
    if (keyword == nullptr)
        return;
    // A cancelled box gives its default, which is added like a typed answer.
    const std::string answer = prompts_->InputBox(this, "Add Syntax", kSyntaxPrompt, kSyntaxDefault);
    if (answer.empty())
        return;
    for (const TTASyntax& syntax : keyword->Syntaxes) {
        if (EqualsIgnoreCase(syntax.Description, answer))
            return;
    }
    keyword->Syntaxes.push_back({answer, {}});
    VRefresh();
}

void TForm1::SyntaxListDblClick()
{
    TTAKeyword* keyword = SelectedKeyword();
    const int index = SelectedIndex(*SyntaxList);
    if (keyword == nullptr || !InRange(keyword->Syntaxes, index))
        return;
    const std::string answer =
        prompts_->InputBox(this, "Edit Syntax", kSyntaxPrompt, keyword->Syntaxes[index].Description);
    if (answer.empty())
        return;
    for (size_t i = 0; i < keyword->Syntaxes.size(); ++i) {
        if (static_cast<int>(i) != index && EqualsIgnoreCase(keyword->Syntaxes[i].Description, answer))
            return;
    }
    keyword->Syntaxes[static_cast<size_t>(index)].Description = answer;
    VRefresh();
}

void TForm1::RemSyntaxBtnClick()
{
    if (TTAKeyword* keyword = SelectedKeyword()) {
        const int index = SelectedIndex(*SyntaxList);
        if (!InRange(keyword->Syntaxes, index))
            return;
        RemoveAt(keyword->Syntaxes, index);
        VRefresh();
    }
}

// ---- parameter entries, condition sets, actions --------------------------------------------

void TForm1::AddParamBtnClick()
{
    ParamEditForm->EditMode = false;
    ParamEditForm->OpenFrom(this);
}

void TForm1::ParamListDblClick()
{
    const TTAParameters* entry = SelectedEntry();
    if (entry == nullptr)
        return;
    ParamEditForm->AltList->clear();
    for (const std::string& alternative : entry->Alternatives)
        ParamEditForm->AltList->addItem(ToQt(alternative));
    ParamEditForm->EditMode = true;
    ParamEditForm->OpenFrom(this);
}

void TForm1::RemParamBtnClick()
{
    if (TTASyntax* syntax = SelectedSyntax()) {
        const int index = SelectedIndex(*ParamList);
        if (!InRange(syntax->Parameters, index))
            return;
        RemoveAt(syntax->Parameters, index);
        VRefresh();
    }
}

void TForm1::AddConBtnClick()
{
    if (Vars.empty()) {
        prompts_->ShowMessage(this, kConditionsNeedVariables);
        return;
    }
    ConEditForm->EditMode = false;
    ConEditForm->OpenFrom(this);
}

void TForm1::ConListDblClick()
{
    if (Vars.empty()) {
        prompts_->ShowMessage(this, kConditionsNeedVariables);
        return;
    }
    const TTAConditionSet* set = SelectedConditionSet();
    if (set == nullptr)
        return;
    ConEditForm->Cons = set->Conditions;
    ConEditForm->EditMode = true;
    ConEditForm->OpenFrom(this);
}

void TForm1::RemConBtnClick()
{
    if (TTAParameters* entry = SelectedEntry()) {
        const int index = SelectedIndex(*ConList);
        if (!InRange(entry->Conditions, index))
            return;
        RemoveAt(entry->Conditions, index);
        VRefresh();
    }
}

void TForm1::AddMetBtnClick()
{
    ActionEditForm->EditMode = false;
    ActionEditForm->ElseList = false;
    ActionEditForm->InitList = false;
    ActionEditForm->OpenFrom(this);
}

void TForm1::AddNotMetBtnClick()
{
    ActionEditForm->EditMode = false;
    ActionEditForm->ElseList = true;
    ActionEditForm->InitList = false;
    ActionEditForm->OpenFrom(this);
}

void TForm1::MetListDblClick()
{
    TTAConditionSet* set = SelectedConditionSet();
    const int index = SelectedIndex(*MetList);
    if (set == nullptr || !InRange(set->Actions, index))
        return;
    ActionEditForm->Action = set->Actions[static_cast<size_t>(index)];
    ActionEditForm->EditMode = true;
    ActionEditForm->ElseList = false;
    ActionEditForm->InitList = false;
    ActionEditForm->OpenFrom(this);
}

void TForm1::NotMetListDblClick()
{
    TTAParameters* entry = SelectedEntry();
    const int index = SelectedIndex(*NotMetList);
    if (entry == nullptr || !InRange(entry->ElseActions, index))
        return;
    ActionEditForm->Action = entry->ElseActions[static_cast<size_t>(index)];
    ActionEditForm->EditMode = true;
    ActionEditForm->ElseList = true;
    ActionEditForm->InitList = false;
    ActionEditForm->OpenFrom(this);
}

void TForm1::RemMetBtnClick()
{
    if (TTAConditionSet* set = SelectedConditionSet()) {
        const int index = SelectedIndex(*MetList);
        if (!InRange(set->Actions, index))
            return;
        RemoveAt(set->Actions, index);
        VRefresh();
    }
}

void TForm1::RemNotMetBtnClick()
{
    if (TTAParameters* entry = SelectedEntry()) {
        const int index = SelectedIndex(*NotMetList);
        if (!InRange(entry->ElseActions, index))
            return;
        RemoveAt(entry->ElseActions, index);
        VRefresh();
    }
}

// ---- error messages, variables, welcome text -----------------------------------------------

void TForm1::AddErrorBtnClick()
{
    ErrorEditForm->EditMode = false;
    ErrorEditForm->OpenFrom(this);
}

void TForm1::ErrorListDblClick()
{
    const int index = SelectedIndex(*ErrorList);
    if (!InRange(ErrorMsgs, index))
        return;
    SetMemoLines(*ErrorEditForm->Memo, ErrorMsgs[static_cast<size_t>(index)]);
    ErrorEditForm->EditMode = true;
    ErrorEditForm->OpenFrom(this);
}

void TForm1::RemErrorBtnClick()
{
    const int index = SelectedIndex(*ErrorList);
    if (!InRange(ErrorMsgs, index))
        return;
    RemoveAt(ErrorMsgs, index);
    VRefresh();
}

void TForm1::AddVarBtnClick()
{
    VarEditForm->OpenFrom(this);
}

void TForm1::VarListDblClick()
{
    const int index = SelectedIndex(*VarList);
    if (!InRange(Vars, index))
        return;
    VarEditForm->NEdit->setText(ToQt(Vars[static_cast<size_t>(index)].Name));
    VarEditForm->VEdit->setText(ToQt(Vars[static_cast<size_t>(index)].Value));
    VarEditForm->OpenFrom(this);
}

void TForm1::RemVarBtnClick()
{
    const int index = SelectedIndex(*VarList);
    if (!InRange(Vars, index))
        return;
    // Conditions and actions that name the variable stay as they are.
    RemoveAt(Vars, index);
    VRefresh();
}

void TForm1::Editinitialtext1Click()
{
    InitTextForm->OpenFrom(this);
}

// ---- files ---------------------------------------------------------------------------------

void TForm1::Neu1Click()
{
    if (!prompts_->AskYesNo(this, "Warning",
                            "You will lose all unsaved data. Are you sure you want to create a new TA Set?"))
        return;
    SetDocument({});
    savedDocument_ = {};
    Save1->setEnabled(false);
    VRefresh();
}

bool TForm1::MayDiscardChanges()
{
    if (!HasUnsavedChanges())
        return true;
    switch (prompts_->AskUnsavedChanges(this, kUnsavedChanges)) {
    case UnsavedChangesAnswer::Save:
        return SaveOrSaveAs();
    case UnsavedChangesAnswer::Discard:
        return true;
    case UnsavedChangesAnswer::Cancel:
        break;
    }
    return false;
}

void TForm1::Open1Click()
{
    if (!MayDiscardChanges())
        return;
    const std::optional<std::string> name = prompts_->ChooseFileToOpen(this);
    if (!name)
        return;
    // The file becomes the document's file only when it could be read; otherwise "Save" would
    // write this document over a file the author meant to open.
    const std::string previous = SaveName;
    SaveName = *name;
    if (LoadFile())
        Save1->setEnabled(true);
    else
        SaveName = previous;
}

bool TForm1::LoadFile()
{
    TextAdventureLoadResult result = LoadTextAdventure(SaveName);
    if (result.status != TextAdventureLoadStatus::Loaded) {
        prompts_->ShowError(this, result.error);
        return false;
    }
    SetDocument(std::move(result.document));
    savedDocument_ = Document();
    VRefresh();
    return true;
}

void TForm1::Save1Click()
{
    SaveOrSaveAs();
}

bool TForm1::SaveOrSaveAs()
{
    if (SaveName.empty() || !Save1->isEnabled())
        return SaveAs();
    return SaveFiles();
}

void TForm1::Saveas1Click()
{
    SaveAs();
}

bool TForm1::SaveAs()
{
    const std::optional<std::string> chosen = prompts_->ChooseFileToSave(this, kProposedFileName);
    if (!chosen)
        return false;
    const std::string name = WithKtaExtension(*chosen);
    // The dialog asked about the chosen name only; a different file is not replaced unasked.
    if (name != *chosen && std::filesystem::exists(name) &&
        !prompts_->AskYesNo(this, "Warning",
                            "The file " + name + " already exists. Do you want to replace it?"))
        return false;
    Save1->setEnabled(true);
    SaveName = name;
    return SaveFiles();
}

bool TForm1::SaveFiles()
{
    // What is typed in the wrong-syntax text box belongs to what the author saves.
    WrongSyntaxMemoExit();
    const TextAdventureDocument document = Document();
    std::string error;
    if (!SaveTextAdventure(SaveName, document, &error)) {
        prompts_->ShowError(this, error);
        return false;
    }
    savedDocument_ = document;
    return true;
}

void TForm1::Close1Click()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (MayDiscardChanges())
        event->accept();
    else
        event->ignore();
}

} // namespace kelvane::editor
