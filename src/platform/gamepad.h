#pragma once
// Game controllers. Gamepads opens each controller as it is plugged in and closes it as it is
// pulled out, also while the game runs; PollEvents reports both and the controllers' buttons and
// left sticks as InputEvents (PadAdded, PadRemoved, PadButtonDown, PadButtonUp, PadStick).
// PadDirections turns the left sticks and D-pads into one of four directions: the one held (for
// walking) and single steps (for moving a focus through a menu).

#include "platform/input.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvane {

struct GamepadSettings {
    // Controllers are read only while the game's window has the focus, so a pad used in another
    // program does not walk the player. A window that is never on screen (headless runs) never
    // has it: there they are read always.
    bool withoutFocus = false;
};

class Gamepads {
public:
    // Starts the window system's game-controller support. A system without it plays on without
    // controllers: Available() is false and Error() says why. Controllers plugged in before are
    // reported as added by the next PollEvents.
    explicit Gamepads(GamepadSettings settings = {});
    // Closes every controller; must go before the window system is shut down.
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    bool Available() const;
    const std::string& Error() const;
    // The names of the controllers open now, in the order they were plugged in.
    std::vector<std::string> Names() const;

    // For PollEvents (gamepad_events.h).
    struct Impl;
    Impl& Internals() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// The four directions of the left sticks and D-pads together. The D-pad wins over the stick; of
// two D-pad buttons held, the one pressed last. A stick counts only beyond the dead zone and
// then by its stronger axis, so it walks the four ways the player can walk.
class PadDirections {
public:
    // Fractions of full deflection: a centred stick must pass kDeadZone to count and falls back
    // below kReleaseZone, so a stick resting near the edge does not flicker on and off.
    static constexpr double kDeadZone = 0.35;
    static constexpr double kReleaseZone = 0.25;

    // Takes any event; only stick, D-pad and removal events change anything. True when it did.
    bool Feed(const InputEvent& event);
    // The direction held now; Direction::None when nothing is pushed.
    Direction Held() const { return held_; }
    // The direction newly pushed since the last call, once: one step of a focus per push.
    Direction TakeStep();
    // Forgets every pad (all released).
    void Clear();

private:
    struct PadState {
        int pad = 0;
        Direction stick = Direction::None;
        std::vector<Direction> dpad; // held D-pad buttons, the last pressed at the back
    };
    PadState& StateOf(int pad);
    Direction Compute() const;

    std::vector<PadState> pads_;
    Direction held_ = Direction::None;
    Direction step_ = Direction::None;
};

} // namespace kelvane
