#pragma once
// The headless runner's input scripts: one command a line, "#" starts a comment.
//
//   frames N                 run N frames
//   wait S                   run frames until S seconds of game time have passed
//   down KEY / up KEY        key down / key up (KEY as KeyCodeFromName names it)
//   press KEY                down, one frame, up
//   type TEXT                each character of the rest of the line as down, character, up
//   move X Y                 mouse move
//   mousedown X Y [BUTTON]   BUTTON is left (default), right or middle
//   mouseup X Y [BUTTON]
//   click X Y [BUTTON]       down, one frame, up
//   wheel DELTA              mouse wheel at the last mouse position (120 = one notch up)
//   pad BUTTON [down|up]     a game controller's button: down, one frame, up (or only down or
//                            up); BUTTON as PadButtonFromName names it: A B X Y Back Start
//                            LB RB LeftStick RightStick, Up Down Left Right for the D-pad
//   stick X Y                the controller's left stick held at X Y (each -1 .. 1, right and
//                            down positive; "stick 0 0" lets go)
//   shot FILE                PNG screenshot of the last drawn frame
//   state FILE               the game's state as it would be saved now, as text
//   record                   keep the sound mixed from now on (game time, one frame's worth a frame)
//   sound FILE               what was mixed since "record", as a stereo 16-bit WAV file
//   speech FILE              what the game's voice said since "record": one utterance a line,
//                            first the seconds of game time from "record" to when it began
//                            ("12.350 Hello"), as in the "sound" capture
//   copy FROM TO             copies file FROM over file TO, as an author's edit between two
//                            steps would (with F5 in development mode: the reload picks it up)
//   close                    close the window as a player would (the save is written)
//
// File names are taken as a command-line tool takes them: a relative one is relative to the
// folder the game was started from (see ResolveScriptFiles), never to the game folder, which is
// read only for an installed game.
//
// Playtests (see playtest.h):
//   start N [AREA [SPAWN]]   the head of a script: a new game at level N (in that area, at that
//                            spawn point) that neither reads nor writes the player's save
//   seed N / step SECONDS    the head of a script: the random seed and the fixed frame time
//   char C                   one typed character without its key (a recording writes these
//                            between a key's down and up); C is a character or Return,
//                            Backspace, Tab, Escape or Space
//   expect KIND ...          checks the game now: var NAME VALUE, item ID, no-item ID, level N,
//                            area ID, visible ID, hidden ID, achievement TITLE, text TEXT, near ID;
//                            a failure is reported and the script goes on
//   stop-on-failure          from here on, the first failed expectation ends the script
//
// A script ends with "close" implied. Modifier keys and mouse buttons held by down/mousedown
// are part of the shift state of every later event until released.

#include "game/shell/playtest.h"
#include "platform/input.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvane {

struct ScriptCommand {
    enum class Kind {
        Frames,
        Wait,
        Down,
        Up,
        Press,
        Type,
        Move,
        MouseDown,
        MouseUp,
        Click,
        Wheel,
        Pad,
        Stick,
        Shot,
        State,
        Record,
        Sound,
        Speech,
        Copy,
        Close,
        // Playtests.
        Start,
        Seed,
        Step,
        Char,
        Expect,
        StopOnFailure
    };

    Kind kind = Kind::Frames;
    int line = 0;       // 1-based line in the script file
    int count = 0;      // frames
    double seconds = 0; // wait
    int key = 0;        // down, up, press
    int x = 0;          // mouse commands
    int y = 0;
    int wheelDelta = 0;
    MouseButton button = MouseButton::Left;
    PadButton padButton = PadButton::A;
    // pad: which half of a press; both for a whole one.
    bool padDown = true;
    bool padUp = true;
    double stickX = 0; // stick
    double stickY = 0;
    std::string text;   // type: the characters; shot, state, sound, speech: the file; copy: FROM
    std::string target; // copy: TO
    // Playtests. start: count is the level, text the area, target the spawn point; seed: count;
    // step: seconds; char: text.
    Expectation expectation;
};

// The head of a script: where it starts, and the seed and frame time it was made with.
struct ScriptHead {
    std::optional<ScriptCommand> start; // the "start" command, with its line
    std::optional<uint32_t> seed;
    std::optional<double> step;
};
ScriptHead ReadScriptHead(const std::vector<ScriptCommand>& commands);

// A script that cannot be run: the message names the file and the line.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ScriptError(std::string file, int line, std::string problem)
        : std::runtime_error("Script \"" + file + "\", line " + std::to_string(line) + ": " + problem),
          File(std::move(file)), Line(line), Problem(std::move(problem))
    {
    }
    // Set when the fault lies on one line: PATH:LINE: PROBLEM is how a test run lists it.
    std::string File;
    int Line = 0;
    std::string Problem;
};

// Parses script text; scriptName is used in error messages.
std::vector<ScriptCommand> ParseInputScript(const std::string& text, const std::string& scriptName);
std::vector<ScriptCommand> LoadInputScript(const std::filesystem::path& file);
// Makes the relative file names of shot, state, sound and copy absolute against base; the game
// calls it with the folder it was started from before it moves into the game folder.
void ResolveScriptFiles(std::vector<ScriptCommand>& commands, const std::filesystem::path& base);

// What a script drives: the running game, or a recording stand-in in tests.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    // One frame with the fixed frame time; returns that time in seconds.
    virtual double RunFrame() = 0;
    virtual void Inject(const InputEvent& event) = 0;
    // False when the program has ended (a level closed the window); the script stops.
    virtual bool IsOpen() const = 0;
    // Both throw ScriptError (or return false with a reason) when the file cannot be written.
    virtual bool Screenshot(const std::filesystem::path& file, std::string& error) = 0;
    virtual bool WriteState(const std::filesystem::path& file, std::string& error) = 0;
    // Sound: what a target without sound does.
    virtual void StartRecording() {}
    virtual bool WriteSound(const std::filesystem::path& file, std::string& error)
    {
        error = "the sound \"" + file.string() + "\" cannot be written: the game has no sound";
        return false;
    }
    // Speech: what a target without a voice does.
    virtual bool WriteSpeech(const std::filesystem::path& file, std::string& error)
    {
        error = "the speech log \"" + file.string() + "\" cannot be written: the game has no voice";
        return false;
    }
    virtual void Close() = 0;
    // What the expectations check.
    virtual PlaytestView Inspect() { return {}; }
};

// Runs the commands against the target, then closes it. Returns one line per failed
// expectation, "SCRIPTNAME:LINE: expected ..., found ...". Throws ScriptError naming the line
// when a screenshot or state file cannot be written.
std::vector<std::string> RunInputScript(const std::vector<ScriptCommand>& commands, ScriptTarget& target,
                                        const std::string& scriptName);

} // namespace kelvane
