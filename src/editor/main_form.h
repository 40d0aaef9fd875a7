#pragma once
// Quillery's main window. It holds one text-adventure document and shows it as a cascade of
// lists, keyword → syntax → parameter entry → condition set → actions, with the common error
// messages and the variables beside them; the edit dialogs change single items. The File menu
// creates, opens and saves ".kta" archives. Every change of the document can be undone. F5
// plays the document as it is being edited in a pane beside the lists.
//
// Sections of TForm1:
//   [document]   the five parts of the adventure and the file name
//   [changes]    recording changes for undo and redo, and what follows each change
//   [controls]   the widgets, public so dialogs and tests reach them as the user does
//   [dialogs]    the six edit dialogs, made once and reused
//   [handlers]   what each button, list and menu item does
//   [selection]  the items the lists' selections point at

#include "editor/document_change.h"
#include "editor/user_prompts.h"
#include "textadventure/format/kta_check.h"
#include "textadventure/format/text_adventure.h"

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSettings;
class QTabWidget;
class QUndoStack;

namespace kelvane::editor {

class TVarEditForm;
class TParamEditForm;
class TConEditForm;
class TActionEditForm;
class TInitTextForm;
class TErrorEditForm;
class CheckPanel;
class PlayPane;
class RecentFiles;
class LevelEditor;
class FocusRing;
class PlayCopies;
class FindPanel;
struct FindResult;

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // prompts answers every input box, message box and file dialog of the editor. settings
    // (borrowed, may be null) keeps the recent files between runs.
    explicit TForm1(std::unique_ptr<UserPrompts> prompts, QSettings* settings = nullptr,
                    QWidget* parent = nullptr);
    ~TForm1() override;

    // [document] ---------------------------------------------------------------------------
    std::vector<TTAKeyword> Keywords;
    std::vector<TTAValue> Vars;
    std::vector<StringList> ErrorMsgs;
    StringList InitialText;
    std::vector<TTAAction> InitialActions;
    std::string SaveName; // the current ".kta" file; set by Open and Save as

    // The document as one record, and replacing it.
    TextAdventureDocument Document() const;
    void SetDocument(TextAdventureDocument document);

    // True when the document differs from what was last opened, saved or emptied by New. A
    // pending edit of the wrong-syntax text box is taken over first.
    bool HasUnsavedChanges();

    // The file the document belongs to, or empty for a document not yet saved anywhere (after
    // New the old name stays in SaveName, but "Save" no longer writes there).
    std::string DocumentFile() const;

    // [changes] ----------------------------------------------------------------------------
    // Runs edit, which changes the document and refreshes the lists, and records the change
    // under the name what for undo and redo. An edit that leaves the document as it was
    // records nothing.
    void RecordChange(const QString& what, const std::function<void()>& edit);
    // Puts back a recorded document and selection (undo and redo).
    void RestoreSnapshot(const EditorSnapshot& snapshot);
    EditorSelection CurrentSelection() const;
    void RestoreSelection(const EditorSelection& selection);
    // Selects the row and brings it into view, as after adding an item.
    void SelectRow(QListWidget& list, int row);

    QUndoStack* UndoStack = nullptr;

    // [controls] ---------------------------------------------------------------------------
    QLabel* Label1 = nullptr;
    QListWidget* KeyWordList = nullptr;
    QPushButton* AddKeyWordBtn = nullptr;
    QPushButton* RemKeywordBtn = nullptr;
    QLabel* LAbel4 = nullptr;
    QPlainTextEdit* WrongSyntaxMemo = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* AddSyntaxBtn = nullptr;
    QPushButton* RemSyntaxBtn = nullptr;
    QListWidget* SyntaxList = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* AddParamBtn = nullptr;
    QPushButton* RemParamBtn = nullptr;
    QListWidget* ParamList = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* AddConBtn = nullptr;
    QPushButton* RemConBtn = nullptr;
    QListWidget* ConList = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* AddMetBtn = nullptr;
    QPushButton* RemMetBtn = nullptr;
    QListWidget* MetList = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* AddNotMetBtn = nullptr;
    QPushButton* RemNotMetBtn = nullptr;
    QListWidget* NotMetList = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* AddErrorBtn = nullptr;
    QPushButton* RemErrorBtn = nullptr;
    QListWidget* ErrorList = nullptr;
    QLabel* Label9 = nullptr;
    QListWidget* VarList = nullptr;
    QPushButton* AddVarBtn = nullptr;
    QPushButton* RemVarBtn = nullptr;

