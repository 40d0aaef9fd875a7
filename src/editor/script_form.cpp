/*
 * Edits one script of a level, the interact, activate, collide or idle script of an object or of
 * an area, as a tree of alternatives (each with conditions and actions) followed by else actions.
 * ScriptAt finds the script named by place_, and a ScriptRow (part, alt, index) names the selected
 * tree row; Rebuild draws the tree from content_ and ShowRow builds the fields of the selected
 * row. Every change goes through Edit, which applies it to a copy of the script, moves selected_
 * to the row the change leads to, hands commit_ a function that writes the copy into the level,
 * and redraws. Until Show supplies content, edits do nothing.
 */
#include "editor/script_form.h"

#include "levelformat/action_kinds.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace kelvane::editor {

namespace {

// Each tree item carries its ScriptRow in these three roles, read back when the current item
// changes.
constexpr int kPartRole = Qt::UserRole;
constexpr int kAltRole = Qt::UserRole + 1;
constexpr int kIndexRole = Qt::UserRole + 2;

// The order matches the scripts arrays in ScriptAt, so an index of WhichBox is a script number.
const char* const kScriptNames[] = {"Interact (OI.act)", "Activate (OA.act)", "Collide (OC.act)",
                                    "Initial / idle (IA.act)"};

QString ActionKindName(TCActionType type)
{
    // Kinds with no entry are named by number, e.g. type 42 gives "Unknown kind 42".
    if (const ActionKind* kind = FindActionKind(type))
        return QString::fromUtf8(kind->name.data(), static_cast<qsizetype>(kind->name.size()));
    return QStringLiteral("Unknown kind %1").arg(static_cast<int>(type));
}

QString ConditionKindName(TCConditionType type)
{
    if (const ConditionKind* kind = FindConditionKind(type))
        return QString::fromUtf8(kind->name.data(), static_cast<qsizetype>(kind->name.size()));
    return QStringLiteral("Unknown condition %1").arg(static_cast<int>(type));
}

QString ToQ(std::string_view text)
{
    // Built from data and size because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The value of one key of an action, as its field shows it.
std::string ActionValue(const TCAction& action, ActionKey key, bool y = false)
{
    switch (key) {
    case ActionKeyID:
        return action.ObjectID;
    case ActionKeyS1:
        return action.ValueS1;
    case ActionKeyS2:
        return action.ValueS2;
    case ActionKeyD:
        return FormatGeneralFloat(action.ValueD);
    case ActionKeyP:
        return std::to_string(y ? action.ValueP.Y : action.ValueP.X);
    case ActionKeyI:
        return std::to_string(action.ValueI);
    default:
        return {};
    }
}

std::string SetActionValue(TCAction& action, ActionKey key, const std::string& text, bool y = false)
{
    // Returns empty text on success or the parser's message; the string keys never fail. Callers
    // take empty text as success.
    switch (key) {
    case ActionKeyID:
        action.ObjectID = text;
        return {};
    case ActionKeyS1:
        action.ValueS1 = text;
        return {};
    case ActionKeyS2:
        action.ValueS2 = text;
        return {};
    case ActionKeyD:
        return ParseRealField(text, action.ValueD);
    case ActionKeyP:
        return ParseIntField(text, y ? action.ValueP.Y : action.ValueP.X);
    case ActionKeyI:
        return ParseIntField(text, action.ValueI);
    default:
        return {};
    }
}

// One line of the tree for an action: its kind and its arguments.
QString ActionSummary(const TCAction& action)
{
    QString text = ActionKindName(action.AType);
    const ActionKind* kind = FindActionKind(action.AType);
    if (!kind)
        return text;
    QStringList parts;
    for (const ActionField& field : kind->Fields()) {
        // The point appears as one part "(X, Y)" rather than as two.
        if (field.key == ActionKeyP)
            parts << QStringLiteral("(%1, %2)").arg(action.ValueP.X).arg(action.ValueP.Y);
        else
            parts << ToQ(ActionValue(action, field.key));
    }
    if (!parts.isEmpty())
        text += QStringLiteral(": ") + parts.join(QStringLiteral(" | "));
    return text;
}

QString ConditionSummary(const TCCondition& condition)
{
    // A quiz condition shows its kind and D, e.g. with D 0.5 the kind's name followed by 0.5;
    // other kinds show S1 = S2.
    if (condition.CType == ccQuiz)
        return ConditionKindName(condition.CType) + QStringLiteral(" ") +
               ToQ(FormatGeneralFloat(condition.D));
    return ConditionKindName(condition.CType) + QStringLiteral(": ") + ToQ(condition.S1) +
           QStringLiteral(" = ") + ToQ(condition.S2);
}

} // namespace

TCActions* ScriptAt(LevelContent& content, const ScriptPlace& place)
{
    // area picks the area; object < 0 means the area's own scripts, otherwise that object's;
    // script 0 to 3 picks interact, activate, collision and idle or initial actions. Any index out
    // of range gives nullptr.
    auto& areas = content.level.Areas;
    if (place.area < 0 || place.area >= static_cast<int>(areas.size()))
        return nullptr;
    TCAreaRecord& area = areas[static_cast<size_t>(place.area)];
    if (place.object >= 0) {
        if (place.object >= static_cast<int>(area.Objects.size()))
            return nullptr;
        TCObjectRecord& object = area.Objects[static_cast<size_t>(place.object)];
        TCActions* scripts[] = {&object.OnInteract, &object.OnActivate, &object.OnCollision,
                                &object.IdleActions};
        return place.script >= 0 && place.script < 4 ? scripts[place.script] : nullptr;
    }
    TCActions* scripts[] = {&area.GlobalOnInteract, &area.GlobalOnActivate, &area.GlobalOnCollision,
                            &area.InitialActions};
    return place.script >= 0 && place.script < 4 ? scripts[place.script] : nullptr;
}

ScriptForm::ScriptForm(FieldForm::Commit commit, QWidget* parent)
    : QWidget(parent), commit_(std::move(commit))
{
    auto* layout = new QVBoxLayout(this);
    WhichBox = new QComboBox(this);
    for (const char* name : kScriptNames)
        WhichBox->addItem(QString::fromUtf8(name));
    layout->addWidget(WhichBox);

    Tree = new QTreeWidget(this);
    Tree->setHeaderHidden(true);
    Tree->setColumnCount(1);
    layout->addWidget(Tree, 2);

    auto* buttons = new QHBoxLayout();
    AddAltBtn = new QPushButton(QStringLiteral("+ Alternative"), this);
    AddConditionBtn = new QPushButton(QStringLiteral("+ Condition"), this);
    AddActionBtn = new QPushButton(QStringLiteral("+ Action"), this);
    AddElseBtn = new QPushButton(QStringLiteral("+ Else action"), this);
    buttons->addWidget(AddAltBtn);
    buttons->addWidget(AddConditionBtn);
    buttons->addWidget(AddActionBtn);
    buttons->addWidget(AddElseBtn);
    layout->addLayout(buttons);
    auto* moves = new QHBoxLayout();
    RemoveBtn = new QPushButton(QStringLiteral("Remove"), this);
    UpBtn = new QPushButton(QStringLiteral("Up (Ctrl+Up)"), this);
    DownBtn = new QPushButton(QStringLiteral("Down (Ctrl+Down)"), this);
    moves->addWidget(RemoveBtn);
    moves->addWidget(UpBtn);
    moves->addWidget(DownBtn);
    layout->addLayout(moves);

    KindBox = new QComboBox(this);
    layout->addWidget(KindBox);
    FieldsBox = new QWidget(this);
    fieldsLayout_ = new QFormLayout(FieldsBox);
    layout->addWidget(FieldsBox, 1);

    // activated comes only from the user's choice, so setting the index in Show sends nothing
    // back.
    connect(WhichBox, &QComboBox::activated, this, [this](int index) { emit ScriptChosen(index); });
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Clearing and refilling the tree in Rebuild changes the current item; showing_ keeps
        // those changes from overwriting selected_.
        if (showing_ || !item)
            return;
        selected_ = {static_cast<ScriptRow::Part>(item->data(0, kPartRole).toInt()),
                     item->data(0, kAltRole).toInt(), item->data(0, kIndexRole).toInt()};
        ShowRow();
    });
    connect(KindBox, &QComboBox::activated, this, &ScriptForm::KindChosen);

    connect(AddAltBtn, &QPushButton::clicked, this, [this] {
        Edit(QStringLiteral("Add alternative"), [](TCActions& script, ScriptRow& row) {
            script.Alts.emplace_back();
            // The new alternative's header becomes the selection; index -1 marks a header row.
            row = {ScriptRow::Part::Alternative, static_cast<int>(script.Alts.size()) - 1, -1};
        });
    });
    connect(AddConditionBtn, &QPushButton::clicked, this, [this] {
        Edit(QStringLiteral("Add condition"), [](TCActions& script, ScriptRow& row) {
            // A condition needs an alternative, so the script gets one if it has none.
            if (script.Alts.empty())
                script.Alts.emplace_back();
            // The condition joins the selected row's alternative; with no valid alternative or an
            // Else row selected, it joins the last one. With three alternatives and the Else
            // header selected, alt is 2.
            const int alt = row.alt >= 0 && row.alt < static_cast<int>(script.Alts.size()) &&
                                    row.part != ScriptRow::Part::Else &&
                                    row.part != ScriptRow::Part::ElseAction
                                ? row.alt
                                : static_cast<int>(script.Alts.size()) - 1;
            auto& conditions = script.Alts[static_cast<size_t>(alt)].Conditions;
            conditions.push_back(TCCondition{.CType = ccValue});
            row = {ScriptRow::Part::Condition, alt, static_cast<int>(conditions.size()) - 1};
        });
    });
    connect(AddActionBtn, &QPushButton::clicked, this, [this] {
        Edit(QStringLiteral("Add action"), [](TCActions& script, ScriptRow& row) {
            // With the Else header or an else action selected, the new action joins the else
            // actions.
            if (row.part == ScriptRow::Part::Else || row.part == ScriptRow::Part::ElseAction) {
                script.ElseActions.push_back(TCAction{.AType = caSay});
                row = {ScriptRow::Part::ElseAction, -1, static_cast<int>(script.ElseActions.size()) - 1};
                return;
            }
            if (script.Alts.empty())
                script.Alts.emplace_back();
            // Otherwise the action joins the selected alternative, or the last one when none is
            // selected.
            const int alt = row.alt >= 0 && row.alt < static_cast<int>(script.Alts.size())
                                ? row.alt
                                : static_cast<int>(script.Alts.size()) - 1;
            auto& actions = script.Alts[static_cast<size_t>(alt)].Actions;
            actions.push_back(TCAction{.AType = caSay});
            row = {ScriptRow::Part::Action, alt, static_cast<int>(actions.size()) - 1};
        });
    });
    connect(AddElseBtn, &QPushButton::clicked, this, [this] {
        Edit(QStringLiteral("Add else action"), [](TCActions& script, ScriptRow& row) {
            script.ElseActions.push_back(TCAction{.AType = caSay});
            row = {ScriptRow::Part::ElseAction, -1, static_cast<int>(script.ElseActions.size()) - 1};
        });
    });
    connect(RemoveBtn, &QPushButton::clicked, this, [this] {
        Edit(QStringLiteral("Remove script row"), [](TCActions& script, ScriptRow& row) {
            // After an erase the selection keeps its position or falls back to the new last item:
            // removing index 2 of 3 leaves index 1, and emptying the list leaves index -1.
            const auto erase = [&row](auto& items) {
                if (row.index < 0 || row.index >= static_cast<int>(items.size()))
                    return;
                items.erase(items.begin() + row.index);
                row.index = std::min(row.index, static_cast<int>(items.size()) - 1);
            };
            const bool altValid = row.alt >= 0 && row.alt < static_cast<int>(script.Alts.size());
            switch (row.part) {
            case ScriptRow::Part::Alternative:
                if (altValid)
                    script.Alts.erase(script.Alts.begin() + row.alt);
                // An alternative goes with its conditions and actions, so the selection returns to
                // a default row.
                row = {};
                break;
            case ScriptRow::Part::Condition:
                if (altValid)
                    erase(script.Alts[static_cast<size_t>(row.alt)].Conditions);
                break;
            case ScriptRow::Part::Action:
                if (altValid)
                    erase(script.Alts[static_cast<size_t>(row.alt)].Actions);
                break;
            case ScriptRow::Part::ElseAction:
                erase(script.ElseActions);
                break;
            // The Else header itself cannot be removed.
            case ScriptRow::Part::Else:
                break;
            }
        });
    });
    connect(UpBtn, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(DownBtn, &QPushButton::clicked, this, [this] { Move(1); });
    auto* up = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), Tree);
    // WidgetShortcut: Ctrl+Up and Ctrl+Down move rows only while the tree has focus.
    up->setContext(Qt::WidgetShortcut);
    connect(up, &QShortcut::activated, this, [this] { Move(-1); });
    auto* down = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), Tree);
    down->setContext(Qt::WidgetShortcut);
    connect(down, &QShortcut::activated, this, [this] { Move(1); });
}

