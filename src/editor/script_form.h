#pragma once
// One of the four scripts of an object or area as a form: its alternatives, each with its
// condition rows and action rows, then the else branch. The row chosen in the tree is edited
// below it: its kind from a list by name, and a field for exactly each key that kind carries,
// offering what the level and the game hold (areas, spawn points, entities, items,
// achievements, animation titles, variables). Ctrl+Up and Ctrl+Down move the chosen row.

#include "editor/field_form.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QFormLayout;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelvane::editor {

// Which script: of object `object` (or of the area itself when -1) in area `area`; script is
// 0 interact (OI.act), 1 activate (OA.act), 2 collide (OC.act), 3 initial or idle (IA.act).
struct ScriptPlace {
    int area = 0;
    int object = -1;
    int script = 0;
    bool operator==(const ScriptPlace&) const = default;
};

// The script at place, or nullptr when the place no longer exists.
TCActions* ScriptAt(LevelContent& content, const ScriptPlace& place);

// One row of the tree: an alternative's header, one of its conditions or actions, the else
// header or an else action.
struct ScriptRow {
    enum class Part { Alternative, Condition, Action, Else, ElseAction } part = Part::Alternative;
    int alt = -1;
    int index = -1;
    bool operator==(const ScriptRow&) const = default;
};

// What a reference field may offer, read from the level and the game when the form is shown.
struct ScriptReferences {
    std::vector<std::string> areas, entities, items, achievements, variables;
    std::vector<std::string> sounds; // files under snd\ of the game folder
    // Spawn point IDs of an area ID; animation titles of an entity ID.
    std::function<std::vector<std::string>(const std::string& area)> spawnsOf;
    std::function<std::vector<std::string>(const std::string& entity)> animationsOf;
};

class ScriptForm : public QWidget {
    Q_OBJECT

public:
    ScriptForm(FieldForm::Commit commit, QWidget* parent = nullptr);

    // Shows the script at place of content; keeps the chosen row where it still exists.
    void Show(const LevelContent& content, const ScriptPlace& place, ScriptReferences references);
    const ScriptPlace& Place() const { return place_; }
    ScriptRow SelectedRow() const;
    void SelectRow(const ScriptRow& row);

    QComboBox* WhichBox = nullptr; // the four scripts
    QTreeWidget* Tree = nullptr;
    QPushButton* AddAltBtn = nullptr;
    QPushButton* AddConditionBtn = nullptr;
    QPushButton* AddActionBtn = nullptr;
    QPushButton* AddElseBtn = nullptr;
    QPushButton* RemoveBtn = nullptr;
    QPushButton* UpBtn = nullptr;
    QPushButton* DownBtn = nullptr;
    QComboBox* KindBox = nullptr; // the chosen row's kind, by name
    QWidget* FieldsBox = nullptr; // one field per key of the kind

    // The field editor labelled label in FieldsBox (a combo box or line edit), or nullptr.
    QWidget* FieldWidget(const QString& label) const;
    // How many fields the chosen row's kind shows.
    int FieldCount() const;

signals:
    // The user picked another of the four scripts.
    void ScriptChosen(int script);

private:
    void Rebuild();
    void ShowRow();
    void Edit(const QString& what, const std::function<void(TCActions&, ScriptRow&)>& edit);
    void Move(int direction);
    void KindChosen(int index);
    TCAction* SelectedAction(TCActions& script, const ScriptRow& row) const;

    FieldForm::Commit commit_;
    const LevelContent* content_ = nullptr;
    ScriptPlace place_;
    ScriptReferences references_;
    ScriptRow selected_;
    QFormLayout* fieldsLayout_ = nullptr;
    // The lists the shown reference fields offer; kept while those fields live.
    std::shared_ptr<std::vector<std::string>> spawnChoices_;
    std::shared_ptr<std::vector<std::string>> animationChoices_;
    bool showing_ = false;
};

} // namespace kelvane::editor
