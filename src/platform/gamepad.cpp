/*
 * Keeps the open game controllers in a list shared with the event translation, turns SDL
 * controller events into the game's InputEvents, and reduces sticks and D-pads to one of four
 * directions. TranslateControllerEvent opens a controller on its added event and drops duplicates
 * and events for pads that are not in the list. For stick motion it sends both axes of the left
 * stick together. PadDirections is fed those InputEvents; each Feed recomputes the held direction
 * across all pads and records a step when that direction changes to a pushed one, and TakeStep
 * hands the step out once.
 */
#include "platform/gamepad.h"

#include "platform/gamepad_events.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace kelvane {

struct Gamepads::Impl {
    // One open controller, keyed by its joystick instance id. The stick fields remember the last
    // value of each left-stick axis, because SDL reports one axis per event.
    struct Pad {
        SDL_JoystickID id = -1;
        SDL_GameController* controller = nullptr;
        std::string name;
        double stickX = 0;
        double stickY = 0;
    };
    bool available = false;
    std::string error;
    std::vector<Pad> pads;

    // Returns nullptr for an id that was never opened here or has since been removed.
    Pad* Find(SDL_JoystickID id)
    {
        for (Pad& pad : pads) {
            if (pad.id == id)
                return &pad;
        }
        return nullptr;
    }
};

Gamepads::Gamepads(GamepadSettings settings) : impl_(std::make_unique<Impl>())
{
    // The hint is set before the subsystem starts; "1" lets controller events arrive while the
    // window lacks the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, settings.withoutFocus ? "1" : "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        impl_->available = true;
    else
        impl_->error = std::string("game controllers cannot be used: ") + SDL_GetError();
}

Gamepads::~Gamepads()
{
    // Controllers are closed before the subsystem quits, and the subsystem is quit only if it was
    // started.
    for (Impl::Pad& pad : impl_->pads)
        SDL_GameControllerClose(pad.controller);
    if (impl_->available)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::Available() const
{
    return impl_->available;
}

const std::string& Gamepads::Error() const
{
    return impl_->error;
}

std::vector<std::string> Gamepads::Names() const
{
    std::vector<std::string> names;
    for (const Impl::Pad& pad : impl_->pads)
        names.push_back(pad.name);
    return names;
}

namespace gamepad_detail {

namespace {

std::optional<PadButton> ButtonFromSdl(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
        return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::DPadRight;
    default:
        return std::nullopt;
    }
}

// -32768 .. 32767 as -1 .. 1.
double AxisFraction(Sint16 value)
{
    // -32768 divides to just below -1, which is why the value is clamped.
    return std::clamp(value / 32767.0, -1.0, 1.0);
}

} // namespace

bool TranslateControllerEvent(Gamepads& pads, const SDL_Event& sdl, std::vector<InputEvent>& events)
{
    Gamepads::Impl& impl = pads.Internals();
    InputEvent event;
    switch (sdl.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // The window system reports a controller plugged in before start-up once more when
        // it is opened; one controller is one pad.
        SDL_GameController* controller = SDL_GameControllerOpen(sdl.cdevice.which);
        // A controller that cannot be opened is consumed without producing an event.
        if (controller == nullptr)
            return true;
        // The added event carries a device index, but pads are keyed by the instance id, which is
        // what this controller's later events carry.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (impl.Find(id) != nullptr) {
            SDL_GameControllerClose(controller);
            return true;
        }
        const char* name = SDL_GameControllerName(controller);
        impl.pads.push_back(
            Gamepads::Impl::Pad{.id = id, .controller = controller, .name = name ? name : ""});
        event.type = InputEventType::PadAdded;
        event.pad = id;
        event.text = impl.pads.back().name;
        events.push_back(event);
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        // Unlike the added event, the removed event's which field is already the instance id.
        const SDL_JoystickID id = sdl.cdevice.which;
        const auto it = std::find_if(impl.pads.begin(), impl.pads.end(),
                                     [id](const Gamepads::Impl::Pad& pad) { return pad.id == id; });
        if (it == impl.pads.end())
            return true;
        SDL_GameControllerClose(it->controller);
        impl.pads.erase(it);
        event.type = InputEventType::PadRemoved;
        event.pad = id;
        events.push_back(event);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const std::optional<PadButton> button = ButtonFromSdl(sdl.cbutton.button);
        // Buttons with no PadButton, and pads that are not open here, are consumed without
        // producing an event.
        if (!button || impl.Find(sdl.cbutton.which) == nullptr)
            return true;
        event.type = sdl.type == SDL_CONTROLLERBUTTONDOWN ? InputEventType::PadButtonDown
                                                          : InputEventType::PadButtonUp;
        event.pad = sdl.cbutton.which;
        event.padButton = *button;
        events.push_back(event);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        Gamepads::Impl::Pad* pad = impl.Find(sdl.caxis.which);
        if (pad == nullptr)
            return true;
        if (sdl.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            pad->stickX = AxisFraction(sdl.caxis.value);
        else if (sdl.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            pad->stickY = AxisFraction(sdl.caxis.value);
        else
            return true; // the right stick and the triggers mean nothing to the game
        // Each event carries both axes, so a listener sees the whole stick even though only one
        // axis moved.
        event.type = InputEventType::PadStick;
        event.pad = pad->id;
        event.stickX = pad->stickX;
        event.stickY = pad->stickY;
        events.push_back(event);
        return true;
    }
    default:
        // Returning false leaves every non-controller event for the caller to handle.
        return false;
    }
}

} // namespace gamepad_detail

