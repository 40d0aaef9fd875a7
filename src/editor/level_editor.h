#pragma once
// The second kind of document in Quillery's window: an adventure level. Beside the area view
// sit the properties of the selection, the scripts as forms, the level record and variables,
// "player.rec", "Inv.rec" and the check's findings for this level. Every change is recorded
// for undo and redo as whole copies of the level; F5 plays the level, unsaved edits included,
// from the selected area and spawn point.
//
// Sections of LevelEditor:
//   [document]   the level, its selection and its history
//   [controls]   the widgets, public so tests reach them as the user does
//   [commands]   what the buttons and menu items do

#include "check/diagnostic.h"
#include "editor/area_view.h"
#include "editor/find_panel.h"
#include "editor/level_document.h"
#include "editor/script_form.h"

#include <QWidget>
#include <functional>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QTabWidget;
class QStackedWidget;
class QUndoStack;

namespace kelvane::editor {

class FieldForm;
class TestPanel;
class UserPrompts;

struct LevelSelection {
    int area = 0;
    AreaItem item;
    bool operator==(const LevelSelection&) const = default;
};

// Writes the game folder of document into a new temporary folder with the level as it is now
// (unsaved edits included) and config.ini set to start there in development mode, in area and
// at spawn (IDs; empty for the level's defaults). Returns the folder, or nullopt with error.
std::optional<std::filesystem::path> MakePlayCopy(const LevelDocument& document, const std::string& area,
                                                  const std::string& spawn, std::string& error);

class LevelEditor : public QWidget {
    Q_OBJECT

public:
    LevelEditor(LevelDocument document, UserPrompts& prompts, QWidget* parent = nullptr);
    ~LevelEditor() override;

    // [document] ---------------------------------------------------------------------------
    LevelDocument& Document() { return document_; }
    const LevelSelection& Selection() const { return selection_; }
    void Select(const LevelSelection& selection);
    // Makes the change edit describes under the name what; a change that leaves the level as
    // it was records nothing.
    void RecordChange(const QString& what, const std::function<void(LevelContent&)>& edit);
    // Puts back a recorded level and selection (undo, redo).
    void Restore(const LevelContent& content, const LevelSelection& selection);
    QUndoStack* UndoStack = nullptr;
    // "Level 2 (…/lvl/2)" with "[*]" where the unsaved marker goes.
    QString Title() const;

    // [controls] ---------------------------------------------------------------------------
    // Over a read-only level: why it cannot be edited and how to make it editable.
    QLabel* ReadOnlyBanner = nullptr;
    QComboBox* AreaBox = nullptr;
    QComboBox* ResolutionBox = nullptr;
    QCheckBox* CollisionBox = nullptr;
    QPushButton* ZoomInBtn = nullptr;
    QPushButton* ZoomOutBtn = nullptr;
    QPushButton* AddObjectBtn = nullptr;
    QPushButton* AddSpawnBtn = nullptr;
    QPushButton* DuplicateBtn = nullptr;
    QPushButton* DeleteBtn = nullptr;
    QPushButton* AddAreaBtn = nullptr;
    QPushButton* DeleteAreaBtn = nullptr;
    AreaView* View = nullptr;
    // Beside the view: the level's areas and, for the area shown, its layers with their
    // objects (by ID and picture) and its spawn points. A layer row's boxes show and lock it.
    QTreeWidget* Outline = nullptr;
    QTabWidget* SideTabs = nullptr;
    QStackedWidget* PropertyStack = nullptr;
    FieldForm* AreaForm = nullptr;
    FieldForm* ObjectForm = nullptr;
    FieldForm* SpawnForm = nullptr;
    ScriptForm* Scripts = nullptr;
    FieldForm* LevelForm = nullptr;
    QTableWidget* VariableTable = nullptr;
    QPushButton* AddVariableBtn = nullptr;
    QPushButton* RemoveVariableBtn = nullptr;
    FieldForm* PlayerForm = nullptr;
    FieldForm* InventoryForm = nullptr;
    QTableWidget* ItemTable = nullptr;
    QPushButton* AddItemBtn = nullptr;
    QPushButton* RemoveItemBtn = nullptr;
    QListWidget* CheckList = nullptr;
    TestPanel* Tests = nullptr;

    // [commands] ---------------------------------------------------------------------------
    // False when saving failed or was refused (an archive level); the prompts said why.
    bool Save();
    bool SaveAsFolder();
    void AddObject();
    void AddSpawn();
    void AddArea();
    // Removes the selected area (a level keeps at least one); the level's start moves with it.
    void DeleteArea();
    void DuplicateSelection();
    void DeleteSelection();
    void Nudge(int dx, int dy);
    // Runs the whole-game check on the level as it is now and lists this level's findings.
    void RunCheck();
    const std::vector<Diagnostic>& Findings() const { return findings_; }
    // Shows the place a finding is about.
    void GoToFinding(int row);
    // Runs the game's playtests that start at this level on the level as it is now (unsaved
    // edits included) and lists the failures in Tests; the run goes on in the background.
    void RunTests();
    // The places of the level whose text holds text (IDs, pictures, script values, variables),
    // each shown by its result's show.
    std::vector<FindResult> Find(const std::string& text);
    // Shows or hides, locks or unlocks a layer of the area shown; a locked layer is drawn but
    // not picked by a click (floors are locked by default once the area has any).
    void SetLayerShown(int32_t layer, bool shown);
    void SetLayerLocked(int32_t layer, bool locked);
    bool LayerLocked(int32_t layer) const;
    // Starts the game at this level from the selected area and spawn point; the started
    // program's folder is returned (empty when it could not start; the prompts said why).
    std::filesystem::path PlayFromHere();

signals:
    // After every change, undo, redo and save: the caption's marker may differ.
    void Changed();
    // Play from Here started the game as process pid in the temporary copy folder.
    void PlayStarted(const std::filesystem::path& copy, qint64 pid);

private:
    void BuildControls();
    // A read-only level takes no edit: the controls that would make one are disabled.
    void ApplyReadOnly();
    // Everything shown, from the level and the selection.
    void Refresh();
    ScriptReferences References() const;
    void RebuildOutline();
    void ApplyLayers();
    // Per area and layer: explicitly shown or hidden, locked or not; unset ones take defaults.
    struct LayerState {
        bool hidden = false;
        std::optional<bool> locked;
    };
    std::map<std::pair<int, int32_t>, LayerState> layers_;
    TCAreaRecord* CurrentArea(LevelContent& content) const;

    LevelDocument document_;
    UserPrompts& prompts_;
    LevelSelection selection_;
    std::vector<Diagnostic> findings_;
    int scriptChoice_ = 0;
    bool refreshing_ = false;
};

} // namespace kelvane::editor
