/*
 * Runs the main window: a text adventure page of cascading lists, an optional level tab, menus
 * whose shortcuts go to whichever document is in front, and the undo history. The adventure lives
 * in the members Keywords, Vars, ErrorMsgs, InitialText and InitialActions. VRefresh redraws the
 * lists top down from those and the selected rows; SetStates disables and empties any list whose
 * parent has no selection. Edits go through RecordChange, which pushes a DocumentChange holding
 * before and after snapshots when the document differs. DocumentChanged then updates the caption,
 * the check dock and the play dock. Unsaved changes are found by comparing Document() with
 * savedDocument_.
 */
#include "editor/main_form.h"

#include "common/strings.h"
#include "editor/action_edit_form.h"
#include "editor/action_string.h"
#include "editor/check_panel.h"
#include "editor/con_edit_form.h"
#include "editor/error_edit_form.h"
#include "editor/find_panel.h"
#include "editor/focus_ring.h"
#include "editor/init_text_form.h"
#include "editor/input_checks.h"
#include "editor/level_editor.h"
#include "editor/new_level.h"
#include "editor/param_edit_form.h"
#include "editor/play_copies.h"
#include "editor/play_pane.h"
#include "editor/qt_text.h"
#include "editor/recent_files.h"
#include "editor/var_edit_form.h"
#include "textadventure/format/kta_file.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUndoStack>
#include <QVBoxLayout>
#include <filesystem>
#include <utility>

// The guide is a resource of this library; a static library's resources are registered by
// hand, outside any namespace.
static void InitGuideResource()
{
    Q_INIT_RESOURCE(quillery);
}

namespace kelvane::editor {

namespace {

const char* const kKeywordPrompt = "Please enter a new keyword.";
const char* const kKeywordExists = "This keyword already exists.";
const char* const kSyntaxPrompt =
    "Please enter the Syntax and a short explanation. This serves only as an "
    "orientation for the player  and will be displayed on the \"help\" command.";
const char* const kSyntaxExists = "This keyword already has this syntax.";
const char* const kProgramCaption = "TextAdventure Creator for Kelvane' TInputTerminal";
// Enough steps to take back a long session; each holds two copies of a small document.
constexpr int kUndoLimit = 500;
const char* const kConditionsNeedVariables = "Conditions require variables. Please set some up first.";
const char* const kUnsavedChanges = "The text adventure has unsaved changes. Do you want to save them?";
const char* const kProposedFileName = "NewTextAdventure.kta";

bool ShowsItems(const QListWidget& list, const std::vector<std::string>& items)
{
    // Rows are compared in order by text, so the same items in another order count as different
    // and cause a rebuild.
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
    // The row is read before clearing. With row 2 selected and two new items, row 2 is out of
    // range and the list ends with no selection.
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
        // The lists above have their selection signal tied to KeyWordListClick. Clearing without
        // the blocker would start another VRefresh from inside SetStates.
        const QSignalBlocker blocker(list);
        list.clear();
    }
}

template <typename T> bool InRange(const std::vector<T>& items, int index)
{
    // SelectedIndex returns -1 for no selection, and this check turns that into "absent" for
    // ItemAt and RemoveAt rather than an out-of-range access.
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
    // Row i of an action list is action i, because the strings keep the actions' order.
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
    // The stretch keeps the two buttons beside the label instead of spread over the row.
    row->addStretch(1);
    return row;
}

// The name a "Save as" saves under: its extension becomes ".kta" unless it is that already
// (in any case).
std::string WithKtaExtension(const std::string& name)
{
    std::filesystem::path path(name);
    // "story.txt" becomes "story.kta", "story" becomes "story.kta", and "story.KTA" is kept as it
    // is.
    if (ToLowerCase(path.extension().string()) != ".kta")
        path.replace_extension(".kta");
    return path.string();
}

} // namespace

// The order matters: the undo stack and the docks exist before BuildMenu and ConnectHandlers
// connect to them, and the dialogs exist before LetTabLeaveTextBoxes walks them.
TForm1::TForm1(std::unique_ptr<UserPrompts> prompts, QSettings* settings, QWidget* parent)
    : QMainWindow(parent), prompts_(std::move(prompts)),
      recentFiles_(std::make_unique<RecentFiles>(settings)), settings_(settings)
{
    UndoStack = new QUndoStack(this);
    // Beyond this many steps, QUndoStack drops the oldest ones.
    UndoStack->setUndoLimit(kUndoLimit);
    CheckDock = new CheckPanel(this);
    addDockWidget(Qt::BottomDockWidgetArea, CheckDock);
    CheckDock->hide();
    PlayDock = new PlayPane(this);
    addDockWidget(Qt::RightDockWidgetArea, PlayDock);
    PlayDock->hide();
    // The panel gets a callback rather than results, so each search sees the document as it is at
    // that moment.
    FindDock = new FindPanel([this](const std::string& text) { return FindAll(text); }, this);
    addDockWidget(Qt::BottomDockWidgetArea, FindDock);
    FindDock->hide();
    BuildControls();
    BuildMenu();

    VarEditForm = new TVarEditForm(*this);
    ParamEditForm = new TParamEditForm(*this);
    ConEditForm = new TConEditForm(*this);
    ActionEditForm = new TActionEditForm(*this);
    InitTextForm = new TInitTextForm(*this);
    ErrorEditForm = new TErrorEditForm(*this);

    ConnectHandlers();
    // Tab and Shift+Tab leave every text box, in the main window and in the dialogs alike.
    for (QWidget* window : std::initializer_list<QWidget*>{this, VarEditForm, ParamEditForm, ConEditForm,
                                                           ActionEditForm, InitTextForm, ErrorEditForm})
        LetTabLeaveTextBoxes(*window);
    FocusFrame = new FocusRing(this);
    PlayedCopies = new PlayCopies(this);
    setAcceptDrops(true);
    resize(834, 658);
    // The first VRefresh runs SetStates on the empty document, which disables the cascade below
    // the keyword list. UpdateCaption sets the title and the shortcuts.
    VRefresh();
    UpdateCaption();
}

