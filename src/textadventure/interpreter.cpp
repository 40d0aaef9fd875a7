#include "textadventure/interpreter.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/random.h"
#include "common/sleeper.h"
#include "common/strings.h"
#include "common/utf8.h"
#include "textadventure/format/kta_file.h"
#include "textadventure/format/text_conventions.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace kelvane {

namespace {

// The blocking pauses, in seconds.
constexpr double kClearPause = 2.0;
constexpr double kFinishPause = 2.0;
constexpr double kAfterTypingPause = 1.0;

// Names the saved state in load errors; the interpreter does not know which file held it.
constexpr const char* kSavedStateName = "saved text adventure";

size_t CharacterCount(std::string_view text)
{
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); pos += utf8::DecodeAt(text, pos).length)
        ++count;
    return count;
}

template <typename Visit> void ForEachAction(const TextAdventureDocument& document, Visit visit)
{
    for (const TTAAction& action : document.InitialActions)
        visit(action);
    for (const TTAKeyword& keyword : document.Keywords) {
        for (const TTASyntax& syntax : keyword.Syntaxes) {
            for (const TTAParameters& entry : syntax.Parameters) {
                for (const TTAAction& action : entry.ElseActions)
                    visit(action);
                for (const TTAConditionSet& set : entry.Conditions) {
                    for (const TTAAction& action : set.Actions)
                        visit(action);
                }
            }
        }
    }
}

bool IsPlayableQuizAction(const TTAAction& action)
{
    return action.Typ != TTAActionType::taQuiz || ParseInt32(action.Par[0]).has_value();
}

// A count of the saved state: a non-negative decimal integer.
// Every counted item (a screen line, an action, a variable) has at least one line of its own
// in the state, so a count beyond the state's lines is damage; refusing it also keeps a damaged
// count from making the load run or allocate without end.
int ReadSavedCount(const StringList& list, const std::string& section, const std::string& key)
{
    const std::string text = getConfigValue(list, section, key);
    const std::optional<int32_t> value = ParseInt32(text);
    if (!value || *value < 0)
        throw LoadError(kSavedStateName, section, key, "\"" + text + "\" is not a count");
    if (static_cast<size_t>(*value) > list.size())
        throw LoadError(kSavedStateName, section, key,
                        "the count " + text + " exceeds the " + std::to_string(list.size()) +
                            " lines of the saved state");
    return *value;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Setup

TTAInterpreter::TTAInterpreter(const std::string& TAFilePath)
{
    const std::filesystem::path file = ResolveGamePath(TAFilePath);
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored))
        ShowFatalError("File " + TAFilePath + " does not exists.");
    TextAdventureLoadResult result = LoadTextAdventure(file);
    if (result.status == TextAdventureLoadStatus::FileMissing)
        ShowFatalError("File " + TAFilePath + " does not exists.");
    // A quiz action the game cannot run is as unusable as a count that does not read.
    if (result.status != TextAdventureLoadStatus::Loaded || !CheckPlayable(result.document).empty())
        ShowFatalError("File " + TAFilePath + " seems to be damaged.");
    TextAdventureDocument& document = result.document;
    Keywords_ = std::move(document.Keywords);
    Vars_ = std::move(document.Vars);
    ErrorMsgs = std::move(document.ErrorMsgs);
    InitialText_ = std::move(document.InitialText);
    InitialActions = std::move(document.InitialActions);
}

TTAInterpreter::TTAInterpreter(TextAdventureDocument Document)
{
    const std::string problem = CheckPlayable(Document);
    if (!problem.empty())
        throw LoadError(problem);
    Keywords_ = std::move(Document.Keywords);
    Vars_ = std::move(Document.Vars);
    ErrorMsgs = std::move(Document.ErrorMsgs);
    InitialText_ = std::move(Document.InitialText);
    InitialActions = std::move(Document.InitialActions);
}