void ScriptForm::Show(const LevelContent& content, const ScriptPlace& place, ScriptReferences references)
{
    // The selection is kept when the same script is shown again, such as after a commit, and reset
    // when another script is shown.
    if (!(place == place_))
        selected_ = {};
    content_ = &content;
    place_ = place;
    references_ = std::move(references);
    WhichBox->setCurrentIndex(place.script);
    Rebuild();
}

void ScriptForm::Rebuild()
{
    showing_ = true;
    Tree->clear();
    QTreeWidgetItem* current = nullptr;
    // Each item stores its row, and the one equal to selected_ is remembered to become the current
    // item.
    const auto add = [&](QTreeWidgetItem* parent, const QString& text, ScriptRow row) {
        auto* item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(Tree, {text});
        item->setData(0, kPartRole, static_cast<int>(row.part));
        item->setData(0, kAltRole, row.alt);
        item->setData(0, kIndexRole, row.index);
        if (row == selected_)
            current = item;
        return item;
    };
    // ScriptAt takes a mutable level; Rebuild only reads through the pointer.
    TCActions* script = content_ ? ScriptAt(const_cast<LevelContent&>(*content_), place_) : nullptr;
    if (script) {
        for (size_t i = 0; i < script->Alts.size(); ++i) {
            const int alt = static_cast<int>(i);
            const TCConditionSet& set = script->Alts[i];
            // Alternatives are numbered from 1 in the tree, while the row keeps the zero-based
            // alt.
            QTreeWidgetItem* header = add(nullptr, QStringLiteral("Alternative %1").arg(alt + 1),
                                          {ScriptRow::Part::Alternative, alt, -1});
            for (size_t k = 0; k < set.Conditions.size(); ++k)
                add(header, QStringLiteral("If ") + ConditionSummary(set.Conditions[k]),
                    {ScriptRow::Part::Condition, alt, static_cast<int>(k)});
            for (size_t k = 0; k < set.Actions.size(); ++k)
                add(header, QStringLiteral("Do ") + ActionSummary(set.Actions[k]),
                    {ScriptRow::Part::Action, alt, static_cast<int>(k)});
        }
        // The Else header always appears, even with no else actions, so there is a row to select
        // before adding the first one.
        QTreeWidgetItem* elseHeader = add(nullptr, QStringLiteral("Else (when no alternative applied)"),
                                          {ScriptRow::Part::Else, -1, -1});
        for (size_t k = 0; k < script->ElseActions.size(); ++k)
            add(elseHeader, QStringLiteral("Do ") + ActionSummary(script->ElseActions[k]),
                {ScriptRow::Part::ElseAction, -1, static_cast<int>(k)});
    }
    Tree->expandAll();
    // When selected_ names no row of the tree, no item is made current and ShowRow finds no fields
    // to show.
    if (current)
        Tree->setCurrentItem(current);
    // Cleared before ShowRow, so that later clicks on the tree change the selection again.
    showing_ = false;
    ShowRow();
}

