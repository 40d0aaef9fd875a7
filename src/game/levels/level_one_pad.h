#pragma once
// LevelOnePad: level 1 played with a game controller. While the controller is the device in
// use, a command builder lies over the lower part of the terminal (which moves up to keep its
// input line in sight): the stick or D-pad picks a word, A adds it to the input line, B takes
// the last one back, and Start (or A on "[Enter]") enters the line as Return does. X opens an
// on-screen keyboard for anything the builder does not offer, such as the player's name; it
// opens by itself when the adventure asks for a free answer.
//
// Every word lands in the terminal's input line exactly as typed letters would, so the
// adventure cannot tell a built line from a typed one.

#include "common/rect.h"
#include "game/levels/command_builder.h"
#include "platform/gamepad.h"

#include <functional>
#include <memory>

namespace kelvane {

class OnScreenKeyboard;
class PadGrid;
class Surface;
class TInputTerminal;
class TTAInterpreter;

struct LevelOnePadHost {
    Surface& surface;
    TInputTerminal& terminal; // borrowed, as is the adventure
    const TTAInterpreter& adventure;
    // The terminal's place with nothing over it, pixels.
    Rect terminalArea;
    // Whether the line may change now (the game runs, the quiz is hidden, no text is typing).
    std::function<bool()> acceptsInput;
    // Enters the terminal's line as Return does.
    std::function<void()> enter;
};

class LevelOnePad {
public:
    explicit LevelOnePad(LevelOnePadHost host);
    ~LevelOnePad();
    LevelOnePad(const LevelOnePad&) = delete;
    LevelOnePad& operator=(const LevelOnePad&) = delete;

    void HandlePad(const InputEvent& event);
    // Start enters the line while there is one (or the keyboard is open); on an empty line it
    // is left to pause the game.
    bool WantsStart() const;

    // Shows or hides the builder as the device in use changes (every frame, before drawing).
    void Update();
    void Draw();

    // What the builder offers for the line now, and which of it has the focus.
    CommandBuilder::Offer CurrentOffer() const;
    int Focus() const;
    bool Shown() const { return shown_; }
    bool KeyboardOpen() const;

private:
    bool Answering() const;
    void Refresh();
    void SetLine(const std::string& line);
    void Activate();

    LevelOnePadHost host_;
    CommandBuilder builder_;
    std::unique_ptr<PadGrid> grid_;
    std::unique_ptr<OnScreenKeyboard> keyboard_;
    PadDirections steps_;
    bool shown_ = false;
    // The line and stage the grid shows, to keep the focus while they stay.
    std::string shownLine_;
    bool shownAnswering_ = false;
    bool built_ = false;
    // The adventure was seen waiting for an answer while the builder showed.
    bool answeringSeen_ = false;
};

} // namespace kelvane