TForm1::~TForm1()
{
    // The level goes first, while the window it edits in is whole.
    DocumentTabs->disconnect(this);
    // The tabs are disconnected first, so removing the level's tab does not call UpdateCaption.
    // LevelTab is nulled so any later handler sees no level.
    delete std::exchange(LevelTab, nullptr);
    // Qt deletes the child objects after this part of the window is gone; the undo stack, the
    // docks and the lists signal while they go, and their handlers would reach into it.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

// ---- building ------------------------------------------------------------------------------

void TForm1::BuildControls()
{
    DocumentTabs = new QTabWidget(this);
    setCentralWidget(DocumentTabs);
    // On a small or magnified screen the lists keep a usable size and the tab scrolls.
    auto* scroller = new QScrollArea(DocumentTabs);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    auto* central = new QWidget(scroller);
    scroller->setWidget(central);
    DocumentTabs->addTab(scroller, QStringLiteral("Text adventure"));
    // The helpers parent every widget to the scrolled page, so the scroll area owns and frees
    // them.
    const auto button = [central](const char* caption) {
        return new QPushButton(QString::fromUtf8(caption), central);
    };
    const auto label = [central](const char* caption) {
        return new QLabel(QString::fromUtf8(caption), central);
    };
    const auto list = [central](const char* hint) {
        auto* widget = new QListWidget(central);
        // A null hint leaves the list without a tooltip.
        if (hint != nullptr)
            widget->setToolTip(QString::fromUtf8(hint));
        return widget;
    };

    Label1 = label("Action &Keywords:");
    KeyWordList = list(nullptr);
    AddKeyWordBtn = button("Add");
    RemKeywordBtn = button("Remove");
    LAbel4 = label("Message on &wrong Syntax:");
    WrongSyntaxMemo = new QPlainTextEdit(central);
    WrongSyntaxMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    WrongSyntaxMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    WrongSyntaxMemo->setMinimumHeight(44);
    Label2 = label("Possible S&yntaxes:");
    AddSyntaxBtn = button("Add");
    RemSyntaxBtn = button("Remove");
    SyntaxList = list(nullptr);
    Label3 = label("Possible &Parameters:");
    AddParamBtn = button("Add");
    RemParamBtn = button("Remove");
    ParamList = list(nullptr);
    Label6 = label("&Conditions:");
    AddConBtn = button("Add");
    RemConBtn = button("Remove");
    ConList =
        list("These condition sets do not exclude one another. If more than one condition set is met, the "
             "actions of all met condition sets will be executed in the order listed here.");
    Label7 = label("Actions if &met:");
    AddMetBtn = button("Add");
    RemMetBtn = button("Remove");
    MetList =
        list("Please note that setting a variable value will influence conditions checked after this set.");
    Label8 = label("Actions if &none met:");
    AddNotMetBtn = button("Add");
    RemNotMetBtn = button("Remove");
    NotMetList = list("These actions will be executed of none of the above conditions are met");
    Label5 = label("Common E&rror Messages:");
    AddErrorBtn = button("Add");
    RemErrorBtn = button("Remove");
    ErrorList =
        list("One of these will be randomly picked and displayed when the user enters an unknown keyword");
    Label9 = label("&Variables:");
    VarList = list(nullptr);
    AddVarBtn = button("Add");
    RemVarBtn = button("Remove");

    // The header buttons share one minimum width, so the buttons of the stacked rows line up.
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
    cascadeColumn->addWidget(WrongSyntaxMemo, 44);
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
    // The stretch factors above divide the height in proportion; these minimums keep a list usable
    // when the window is small.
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
    leftPart->addLayout(upper, 560);
    leftPart->addLayout(errorHeader);
    leftPart->addWidget(ErrorList, 95);
    ErrorList->setMinimumHeight(64);

    auto* variableColumn = new QVBoxLayout;
    variableColumn->addWidget(Label9);
    variableColumn->addWidget(VarList, 1);
    variableColumn->addWidget(AddVarBtn);
    variableColumn->addWidget(RemVarBtn);
    VarList->setMinimumWidth(193);

    auto* layout = new QHBoxLayout(central);
    layout->addLayout(leftPart, 1);
    layout->addLayout(variableColumn);

    // Alt and the underlined letter of a label move the focus to its list or text box.
    const std::pair<QLabel*, QWidget*> buddies[] = {
        {Label1, KeyWordList}, {LAbel4, WrongSyntaxMemo}, {Label2, SyntaxList},
        {Label3, ParamList},   {Label6, ConList},         {Label7, MetList},
        {Label8, NotMetList},  {Label5, ErrorList},       {Label9, VarList}};
    for (const auto& [caption, widget] : buddies)
        caption->setBuddy(widget);

    // The filter on the text box is how a focus change commits typed text through
    // WrongSyntaxMemoExit.
    WrongSyntaxMemo->installEventFilter(this);
}

void TForm1::BuildMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    Neu1 = file->addAction(QStringLiteral("New"));
    Neu1->setShortcut(QKeySequence::New);
    Open1 = file->addAction(QStringLiteral("Open..."));
    Open1->setShortcut(QKeySequence::Open);
    RecentMenu = file->addMenu(QStringLiteral("Open Recent"));
    NewLevel1 = file->addAction(QStringLiteral("New Level..."));
    OpenLevel1 = file->addAction(QStringLiteral("Open Level Folder..."));
    OpenLevel1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    Save1 = file->addAction(QStringLiteral("Save"));
    Save1->setShortcut(QKeySequence::Save);
    // Save stays disabled until the document has a file of its own (after a successful Open or
    // Save as). DocumentFile and SaveOrSaveAs rely on this state, not on SaveName.
    Save1->setEnabled(false);
    Saveas1 = file->addAction(QStringLiteral("Save as..."));
    SaveLevelAs1 = file->addAction(QStringLiteral("Save Level as Folder..."));
    SaveLevelAs1->setEnabled(false);
    CloseLevel1 = file->addAction(QStringLiteral("Close Level"));
    CloseLevel1->setEnabled(false);
    Close1 = file->addAction(QStringLiteral("Close"));
    Close1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)});
    file->addSeparator();
    Quit1 = file->addAction(QStringLiteral("Quit"));
    // Named directly: some desktop key schemes bind no key to the standard Quit.
    Quit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    Quit1->setMenuRole(QAction::QuitRole);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    Undo1 = edit->addAction(QStringLiteral("Undo"));
    Undo1->setShortcut(QKeySequence::Undo);
    Redo1 = edit->addAction(QStringLiteral("Redo"));
    edit->addSeparator();
    Delete1 = edit->addAction(QStringLiteral("Delete"));
    Delete1->setShortcut(QKeySequence::Delete);
    Check1 = edit->addAction(QStringLiteral("Check"));
    Check1->setShortcut(Qt::Key_F7);
    edit->addSeparator();
    Editinitialtext1 = edit->addAction(QStringLiteral("Set Initial Actions + Welcome Text"));
    edit->addSeparator();
    Find1 = edit->addAction(QStringLiteral("Find..."));
    Find1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QMenu* snap = view->addMenu(QStringLiteral("Snap to Grid"));
    auto* snapGroup = new QActionGroup(this);
    // The group makes the grid choices exclusive, and 0 means off. snap_ remembers the choice, so
    // OpenLevel can give it to a level opened later.
    for (const int grid : {0, 8, 16, 32}) {
        QAction* action =
            snap->addAction(grid == 0 ? QStringLiteral("Off") : QStringLiteral("%1 pixels").arg(grid));
        action->setCheckable(true);
        action->setChecked(grid == 0);
        action->setData(grid);
        snapGroup->addAction(action);
        SnapActions.push_back(action);
        connect(action, &QAction::triggered, this, [this, grid] {
            snap_ = grid;
            if (LevelTab)
                LevelTab->View->SetSnap(grid);
        });
    }

    QMenu* play = menuBar()->addMenu(QStringLiteral("&Play"));
    Play1 = play->addAction(QStringLiteral("Play from the Start"));
    Play1->setShortcut(Qt::Key_F5);
    QMenu* level = menuBar()->addMenu(QStringLiteral("&Level"));
    SaveLevel1 = level->addAction(QStringLiteral("Save Level"));
    UndoLevel1 = level->addAction(QStringLiteral("Undo"));
    RedoLevel1 = level->addAction(QStringLiteral("Redo"));
    DeleteLevel1 = level->addAction(QStringLiteral("Delete Selection"));
    CheckLevel1 = level->addAction(QStringLiteral("Check Level"));
    TestLevel1 = level->addAction(QStringLiteral("Test Level"));
    PlayLevel1 = level->addAction(QStringLiteral("Play from Here"));
    level->addSeparator();
    DeleteArea1 = level->addAction(QStringLiteral("Delete Area"));
    for (QAction* action :
         {SaveLevel1, UndoLevel1, RedoLevel1, DeleteLevel1, CheckLevel1, TestLevel1, PlayLevel1, DeleteArea1})
        action->setEnabled(false);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    Guide1 = help->addAction(QStringLiteral("Authoring Guide"));
    Guide1->setShortcut(QKeySequence(Qt::Key_F1));
    About1 = help->addAction(QStringLiteral("About Quillery"));
    About1->setMenuRole(QAction::AboutRole);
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
    // Only the four upper lists have lists below them, so only their selection changes redraw the
    // cascade.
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
    connect(Close1, &QAction::triggered, this, &TForm1::CloseFrontDocument);
    // Quit closes the window, which goes through closeEvent and asks about both documents, while
    // Close affects only the document in front.
    connect(Quit1, &QAction::triggered, this, &TForm1::Close1Click);
    connect(Guide1, &QAction::triggered, this, &TForm1::ShowGuide);
    connect(Find1, &QAction::triggered, this, [this] { FindDock->Open(); });
    connect(About1, &QAction::triggered, this, [this] {
        QMessageBox::about(this, QStringLiteral("About Quillery"),
                           QStringLiteral("Quillery %1\nThe editor of Kelvane games: text adventures and "
                                          "adventure levels.")
                               .arg(QApplication::applicationVersion()));
    });
    connect(NewLevel1, &QAction::triggered, this, [this] {
        // A new level goes into the game folder of the open level; only when no level is open is
        // the author asked for one.
        std::string game = LevelTab ? LevelTab->Document().GameFolder().string() : std::string();
        if (game.empty()) {
            const std::optional<std::string> chosen =
                prompts_->ChooseFolder(this, "Which game folder (with gfx and lvl) gets the new level?");
            if (!chosen)
                return;
            game = *chosen;
        }
        NewLevel(game);
    });
    connect(DeleteArea1, &QAction::triggered, this, [this] {
        if (LevelEditor* level = ActiveLevel())
            level->DeleteArea();
    });
    connect(Undo1, &QAction::triggered, this, &TForm1::Undo);
    connect(Redo1, &QAction::triggered, this, &TForm1::Redo);
    connect(Delete1, &QAction::triggered, this, &TForm1::Delete1Click);
    connect(Check1, &QAction::triggered, this, &TForm1::Check1Click);
    connect(Editinitialtext1, &QAction::triggered, this, &TForm1::Editinitialtext1Click);
    connect(CheckDock, &CheckPanel::PlaceChosen, this, &TForm1::GoToPlace);
    connect(Play1, &QAction::triggered, this, &TForm1::Play1Click);
    connect(OpenLevel1, &QAction::triggered, this, [this] {
        if (const std::optional<std::string> folder =
                prompts_->ChooseFolder(this, "Open a level folder (lvl/N)"))
            OpenLevel(*folder);
    });
    connect(SaveLevelAs1, &QAction::triggered, this, [this] {
        if (LevelTab)
            LevelTab->SaveAsFolder();
    });
    connect(CloseLevel1, &QAction::triggered, this, [this] {
        if (LevelTab && MayDiscardLevel())
            RemoveLevelTab();
    });
    connect(DocumentTabs, &QTabWidget::currentChanged, this, [this] { UpdateCaption(); });
    connect(SaveLevel1, &QAction::triggered, this, [this] {
        if (LevelTab)
            LevelTab->Save();
    });
    connect(UndoLevel1, &QAction::triggered, this, [this] {
        if (LevelTab)
            LevelTab->UndoStack->undo();
    });
    connect(RedoLevel1, &QAction::triggered, this, [this] {
        if (LevelTab)
            LevelTab->UndoStack->redo();
    });
    connect(DeleteLevel1, &QAction::triggered, this, [this] {
        // Delete in a text field deletes text there; elsewhere it deletes the selection.
        if (LevelTab && !qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            LevelTab->DeleteSelection();
    });
    connect(CheckLevel1, &QAction::triggered, this, [this] {
        if (LevelTab)
            LevelTab->RunCheck();
    });
    connect(TestLevel1, &QAction::triggered, this, [this] {
        if (LevelTab)
            LevelTab->RunTests();
    });
    connect(PlayLevel1, &QAction::triggered, this, [this] {
        if (LevelTab)
            LevelTab->PlayFromHere();
    });
    connect(PlayDock, &PlayPane::RestartRequested, this, &TForm1::Play1Click);

    // The texts name the step, such as "Undo Add Keyword", and fall back to plain "Undo" and
    // "Redo" when there is none.
    const auto updateHistoryActions = [this] {
        Undo1->setEnabled(UndoStack->canUndo());
        Undo1->setText(UndoStack->canUndo() ? QStringLiteral("Undo ") + UndoStack->undoText()
                                            : QStringLiteral("Undo"));
        Redo1->setEnabled(UndoStack->canRedo());
        Redo1->setText(UndoStack->canRedo() ? QStringLiteral("Redo ") + UndoStack->redoText()
                                            : QStringLiteral("Redo"));
    };
    connect(UndoStack, &QUndoStack::indexChanged, this, updateHistoryActions);
    connect(UndoStack, &QUndoStack::cleanChanged, this, updateHistoryActions);
    // Called once so the actions are right before the stack first changes.
    updateHistoryActions();

    // The unsaved marker follows the typing in the wrong-syntax text box at once, although
    // the text reaches the document only when the box loses the focus.
    connect(WrongSyntaxMemo, &QPlainTextEdit::textChanged, this, [this] {
        // SetMemoLines in VRefresh also emits textChanged, but memoKeyword_ is -1 at that point,
        // so loading a keyword's text does not mark the window modified.
        if (memoKeyword_ >= 0 && InRange(Keywords, memoKeyword_) &&
            MemoLines(*WrongSyntaxMemo) != Keywords[static_cast<size_t>(memoKeyword_)].ErrorMsg)
            setWindowModified(true);
    });

    // Each of the eight lists in KeyboardCommands gets the filter, which gives them Enter and
    // Insert.
    for (const ListCommands& commands : KeyboardCommands())
        commands.list->installEventFilter(this);
    RebuildRecentMenu();
}