ScriptRow ScriptForm::SelectedRow() const
{
    return selected_;
}

void ScriptForm::SelectRow(const ScriptRow& row)
{
    // Redraws the tree and the fields around the new selection.
    selected_ = row;
    Rebuild();
}

TCAction* ScriptForm::SelectedAction(TCActions& script, const ScriptRow& row) const
{
    // Headers, conditions and indices beyond the lists give nullptr.
    if (row.part == ScriptRow::Part::ElseAction && row.index >= 0 &&
        row.index < static_cast<int>(script.ElseActions.size()))
        return &script.ElseActions[static_cast<size_t>(row.index)];
    if (row.part == ScriptRow::Part::Action && row.alt >= 0 &&
        row.alt < static_cast<int>(script.Alts.size())) {
        auto& actions = script.Alts[static_cast<size_t>(row.alt)].Actions;
        if (row.index >= 0 && row.index < static_cast<int>(actions.size()))
            return &actions[static_cast<size_t>(row.index)];
    }
    return nullptr;
}

namespace {

// Like SelectedAction, but for condition rows; every other part, and any index out of range, gives
// nullptr.
TCCondition* ConditionAt(TCActions& script, const ScriptRow& row)
{
    if (row.part != ScriptRow::Part::Condition || row.alt < 0 ||
        row.alt >= static_cast<int>(script.Alts.size()))
        return nullptr;
    auto& conditions = script.Alts[static_cast<size_t>(row.alt)].Conditions;
    if (row.index < 0 || row.index >= static_cast<int>(conditions.size()))
        return nullptr;
    return &conditions[static_cast<size_t>(row.index)];
}

} // namespace