// The terminal is not touched here: its owner may already have destroyed it.
TTAInterpreter::~TTAInterpreter() = default;

std::string TTAInterpreter::CheckPlayable(const TextAdventureDocument& Document)
{
    std::string problem;
    ForEachAction(Document, [&](const TTAAction& action) {
        if (problem.empty() && !IsPlayableQuizAction(action))
            problem = "The quiz action's question number \"" + action.Par[0] + "\" is not a whole number.";
    });
    return problem;
}

void TTAInterpreter::Connect(TTAScreen* Output, TTAAchievementHook AchievementHook, TTAQuizHook QuizHook,
                             Start When)
{
    FTerminal = Output;
    if (FTerminal)
        FTerminal->SetOnFinishedOutput([this] { TerminalFinished(); });
    FAchievementSys = std::move(AchievementHook);
    FQuiz = std::move(QuizHook);
    if (When == Start::Now)
        StartAdventure();
}

void TTAInterpreter::StartAdventure()
{
    if (!InitialText_.empty())
        DisplayLines(InitialText_);
    if (!InitialActions.empty()) {
        ActionQueue_.insert(ActionQueue_.end(), InitialActions.begin(), InitialActions.end());
        ProcessQueue("");
    }
}

// ---------------------------------------------------------------------------------------------
// Playing

void TTAInterpreter::Interpret(const std::string& Input)
{
    if (!FTerminal)
        return;
    if (WaitingForInput_ || WaitingToClear_) {
        ProcessQueue(Input);
        return;
    }

    size_t k = 0;
    size_t prefixBytes = 0;
    if (!FindKeyword(Input, k, prefixBytes)) {
        if (StartsWithIgnoreCase(Input, kHelpCommand)) {
            DisplayLines(HelpLines());
        } else if (!ErrorMsgs.empty()) {
            // Drawn from the game's one generator, so a seeded run picks the same messages.
            DisplayLines(ErrorMsgs[static_cast<size_t>(RandomInt(static_cast<int>(ErrorMsgs.size())))]);
        }
        return;
    }

    const TTAKeyword& keyword = Keywords_[k];
    const std::string rest = ParameterText(Input, prefixBytes);
    size_t s = 0;
    size_t p = 0;
    if (!FindParameter(rest, keyword, s, p)) {
        DisplayLines(keyword.ErrorMsg);
        return;
    }

    // The definitions never change while playing, so the entry stays valid while its actions
    // run; each held set's actions run before the next set is tested.
    const TTAParameters& entry = keyword.Syntaxes[s].Parameters[p];
    bool anySetHeld = false;
    for (const TTAConditionSet& set : entry.Conditions) {
        if (!ConditionsMet(set))
            continue;
        anySetHeld = true;
        if (QueueActions(set.Actions) == Alive::No)
            return;
    }
    if (!anySetHeld) {
        ActionQueue_.insert(ActionQueue_.end(), entry.ElseActions.begin(), entry.ElseActions.end());
        ProcessQueue("");
    }
}

bool TTAInterpreter::FindKeyword(std::string_view Input, size_t& Keyword, size_t& PrefixBytes) const
{
    if (Keywords_.empty() || Input.empty())
        return false;
    bool found = false;
    // Prefixes grow one character at a time, so a later match is always a longer one; at
    // each length the first keyword in order wins.
    for (size_t end = 0; end < Input.size();) {
        end += utf8::DecodeAt(Input, end).length;
        const std::string_view prefix = Input.substr(0, end);
        for (size_t j = 0; j < Keywords_.size(); ++j) {
            if (EqualsIgnoreCase(prefix, Keywords_[j].KeyWord)) {
                Keyword = j;
                PrefixBytes = end;
                found = true;
                break;
            }
        }
    }
    return found;
}