std::vector<TForm1::ListCommands> TForm1::KeyboardCommands()
{
    // One table serves eventFilter (Enter edits, Insert adds) and Delete1Click (remove). Each row
    // pairs a list with its Add, double-click and Remove handlers, so a new list needs a row here
    // to get the keys.
    return {
        {KeyWordList, &TForm1::AddKeyWordBtnClick, &TForm1::KeyWordListDblClick, &TForm1::RemKeywordBtnClick},
        {SyntaxList, &TForm1::AddSyntaxBtnClick, &TForm1::SyntaxListDblClick, &TForm1::RemSyntaxBtnClick},
        {ParamList, &TForm1::AddParamBtnClick, &TForm1::ParamListDblClick, &TForm1::RemParamBtnClick},
        {ConList, &TForm1::AddConBtnClick, &TForm1::ConListDblClick, &TForm1::RemConBtnClick},
        {MetList, &TForm1::AddMetBtnClick, &TForm1::MetListDblClick, &TForm1::RemMetBtnClick},
        {NotMetList, &TForm1::AddNotMetBtnClick, &TForm1::NotMetListDblClick, &TForm1::RemNotMetBtnClick},
        {ErrorList, &TForm1::AddErrorBtnClick, &TForm1::ErrorListDblClick, &TForm1::RemErrorBtnClick},
        {VarList, &TForm1::AddVarBtnClick, &TForm1::VarListDblClick, &TForm1::RemVarBtnClick},
    };
}

// ---- document ------------------------------------------------------------------------------

TextAdventureDocument TForm1::Document() const
{
    // The copy of the five members is what snapshots, saves, the check and the play dock work on.
    // Comparing it with savedDocument_ tells whether there are unsaved changes.
    return {Keywords, Vars, ErrorMsgs, InitialText, InitialActions};
}

void TForm1::SetDocument(TextAdventureDocument document)
{
    // The lists are not redrawn here; each caller follows with RestoreSelection or
    // DocumentChanged.
    Keywords = std::move(document.Keywords);
    Vars = std::move(document.Vars);
    ErrorMsgs = std::move(document.ErrorMsgs);
    InitialText = std::move(document.InitialText);
    InitialActions = std::move(document.InitialActions);
}

bool TForm1::HasUnsavedChanges()
{
    // Committing the text box first makes text that is typed but not yet taken over count as a
    // change, and it records that as an undo step of its own.
    WrongSyntaxMemoExit();
    return Document() != savedDocument_;
}

// ---- selection -----------------------------------------------------------------------------

