/*
 * Finds author-facing warnings in a text adventure document in one pass, with a Checker that
 * indexes every declared variable by its case-folded name when it is built. Run walks the
 * keywords, the common error messages, the welcome text and the initial actions. Along the way it
 * marks each variable a condition, a substitution, a set or an input touches, and reports names
 * that are not declared. Only after that walk does it report declared variables nothing touched,
 * so those warnings come last and rely on the marking being complete. Report drops repeats of the
 * same finding at the same place, and SubstitutedNames is the scanner that decides which %NAME%
 * texts count as substitutions.
 */
#include "textadventure/format/kta_check.h"

#include "common/strings.h"
#include "textadventure/format/text_conventions.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

namespace kelvane {

namespace {

// Level 1 hands this variable to the game as the player's name, so it is used even when the
// adventure itself never mentions it again.
constexpr std::string_view kPlayerNameVariable = "PlayerName";

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string Number(size_t value)
{
    return std::to_string(value);
}

// The cast to unsigned char keeps bytes above 127 from reaching isspace as negative values, which
// the C library does not accept.
bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Holds a reference to the document, so it must not outlive it; Run moves the collected findings
// out, and CheckTextAdventure builds a fresh Checker for each call.
class Checker {
public:
    // used_ has one flag per declaration. Declarations whose names match ignoring case share one
    // key in varsByName_, so marking the name marks every one of them.
    explicit Checker(const TextAdventureDocument& document)
        : document_(document), used_(document.Vars.size(), false)
    {
        for (size_t v = 0; v < document.Vars.size(); ++v)
            varsByName_[FoldCase(document.Vars[v].Name)].push_back(v);
    }

    // The order of the loops is the order of the findings, and the unused-variable loop has to
    // stay last because it reads the flags every earlier loop sets.
    std::vector<KtaDiagnostic> Run()
    {
        for (size_t k = 0; k < document_.Keywords.size(); ++k)
            CheckKeyword(static_cast<int>(k));
        // Messages number the common error messages from 1 while the entry name keeps the 0-based
        // index: ErrorMsgs[0] is "common error message 1" in entry "e0".
        for (size_t e = 0; e < document_.ErrorMsgs.size(); ++e) {
            const StringList& message = document_.ErrorMsgs[e];
            for (size_t line = 0; line < message.size(); ++line)
                CheckText(message[line], "common error message " + Number(e + 1),
                          {.part = KtaPlace::Part::ErrorMessage, .item = static_cast<int>(e)},
                          "e" + Number(e));
        }
        for (size_t line = 0; line < document_.InitialText.size(); ++line)
            CheckText(document_.InitialText[line], "the welcome text",
                      {.part = KtaPlace::Part::WelcomeText, .item = static_cast<int>(line)}, "it");
        for (size_t a = 0; a < document_.InitialActions.size(); ++a)
            CheckAction(document_.InitialActions[a], "an initial action",
                        {.part = KtaPlace::Part::InitialAction, .item = static_cast<int>(a)}, "ia");

        // The player-name variable is exempt, since the game itself uses it.
        for (size_t v = 0; v < document_.Vars.size(); ++v) {
            const std::string& name = document_.Vars[v].Name;
            if (used_[v] || EqualsIgnoreCase(name, kPlayerNameVariable))
                continue;
            Report("Variable " + Quoted(name) + " is declared but never tested, substituted or set.",
                   {.part = KtaPlace::Part::Variable, .item = static_cast<int>(v)}, "main");
        }
        return std::move(diagnostics_);
    }

private:
    // A keyword's places live in entry "k" plus its index and its wrong-syntax lines in "ke" plus
    // the index: keyword 3 is "k3" and "ke3".
    void CheckKeyword(int k)
    {
        const TTAKeyword& keyword = document_.Keywords[static_cast<size_t>(k)];
        const std::string entry = "k" + Number(static_cast<size_t>(k));
        const std::string owner = "keyword " + Quoted(keyword.KeyWord);
        if (keyword.Syntaxes.empty())
            Report("Keyword " + Quoted(keyword.KeyWord) +
                       " has no syntax, so typing it only ever shows its wrong-syntax message.",
                   {.part = KtaPlace::Part::Keyword, .keyword = k}, entry);
        for (size_t line = 0; line < keyword.ErrorMsg.size(); ++line)
            CheckText(
                keyword.ErrorMsg[line], "the wrong-syntax message of " + owner,
                {.part = KtaPlace::Part::WrongSyntaxMessage, .keyword = k, .item = static_cast<int>(line)},
                "ke" + Number(static_cast<size_t>(k)));

        for (size_t s = 0; s < keyword.Syntaxes.size(); ++s) {
            const TTASyntax& syntax = keyword.Syntaxes[s];
            // One place is reused and changed through the nested loops. Each step sets or resets
            // to -1 exactly the fields its part uses (see KtaPlace), so equal findings compare
            // equal in Report.
            KtaPlace place{.part = KtaPlace::Part::Syntax, .keyword = k, .syntax = static_cast<int>(s)};
            // "help" prints the descriptions with substitution.
            CheckText(syntax.Description, "the syntax " + Quoted(syntax.Description) + " of " + owner, place,
                      entry);
            for (size_t p = 0; p < syntax.Parameters.size(); ++p) {
                const TTAParameters& parameters = syntax.Parameters[p];
                place.entry = static_cast<int>(p);
                for (size_t c = 0; c < parameters.Conditions.size(); ++c) {
                    const TTAConditionSet& set = parameters.Conditions[c];
                    place.set = static_cast<int>(c);
                    place.part = KtaPlace::Part::ConditionSet;
                    place.item = -1;
                    // MarkUsed returns false for an undeclared name. One such name tested twice in
                    // a set gives a single warning, because Report drops the repeat.
                    for (const TTAValue& condition : set.Conditions) {
                        if (!MarkUsed(condition.Name))
                            Report("A condition of " + owner + " tests " + Quoted(condition.Name) +
                                       ", which is not a declared variable.",
                                   place, entry);
                    }
                    place.part = KtaPlace::Part::SetAction;
                    for (size_t a = 0; a < set.Actions.size(); ++a) {
                        place.item = static_cast<int>(a);
                        CheckAction(set.Actions[a], "an action of " + owner, place, entry);
                    }
                }
                // Else actions belong to the parameter entry, not to any condition set, so the set
                // index left by the loop above is cleared.
                place.set = -1;
                place.part = KtaPlace::Part::ElseAction;
                for (size_t a = 0; a < parameters.ElseActions.size(); ++a) {
                    place.item = static_cast<int>(a);
                    CheckAction(parameters.ElseActions[a], "an action of " + owner, place, entry);
                }
                place.item = -1;
            }
        }
    }

