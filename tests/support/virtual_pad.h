#pragma once
// A game controller for tests: SDL's virtual joystick with every button and axis of a standard
// pad, plugged in when made and pulled out when it goes (or by Unplug). Needs SDL's
// game-controller support started (a Gamepads object).

#include <SDL.h>

namespace kelvane::testing {

class VirtualPad {
public:
    explicit VirtualPad(const char* name = "Test pad")
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0)
            joystick_ = SDL_JoystickOpen(index);
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Attached() const { return joystick_ != nullptr; }
    int Id() const { return SDL_JoystickInstanceID(joystick_); }
    void Button(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }
    void Stick(Sint16 x, Sint16 y)
    {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x);
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, y);
    }
    void Unplug()
    {
        if (joystick_ == nullptr)
            return;
        const SDL_JoystickID id = Id();
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        // The device index may have changed since the pad was plugged in; its instance stays.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id)
                SDL_JoystickDetachVirtual(i);
        }
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

} // namespace kelvane::testing