int TForm1::SelectedIndex(const QListWidget& list)
{
    const QList<QListWidgetItem*> selected = list.selectedItems();
    // The row of the first selected item, or -1 when nothing is selected. It is static so helpers
    // outside the class, such as RebuildList, can use it.
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

TTAKeyword* TForm1::SelectedKeyword()
{
    // Each Selected* builds on the one above and returns null when any level has no selection or a
    // row out of range. With no keyword selected, SelectedSyntax is null even if SyntaxList still
    // has a current row.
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
    // Variables show as "name = value". An error message shows its first line followed by "[...]",
    // or "<Empty>" when it has no lines.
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
                // Lists below a level without a selection are not rebuilt here; SetStates empties
                // them at the end.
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
    // SetStates runs last, so lists whose parent lost its selection are emptied after the redraw.
    SetStates();
}

void TForm1::SetStates()
{
    // Each level is enabled only when the level above has a selected row. Disabling empties a
    // list, so its SelectedIndex becomes -1 and the levels below are disabled in turn.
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
    // The not-met actions belong to the entry, so they follow the entry's selection, not the
    // condition set's.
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

std::string TForm1::KeywordProblem(const std::string& text, int except) const
{
    // With except as the keyword's own row (-1 when adding), a keyword may be saved under its own
    // name. Editing row 2 from "look" to "LOOK" passes; adding "Look" next to "look" is refused,
    // since the comparison ignores case.
    if (text.empty())
        return "A keyword needs at least one character.";
    for (size_t i = 0; i < Keywords.size(); ++i) {
        if (static_cast<int>(i) != except && EqualsIgnoreCase(Keywords[i].KeyWord, text))
            return kKeywordExists;
    }
    return LineBreakProblem(text);
}

void TForm1::AddKeyWordBtnClick()
{
    const std::optional<std::string> answer =
        prompts_->InputBox(this, "Add Keyword", kKeywordPrompt, "",
                           [this](const std::string& text) { return KeywordProblem(text, -1); });
    // A cancelled box or an empty answer changes nothing and records nothing.
    if (!answer || answer->empty())
        return;
    // The box has said so already; this guards answers that reach here unchecked.
    if (const std::string problem = KeywordProblem(*answer, -1); !problem.empty()) {
        prompts_->ShowMessage(this, problem);
        return;
    }
    // VRefresh and SelectRow run inside the edit, so the after snapshot holds the new keyword as
    // the selection, and redo brings it back selected.
    RecordChange(QStringLiteral("Add Keyword"), [&] {
        TTAKeyword keyword;
        keyword.KeyWord = *answer;
        Keywords.push_back(std::move(keyword));
        VRefresh();
        SelectRow(*KeyWordList, static_cast<int>(Keywords.size()) - 1);
    });
}

void TForm1::KeyWordListDblClick()
{
    const int index = SelectedIndex(*KeyWordList);
    if (!InRange(Keywords, index))
        return;
    const std::optional<std::string> answer =
        prompts_->InputBox(this, "Edit Keyword", kKeywordPrompt, Keywords[static_cast<size_t>(index)].KeyWord,
                           [this, index](const std::string& text) { return KeywordProblem(text, index); });
    if (!answer || answer->empty())
        return;
    if (const std::string problem = KeywordProblem(*answer, index); !problem.empty()) {
        prompts_->ShowMessage(this, problem);
        return;
    }
    // index was checked before the box opened. The box only asks, so the keywords are the same
    // while it is open.
    RecordChange(QStringLiteral("Edit Keyword"), [&] {
        Keywords[static_cast<size_t>(index)].KeyWord = *answer;
        VRefresh();
    });
}

void TForm1::RemKeywordBtnClick()
{
    const int index = SelectedIndex(*KeyWordList);
    if (!InRange(Keywords, index))
        return;
    RecordChange(QStringLiteral("Remove Keyword"), [&] {
        // After removal, RebuildList keeps the row number when it is still in range, so the
        // keyword that moved up becomes the selected one.
        RemoveAt(Keywords, index);
        VRefresh();
    });
}

void TForm1::WrongSyntaxMemoExit()
{
    // The text box may still show a keyword that has been removed since; such text belongs to
    // nobody and is not taken over.
    if (restoring_ || memoKeyword_ < 0 || memoKeyword_ != SelectedIndex(*KeyWordList) ||
        !InRange(Keywords, memoKeyword_))
        return;
    StringList lines = MemoLines(*WrongSyntaxMemo);
    // Unchanged text records no step, so a mere focus change does not fill the history.
    if (lines == Keywords[static_cast<size_t>(memoKeyword_)].ErrorMsg)
        return;
    RecordChange(QStringLiteral("Edit Wrong-Syntax Message"),
                 [&] { Keywords[static_cast<size_t>(memoKeyword_)].ErrorMsg = std::move(lines); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The focus-out event is only looked at, not consumed, so the box still loses its focus
    // normally.
    if (watched == WrongSyntaxMemo && event->type() == QEvent::FocusOut)
        WrongSyntaxMemoExit();
    // Enter edits the selected item of a list, Insert adds one (Delete is the menu's).
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        for (const ListCommands& commands : KeyboardCommands()) {
            // Only an unmodified key is handled, or one that carries just the keypad flag (the
            // keypad's Enter has it); Shift+Enter and Ctrl+Insert are passed on.
            if (watched != commands.list || key->modifiers() & ~Qt::KeypadModifier)
                continue;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                (this->*commands.edit)();
                // Consuming the key keeps the list from also acting on it, for example moving its
                // current row.
                return true;
            }
            if (key->key() == Qt::Key_Insert) {
                (this->*commands.add)();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

std::string TForm1::SyntaxProblem(const std::string& text, int except)
{
    // Duplicates are looked for only among the syntaxes of the selected keyword; the same
    // description under two keywords is allowed.
    if (text.empty())
        return "Please enter the syntax and its explanation.";
    if (const TTAKeyword* keyword = SelectedKeyword()) {
        for (size_t i = 0; i < keyword->Syntaxes.size(); ++i) {
            if (static_cast<int>(i) != except && EqualsIgnoreCase(keyword->Syntaxes[i].Description, text))
                return kSyntaxExists;
        }
    }
    return LineBreakProblem(text);
}

void TForm1::AddSyntaxBtnClick()
{
    if (SelectedKeyword() == nullptr)
        return;
    // The box starts empty: a default text would be added by an author who only meant to look.
    const std::optional<std::string> answer =
        prompts_->InputBox(this, "Add Syntax", kSyntaxPrompt, "",
                           [this](const std::string& text) { return SyntaxProblem(text, -1); });
    // A description the keyword has already is refused silently, as the box has said why.
    if (!answer || !SyntaxProblem(*answer, -1).empty())
        return;
    RecordChange(QStringLiteral("Add Syntax"), [&] {
        TTAKeyword* keyword = SelectedKeyword();
        // The new syntax gets the answer as its description, and its second member is
        // value-initialised.
        keyword->Syntaxes.push_back({*answer, {}});
        VRefresh();
        SelectRow(*SyntaxList, static_cast<int>(keyword->Syntaxes.size()) - 1);
    });
}

void TForm1::SyntaxListDblClick()
{
    TTAKeyword* keyword = SelectedKeyword();
    const int index = SelectedIndex(*SyntaxList);
    if (keyword == nullptr || !InRange(keyword->Syntaxes, index))
        return;
    const std::optional<std::string> answer = prompts_->InputBox(
        this, "Edit Syntax", kSyntaxPrompt, keyword->Syntaxes[static_cast<size_t>(index)].Description,
        [this, index](const std::string& text) { return SyntaxProblem(text, index); });
    if (!answer || !SyntaxProblem(*answer, index).empty())
        return;
    RecordChange(QStringLiteral("Edit Syntax"), [&] {
        // The keyword is fetched again inside the edit rather than through a pointer taken before
        // the box opened.
        SelectedKeyword()->Syntaxes[static_cast<size_t>(index)].Description = *answer;
        VRefresh();
    });
}

void TForm1::RemSyntaxBtnClick()
{
    if (TTAKeyword* keyword = SelectedKeyword()) {
        const int index = SelectedIndex(*SyntaxList);
        if (!InRange(keyword->Syntaxes, index))
            return;
        // keyword points into Keywords, which is unchanged between the check and this edit, so the
        // pointer is still valid when the edit runs.
        RecordChange(QStringLiteral("Remove Syntax"), [&] {
            RemoveAt(keyword->Syntaxes, index);
            VRefresh();
        });
    }
}

// ---- parameter entries, condition sets, actions --------------------------------------------

void TForm1::AddParamBtnClick()
{
    // EditMode tells the shared dialog whether to add a new entry or replace the selected one.
    ParamEditForm->EditMode = false;
    ParamEditForm->OpenFrom(this);
}

void TForm1::ParamListDblClick()
{
    const TTAParameters* entry = SelectedEntry();
    if (entry == nullptr)
        return;
    // The dialog's list is filled with the selected entry's alternatives before it opens in edit
    // mode.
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
        RecordChange(QStringLiteral("Remove Parameter Entry"), [&] {
            RemoveAt(syntax->Parameters, index);
            VRefresh();
        });
    }
}

void TForm1::AddConBtnClick()
{
    // Both add and edit refuse while there are no variables, since a condition names a variable.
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
    // The dialog gets a copy of the set's conditions to work on.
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
        RecordChange(QStringLiteral("Remove Condition Set"), [&] {
            RemoveAt(entry->Conditions, index);
            VRefresh();
        });
    }
}

void TForm1::AddMetBtnClick()
{
    ActionEditForm->EditMode = false;
    // ElseList picks the list the dialog works on: false for the selected set's met actions, true
    // for the entry's not-met actions. InitList is false for both here.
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
    // The dialog works on a copy of the action; the document is unchanged until the dialog acts.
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
        RecordChange(QStringLiteral("Remove Action"), [&] {
            RemoveAt(set->Actions, index);
            VRefresh();
        });
    }
}

void TForm1::RemNotMetBtnClick()
{
    if (TTAParameters* entry = SelectedEntry()) {
        const int index = SelectedIndex(*NotMetList);
        if (!InRange(entry->ElseActions, index))
            return;
        RecordChange(QStringLiteral("Remove Action"), [&] {
            RemoveAt(entry->ElseActions, index);
            VRefresh();
        });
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
    // The dialog's text box is filled with the message's lines before it opens in edit mode.
    SetMemoLines(*ErrorEditForm->Memo, ErrorMsgs[static_cast<size_t>(index)]);
    ErrorEditForm->EditMode = true;
    ErrorEditForm->OpenFrom(this);
}

void TForm1::RemErrorBtnClick()
{
    const int index = SelectedIndex(*ErrorList);
    if (!InRange(ErrorMsgs, index))
        return;
    RecordChange(QStringLiteral("Remove Error Message"), [&] {
        RemoveAt(ErrorMsgs, index);
        VRefresh();
    });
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
    // Both fields are filled from the selected variable before the dialog opens.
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
    RecordChange(QStringLiteral("Remove Variable"), [&] {
        RemoveAt(Vars, index);
        VRefresh();
    });
}

void TForm1::Editinitialtext1Click()
{
    InitTextForm->OpenFrom(this);
}

// ---- files ---------------------------------------------------------------------------------

void TForm1::Neu1Click()
{
    if (!MayDiscardChanges())
        return;
    // An empty document and an empty saved copy make the new document count as unchanged.
    // Disabling Save makes the next Save ask for a name, even though SaveName keeps the old file.
    SetDocument({});
    savedDocument_ = {};
    Save1->setEnabled(false);
    RestoreSelection({});
    // The history is cleared so undo cannot bring back the previous document's steps.
    ForgetHistory();
    DocumentChanged();
}

bool TForm1::MayDiscardChanges()
{
    if (!HasUnsavedChanges())
        return true;
    switch (prompts_->AskUnsavedChanges(this, kUnsavedChanges)) {
    case UnsavedChangesAnswer::Save:
        // A failed or cancelled save returns false, so the caller keeps the current document.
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
    // DocumentChanged runs on failure as well, so the caption and docks show the state that
    // remains.
    DocumentChanged();
}

void TForm1::OpenRecent(const QString& file)
{
    if (!MayDiscardChanges())
        return;
    const std::string previous = SaveName;
    SaveName = FromQt(file);
    if (LoadFile()) {
        Save1->setEnabled(true);
    } else {
        // A file that is gone or damaged is not offered again.
        SaveName = previous;
        // The failed file is dropped from the recent list, and the menu is rebuilt to match.
        recentFiles_->Remove(file);
        RebuildRecentMenu();
    }
    DocumentChanged();
}

bool TForm1::LoadFile()
{
    TextAdventureLoadResult result = LoadTextAdventure(SaveName);
    if (result.status != TextAdventureLoadStatus::Loaded) {
        // When loading fails, the current document, its history and its saved copy are left as
        // they were.
        prompts_->ShowError(this, result.error);
        return false;
    }
    SetDocument(std::move(result.document));
    // The loaded document becomes the saved copy, so it opens with no unsaved marker.
    savedDocument_ = Document();
    RestoreSelection({});
    ForgetHistory();
    // Adding a file to RecentFiles and rebuilding the menu go together, so the menu lists the file
    // just opened.
    recentFiles_->Add(ToQt(SaveName));
    RebuildRecentMenu();
    return true;
}

void TForm1::Save1Click()
{
    SaveOrSaveAs();
}

bool TForm1::SaveOrSaveAs()
{
    // Save1 is the test, not SaveName. After New or Close, SaveName still holds the old file while
    // Save1 is disabled, and saving must not write over that file.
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
    // The name is adopted only once the file is written: a name that cannot be written must
    // not become the target of the next "Save".
    if (!WriteDocument(name))
        return false;
    SaveName = name;
    Save1->setEnabled(true);
    recentFiles_->Add(ToQt(name));
    RebuildRecentMenu();
    DocumentChanged();
    return true;
}

bool TForm1::SaveFiles()
{
    const bool saved = WriteDocument(SaveName);
    // The caption is brought up to date whether or not the write worked.
    DocumentChanged();
    return saved;
}

bool TForm1::WriteDocument(const std::string& file)
{
    // What is typed in the wrong-syntax text box belongs to what the author saves.
    WrongSyntaxMemoExit();
    const TextAdventureDocument document = Document();
    std::string error;
    if (!SaveTextAdventure(file, document, &error)) {
        prompts_->ShowError(this, error);
        return false;
    }
    // The copy that was written becomes the saved copy, so the unsaved marker goes away only for a
    // successful save.
    savedDocument_ = document;
    statusBar()->showMessage(QStringLiteral("Saved ") + ToQt(file), 5000);
    return true;
}

void TForm1::Close1Click()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The text adventure is asked about first. When that is cancelled the level is not asked
    // about, and both must agree for the window to close.
    if (MayDiscardChanges() && MayDiscardLevel())
        event->accept();
    else
        event->ignore();
}

// ---- history -------------------------------------------------------------------------------

void TForm1::RecordChange(const QString& what, const std::function<void()>& edit)
{
    // Document and selection are taken before and after the edit, but only the documents are
    // compared, so a step that only changes the selection records nothing. Edits call VRefresh
    // themselves, so the after selection is the one shown.
    EditorSnapshot before{Document(), CurrentSelection()};
    edit();
    EditorSnapshot after{Document(), CurrentSelection()};
    if (after.document == before.document)
        return;
    UndoStack->push(new DocumentChange(*this, what, std::move(before), std::move(after)));
    // DocumentChanged runs only for a recorded change; an edit that leaves the document as it was
    // does not touch the caption or the docks.
    DocumentChanged();
}

void TForm1::RestoreSnapshot(const EditorSnapshot& snapshot)
{
    // restoring_ stays set across the whole restore, so focus changes during it do not commit the
    // text box into a new step.
    restoring_ = true;
    SetDocument(snapshot.document);
    RestoreSelection(snapshot.selection);
    // The welcome-text dialog shows part of the document, so an open one is redrawn to match the
    // restored state.
    if (InitTextForm->isVisible())
        InitTextForm->VRefresh();
    restoring_ = false;
    DocumentChanged();
}

EditorSelection TForm1::CurrentSelection() const
{
    return {SelectedIndex(*KeyWordList), SelectedIndex(*SyntaxList), SelectedIndex(*ParamList),
            SelectedIndex(*ConList),     SelectedIndex(*MetList),    SelectedIndex(*NotMetList),
            SelectedIndex(*ErrorList),   SelectedIndex(*VarList)};
}

void TForm1::RestoreSelection(const EditorSelection& selection)
{
    // A row out of range clears the selection instead of leaving a stale one. The blocker keeps
    // KeyWordListClick from redrawing while the cascade is set one level at a time.
    const auto select = [](QListWidget* list, int row) {
        const QSignalBlocker blocker(list);
        if (row >= 0 && row < list->count()) {
            list->setCurrentRow(row);
        } else {
            list->setCurrentRow(-1);
            list->clearSelection();
        }
    };
    // Down the cascade: each list is rebuilt for the selection above it before its own row is
    // chosen.
    VRefresh();
    // For keyword 1, syntax 0 and entry -1: row 1 is selected and VRefresh fills SyntaxList; row 0
    // is selected and VRefresh fills ParamList; its selection is cleared, and the last VRefresh
    // disables and empties ConList and MetList.
    const std::pair<QListWidget*, int> cascade[] = {{KeyWordList, selection.keyword},
                                                    {SyntaxList, selection.syntax},
                                                    {ParamList, selection.entry},
                                                    {ConList, selection.set}};
    for (const auto& [list, row] : cascade) {
        select(list, row);
        VRefresh();
    }
    // These four lists drive no list below them, so their rows are set once, after the cascade is
    // complete.
    select(MetList, selection.met);
    select(NotMetList, selection.notMet);
    select(ErrorList, selection.error);
    select(VarList, selection.variable);
}

void TForm1::SelectRow(QListWidget& list, int row)
{
    if (row < 0 || row >= list.count())
        return;
    // The row is made current with signals on, so the lists above also redraw through
    // KeyWordListClick; the VRefresh below covers the lists that have no such connection.
    list.setCurrentRow(row);
    list.scrollToItem(list.item(row));
    // The cascade below a keyword, syntax, entry or set follows its new selection.
    VRefresh();
}

void TForm1::ForgetHistory()
{
    // Clearing the stack also makes it clean, which the history actions follow through
    // cleanChanged.
    UndoStack->clear();
}

void TForm1::Undo()
{
    // Text still being typed in the wrong-syntax box is a change of its own, undone first.
    WrongSyntaxMemoExit();
    // Undo then takes back the text box's step before any earlier one.
    UndoStack->undo();
}

void TForm1::Redo()
{
    WrongSyntaxMemoExit();
    UndoStack->redo();
}

void TForm1::DocumentChanged()
{
    UpdateCaption();
    // The check runs again only while its dock is visible; Check1Click runs it when the dock is
    // opened.
    if (CheckDock->isVisible())
        CheckDock->ShowDiagnostics(CheckTextAdventure(Document()));
    // The play dock learns of every change, including saves, undo and redo.
    PlayDock->DocumentEdited(Document());
}

std::string TForm1::DocumentFile() const
{
    // An untitled document has no file, even when SaveName still holds an earlier one.
    return Save1->isEnabled() ? SaveName : std::string();
}

void TForm1::UpdateCaption()
{
    const std::string file = DocumentFile();
    const QString name = file.empty() ? QStringLiteral("Untitled") : QFileInfo(ToQt(file)).fileName();
    // Qt puts the modified marker at "[*]", giving, for example, "story.kta* - …".
    setWindowTitle(name + QStringLiteral("[*] - ") + QString::fromUtf8(kProgramCaption));
    setWindowFilePath(ToQt(file));
    setWindowModified(Document() != savedDocument_);
    // Each tab shows its own unsaved marker, whichever is in front.
    DocumentTabs->setTabText(0, Document() != savedDocument_ ? QStringLiteral("Text adventure*")
                                                             : QStringLiteral("Text adventure"));
    // This runs last, so with a level in front its title, file path and marker replace the ones
    // just set.
    ApplyDocumentKind();
}

void TForm1::ApplyDocumentKind()
{
    LevelEditor* level = ActiveLevel();
    const bool ktaInFront = level == nullptr;
    // Each shortcut goes to one action of each pair, depending on the document in front. Two
    // actions in one window with the same key would be ambiguous in Qt, and neither would fire.
    const auto keys = [ktaInFront](QAction* kta, QAction* levelAction, const QList<QKeySequence>& sequences) {
        kta->setShortcuts(ktaInFront ? sequences : QList<QKeySequence>());
        levelAction->setShortcuts(ktaInFront ? QList<QKeySequence>() : sequences);
    };
    keys(Save1, SaveLevel1, QKeySequence::keyBindings(QKeySequence::Save));
    keys(Undo1, UndoLevel1, QKeySequence::keyBindings(QKeySequence::Undo));
    // Ctrl+Y as well, as authors coming from other desktops expect.
    QList<QKeySequence> redo = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& sequence :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        // Only sequences the platform does not already bind are added, so no key appears twice in
        // the list.
        if (!redo.contains(sequence))
            redo.append(sequence);
    }
    keys(Redo1, RedoLevel1, redo);
    keys(Delete1, DeleteLevel1, QKeySequence::keyBindings(QKeySequence::Delete));
    keys(Check1, CheckLevel1, {QKeySequence(Qt::Key_F7)});
    keys(Play1, PlayLevel1, {QKeySequence(Qt::Key_F5)});
    // Named directly: not every desktop key scheme binds Save as. Ctrl+S saves an untitled
    // document under a new name, as "Save" is disabled until then.
    const QKeySequence saveAs(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    if (!ktaInFront)
        Saveas1->setShortcuts({});
    else if (Save1->isEnabled())
        Saveas1->setShortcuts({saveAs});
    else
        Saveas1->setShortcuts({saveAs, QKeySequence(QKeySequence::Save)});
    SaveLevelAs1->setShortcuts(ktaInFront ? QList<QKeySequence>() : QList<QKeySequence>{saveAs});

    // These five actions follow whether a level is in front, not merely open.
    for (QAction* action : {SaveLevel1, DeleteLevel1, CheckLevel1, TestLevel1, PlayLevel1})
        action->setEnabled(level != nullptr);
    // A read-only level is saved only as a folder; Ctrl+S says how (it is not silently ignored).
    SaveLevel1->setEnabled(level != nullptr);
    // An area can be deleted only from an editable level that has more than one area, matching
    // DeleteArea's rule that a level keeps one.
    DeleteArea1->setEnabled(level && !level->Document().ReadOnly() &&
                            level->Document().Content.level.Areas.size() > 1);
    UndoLevel1->setEnabled(level && level->UndoStack->canUndo());
    RedoLevel1->setEnabled(level && level->UndoStack->canRedo());
    SaveLevelAs1->setEnabled(LevelTab != nullptr);
    CloseLevel1->setEnabled(LevelTab != nullptr);
    if (level) {
        // The level's title replaces the text adventure's caption while the level is in front.
        setWindowTitle(level->Title() + QStringLiteral(" - ") + QString::fromUtf8(kProgramCaption));
        setWindowFilePath(ToQt(level->Document().Folder().string()));
        setWindowModified(level->Document().Modified());
    }
    // The level's tab shows its own marker whichever tab is in front. "[*]" becomes "*" or
    // nothing, giving "Level 2 (…/lvl/2)*".
    if (LevelTab)
        DocumentTabs->setTabText(
            DocumentTabs->indexOf(LevelTab),
            LevelTab->Title().replace(QStringLiteral("[*]"),
                                      LevelTab->Document().Modified() ? QStringLiteral("*") : QString()));
}

LevelEditor* TForm1::ActiveLevel() const
{
    // A level that is open behind the text adventure tab counts as not active.
    return LevelTab && DocumentTabs->currentWidget() == LevelTab ? LevelTab : nullptr;
}

bool TForm1::MayDiscardLevel()
{
    if (!LevelTab || !LevelTab->Document().Modified())
        return true;
    switch (prompts_->AskUnsavedChanges(this, "The level " + LevelTab->Document().Folder().string() +
                                                  " has changes that are not saved. Save them?")) {
    case UnsavedChangesAnswer::Save:
        // A read-only level can be kept only by saving it as a folder, so that is what "Save" does
        // here.
        return LevelTab->Document().ReadOnly() ? LevelTab->SaveAsFolder() : LevelTab->Save();
    case UnsavedChangesAnswer::Discard:
        return true;
    case UnsavedChangesAnswer::Cancel:
        break;
    }
    return false;
}

bool TForm1::OpenLevel(const std::string& folder)
{
    if (!MayDiscardLevel())
        return false;
    // The path is made absolute and normalised, so the same folder named in two ways gives one map
    // entry and one settings key.
    const std::filesystem::path levelFolder = std::filesystem::absolute(folder).lexically_normal();
    std::filesystem::path gameFolder = LevelDocument::GuessGameFolder(levelFolder);
    // A level outside a game's "lvl" folder: its game folder is asked for once and kept.
    const QString key =
        QStringLiteral("levels/gameFolder/") +
        QString::fromUtf8(QByteArray(levelFolder.string().c_str()).toBase64(QByteArray::Base64UrlEncoding));
    // The game folder is looked up in order: guessed from the level folder, from this session's
    // answers, from the stored settings, and only then by asking.
    if (gameFolder.empty() && gameFolders_.contains(levelFolder.string()))
        gameFolder = gameFolders_[levelFolder.string()];
    if (gameFolder.empty() && settings_)
        gameFolder = settings_->value(key).toString().toStdString();
    if (gameFolder.empty()) {
        const std::optional<std::string> chosen =
            prompts_->ChooseFolder(this, "Where is the game folder (with gfx and ani) of this level?");
        if (!chosen)
            return false;
        gameFolder = *chosen;
        gameFolders_[levelFolder.string()] = *chosen;
        if (settings_)
            settings_->setValue(key, ToQt(gameFolder.string()));
    }
    std::string error;
    std::optional<LevelDocument> document = LevelDocument::Open(levelFolder, gameFolder, error);
    if (!document) {
        prompts_->ShowError(this, error);
        return false;
    }
    // The old tab goes only after the new level has opened, so a failed open leaves the current
    // level in place.
    if (LevelTab)
        RemoveLevelTab();
    LevelTab = new LevelEditor(std::move(*document), *prompts_, DocumentTabs);
    connect(LevelTab, &LevelEditor::Changed, this, [this] { UpdateCaption(); });
    connect(LevelTab, &LevelEditor::PlayStarted, PlayedCopies, &PlayCopies::Started);
    // The level gets the grid chosen in the View menu, even if it was chosen before any level was
    // open.
    LevelTab->View->SetSnap(snap_);
    // Undo and redo in the level change its modified state and the Level menu's Undo and Redo, so
    // the caption is updated on each step.
    connect(LevelTab->UndoStack, &QUndoStack::indexChanged, this, [this] { UpdateCaption(); });
    DocumentTabs->setCurrentIndex(DocumentTabs->addTab(LevelTab, LevelTab->Title()));
    UpdateCaption();
    return true;
}

void TForm1::RemoveLevelTab()
{
    LevelEditor* level = std::exchange(LevelTab, nullptr);
    DocumentTabs->removeTab(DocumentTabs->indexOf(level));
    // The editor is deleted once control is back in the event loop, not at once.
    level->deleteLater();
    UpdateCaption();
}

bool TForm1::NewLevel(const std::string& gameFolder)
{
    if (!MayDiscardLevel())
        return false;
    std::string error;
    const std::optional<std::filesystem::path> folder = MakeNewLevel(gameFolder, error);
    if (!folder) {
        prompts_->ShowError(this, error);
        return false;
    }
    // Opening can still fail or be cancelled at the game-folder question. In that case the folder
    // already exists on disk and the status message is not shown.
    if (!OpenLevel(folder->string()))
        return false;
    statusBar()->showMessage(QStringLiteral("Made the new level ") + ToQt(folder->string()) +
                                 QStringLiteral("; F5 plays it."),
                             8000);
    return true;
}

void TForm1::OpenPath(const QString& path)
{
    // A level is named by its folder, or by its lvl.rec or lvl.arc inside it.
    const QFileInfo info(path);
    // "lvl/2/lvl.rec" and "lvl/2/LVL.ARC" both open the folder "lvl/2". Any other file goes to
    // OpenRecent, which drops it from the recent list when it cannot be read.
    const QString name = info.fileName().toLower();
    if (info.isDir())
        OpenLevel(FromQt(info.absoluteFilePath()));
    else if (name == QStringLiteral("lvl.rec") || name == QStringLiteral("lvl.arc"))
        OpenLevel(FromQt(info.absolutePath()));
    else
        OpenRecent(path);
}

bool TForm1::CloseFrontDocument()
{
    // With a level in front, only the level is closed and the text adventure stays as it is.
    if (ActiveLevel()) {
        if (!MayDiscardLevel())
            return false;
        RemoveLevelTab();
        return true;
    }
    // The window always holds a text adventure: closing it leaves a new, empty one.
    if (!MayDiscardChanges())
        return false;
    SetDocument({});
    savedDocument_ = {};
    Save1->setEnabled(false);
    RestoreSelection({});
    ForgetHistory();
    DocumentChanged();
    return true;
}

void TForm1::ShowGuide()
{
    // The resource is registered before each read of the guide.
    InitGuideResource();
    QFile file(QStringLiteral(":/quillery/authoring_guide.md"));
    file.open(QIODevice::ReadOnly);
    auto* dialog = new QDialog(this);
    // Each F1 makes a new modeless dialog, and WA_DeleteOnClose frees it when it is closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("AuthoringGuide"));
    dialog->setWindowTitle(QStringLiteral("Quillery Authoring Guide"));
    auto* text = new QTextBrowser(dialog);
    text->setMarkdown(QString::fromUtf8(file.readAll()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog->resize(640, 560);
    dialog->show();
}

std::vector<FindResult> TForm1::FindAll(const std::string& text)
{
    using Part = KtaPlace::Part;
    std::vector<FindResult> results;
    // Each result's show copies its place and first brings the text adventure tab to the front,
    // since a search may be started with the level in front.
    const auto add = [&](std::string where, const std::string& found, KtaPlace place) {
        results.push_back({std::move(where), found, [this, place] {
                               DocumentTabs->setCurrentIndex(0);
                               GoToPlace(place);
                           }});
    };
    const auto quoted = [](const std::string& name) { return "\"" + name + "\""; };
    for (int k = 0; k < static_cast<int>(Keywords.size()); ++k) {
        const TTAKeyword& keyword = Keywords[static_cast<size_t>(k)];
        const std::string where = "Keyword " + quoted(keyword.KeyWord);
        if (Holds(keyword.KeyWord, text))
            add(where, keyword.KeyWord, {.part = Part::Keyword, .keyword = k});
        for (int line = 0; line < static_cast<int>(keyword.ErrorMsg.size()); ++line) {
            if (Holds(keyword.ErrorMsg[static_cast<size_t>(line)], text))
                add(where + ", wrong-syntax message", keyword.ErrorMsg[static_cast<size_t>(line)],
                    {.part = Part::WrongSyntaxMessage, .keyword = k, .item = line});
        }
        for (int y = 0; y < static_cast<int>(keyword.Syntaxes.size()); ++y) {
            const TTASyntax& syntax = keyword.Syntaxes[static_cast<size_t>(y)];
            if (Holds(syntax.Description, text))
                add(where + ", syntax", syntax.Description,
                    {.part = Part::Syntax, .keyword = k, .syntax = y});
            for (int e = 0; e < static_cast<int>(syntax.Parameters.size()); ++e) {
                const TTAParameters& entry = syntax.Parameters[static_cast<size_t>(e)];
                for (const std::string& alternative : entry.Alternatives) {
                    if (Holds(alternative, text))
                        add(where + ", parameters", alternative,
                            {.part = Part::ConditionSet, .keyword = k, .syntax = y, .entry = e});
                }
                for (int c = 0; c < static_cast<int>(entry.Conditions.size()); ++c) {
                    const TTAConditionSet& set = entry.Conditions[static_cast<size_t>(c)];
                    for (const TTAValue& condition : set.Conditions) {
                        if (Holds(condition.Name, text) || Holds(condition.Value, text))
                            add(where + ", condition", condition.Name + "=" + condition.Value,
                                {.part = Part::ConditionSet,
                                 .keyword = k,
                                 .syntax = y,
                                 .entry = e,
                                 .set = c});
                    }
                    for (int a = 0; a < static_cast<int>(set.Actions.size()); ++a) {
                        const std::string action = ActionString(set.Actions[static_cast<size_t>(a)]);
                        if (Holds(action, text))
                            add(where + ", action", action, {Part::SetAction, k, y, e, c, a});
                    }
                }
                for (int a = 0; a < static_cast<int>(entry.ElseActions.size()); ++a) {
                    const std::string action = ActionString(entry.ElseActions[static_cast<size_t>(a)]);
                    if (Holds(action, text))
                        add(where + ", action if none met", action, {Part::ElseAction, k, y, e, -1, a});
                }
            }
        }
    }
    // Results come in the order keywords, variables, common error messages, welcome text, initial
    // actions, then the level's results.
    for (int v = 0; v < static_cast<int>(Vars.size()); ++v) {
        const TTAValue& var = Vars[static_cast<size_t>(v)];
        if (Holds(var.Name, text) || Holds(var.Value, text))
            add("Variable", var.Name + " = " + var.Value, {.part = Part::Variable, .item = v});
    }
    for (int m = 0; m < static_cast<int>(ErrorMsgs.size()); ++m) {
        for (const std::string& line : ErrorMsgs[static_cast<size_t>(m)]) {
            if (Holds(line, text))
                add("Common error message", line, {.part = Part::ErrorMessage, .item = m});
        }
    }
    for (int line = 0; line < static_cast<int>(InitialText.size()); ++line) {
        if (Holds(InitialText[static_cast<size_t>(line)], text))
            add("Welcome text", InitialText[static_cast<size_t>(line)],
                {.part = Part::WelcomeText, .item = line});
    }
    for (int a = 0; a < static_cast<int>(InitialActions.size()); ++a) {
        const std::string action = ActionString(InitialActions[static_cast<size_t>(a)]);
        if (Holds(action, text))
            add("Initial action", action, {.part = Part::InitialAction, .item = a});
    }
    if (LevelTab) {
        for (FindResult& result : LevelTab->Find(text)) {
            // Each level result is wrapped to bring the level tab to the front first; LevelTab is
            // checked when the result is shown, since the tab may have closed after the search.
            result.show = [this, show = std::move(result.show)] {
                if (LevelTab)
                    DocumentTabs->setCurrentWidget(LevelTab);
                show();
            };
            results.push_back(std::move(result));
        }
    }
    return results;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only a drag of one local file or folder is accepted, matching what dropEvent opens.
    if (urls.size() == 1 && urls.front().isLocalFile())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return;
    event->acceptProposedAction();
    OpenPath(urls.front().toLocalFile());
}

void TForm1::RebuildRecentMenu()
{
    // The menu is rebuilt from scratch, and each action keeps its own path, both as data and in
    // its handler.
    RecentMenu->clear();
    for (const QString& file : recentFiles_->Files()) {
        QAction* action = RecentMenu->addAction(QFileInfo(file).fileName());
        action->setToolTip(file);
        action->setData(file);
        connect(action, &QAction::triggered, this, [this, file] { OpenRecent(file); });
    }
    // An empty list disables the submenu instead of showing it empty.
    RecentMenu->setEnabled(!recentFiles_->Files().isEmpty());
}

// ---- keyboard and check --------------------------------------------------------------------

void TForm1::Delete1Click()
{
    // Delete removes an item only when one of the eight lists has the focus; with the focus
    // anywhere else it does nothing.
    QWidget* focus = QApplication::focusWidget();
    for (const ListCommands& commands : KeyboardCommands()) {
        if (focus == commands.list) {
            (this->*commands.remove)();
            return;
        }
    }
}

void TForm1::Check1Click()
{
    CheckDock->show();
    CheckDock->raise();
    // The check runs on the current document each time, and the dock is shown even when it finds
    // nothing.
    CheckDock->ShowDiagnostics(CheckTextAdventure(Document()));
    statusBar()->showMessage(
        CheckDock->Diagnostics().empty()
            ? QStringLiteral("Check: no problems found.")
            : QStringLiteral("Check: %1 problem(s) found.").arg(CheckDock->Diagnostics().size()),
        5000);
}

void TForm1::Play1Click()
{
    // What is typed in the wrong-syntax text box belongs to the adventure being tried.
    WrongSyntaxMemoExit();
    PlayDock->show();
    PlayDock->raise();
    PlayDock->Play(Document());
    // The focus goes to the play dock's input, so the author can type commands at once.
    PlayDock->Input->setFocus();
}

void TForm1::GoToPlace(const KtaPlace& place)
{
    using Part = KtaPlace::Part;
    switch (place.part) {
    case Part::Variable:
        // The variable row is set, and the error list's current row is carried over, so
        // RestoreSelection does not clear it.
        RestoreSelection({.error = SelectedIndex(*ErrorList), .variable = place.item});
        VarList->setFocus();
        return;
    case Part::ErrorMessage:
        RestoreSelection({.error = place.item, .variable = SelectedIndex(*VarList)});
        ErrorList->setFocus();
        return;
    case Part::WelcomeText:
    case Part::InitialAction:
        // The dialog is opened only when it is not already visible, and an action row is selected
        // only when it exists. For a dialog that is already open, nothing changes.
        if (!InitTextForm->isVisible()) {
            InitTextForm->OpenFrom(this);
            if (place.part == Part::InitialAction && place.item < InitTextForm->ActionList->count())
                InitTextForm->ActionList->setCurrentRow(place.item);
        }
        return;
    default:
        break;
    }
    // The cascade down to the set comes from the place, and the error and variable rows are kept.
    // The met and not-met rows are set below only for action places.
    EditorSelection selection{.keyword = place.keyword,
                              .syntax = place.syntax,
                              .entry = place.entry,
                              .set = place.set,
                              .error = SelectedIndex(*ErrorList),
                              .variable = SelectedIndex(*VarList)};
    QWidget* focus = KeyWordList;
    switch (place.part) {
    case Part::WrongSyntaxMessage:
        focus = WrongSyntaxMemo;
        break;
    case Part::Syntax:
        focus = SyntaxList;
        break;
    case Part::ConditionSet:
        focus = ConList;
        break;
    case Part::SetAction:
        selection.met = place.item;
        focus = MetList;
        break;
    case Part::ElseAction:
        selection.notMet = place.item;
        focus = NotMetList;
        break;
    default:
        break;
    }
    // The selection is restored before the focus moves, so the focused list already shows the
    // place's rows.
    RestoreSelection(selection);
    focus->setFocus();
}

} // namespace kelvane::editor