// -------------------------------------------------------------------------------------------------
// PadDirections

PadDirections::PadState& PadDirections::StateOf(int pad)
{
    // A pad gets its state on its first event, so pads_ keeps the order in which pads were first
    // seen, and that order decides precedence in Compute.
    for (PadState& state : pads_) {
        if (state.pad == pad)
            return state;
    }
    pads_.push_back(PadState{.pad = pad});
    return pads_.back();
}

namespace {

std::optional<Direction> DPadDirection(PadButton button)
{
    switch (button) {
    case PadButton::DPadUp:
        return Direction::Up;
    case PadButton::DPadDown:
        return Direction::Down;
    case PadButton::DPadLeft:
        return Direction::Left;
    case PadButton::DPadRight:
        return Direction::Right;
    default:
        return std::nullopt;
    }
}

Direction StickDirection(Direction before, double x, double y)
{
    // This is hysteresis: from rest the stick must reach 0.35 of full deflection, and once pushed
    // it counts until it falls below 0.25. A reach of 0.3 gives None from rest but keeps a
    // direction already held. Equal axes count as horizontal, and negative y means Up.
    const double reach = std::hypot(x, y);
    const double threshold =
        before == Direction::None ? PadDirections::kDeadZone : PadDirections::kReleaseZone;
    if (reach < threshold)
        return Direction::None;
    if (std::abs(x) >= std::abs(y))
        return x < 0 ? Direction::Left : Direction::Right;
    return y < 0 ? Direction::Up : Direction::Down;
}

} // namespace

Direction PadDirections::Compute() const
{
    // Any pad's D-pad beats every stick. Among pads the first in pads_ wins, and within a pad the
    // button pressed last wins.
    for (const PadState& state : pads_) {
        if (!state.dpad.empty())
            return state.dpad.back();
    }
    for (const PadState& state : pads_) {
        if (state.stick != Direction::None)
            return state.stick;
    }
    return Direction::None;
}

bool PadDirections::Feed(const InputEvent& event)
{
    switch (event.type) {
    case InputEventType::PadStick: {
        PadState& state = StateOf(event.pad);
        state.stick = StickDirection(state.stick, event.stickX, event.stickY);
        break;
    }
    case InputEventType::PadButtonDown:
    case InputEventType::PadButtonUp: {
        const std::optional<Direction> direction = DPadDirection(event.padButton);
        if (!direction)
            return false;
        PadState& state = StateOf(event.pad);
        // Erasing first keeps one entry per button even when a press repeats, and it removes the
        // entry on release.
        std::erase(state.dpad, *direction);
        if (event.type == InputEventType::PadButtonDown)
            state.dpad.push_back(*direction);
        break;
    }
    case InputEventType::PadRemoved:
        // Dropping the removed pad's state releases whatever it was holding.
        std::erase_if(pads_, [&](const PadState& state) { return state.pad == event.pad; });
        break;
    default:
        return false;
    }
    // A step is recorded only on a change to a pushed direction. Holding Right and then pressing
    // D-pad Up steps Up; releasing Up while Right is still held steps Right again. Releasing
    // everything records no step.
    const Direction now = Compute();
    if (now != held_ && now != Direction::None)
        step_ = now;
    held_ = now;
    return true;
}

Direction PadDirections::TakeStep()
{
    // Reading the step resets it, so one push gives one step; step_ keeps only the latest push, so
    // two pushes between reads give a single step.
    return std::exchange(step_, Direction::None);
}

void PadDirections::Clear()
{
    pads_.clear();
    held_ = Direction::None;
    step_ = Direction::None;
}

} // namespace kelvane
