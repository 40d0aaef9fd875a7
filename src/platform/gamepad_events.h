#pragma once
// What input.cpp and gamepad.cpp share and nothing else uses: the translation of the window
// system's controller events.

#include "platform/gamepad.h"

#include <SDL.h>
#include <vector>

namespace kelvane::gamepad_detail {

// Opens or closes a controller on a device event and translates button and left-stick events;
// false for any event that is not a controller's.
bool TranslateControllerEvent(Gamepads& pads, const SDL_Event& sdl, std::vector<InputEvent>& events);

} // namespace kelvane::gamepad_detail
