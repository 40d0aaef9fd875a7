#pragma once
// TTAInterpreter: plays one text adventure on a terminal. It turns each entered line into a
// keyword, a syntax and a parameter entry, tests that entry's condition sets against the string
// variables and runs the actions they hold through a queue. Printing is typed out by the
// terminal, so actions that must wait until the text has been shown (clear screen, finish)
// continue from the terminal's end-of-output notification.
//
// Sections:
//   [Setup]     construction (loads the archive), Connect, OnFinish
//   [Playing]   Interpret
//   [Saving]    Save and Load of the sections "TA-main", "TA-IL", "TA-A" + i and "TA-Vars"
//   [State]     read access for the owner and for tests
//
// The 1 s and 2 s pauses of the clear-screen and finish actions block the calling thread; they
// go through SleepFor, so tests and headless runs do not wait in real time.

#include "common/key_value.h"
#include "textadventure/format/text_adventure.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// The screen a text adventure plays on: the game's bitmap-font terminal (TerminalScreen in
// the levels) or any other front end. It may type text out over time; the interpreter waits
// for its end-of-output notification where the adventure must not run ahead of the text.
class TTAScreen {
public:
    virtual ~TTAScreen() = default;

    // Adds one logical line (it may hold CR LF pairs), typed out or shown at once.
    virtual void AddLine(std::string_view Line) = 0;
    // Adds lines that were shown once before (a restored game): they appear at once.
    virtual void RestoreLines(const StringList& Lines) = 0;
    // Drops all text and what still waits to be typed, without notification.
    virtual void ClearText() = 0;
    // Text is being typed out.
    virtual bool Busy() const = 0;
    // Called once each time the text being typed has been shown completely; the handler may
    // add or clear text.
    virtual void SetOnFinishedOutput(std::function<void()> Handler) = 0;
    // The screen's lines as they will be once typing has finished.
    virtual StringList FinalLines() const = 0;
};

// A parameterless notification.
using TCCommonEvent = std::function<void()>;
// Unlocks the achievement with this title (an unknown title does nothing).
using TTAAchievementHook = std::function<void(const std::string& Title)>;
// Opens the quiz question at this 0-based index (an index outside the quiz does nothing).
using TTAQuizHook = std::function<void(int QuestionIndex)>;

class TTAInterpreter {
public:
    // -----------------------------------------------------------------------------------------
    // [Setup]

    // Loads the adventure archive TAFilePath, a game path such as "lvl\1\Intro.kta". A missing
    // file ends the program with "File ... does not exists.", one that cannot be read with
    // "File ... seems to be damaged.". No output yet: that starts with Connect.
    explicit TTAInterpreter(const std::string& TAFilePath);
    // Plays a document already in memory. It must pass CheckPlayable.
    explicit TTAInterpreter(TextAdventureDocument Document);
    ~TTAInterpreter();
    TTAInterpreter(const TTAInterpreter&) = delete;
    TTAInterpreter& operator=(const TTAInterpreter&) = delete;

    // What the file format lets through but the game cannot play: a quiz action whose question
    // number is not a decimal integer. Empty when the document is playable, otherwise the
    // problem as a sentence.
    static std::string CheckPlayable(const TextAdventureDocument& Document);

    // Stores the screen (borrowed) and takes over its end-of-output notification, which then
    // calls into this interpreter: the owner destroys the screen first, or both together.
    // Then starts the adventure: the welcome text is printed and the initial actions run. The
    // hooks may be empty; their actions then do nothing.
    // With Start::Later nothing is printed or run yet: a restored game goes on from Load, a
    // fresh one from StartAdventure.
    enum class Start { Now, Later };
    void Connect(TTAScreen* Output, TTAAchievementHook AchievementHook, TTAQuizHook QuizHook,
                 Start When = Start::Now);
    // Prints the welcome text and runs the initial actions (what Connect does with Start::Now).
    void StartAdventure();