QWidget* ScriptForm::FieldWidget(const QString& label) const
{
    // Fields are found by the label set as their object name; ShowRow clears the names of old
    // fields, so only the current ones match.
    for (QWidget* child : FieldsBox->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->objectName() == label)
            return child;
    }
    return nullptr;
}

int ScriptForm::FieldCount() const
{
    // The problem line under the fields is no field.
    const auto problems =
        FieldsBox->findChildren<QLabel*>(QStringLiteral("Problem"), Qt::FindDirectChildrenOnly);
    // Problem lines fill rows of their own, so they are taken off the layout's row count.
    return fieldsLayout_->rowCount() - static_cast<int>(problems.size());
}

void ScriptForm::ShowRow()
{
    // The old fields may be the ones whose commit led here: they go once their signal returned.
    for (QWidget* child : FieldsBox->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Hidden at once and unnamed, so FieldWidget cannot find them while they wait for
        // deleteLater.
        child->hide();
        child->setObjectName(QString());
        child->deleteLater();
    }
    // takeRow, not removeRow: the widgets must outlive the signal that may be running.
    while (fieldsLayout_->rowCount() > 0) {
        // Deleting a layout item leaves its widget alive; the loop above has already scheduled the
        // direct children of FieldsBox for deletion.
        const QFormLayout::TakeRowResult row = fieldsLayout_->takeRow(0);
        delete row.labelItem;
        delete row.fieldItem;
    }
    KindBox->clear();
    // The kind box is enabled again only when a condition or action row is shown.
    KindBox->setEnabled(false);
    TCActions* script = content_ ? ScriptAt(const_cast<LevelContent&>(*content_), place_) : nullptr;
    if (!script)
        return;
    const ScriptRow row = selected_;

    // A text field, or an editable list of what exists when the field names something.
    const auto addField = [this](const QString& label, const std::string& value,
                                 const std::vector<std::string>* choices,
                                 std::function<std::string(TCActions&, const std::string&)> set) {
        QWidget* widget = nullptr;
        QLineEdit* edit = nullptr;
        QComboBox* box = nullptr;
        if (choices) {
            box = new QComboBox(FieldsBox);
            box->setEditable(true);
            // Typed text is taken as it is, not added to the list of what exists.
            box->setInsertPolicy(QComboBox::NoInsert);
            for (const std::string& choice : *choices)
                box->addItem(ToQ(choice));
            box->setCurrentText(ToQ(value));
            edit = box->lineEdit();
            widget = box;
        } else {
            edit = new QLineEdit(ToQ(value), FieldsBox);
            widget = edit;
        }
        widget->setObjectName(label);
        fieldsLayout_->addRow(label, widget);
        // value is the text as shown when the field was built; unchanged text commits nothing.
        const auto take = [this, edit, label, set, value] {
            const std::string text = edit->text().toStdString();
            if (text == value)
                return;
            TCActions* current = content_ ? ScriptAt(const_cast<LevelContent&>(*content_), place_) : nullptr;
            if (!current)
                return;
            // The text is tried on a copy first: a rejected value puts back the shown text and
            // leaves the problem as a tooltip, and nothing is committed.
            TCActions trial = *current;
            const std::string problem = set(trial, text);
            if (!problem.empty()) {
                edit->setText(ToQ(value));
                edit->setToolTip(ToQ(problem));
                return;
            }
            // On success the same setter runs again inside Edit, and the field's label is the text
            // given to commit_.
            Edit(label, [set, text](TCActions& target, ScriptRow&) { set(target, text); });
        };
        // Both signals may come for one choice; the second finds nothing left to change.
        connect(edit, &QLineEdit::editingFinished, this, take);
        if (box)
            connect(box, &QComboBox::activated, this, take);
    };

    // A row that names no variable where its kind needs one is an error the author sees here,
    // where it is made, not only in the check.
    const auto addProblem = [this](const QString& text) {
        auto* problem = new QLabel(text, FieldsBox);
        problem->setObjectName(QStringLiteral("Problem"));
        problem->setWordWrap(true);
        problem->setStyleSheet(QStringLiteral("color: #b00000"));
        fieldsLayout_->addRow(problem);
    };

    if (TCCondition* condition = ConditionAt(*script, row)) {
        KindBox->setEnabled(true);
        for (const ConditionKind& kind : ConditionKinds())
            KindBox->addItem(ToQ(kind.name), static_cast<int>(kind.type));
        // A stored kind that the list does not hold is added under ConditionKindName's name, so
        // the box can still show it.
        const int at = KindBox->findData(static_cast<int>(condition->CType));
        if (at < 0)
            KindBox->addItem(ConditionKindName(condition->CType), static_cast<int>(condition->CType));
        KindBox->setCurrentIndex(KindBox->findData(static_cast<int>(condition->CType)));
        const ConditionKind* kind = FindConditionKind(condition->CType);
        // For an unknown kind, the box shows it but no fields follow.
        if (!kind)
            return;
        // Setters find the condition again by row in the script they are given, since each edit
        // runs on a copy and not on the shown content.
        const auto conditionOf = [row](TCActions& s) { return ConditionAt(s, row); };
        if (condition->CType == ccQuiz) {
            // A quiz condition has D as its only field.
            addField(QStringLiteral("Least fraction answered (0 to 1)"), FormatGeneralFloat(condition->D),
                     nullptr, [conditionOf](TCActions& s, const std::string& text) {
                         TCCondition* c = conditionOf(s);
                         return c ? ParseRealField(text, c->D) : std::string();
                     });
            return;
        }
        const std::vector<std::string>* choices = nullptr;
        // The choices of S1 follow what the kind says S1 names; other kinds get a plain text
        // field.
        if (kind->s1Reference == FieldReference::Variable)
            choices = &references_.variables;
        else if (kind->s1Reference == FieldReference::Entity)
            choices = &references_.entities;
        else if (kind->s1Reference == FieldReference::Item)
            choices = &references_.items;
        addField(ToQ(kind->s1Label), condition->S1, choices,
                 [conditionOf](TCActions& s, const std::string& text) {
                     if (TCCondition* c = conditionOf(s))
                         c->S1 = text;
                     return std::string();
                 });
        if (kind->s1Reference == FieldReference::Variable && condition->S1.empty())
            addProblem(QStringLiteral("Choose the variable this condition tests."));
        static const std::vector<std::string> truth{"true", "false"};
        // S2 of a value condition is free text; every other kind offers true and false, though
        // typed text is kept as it is.
        addField(ToQ(kind->s2Label), condition->S2, condition->CType == ccValue ? nullptr : &truth,
                 [conditionOf](TCActions& s, const std::string& text) {
                     if (TCCondition* c = conditionOf(s))
                         c->S2 = text;
                     return std::string();
                 });
        return;
    }

    TCAction* action = SelectedAction(*script, row);
    if (!action)
        return;
    KindBox->setEnabled(true);
    for (const ActionKind& kind : ActionKinds())
        KindBox->addItem(ToQ(kind.name), static_cast<int>(kind.type));
    if (KindBox->findData(static_cast<int>(action->AType)) < 0)
        KindBox->addItem(ActionKindName(action->AType), static_cast<int>(action->AType));
    KindBox->setCurrentIndex(KindBox->findData(static_cast<int>(action->AType)));
    const ActionKind* kind = FindActionKind(action->AType);
    if (!kind)
        return;
    // Setters find the action again by row, like conditionOf above, through SelectedAction.
    const auto actionOf = [this, row](TCActions& s) { return SelectedAction(s, row); };
    // The choices of each reference field; spawn points and animations follow the area or
    // entity the same action names.
    auto spawns = std::make_shared<std::vector<std::string>>();
    auto animations = std::make_shared<std::vector<std::string>>();
    if (references_.spawnsOf)
        *spawns = references_.spawnsOf(action->ValueS1);
    if (references_.animationsOf)
        *animations = references_.animationsOf(action->ObjectID);
    // The lists are kept in members as well, so they live past this call.
    animationChoices_ = animations;
    spawnChoices_ = spawns;
    for (const ActionField& field : kind->Fields()) {
        const QString label = ToQ(field.label);
        const std::vector<std::string>* choices = nullptr;
        switch (field.reference) {
        case FieldReference::Entity:
            choices = &references_.entities;
            break;
        case FieldReference::Area:
            choices = &references_.areas;
            break;
        case FieldReference::Spawn:
            choices = spawns.get();
            break;
        case FieldReference::Item:
            choices = &references_.items;
            break;
        case FieldReference::Achievement:
            choices = &references_.achievements;
            break;
        case FieldReference::Animation:
            choices = animations.get();
            break;
        case FieldReference::Variable:
            choices = &references_.variables;
            break;
        case FieldReference::Sound:
            choices = &references_.sounds;
            break;
        default:
            break;
        }
        const ActionKey key = field.key;
        if (key == ActionKeyP) {
            // The point key gets two integer fields, X and Y, each setting only its own half.
            for (const bool y : {false, true}) {
                addField(label + (y ? QStringLiteral(" Y") : QStringLiteral(" X")),
                         ActionValue(*action, key, y), nullptr,
                         [actionOf, key, y](TCActions& s, const std::string& text) {
                             TCAction* a = actionOf(s);
                             return a ? SetActionValue(*a, key, text, y) : std::string();
                         });
            }
            continue;
        }
        addField(label, ActionValue(*action, key), choices,
                 [actionOf, key](TCActions& s, const std::string& text) {
                     TCAction* a = actionOf(s);
                     return a ? SetActionValue(*a, key, text) : std::string();
                 });
        // The problem line follows the field it is about.
        if (field.reference == FieldReference::Variable && ActionValue(*action, key).empty())
            addProblem(QStringLiteral("Choose the variable this action sets."));
    }
}

