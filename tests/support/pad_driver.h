#pragma once
// Plays a screen with SDL's virtual controller: moves written as a player would say them
// ("A Right Right A", "StickRight", "LB+RB"), each pressed and let go on the virtual pad and
// read back through the window system's event polling, exactly as a player's pad is. Every
// event goes to the screen under test; a frame runs after each poll.

#include "platform/gamepad.h"
#include "platform/input.h"
#include "platform/surface.h"
#include "support/virtual_pad.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace kelvane::testing {

class PadDriver {
public:
    using Deliver = std::function<void(const InputEvent& event)>;

    // The surface notes the device each event shows in use, as the game's window does.
    PadDriver(Surface& surface, Deliver deliver, std::function<void()> frame = {})
        : surface_(surface), deliver_(std::move(deliver)), frame_(std::move(frame))
    {
        pads_ = std::make_unique<Gamepads>(GamepadSettings{.withoutFocus = true});
        pad_ = std::make_unique<VirtualPad>();
        Pump();
    }
    ~PadDriver()
    {
        pad_.reset();
        Pump();
    }
    PadDriver(const PadDriver&) = delete;
    PadDriver& operator=(const PadDriver&) = delete;

    bool Ready() const { return pads_->Available() && pad_->Attached(); }

    // Moves separated by spaces: a button's name (A B X Y Back Start LB RB Up Down Left Right),
    // "Stick" with a direction ("StickLeft"), or buttons held together ("LB+RB").
    void Play(const std::string& moves)
    {
        std::istringstream in(moves);
        for (std::string move; in >> move;) {
            if (move.rfind("Stick", 0) == 0) {
                const std::string way = move.substr(5);
                const Sint16 full = 32767;
                pad_->Stick(way == "Left"    ? -full
                            : way == "Right" ? full
                                             : 0,
                            way == "Up"     ? -full
                            : way == "Down" ? full
                                            : 0);
                Pump();
                pad_->Stick(0, 0);
                Pump();
                continue;
            }
            std::vector<SDL_GameControllerButton> held;
            std::istringstream chord(move);
            for (std::string name; std::getline(chord, name, '+');) {
                held.push_back(Button(name));
                pad_->Button(held.back(), true);
                Pump();
            }
            for (auto it = held.rbegin(); it != held.rend(); ++it) {
                pad_->Button(*it, false);
                Pump();
            }
        }
    }

    void Pump()
    {
        for (const InputEvent& event : PollEvents(&surface_, pads_.get())) {
            if (const std::optional<InputDevice> device = DeviceUsedBy(event))
                surface_.NoteInputDevice(*device);
            deliver_(event);
        }
        if (frame_)
            frame_();
    }

private:
    static SDL_GameControllerButton Button(const std::string& name)
    {
        const std::optional<PadButton> button = PadButtonFromName(name);
        EXPECT_TRUE(button.has_value()) << name;
        switch (button.value_or(PadButton::A)) {
        case PadButton::A:
            return SDL_CONTROLLER_BUTTON_A;
        case PadButton::B:
            return SDL_CONTROLLER_BUTTON_B;
        case PadButton::X:
            return SDL_CONTROLLER_BUTTON_X;
        case PadButton::Y:
            return SDL_CONTROLLER_BUTTON_Y;
        case PadButton::Back:
            return SDL_CONTROLLER_BUTTON_BACK;
        case PadButton::Guide:
            return SDL_CONTROLLER_BUTTON_GUIDE;
        case PadButton::Start:
            return SDL_CONTROLLER_BUTTON_START;
        case PadButton::LeftStick:
            return SDL_CONTROLLER_BUTTON_LEFTSTICK;
        case PadButton::RightStick:
            return SDL_CONTROLLER_BUTTON_RIGHTSTICK;
        case PadButton::LeftShoulder:
            return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
        case PadButton::RightShoulder:
            return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
        case PadButton::DPadUp:
            return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case PadButton::DPadDown:
            return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case PadButton::DPadLeft:
            return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case PadButton::DPadRight:
            return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        }
        return SDL_CONTROLLER_BUTTON_A;
    }

    Surface& surface_;
    Deliver deliver_;
    std::function<void()> frame_;
    std::unique_ptr<Gamepads> pads_;
    std::unique_ptr<VirtualPad> pad_;
};

} // namespace kelvane::testing