std::string TTAInterpreter::ParameterText(std::string_view Input, size_t PrefixBytes)
{
    if (PrefixBytes >= Input.size())
        return "";
    size_t start = PrefixBytes;
    // Spaces are skipped only while more characters follow, so "keyword " keeps one space.
    while (start + 1 < Input.size() && Input[start] == ' ')
        ++start;
    return std::string(Input.substr(start));
}

bool TTAInterpreter::FindParameter(std::string_view Rest, const TTAKeyword& Keyword, size_t& Syntax,
                                   size_t& Parameter) const
{
    bool found = false;
    for (size_t s = 0; s < Keyword.Syntaxes.size(); ++s) {
        const std::vector<TTAParameters>& entries = Keyword.Syntaxes[s].Parameters;
        for (size_t p = 0; p < entries.size(); ++p) {
            for (const std::string& alternative : entries[p].Alternatives) {
                if (EqualsIgnoreCase(alternative, Rest)) {
                    Syntax = s;
                    Parameter = p;
                    found = true;
                }
            }
        }
    }
    if (found)
        return true;

    size_t longest = 0;
    for (size_t s = 0; s < Keyword.Syntaxes.size(); ++s) {
        const std::vector<TTAParameters>& entries = Keyword.Syntaxes[s].Parameters;
        for (size_t p = 0; p < entries.size(); ++p) {
            for (const std::string& alternative : entries[p].Alternatives) {
                if (alternative.empty())
                    continue;
                const size_t length = CharacterCount(alternative);
                if (length > longest && FindIgnoreCase(Rest, alternative) != std::string_view::npos) {
                    longest = length;
                    Syntax = s;
                    Parameter = p;
                    found = true;
                }
            }
        }
    }
    return found;
}

bool TTAInterpreter::ConditionsMet(const TTAConditionSet& Set) const
{
    for (const TTAValue& condition : Set.Conditions) {
        if (!EqualsIgnoreCase(GetVar(condition.Name), condition.Value))
            return false;
    }
    return true;
}

std::string TTAInterpreter::GetVar(std::string_view Name) const
{
    for (auto it = Vars_.rbegin(); it != Vars_.rend(); ++it) {
        if (EqualsIgnoreCase(it->Name, Name))
            return it->Value;
    }
    return "";
}

std::string TTAInterpreter::PlayerName() const
{
    return GetVar("PlayerName");
}

void TTAInterpreter::SetVar(const std::string& Name, const std::string& Value)
{
    bool found = false;
    for (TTAValue& variable : Vars_) {
        if (EqualsIgnoreCase(variable.Name, Name)) {
            variable.Value = Value;
            found = true;
        }
    }
    if (!found)
        Vars_.push_back({Name, Value});
}

TTAInterpreter::Alive TTAInterpreter::QueueActions(const std::vector<TTAAction>& Actions)
{
    ActionQueue_.insert(ActionQueue_.end(), Actions.begin(), Actions.end());
    if (Actions.empty())
        return Alive::Yes;
    return ProcessQueue("");
}

TTAInterpreter::Alive TTAInterpreter::ProcessQueue(const std::string& Input)
{
    if (WaitingForInput_ && !Input.empty() && !ActionQueue_.empty()) {
        SetVar(ActionQueue_.front().Par[0], Input);
        WaitingForInput_ = false;
        ActionQueue_.erase(ActionQueue_.begin());
    }
    while (!WaitingForInput_ && !WaitingToClear_ && !ActionQueue_.empty()) {
        // A copy: what the action calls out to must not see its record move under it.
        const TTAAction head = ActionQueue_.front();
        if (RunAction(head) == Alive::No)
            return Alive::No;
        // An action that starts a wait stays at the head until the wait ends.
        if (!WaitingForInput_ && !WaitingToClear_)
            ActionQueue_.erase(ActionQueue_.begin());
    }
    return Alive::Yes;
}

