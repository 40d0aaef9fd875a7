#pragma once
// TLevel: what the frame loop drives. A level fills its event slots in its constructor; the
// main form binds them to the window (SetupLevel). An empty slot means the level ignores that
// input.
//
// LevelContext: everything a level uses of the game around it, handed over at construction,
// so a level never reaches for the main form and a test can build one from stand-ins.

#include "common/key_value.h"
#include "platform/input.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kelvane {

class Audio;
class KeyBindings;
enum class TextSpeed;
class QuizOverlay;
class Speech;
class Surface;
struct TextAccess;
class TAchievementSystem;
class TMessageHandler;

struct LevelContext {
    // Initialised; outlives the level, as do the services below (each may be null).
    Surface& surface;
    TMessageHandler* popups = nullptr;
    TAchievementSystem* achievements = nullptr;
    QuizOverlay* quiz = nullptr;
    Audio* audio = nullptr; // null: a silent level
    // The game's voice: what the level shows is read out through it (it says nothing while the
    // player has it off); null: never read.
    Speech* speech = nullptr;
    // Ends the level: only recorded, the level is replaced once the running handler returned.
    std::function<void()> endLevel;
    // Whether the level may take input now (the game runs and no overlay above it has it).
    std::function<bool()> inputAllowed;
    // The player's keys for walking, running, using and dialogs; null: the classic ones.
    const KeyBindings* keys = nullptr;
    // Whether to mark what the player's F would reach now (the player's option, read every
    // frame; outlives the level); null: never.
    const bool* interactionHints = nullptr;
    // How fast the terminal and the dialogs type (the player's option, read every frame;
    // outlives the level); null: as designed.
    const TextSpeed* textSpeed = nullptr;
    // Larger text and high-contrast panels (the player's options, read every frame; outlives
    // the level); null: the game's own look.
    const TextAccess* textAccess = nullptr;
    // The name the player gave; level 1 sets it through setPlayerName when it learns it.
    std::string playerName;
    std::function<void(const std::string& name)> setPlayerName;
    // The level is made to take a saved game: it starts nothing (no script, no welcome text)
    // until Load, which applies the saved state first, or starts afresh when nothing was saved.
    bool resuming = false;
    // A development run may start in another area than the level's default: the IDs of the
    // area and its spawn point. Empty: the level's defaults. Not used when resuming.
    std::string startArea;
    std::string startSpawn;
};

// What a playtest reads of a level at one moment: the expectations of input scripts check it,
// and a recording writes expectations from it.
struct LevelInspection {
    // The current area's ID; empty in a level without areas (the text adventure).
    std::string area;
    // The level's variables (the text adventure's in level 1), name and value.
    std::vector<std::pair<std::string, std::string>> variables;
    // The IDs of the items the player holds.
    std::vector<std::string> items;
    // The entities the current area defines, by ID: shown, hidden, or gone (a script removed it).
    enum class Presence { Shown, Hidden, Gone };
    std::vector<std::pair<std::string, Presence>> entities;
    // Text the level shows now: the terminal's rows, the dialog's speaker and line, a choice.
    std::vector<std::string> texts;
    // The ID of the entity the player's F would reach now; empty when none.
    std::string reachable;
};

using TKeyEvent = std::function<void(int key, ShiftState shift)>;
// One typed character, UTF-8 ("\r" for Return, "\b" for Backspace).
using TKeyPressEvent = std::function<void(const std::string& character)>;
using TMouseEvent = std::function<void(MouseButton button, ShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(ShiftState shift, int x, int y)>;
using TMouseWheelUpDownEvent = std::function<void(ShiftState shift, int x, int y)>;
// A game controller's event (PadAdded .. PadStick). The level sees every one, also while it may
// take no input, so it always knows what is held; it acts on them only while it may.
using TPadEvent = std::function<void(const InputEvent& event)>;
using TFrameDrawEvent = std::function<void()>;
// TimeGap: seconds since the previous frame.
using TFrameUpdateEvent = std::function<void(double TimeGap)>;

class TLevel {
public:
    virtual ~TLevel() = default;

    // The level's state as a new list of lines (the save file's "lvl" entry).
    virtual StringList Save() = 0;
    // Restores what Save produced; an empty list means nothing was saved. A level made with
    // LevelContext::resuming starts here.
    virtual void Load(const StringList& Save) = 0;
    // Development mode's reload: this level was just made again from the files on disk (as for
    // a resumed game, LevelContext::resuming) and takes over from Previous, the same level as
    // it ran until now. May throw like Load; Previous is then left as it was.
    virtual void TakeOver(TLevel& Previous) { Load(Previous.Save()); }
    // The level as a playtest sees it now.
    virtual LevelInspection Inspect() { return {}; }

    TKeyEvent KeyDown;
    TKeyEvent KeyUp;
    TKeyPressEvent KeyPress;
    TMouseEvent MouseDown;
    TMouseEvent MouseUp;
    TMouseMoveEvent MouseMove;
    TMouseWheelUpDownEvent MouseWheelDown;
    TMouseWheelUpDownEvent MouseWheelUp;
    TPadEvent Pad;
    // Whether the controller's Start is the level's now (level 1 enters a typed line with it);
    // empty or false: Start pauses the game.
    std::function<bool()> TakesStart;
    TFrameDrawEvent OnFrameDraw;
    TFrameUpdateEvent OnFrameUpdate;
};

} // namespace kelvane