    QAction* Neu1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* Saveas1 = nullptr;
    QAction* Close1 = nullptr; // closes the document in front (Ctrl+W), asking about changes
    QAction* Quit1 = nullptr;
    QMenu* RecentMenu = nullptr; // "Open Recent"
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* Delete1 = nullptr; // removes the selected item of the focused list
    QAction* Check1 = nullptr;
    QAction* Editinitialtext1 = nullptr;
    CheckPanel* CheckDock = nullptr;
    QAction* Play1 = nullptr; // F5: plays the document from its welcome text
    PlayPane* PlayDock = nullptr;
    QAction* Find1 = nullptr; // Ctrl+F
    FindPanel* FindDock = nullptr;
    // "View > Snap to Grid": off, 8, 16 or 32 pixels; what dragging in the area view lands on.
    std::vector<QAction*> SnapActions;
    QAction* Guide1 = nullptr; // F1: the authoring guide
    QAction* About1 = nullptr;
    // The frame drawn around the widget that has the keyboard focus.
    FocusRing* FocusFrame = nullptr;
    // The temporary games "Play from Here" started; each goes when its game ends.
    PlayCopies* PlayedCopies = nullptr;

    // [dialogs] ----------------------------------------------------------------------------
    TVarEditForm* VarEditForm = nullptr;
    TParamEditForm* ParamEditForm = nullptr;
    TConEditForm* ConEditForm = nullptr;
    TActionEditForm* ActionEditForm = nullptr;
    TInitTextForm* InitTextForm = nullptr;
    TErrorEditForm* ErrorEditForm = nullptr;

    UserPrompts& Prompts() { return *prompts_; }

    // [levels] -----------------------------------------------------------------------------
    // The window holds the text adventure in its first tab and an open adventure level in a
    // second; the File, Edit and Play commands and their keys act on the tab in front.
    QTabWidget* DocumentTabs = nullptr;
    LevelEditor* LevelTab = nullptr; // null while no level is open
    QAction* OpenLevel1 = nullptr;
    QAction* SaveLevelAs1 = nullptr; // "Save Level as Folder..."
    QAction* CloseLevel1 = nullptr;
    QAction* NewLevel1 = nullptr; // makes the next lvl/N of a game and opens it
    // The level's own commands (menu "Level"); they take Ctrl+S, Ctrl+Z, Delete, F7, F5 ...
    // while the level tab is in front.
    QAction* SaveLevel1 = nullptr;
    QAction* UndoLevel1 = nullptr;
    QAction* RedoLevel1 = nullptr;
    QAction* DeleteLevel1 = nullptr;
    QAction* CheckLevel1 = nullptr;
    QAction* TestLevel1 = nullptr;
    QAction* PlayLevel1 = nullptr; // "Play from Here"
    QAction* DeleteArea1 = nullptr;
    // Opens the level in folder (holding lvl.rec, or only lvl.arc, read only) in the level
    // tab, after asking about unsaved changes of the one open there. The game folder is found
    // two levels above "lvl/N", else asked for once and remembered. False when not opened
    // (the prompts said why).
    bool OpenLevel(const std::string& folder);
    // The level tab when it is in front, else null.
    LevelEditor* ActiveLevel() const;
    // Makes the next free level "lvl/N" in gameFolder (a new area with a floor and the start
    // spawn point on it) and opens it. False when not made (the prompts said why).
    bool NewLevel(const std::string& gameFolder);
    // Opens what path names: a level folder in the level tab, else a ".kta" file.
    void OpenPath(const QString& path);
    // Closes the document in front, after asking about its unsaved changes: the level tab
    // goes, the text adventure becomes a new, empty one. False when the user cancelled.
    bool CloseFrontDocument();
    // Shows the authoring guide (F1).
    void ShowGuide();
    // The places of the text adventure and of the open level that hold text, ignoring case.
    std::vector<FindResult> FindAll(const std::string& text);

    // [handlers] ---------------------------------------------------------------------------
    // Rebuilds the lists from the document along the current selection, keeping each list's
    // selected index while it is in range; then SetStates.
    void VRefresh();
    // Enables each list and its buttons when the list above has a selection; a list that is
    // disabled is emptied, which disables the ones below it in turn.
    void SetStates();