TTAInterpreter::Alive TTAInterpreter::RunAction(const TTAAction& Action)
{
    const bool terminalBusy = FTerminal && FTerminal->Busy();
    switch (Action.Typ) {
    case TTAActionType::taSetVar:
        SetVar(Action.Par[0], Action.Par[1]);
        break;
    case TTAActionType::taDisplayText:
        DisplayText(Action.Par[0]);
        break;
    case TTAActionType::taClearScreen:
        if (terminalBusy) {
            WaitingToClear_ = true;
        } else {
            SleepFor(kClearPause);
            if (FTerminal)
                FTerminal->ClearText();
        }
        break;
    case TTAActionType::taUnlockAchievement:
        if (FAchievementSys)
            FAchievementSys(Action.Par[0]);
        break;
    case TTAActionType::taInput:
        WaitingForInput_ = true;
        break;
    case TTAActionType::taFinish:
        if (terminalBusy) {
            // Raised once the typed text has been shown (TerminalFinished).
            FFinished = true;
        } else {
            SleepFor(kFinishPause);
            FFinished = true;
            return RaiseFinish();
        }
        break;
    case TTAActionType::taQuiz:
        // Documents are checked when loaded, so the number reads.
        if (const std::optional<int32_t> question = ParseInt32(Action.Par[0]); question && FQuiz)
            FQuiz(*question);
        break;
    }
    return Alive::Yes;
}

TTAInterpreter::Alive TTAInterpreter::RaiseFinish()
{
    if (FinishRaised)
        return Alive::Yes;
    FinishRaised = true;
    if (!FOnFinish)
        return Alive::Yes;
    const std::weak_ptr<int> alive = lifetime_;
    // A copy, so the handler may destroy this interpreter (and its handler) while it runs.
    const TCCommonEvent handler = FOnFinish;
    handler();
    return alive.expired() ? Alive::No : Alive::Yes;
}

void TTAInterpreter::TerminalFinished()
{
    if (WaitingToClear_) {
        SleepFor(kAfterTypingPause);
        FTerminal->ClearText();
        WaitingToClear_ = false;
        // The clear-screen action is still the head: it runs once more on the idle terminal.
        if (ProcessQueue("") == Alive::No)
            return;
    }
    if (FFinished && !FinishRaised) {
        SleepFor(kAfterTypingPause);
        RaiseFinish();
    }
}

// ---------------------------------------------------------------------------------------------
// Printing

std::string TTAInterpreter::SubstituteVars(std::string_view Line) const
{
    return kelvane::SubstituteVars(Line, Vars_);
}

void TTAInterpreter::DisplayLines(const StringList& Lines)
{
    if (!FTerminal)
        return;
    for (const std::string& line : Lines)
        FTerminal->AddLine(SubstituteVars(line));
}

void TTAInterpreter::DisplayText(std::string_view Text)
{
    if (!FTerminal)
        return;
    for (const std::string& piece : SplitDisplayText(Text))
        FTerminal->AddLine(SubstituteVars(piece));
}

