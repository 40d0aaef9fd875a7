/*
 * Holds the action and condition kinds as constexpr tables and looks them up. Each action row's
 * fields are the keys Keys ORs together and Fields trims at the first unused slot. Two
 * compile-time checks require exactly one row per action ordinal, in ordinal order. Lookups by
 * type or by name search the tables linearly and return pointers into static storage.
 */
#include "levelformat/action_kinds.h"

#include <algorithm>

namespace kelvane {

namespace {

using enum FieldReference;

// One row per kind, in ordinal order. The labels say what the game does with each key.
constexpr std::array kActionKinds{
    ActionKind{caUnlockAchievement, "Unlock achievement", {{{ActionKeyS1, "Achievement", Achievement}}}},
    ActionKind{caQuiz, "Unlock quiz question", {{{ActionKeyI, "Question index", Number}}}},
    ActionKind{caTeleport, "Teleport", {{{ActionKeyS1, "Area", Area}, {ActionKeyS2, "Spawn point", Spawn}}}},
    ActionKind{caSetValue,
               "Set variable",
               {{{ActionKeyS1, "Variable", Variable}, {ActionKeyS2, "New value", Text}}}},
    ActionKind{caGetItem, "Give item", {{{ActionKeyS1, "Item", Item}}}},
    ActionKind{caLoseItem, "Take item", {{{ActionKeyS1, "Item", Item}}}},
    ActionKind{caWait, "Wait", {{{ActionKeyD, "Seconds", Real}}}},
    ActionKind{caMoveTo,
               "Move to",
               {{{ActionKeyID, "Entity", Entity},
                 {ActionKeyP, "Target position", Point},
                 {ActionKeyD, "Speed (pixels/s)", Real}}}},
    ActionKind{caSetAnimation,
               "Set animation (loops)",
               {{{ActionKeyID, "Entity", Entity},
                 {ActionKeyS1, "Animation", Animation},
                 {ActionKeyD, "Frames per second", Real}}}},
    ActionKind{caHide, "Hide", {{{ActionKeyID, "Entity", Entity}}}},
    ActionKind{caShow, "Show", {{{ActionKeyID, "Entity", Entity}}}},
    ActionKind{caArrest, "Stop the player", {}},
    ActionKind{caRelease, "Release the player", {}},
    ActionKind{caSay,
               "Say",
               {{{ActionKeyID, "Speaker entity", Entity},
                 {ActionKeyS1, "Text", Text},
                 {ActionKeyS2, "Speaker name", Text}}}},
    ActionKind{caChoice,
               "Choice",
               {{{ActionKeyID, "Answer variable", Variable},
                 {ActionKeyS1, "First answer", Text},
                 {ActionKeyS2, "Second answer", Text}}}},
    ActionKind{caPlayAnimation,
               "Play animation (waits)",
               {{{ActionKeyID, "Entity", Entity},
                 {ActionKeyS1, "Animation", Animation},
                 {ActionKeyD, "Frames per second", Real}}}},
    ActionKind{caGivePills, "Give help tokens", {{{ActionKeyI, "Tokens", Number}}}},
    ActionKind{caFinish, "Finish the level", {}},
    ActionKind{caPuzzle, "Open picture puzzle", {{{ActionKeyI, "Puzzle index", Number}}}},
    ActionKind{caPlaySound,
               "Play sound",
               {{{ActionKeyS1, "Sound file", Sound},
                 {ActionKeyID, "Heard from entity (empty: everywhere)", Entity}}}},
    ActionKind{caPlayMusic,
               "Play music",
               {{{ActionKeyS1, "Music file", Sound}, {ActionKeyD, "Cross-fade (seconds)", Real}}}},
    ActionKind{caStopMusic, "Stop music", {{{ActionKeyD, "Fade-out (seconds)", Real}}}},
};

// A kind the enumeration gains needs its row here, or files would lose the kind's keys.
static_assert(kActionKinds.size() == caStopMusic + 1);
// Each row's type must equal its index, so reordering or skipping a row fails to compile.
static_assert([] {
    for (size_t i = 0; i < kActionKinds.size(); ++i)
        if (kActionKinds[i].type != i)
            return false;
    return true;
}());

// The condition table has no order check; the ccQuiz row leaves both labels empty.
constexpr std::array kConditionKinds{
    ConditionKind{ccQuiz, "Quiz progress at least", "", Text, ""},
    ConditionKind{ccValue, "Variable equals", "Variable", Variable, "Value"},
    ConditionKind{ccVisibility, "Entity visible", "Entity", Entity, "\"true\" when visible"},
    ConditionKind{ccItem, "Player owns item", "Item", Item, "\"true\" when owned"},
};

} // namespace

// For caMoveTo, ID|P|D is 1|16|8 = 25; a kind with no fields, such as caArrest, gives 0.
unsigned ActionKind::Keys() const
{
    unsigned keys = NoActionKeys;
    for (const ActionField& field : fields)
        keys |= field.key;
    return keys;
}

// Stops at the first unused slot, so caTeleport yields two fields and caArrest none; a used field
// placed after an unused slot would not be returned.
std::span<const ActionField> ActionKind::Fields() const
{
    const auto used = std::find_if(fields.begin(), fields.end(),
                                   [](const ActionField& field) { return field.key == NoActionKeys; });
    return {fields.begin(), used};
}

// Points at static storage, so the span stays valid for the whole program.
std::span<const ActionKind> ActionKinds()
{
    return kActionKinds;
}

// An ordinal with no row, such as 22 read from a file, gives nullptr.
const ActionKind* FindActionKind(TCActionType type)
{
    for (const ActionKind& kind : kActionKinds) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

// Matches the form labels exactly and is case-sensitive: "Teleport" is found, "teleport" is not.
const ActionKind* FindActionKind(std::string_view name)
{
    for (const ActionKind& kind : kActionKinds) {
        if (kind.name == name)
            return &kind;
    }
    return nullptr;
}

// A known kind with no fields returns 0, not otherwise; only an ordinal with no row returns
// otherwise.
unsigned ActionKeysOf(TCActionType type, unsigned otherwise)
{
    const ActionKind* kind = FindActionKind(type);
    return kind ? kind->Keys() : otherwise;
}

std::span<const ConditionKind> ConditionKinds()
{
    return kConditionKinds;
}

// A linear search, like the action lookup; an ordinal above 3 gives nullptr.
const ConditionKind* FindConditionKind(TCConditionType type)
{
    for (const ConditionKind& kind : kConditionKinds) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

} // namespace kelvane