    // Reads SaveName. On failure says why and leaves the document as it was; returns whether
    // the document was loaded.
    bool LoadFile();
    // Writes the document to SaveName (replacing the archive atomically). On failure says why
    // and leaves the old file as it was; returns whether it was saved.
    bool SaveFiles();

    void KeyWordListClick();
    void AddKeyWordBtnClick();
    void KeyWordListDblClick();
    void RemKeywordBtnClick();
    void WrongSyntaxMemoExit();
    void AddSyntaxBtnClick();
    void SyntaxListDblClick();
    void RemSyntaxBtnClick();
    void AddParamBtnClick();
    void ParamListDblClick();
    void RemParamBtnClick();
    void AddConBtnClick();
    void ConListDblClick();
    void RemConBtnClick();
    void AddMetBtnClick();
    void AddNotMetBtnClick();
    void MetListDblClick();
    void NotMetListDblClick();
    void RemMetBtnClick();
    void RemNotMetBtnClick();
    void AddErrorBtnClick();
    void ErrorListDblClick();
    void RemErrorBtnClick();
    void AddVarBtnClick();
    void VarListDblClick();
    void RemVarBtnClick();
    void Editinitialtext1Click();
    void Neu1Click();
    void Open1Click();
    void Save1Click();
    void Saveas1Click();
    void Close1Click();
    void Delete1Click();
    // Lists the findings of the checker in the check panel and shows it.
    void Check1Click();
    // Shows the play pane and plays the document as it is now, unsaved edits included, from
    // its welcome text.
    void Play1Click();
    // Selects what a finding is about and moves the focus there.
    void GoToPlace(const KtaPlace& place);
    // Opens one of the recent files, after asking about unsaved changes.
    void OpenRecent(const QString& file);

    // [selection] --------------------------------------------------------------------------
    // The selected row of a list, or -1.
    static int SelectedIndex(const QListWidget& list);
    // The items the selections point at, or nullptr when a list on the way has no selection.
    TTAKeyword* SelectedKeyword();
    TTASyntax* SelectedSyntax();
    TTAParameters* SelectedEntry();
    TTAConditionSet* SelectedConditionSet();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the keyboard does on each list of the main window.
    struct ListCommands {
        QListWidget* list;
        void (TForm1::*add)();
        void (TForm1::*edit)();
        void (TForm1::*remove)();
    };

    void BuildControls();
    void BuildMenu();
    void ConnectHandlers();
    std::vector<ListCommands> KeyboardCommands();
    // After every change, undo, redo, open, save and New: the caption, the check panel, the
    // play pane's note that a restart would play something else.
    void DocumentChanged();
    void UpdateCaption();
    void RebuildRecentMenu();
    // Writes the document to file; true when written.
    bool WriteDocument(const std::string& file);
    // Empties the history, for a document that replaces the one it belonged to.
    void ForgetHistory();
    void Undo();
    void Redo();
    // Why a keyword or syntax text cannot be taken (the item at except is the one edited);
    // empty when it can.
    std::string KeywordProblem(const std::string& text, int except) const;
    std::string SyntaxProblem(const std::string& text, int except);
    // Asks what to do with unsaved changes; true when the caller may go on.
    bool MayDiscardChanges();
    // Save when there is a file name, otherwise Save as; true when the document was saved.
    bool SaveOrSaveAs();
    // Asks for a name and saves there; true when the document was saved.
    bool SaveAs();

    // The commands' keys go to the text adventure's actions or to the level's, after the tab
    // in front, so that one key never belongs to two enabled actions.
    void ApplyDocumentKind();
    bool MayDiscardLevel();
    void RemoveLevelTab();

    std::unique_ptr<UserPrompts> prompts_;
    std::unique_ptr<RecentFiles> recentFiles_;
    QSettings* settings_ = nullptr;
    // Game folders asked for, by level folder, for this run (settings_ keeps them for the next).
    std::map<std::string, std::string> gameFolders_;
    TextAdventureDocument savedDocument_;
    // While the history puts back a document, nothing records changes.
    bool restoring_ = false;
    int snap_ = 0; // the grid dragging snaps to in the level's view, 0 for none
    // The keyword whose message the text box shows; -1 when it shows none that still exists.
    int memoKeyword_ = -1;
};

} // namespace kelvane::editor
