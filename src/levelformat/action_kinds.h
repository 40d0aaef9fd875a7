#pragma once
// What each kind of script step and condition carries, in one table: its name as authors read
// it, the keys of its section and what each key means. The readers and writers of the level
// files take the keys from here, and the editor builds its forms from the same rows, so a new
// kind is one row in action_kinds.cpp.

#include "levelformat/data_model.h"

#include <array>
#include <span>
#include <string_view>

namespace kelvane {

// The argument keys of an action's section, as bits.
enum ActionKey : unsigned {
    NoActionKeys = 0,
    ActionKeyID = 1u << 0, // "ID"  -> TCAction::ObjectID
    ActionKeyS1 = 1u << 1, // "S1"  -> ValueS1
    ActionKeyS2 = 1u << 2, // "S2"  -> ValueS2
    ActionKeyD = 1u << 3,  // "D"   -> ValueD
    ActionKeyP = 1u << 4,  // "PX", "PY" -> ValueP
    ActionKeyI = 1u << 5,  // "I"   -> ValueI
    AllActionKeys = ActionKeyID | ActionKeyS1 | ActionKeyS2 | ActionKeyD | ActionKeyP | ActionKeyI,
};

// What a field's value names, so that a form can offer what exists.
enum class FieldReference {
    Text,        // free text
    Number,      // a whole number
    Real,        // a real number
    Point,       // two whole numbers (world pixels)
    Entity,      // an object ID of the level, or "$Player"
    Area,        // an area ID
    Spawn,       // a spawn point ID of the area named by the kind's Area field
    Item,        // an item ID of Inv.rec
    Achievement, // an achievement title of ach\lst.ach
    Animation,   // an animation title of the set of the entity named by the kind's Entity field
    Variable,    // a level variable
    Sound,       // a sound or music file under snd\ of the game folder
};

struct ActionField {
    ActionKey key = NoActionKeys;
    std::string_view label; // as the form shows it
    FieldReference reference = FieldReference::Text;
};

struct ActionKind {
    TCActionType type;
    std::string_view name;               // as the form's list shows it
    std::array<ActionField, 3> fields{}; // in the form's order; unused ones have key NoActionKeys

    unsigned Keys() const;
    // The fields in use.
    std::span<const ActionField> Fields() const;
};

// Every kind the game runs, in ordinal order.
std::span<const ActionKind> ActionKinds();
// The row of type, or nullptr for an ordinal no kind has.
const ActionKind* FindActionKind(TCActionType type);
// The row named name (exact), or nullptr.
const ActionKind* FindActionKind(std::string_view name);
// The keys an action of type carries; otherwise for an ordinal no kind has.
unsigned ActionKeysOf(TCActionType type, unsigned otherwise);

// Conditions: the same for the four condition kinds.
struct ConditionKind {
    TCConditionType type;
    std::string_view name;
    // ccQuiz carries D; the others S1 and S2.
    std::string_view s1Label;
    FieldReference s1Reference = FieldReference::Text;
    std::string_view s2Label;
};

std::span<const ConditionKind> ConditionKinds();
const ConditionKind* FindConditionKind(TCConditionType type);

} // namespace kelvane