void ScriptForm::KindChosen(int index)
{
    // The kind's type number was stored as item data when the box was filled in ShowRow.
    const int type = KindBox->itemData(index).toInt();
    const ScriptRow row = selected_;
    if (row.part == ScriptRow::Part::Condition) {
        Edit(QStringLiteral("Condition kind"), [type](TCActions& script, ScriptRow& r) {
            // Choosing the same kind keeps the condition; a different kind replaces it with a
            // fresh condition of that kind, every other member at its default.
            if (TCCondition* c = ConditionAt(script, r); c && c->CType != type)
                *c = TCCondition{.CType = static_cast<TCConditionType>(type)};
        });
        return;
    }
    Edit(QStringLiteral("Action kind"), [this, type](TCActions& script, ScriptRow& r) {
        // A new kind starts from empty fields, so no key of the old kind lingers unseen.
        if (TCAction* a = SelectedAction(script, r); a && a->AType != type)
            *a = TCAction{.AType = static_cast<TCActionType>(type)};
    });
}

// Swaps the selected row with its neighbour in its own list, direction -1 for up and 1 for down,
// and the selection follows it. At either end nothing moves: moving index 0 up leaves the list as
// it was.
void ScriptForm::Move(int direction)
{
    Edit(QStringLiteral("Move script row"), [direction](TCActions& script, ScriptRow& row) {
        const auto swapIn = [&](auto& items, int& index) {
            const int target = index + direction;
            if (index < 0 || target < 0 || target >= static_cast<int>(items.size()))
                return;
            std::swap(items[static_cast<size_t>(index)], items[static_cast<size_t>(target)]);
            index = target;
        };
        switch (row.part) {
        case ScriptRow::Part::Alternative:
            // An alternative moves whole, with its conditions and actions.
            swapIn(script.Alts, row.alt);
            break;
        case ScriptRow::Part::Condition:
            if (row.alt >= 0 && row.alt < static_cast<int>(script.Alts.size()))
                swapIn(script.Alts[static_cast<size_t>(row.alt)].Conditions, row.index);
            break;
        case ScriptRow::Part::Action:
            if (row.alt >= 0 && row.alt < static_cast<int>(script.Alts.size()))
                swapIn(script.Alts[static_cast<size_t>(row.alt)].Actions, row.index);
            break;
        case ScriptRow::Part::ElseAction:
            swapIn(script.ElseActions, row.index);
            break;
        case ScriptRow::Part::Else:
            break;
        }
    });
}

void ScriptForm::Edit(const QString& what, const std::function<void(TCActions&, ScriptRow&)>& edit)
{
    TCActions* current = content_ ? ScriptAt(const_cast<LevelContent&>(*content_), place_) : nullptr;
    if (!current)
        return;
    // Made on a copy first: the row the edit leads to is known before the editor redraws.
    TCActions changed = *current;
    ScriptRow row = selected_;
    edit(changed, row);
    // Set even when the edit changed nothing, e.g. a move at the end of a list, so the selection
    // stays as it was.
    selected_ = row;
    const ScriptPlace place = place_;
    // The function holds place and the finished copy by value, so it writes the same result
    // whenever commit_ runs it, and finds the script again by place rather than through a pointer.
    commit_(what, [place, changed](LevelContent& content) {
        if (TCActions* script = ScriptAt(content, place))
            *script = changed;
    });
    // An edit that changed nothing records nothing and is not redrawn by the editor.
    Rebuild();
}

} // namespace kelvane::editor
