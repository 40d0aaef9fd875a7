#pragma once
// The records of a text adventure, shared by the game's interpreter and the editor: keywords
// with syntaxes and parameter entries, condition sets on string variables, and actions.
// How they are stored is kta_file.h; the text conventions inside them are text_conventions.h.

#include "common/key_value.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvane {

// Stored in files as its ordinal, so the values are fixed. A file may hold any other value;
// such an action is kept as read and does nothing when run.
enum class TTAActionType : int32_t {
    taSetVar = 0,            // Par[0] variable, Par[1] new value
    taDisplayText = 1,       // Par[0] text, lines separated by "[A]"
    taClearScreen = 2,       //
    taUnlockAchievement = 3, // Par[0] achievement title
    taInput = 4,             // Par[0] variable that receives the next input line
    taFinish = 5,            //
    taQuiz = 6,              // Par[0] 0-based quiz question index, decimal
};

// True for the seven kinds above; false for any other ordinal a file may hold.
constexpr bool IsKnownActionType(TTAActionType type)
{
    return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) <= 6;
}

struct TTAAction {
    TTAActionType Typ = TTAActionType::taSetVar;
    // Parameters a kind does not use keep whatever the editor last held there.
    std::array<std::string, 2> Par;

    bool operator==(const TTAAction&) const = default;
};

// A variable with its value, or a condition: the variable Name must equal Value.
struct TTAValue {
    std::string Name;
    std::string Value;

    bool operator==(const TTAValue&) const = default;
};

// Holds when every condition holds (so always when there are none).
struct TTAConditionSet {
    std::vector<TTAValue> Conditions;
    std::vector<TTAAction> Actions;

    bool operator==(const TTAConditionSet&) const = default;
};

struct TTAParameters {
    // The parameter texts that select this entry; an empty one selects the bare keyword.
    std::vector<std::string> Alternatives;
    std::vector<TTAConditionSet> Conditions; // tested in order
    std::vector<TTAAction> ElseActions;      // run when no condition set holds

    bool operator==(const TTAParameters&) const = default;
};

struct TTASyntax {
    std::string Description; // the line the "help" command shows
    std::vector<TTAParameters> Parameters;

    bool operator==(const TTASyntax&) const = default;
};

struct TTAKeyword {
    std::string KeyWord; // may contain spaces
    std::vector<TTASyntax> Syntaxes;
    StringList ErrorMsg; // printed when no parameter entry matches

    bool operator==(const TTAKeyword&) const = default;
};

// One adventure: what a ".kta" file holds, under the names both programs use.
struct TextAdventureDocument {
    std::vector<TTAKeyword> Keywords;
    std::vector<TTAValue> Vars;            // initial values; "PlayerName" holds the player's name
    std::vector<StringList> ErrorMsgs;     // one is picked at random for an unknown command
    StringList InitialText;                // welcome text
    std::vector<TTAAction> InitialActions; // queued after the welcome text

    bool operator==(const TextAdventureDocument&) const = default;
};

} // namespace kelvane
