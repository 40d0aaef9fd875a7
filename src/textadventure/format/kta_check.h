#pragma once
// What an author would want to hear about a text adventure before playing it: mistakes the
// file format lets through but the player would meet as silence. The editor lists these, and
// a whole-game check can report the same findings for a ".kta" file.
//
// Findings:
//   - a keyword without syntaxes (typing it can only ever show its wrong-syntax message);
//   - a variable tested by a condition or substituted as %NAME% that is not declared (it reads
//     as empty, and a substitution of it prints the %NAME% text itself);
//   - a declared variable that nothing tests, substitutes, sets or reads into.
// Names are compared ignoring case, as the interpreter compares them.

#include "textadventure/format/text_adventure.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

enum class KtaSeverity { Warning, Error };

// Where in the document a finding is. Indices are 0-based; those a part does not use are -1.
struct KtaPlace {
    enum class Part {
        Keyword,            // keyword
        WrongSyntaxMessage, // keyword, item = line
        Syntax,             // keyword, syntax (its description is printed by "help")
        ConditionSet,       // keyword, syntax, entry, set
        SetAction,          // keyword, syntax, entry, set, item = action
        ElseAction,         // keyword, syntax, entry, item = action
        Variable,           // item = variable
        ErrorMessage,       // item = message
        WelcomeText,        // item = line
        InitialAction,      // item = action
    };

    Part part = Part::Keyword;
    int keyword = -1;
    int syntax = -1;
    int entry = -1;
    int set = -1;
    int item = -1;

    bool operator==(const KtaPlace&) const = default;
};

struct KtaDiagnostic {
    KtaSeverity severity = KtaSeverity::Warning;
    std::string message; // one sentence for the author, naming the keyword or variable
    KtaPlace place;
    std::string entryName; // the archive entry that stores the place ("main", "k3", ...)

    bool operator==(const KtaDiagnostic&) const = default;
};

// Every finding, in document order: keywords first (each keyword's places top-down), then the
// common error messages, the welcome text, the initial actions and the variables.
std::vector<KtaDiagnostic> CheckTextAdventure(const TextAdventureDocument& document);

// The names written as %NAME% in text: a name is at least one character without white space
// or "%". Used to find substitutions of variables that are not declared.
std::vector<std::string> SubstitutedNames(std::string_view text);

} // namespace kelvane