    // Raised once when the adventure has finished: at once when a finish action runs on an
    // idle terminal, otherwise one second after the typed text has ended. The handler may
    // destroy this interpreter together with its terminal; nothing touches them afterwards.
    const TCCommonEvent& OnFinish() const { return FOnFinish; }
    void SetOnFinish(TCCommonEvent Handler) { FOnFinish = std::move(Handler); }

    // -----------------------------------------------------------------------------------------
    // [Playing]

    // Handles one entered line (what the terminal's Enter returned; it may be empty). While
    // the queue waits for input or for the screen to be cleared, the line goes to the queue
    // instead of being taken as a command. Nothing happens before Connect.
    void Interpret(const std::string& Input);
    // A line starting with this word, when no keyword claims it, lists every keyword's syntaxes.
    static constexpr const char* kHelpCommand = "help";

    // -----------------------------------------------------------------------------------------
    // [Saving]

    // Writes the running state into SL: the screen as it will look once typing has finished,
    // the action queue and every variable.
    void Save(StringList& SL) const;
    // Restores what Save wrote and shows it: the saved screen appears at once, untyped, and
    // the saved queue runs again from its head (re-entering an input wait). A list without the
    // section "TA-main" holds nothing saved and changes nothing. A malformed count or action
    // type throws LoadError. True when SL held a saved state.
    bool Load(const StringList& SL);

    // -----------------------------------------------------------------------------------------
    // [State]

    // The current value of the variable "PlayerName"; "" when there is none.
    std::string PlayerName() const;
    // The value of the last variable named Name (ignoring case); "" when there is none.
    std::string GetVar(std::string_view Name) const;

    const std::vector<TTAKeyword>& Keywords() const { return Keywords_; }
    const std::vector<TTAValue>& Vars() const { return Vars_; }
    // Actions waiting to run, head first.
    const std::vector<TTAAction>& ActionQueue() const { return ActionQueue_; }
    // The welcome text; after a Load the restored screen.
    const StringList& InitialText() const { return InitialText_; }
    bool WaitingForInput() const { return WaitingForInput_; }
    bool WaitingToClear() const { return WaitingToClear_; }
    // A finish action has run.
    bool Finished() const { return FFinished; }

private:
    // Outcome of running code that may raise OnFinish: the handler may have destroyed us.
    enum class Alive { Yes, No };

    // The keyword whose text equals the longest prefix of Input (the first of equal ones),
    // with the byte length of that prefix; false when none matches.
    bool FindKeyword(std::string_view Input, size_t& Keyword, size_t& PrefixBytes) const;
    static std::string ParameterText(std::string_view Input, size_t PrefixBytes);
    // The syntax and parameter entry selected by Rest: exact pass, then containment pass.
    bool FindParameter(std::string_view Rest, const TTAKeyword& Keyword, size_t& Syntax,
                       size_t& Parameter) const;
    bool ConditionsMet(const TTAConditionSet& Set) const;
    void SetVar(const std::string& Name, const std::string& Value);

    Alive QueueActions(const std::vector<TTAAction>& Actions);
    Alive ProcessQueue(const std::string& Input);
    Alive RunAction(const TTAAction& Action);
    Alive RaiseFinish();
    void TerminalFinished();

    std::string SubstituteVars(std::string_view Line) const;
    void DisplayLines(const StringList& Lines);
    void DisplayText(std::string_view Text);
    StringList HelpLines() const;

    std::vector<TTAKeyword> Keywords_;
    std::vector<TTAValue> Vars_;
    std::vector<StringList> ErrorMsgs;
    StringList InitialText_;
    std::vector<TTAAction> InitialActions;
    std::vector<TTAAction> ActionQueue_;
    TTAScreen* FTerminal = nullptr;
    TTAAchievementHook FAchievementSys;
    TTAQuizHook FQuiz;
    bool FFinished = false;
    // OnFinish has been raised. A finished adventure ends only once, however many typed
    // bursts end after its finish action.
    bool FinishRaised = false;
    TCCommonEvent FOnFinish;
    bool WaitingForInput_ = false;
    bool WaitingToClear_ = false;

    // Expires with the interpreter, so code that raised OnFinish can tell whether it still
    // exists.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace kelvane