StringList TTAInterpreter::HelpLines() const
{
    StringList lines;
    for (const TTAKeyword& keyword : Keywords_) {
        for (const TTASyntax& syntax : keyword.Syntaxes)
            lines.push_back(keyword.KeyWord + " - " + syntax.Description);
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Saving

void TTAInterpreter::Save(StringList& SL) const
{
    const StringList screen = FTerminal ? FTerminal->FinalLines() : StringList{};

    // A finish that waits for the typed text to end has already left the queue; it is saved
    // at the head so the restored game still ends.
    std::vector<TTAAction> queue;
    if (FFinished && !FinishRaised)
        queue.push_back({.Typ = TTAActionType::taFinish});
    queue.insert(queue.end(), ActionQueue_.begin(), ActionQueue_.end());

    // A screen of a hundred thousand lines, as many variables: one index, not a scan a key.
    const ConfigWriteScope writing(SL);
    writeConfigValue(SL, "TA-main", "InitialLines", std::to_string(screen.size()));
    writeConfigValue(SL, "TA-main", "ActionQ", std::to_string(queue.size()));
    writeConfigValue(SL, "TA-main", "Vars", std::to_string(Vars_.size()));
    for (size_t i = 0; i < screen.size(); ++i)
        writeConfigValue(SL, "TA-IL", std::to_string(i), screen[i]);
    for (size_t i = 0; i < queue.size(); ++i) {
        const std::string section = "TA-A" + std::to_string(i);
        writeConfigValue(SL, section, "Type", std::to_string(static_cast<int32_t>(queue[i].Typ)));
        writeConfigValue(SL, section, "Par0", queue[i].Par[0]);
        writeConfigValue(SL, section, "Par1", queue[i].Par[1]);
    }
    for (size_t i = 0; i < Vars_.size(); ++i) {
        writeConfigValue(SL, "TA-Vars", "Name" + std::to_string(i), Vars_[i].Name);
        writeConfigValue(SL, "TA-Vars", "Value" + std::to_string(i), Vars_[i].Value);
    }
}

bool TTAInterpreter::Load(const StringList& SL)
{
    if (getConfigSection(SL, "TA-main").empty())
        return false;
    const ConfigIndexScope indexed(SL);

    // Everything is read before anything changes, so a malformed state leaves the game as it
    // was.
    const int lineCount = ReadSavedCount(SL, "TA-main", "InitialLines");
    const int actionCount = ReadSavedCount(SL, "TA-main", "ActionQ");
    const int varCount = ReadSavedCount(SL, "TA-main", "Vars");
    StringList screen;
    for (int i = 0; i < lineCount; ++i)
        screen.push_back(getConfigValue(SL, "TA-IL", std::to_string(i)));
    std::vector<TTAAction> actions;
    for (int i = 0; i < actionCount; ++i) {
        const std::string section = "TA-A" + std::to_string(i);
        const std::string type = getConfigValue(SL, section, "Type");
        const std::optional<int32_t> ordinal = ParseInt32(type);
        if (!ordinal)
            throw LoadError(kSavedStateName, section, "Type", "\"" + type + "\" is not an action type");
        TTAAction action{.Typ = static_cast<TTAActionType>(*ordinal),
                         .Par = {getConfigValue(SL, section, "Par0"), getConfigValue(SL, section, "Par1")}};
        if (!IsPlayableQuizAction(action))
            throw LoadError(kSavedStateName, section, "Par0",
                            "\"" + action.Par[0] + "\" is not a question number");
        actions.push_back(std::move(action));
    }
    std::vector<TTAValue> vars;
    for (int i = 0; i < varCount; ++i) {
        vars.push_back({getConfigValue(SL, "TA-Vars", "Name" + std::to_string(i)),
                        getConfigValue(SL, "TA-Vars", "Value" + std::to_string(i))});
    }

    if (FTerminal)
        FTerminal->ClearText();
    WaitingForInput_ = false;
    WaitingToClear_ = false;
    // The restored state is the one that was saved, finished or not (a pending finish was
    // saved as the queue's head).
    FFinished = false;
    FinishRaised = false;
    InitialText_ = std::move(screen);
    ActionQueue_.clear();
    InitialActions = std::move(actions);
    Vars_ = std::move(vars);

    if (!FTerminal)
        return true;
    // The saved screen was already typed out once: it appears at once, as it was shown
    // (variables were substituted then; a typed "%...%" echoed on it stays as typed). The
    // queue then runs with the terminal's own delays, as it would have without the save: the
    // text it prints was never shown before.
    FTerminal->RestoreLines(InitialText_);
    FTerminal->SetOnFinishedOutput([this] { TerminalFinished(); });
    if (!InitialActions.empty()) {
        ActionQueue_.insert(ActionQueue_.end(), InitialActions.begin(), InitialActions.end());
        ProcessQueue("");
    }
    return true;
}

} // namespace kelvane