    // Only the action types listed here refer to variables. For taSetVar and taInput, Par[0] is
    // the variable name; every other type is skipped.
    void CheckAction(const TTAAction& action, const std::string& where, const KtaPlace& place,
                     const std::string& entry)
    {
        switch (action.Typ) {
        case TTAActionType::taSetVar:
        case TTAActionType::taInput:
            // Setting a variable that is not declared creates it when the action runs, which
            // the game allows.
            MarkUsed(action.Par[0]);
            break;
        case TTAActionType::taDisplayText:
            // Substitution works on each printed line, so a name cannot span a separator.
            for (const std::string& piece : SplitDisplayText(action.Par[0]))
                CheckText(piece, where, place, entry);
            break;
        default:
            break;
        }
    }

    // Marks every declared variable the text substitutes, and reports %NAME% of a name that
    // is not declared (printed as it stands, unless an action has created the variable).
    void CheckText(std::string_view text, const std::string& where, const KtaPlace& place,
                   const std::string& entry)
    {
        // Every text between two neighbouring signs may be a name; looked up, not searched for
        // each of tens of thousands of variables.
        for (size_t open = text.find('%'); open != std::string_view::npos;) {
            // The first loop tries every pair of neighbouring signs, even texts with blanks, so it
            // marks more than SubstitutedNames reports. For "a%b%c%d" it marks "b" and then "c",
            // because each closing sign opens the next try.
            const size_t close = text.find('%', open + 1);
            if (close == std::string_view::npos)
                break;
            // Two adjacent signs ("%%") enclose nothing, so there is no name to look up.
            if (close > open + 1)
                MarkUsed(text.substr(open + 1, close - open - 1));
            open = close;
        }
        // Only candidates without white space are reported, so a text like "50% off, 20%" yields
        // no warning while still marking anything it happens to name.
        for (const std::string& name : SubstitutedNames(text)) {
            if (!IsDeclared(name))
                Report("%" + name + "% in " + where + " is not a declared variable.", place, entry);
        }
    }

    bool IsDeclared(std::string_view name) const { return varsByName_.contains(FoldCase(name)); }

    // True when name is declared.
    bool MarkUsed(std::string_view name)
    {
        // The lookup folds case, as the interpreter compares names; every declaration under the
        // folded key is flagged.
        const auto found = varsByName_.find(FoldCase(name));
        if (found == varsByName_.end())
            return false;
        for (const size_t v : found->second)
            used_[v] = true;
        return true;
    }

    // The same finding at the same place is reported once, however often the text repeats it.
    void Report(std::string message, const KtaPlace& place, const std::string& entry)
    {
        // The key joins severity, entry name, all six place fields and the message with spaces.
        // insert().second is false for a key already seen, so only the first finding is kept and
        // document order is preserved. %Foo% twice in one welcome line gives one warning; in two
        // lines it gives two, because item differs.
        KtaDiagnostic diagnostic{KtaSeverity::Warning, std::move(message), place, entry};
        const KtaPlace& at = diagnostic.place;
        std::string key =
            std::to_string(static_cast<int>(diagnostic.severity)) + ' ' + diagnostic.entryName + ' ';
        for (const int index : {static_cast<int>(at.part), at.keyword, at.syntax, at.entry, at.set, at.item})
            key += std::to_string(index) + ' ';
        key += diagnostic.message;
        if (reported_.insert(std::move(key)).second)
            diagnostics_.push_back(std::move(diagnostic));
    }

    const TextAdventureDocument& document_;
    std::vector<bool> used_;
    std::unordered_map<std::string, std::vector<size_t>> varsByName_; // folded name -> indices
    std::vector<KtaDiagnostic> diagnostics_;
    std::unordered_set<std::string> reported_; // each diagnostic once, however often it is found
};

} // namespace

// After a valid name the scan restarts behind its closing sign, so "%a%%b%" gives "a" and "b".
// After a candidate that is empty or holds white space, the closing sign becomes the next opener.
// For "%%x%", the pair at 0 and 1 is empty, so the sign at 1 reopens and "x" is found.
std::vector<std::string> SubstitutedNames(std::string_view text)
{
    std::vector<std::string> names;
    size_t open = text.find('%');
    while (open != std::string_view::npos) {
        const size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos)
            break;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        // A name needs at least one character and no white space; a "%" cannot occur inside it,
        // since the search stops at the next sign.
        if (!name.empty() && std::none_of(name.begin(), name.end(), IsBlank)) {
            names.emplace_back(name);
            open = text.find('%', close + 1);
        } else {
            // "50% off, 20%": the closing sign may open the next name.
            open = close;
        }
    }
    return names;
}

std::vector<KtaDiagnostic> CheckTextAdventure(const TextAdventureDocument& document)
{
    return Checker(document).Run();
}

} // namespace kelvane
