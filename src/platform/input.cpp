/*
 * Translates the SDL event queue into the game's InputEvent list and converts key and pad button
 * codes to and from their names. PollEvents drains every pending SDL event on each call: keys
 * become key codes (letters and digits by physical position, everything else by keycode), text
 * input is split into one event per UTF-8 character, mouse positions are mapped into surface
 * coordinates, and anything else goes to the gamepad translator. The two name tables serve both
 * directions: a name is looked up ignoring case, and a code gets the first name listed for it.
 * DeviceUsedBy then says which device a translated event counts for.
 */
#include "platform/input.h"

#include "common/strings.h"
#include "platform/gamepad_events.h"
#include "platform/surface.h"

#include <SDL.h>
#include <array>
#include <cmath>
#include <utility>

namespace kelvane {

namespace {

// One row of kNamedKeys; several names may share a code (Return and Enter), and KeyName gives the
// first one listed.
struct NamedKey {
    std::string_view name;
    int code;
};

// The names the script runner accepts besides letters, digits and function keys.
constexpr std::array kNamedKeys{
    NamedKey{"Space", key::Space},
    NamedKey{"Return", key::Return},
    NamedKey{"Enter", key::Return},
    NamedKey{"Escape", key::Escape},
    NamedKey{"Backspace", key::Backspace},
    NamedKey{"Tab", key::Tab},
    NamedKey{"Shift", key::Shift},
    NamedKey{"Ctrl", key::Ctrl},
    NamedKey{"Alt", key::Alt},
    NamedKey{"Left", key::Left},
    NamedKey{"Right", key::Right},
    NamedKey{"Up", key::Up},
    NamedKey{"Down", key::Down},
    NamedKey{"Delete", key::Delete},
    NamedKey{"Insert", key::Insert},
    NamedKey{"Home", key::Home},
    NamedKey{"End", key::End},
    NamedKey{"PageUp", key::PageUp},
    NamedKey{"PageDown", key::PageDown},
};

// Modifiers and buttons are read from SDL's state at the moment of polling, not from the event
// being translated, so they can already reflect events still in the queue.
ShiftState CurrentShiftState()
{
    ShiftState state;
    const SDL_Keymod mod = SDL_GetModState();
    state.shift = (mod & KMOD_SHIFT) != 0;
    state.ctrl = (mod & KMOD_CTRL) != 0;
    state.alt = (mod & KMOD_ALT) != 0;
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    state.left = (buttons & SDL_BUTTON_LMASK) != 0;
    state.right = (buttons & SDL_BUTTON_RMASK) != 0;
    state.middle = (buttons & SDL_BUTTON_MMASK) != 0;
    return state;
}

// Extra mouse buttons beyond the three give nullopt, and PollEvents then drops their events
// entirely.
std::optional<MouseButton> ButtonFromSdl(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
        return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::Middle;
    default:
        return std::nullopt;
    }
}

// The window system reports these keys as characters too; the game's terminals expect it.
std::string ControlCharacterFor(int code)
{
    // Any other key gives an empty string, which PollEvents takes to mean no Character event.
    switch (code) {
    case key::Return:
        return "\r";
    case key::Backspace:
        return "\b";
    case key::Tab:
        return "\t";
    case key::Escape:
        return "\x1b";
    default:
        return {};
    }
}

// Without a surface the coordinates stay in window pixels.
void MapPosition(const Surface* surface, int& x, int& y)
{
    if (surface)
        surface->WindowToSurface(x, y);
}

} // namespace

int VirtualKeyFromSdlScancode(int sdlScancode)
{
    // Letter scancodes are contiguous, so SDL_SCANCODE_C, two past A, gives key::A + 2.
    if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z)
        return key::A + (sdlScancode - SDL_SCANCODE_A);
    // SDL orders the digit scancodes 1 to 9 and then 0, so 0 needs its own case; SDL_SCANCODE_3
    // gives Digit0 + 3.
    if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_9)
        return key::Digit0 + 1 + (sdlScancode - SDL_SCANCODE_1);
    if (sdlScancode == SDL_SCANCODE_0)
        return key::Digit0;
    // 0 means no letter or digit here, and the caller falls back to the keycode.
    return 0;
}

int VirtualKeyFromSdlKey(int sdlKeycode)
{
    const SDL_Keycode k = sdlKeycode;
    // SDL's letter keycodes are the lowercase ASCII codes, so SDLK_c gives key::A + 2; the digit
    // and F1 to F12 ranges are contiguous in the same way.
    if (k >= SDLK_a && k <= SDLK_z)
        return key::A + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9)
        return key::Digit0 + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return key::F1 + (k - SDLK_F1);
    // Keypad 1 to 9 form a run, but keypad 0 does not follow keypad 1 before it, so Numpad0 is
    // matched separately in the switch below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return key::Numpad0 + 1 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_BACKSPACE:
        return key::Backspace;
    case SDLK_TAB:
        return key::Tab;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    // Main Enter, the second return key and keypad Enter all count as the one Return key.
    case SDLK_KP_ENTER:
        return key::Return;
    case SDLK_LSHIFT:
    // Left and right modifier keys are not told apart.
    case SDLK_RSHIFT:
        return key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return key::Ctrl;
    case SDLK_LALT:
    case SDLK_RALT:
        return key::Alt;
    case SDLK_PAUSE:
        return key::Pause;
    case SDLK_CAPSLOCK:
        return key::CapsLock;
    case SDLK_ESCAPE:
        return key::Escape;
    case SDLK_SPACE:
        return key::Space;
    case SDLK_PAGEUP:
        return key::PageUp;
    case SDLK_PAGEDOWN:
        return key::PageDown;
    case SDLK_END:
        return key::End;
    case SDLK_HOME:
        return key::Home;
    case SDLK_LEFT:
        return key::Left;
    case SDLK_UP:
        return key::Up;
    case SDLK_RIGHT:
        return key::Right;
    case SDLK_DOWN:
        return key::Down;
    case SDLK_INSERT:
        return key::Insert;
    case SDLK_DELETE:
        return key::Delete;
    case SDLK_KP_0:
        return key::Numpad0;
    case SDLK_SEMICOLON:
        return key::Semicolon;
    case SDLK_EQUALS:
        return key::Equals;
    case SDLK_COMMA:
        return key::Comma;
    case SDLK_MINUS:
        return key::Minus;
    case SDLK_PERIOD:
        return key::Period;
    case SDLK_SLASH:
        return key::Slash;
    case SDLK_BACKQUOTE:
        return key::Backquote;
    case SDLK_LEFTBRACKET:
        return key::LeftBracket;
    case SDLK_BACKSLASH:
        return key::Backslash;
    case SDLK_RIGHTBRACKET:
        return key::RightBracket;
    case SDLK_QUOTE:
        return key::Quote;
    default:
        // 0 marks a key the game has no code for; PollEvents emits nothing for it.
        return 0;
    }
}

std::optional<int> KeyCodeFromName(std::string_view name)
{
    // A single character can only be a letter in either case or a digit; "a" and "A" both give
    // key::A, while punctuation such as ";" gives nullopt because no table name is one character
    // long.
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z')
            return key::A + (c - 'a');
        if (c >= 'A' && c <= 'Z')
            return key::A + (c - 'A');
        if (c >= '0' && c <= '9')
            return key::Digit0 + (c - '0');
        return std::nullopt;
    }
    // Any name of two or three characters starting with F is taken as a function key and never
    // reaches the table: "F7" gives F7, while "F13", "F0", "F05" and "Fx" all give nullopt.
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        int number = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9')
                return std::nullopt;
            number = number * 10 + (c - '0');
        }
        if (name[1] != '0' && number >= 1 && number <= 12)
            return key::Function(number);
        return std::nullopt;
    }
    // Compared ignoring case, so "escape" and "ESCAPE" both match; when names repeat a code, each
    // name still finds it.
    for (const NamedKey& named : kNamedKeys) {
        if (EqualsIgnoreCase(named.name, name))
            return named.code;
    }
    return std::nullopt;
}

// The reverse of KeyCodeFromName for letters (always uppercase), digits, F1 to F12 and the table;
// keypad keys, punctuation, Pause and CapsLock have no name and give an empty string.
std::string KeyName(int code)
{
    if (code >= key::A && code < key::A + 26)
        return std::string(1, static_cast<char>('A' + (code - key::A)));
    if (code >= key::Digit0 && code <= key::Digit0 + 9)
        return std::string(1, static_cast<char>('0' + (code - key::Digit0)));
    if (code >= key::F1 && code < key::F1 + 12)
        return "F" + std::to_string(code - key::F1 + 1);
    for (const NamedKey& named : kNamedKeys) {
        if (named.code == code)
            return std::string(named.name);
    }
    return {};
}

namespace {

// One row of kPadButtonNames; the shoulders appear twice, under a short and a long name.
struct NamedPadButton {
    std::string_view name;
    PadButton button;
};

// The first name of each button is the one PadButtonName gives.
constexpr std::array kPadButtonNames{
    NamedPadButton{"A", PadButton::A},
    NamedPadButton{"B", PadButton::B},
    NamedPadButton{"X", PadButton::X},
    NamedPadButton{"Y", PadButton::Y},
    NamedPadButton{"Back", PadButton::Back},
    NamedPadButton{"Guide", PadButton::Guide},
    NamedPadButton{"Start", PadButton::Start},
    NamedPadButton{"LeftStick", PadButton::LeftStick},
    NamedPadButton{"RightStick", PadButton::RightStick},
    NamedPadButton{"LB", PadButton::LeftShoulder},
    NamedPadButton{"LeftShoulder", PadButton::LeftShoulder},
    NamedPadButton{"RB", PadButton::RightShoulder},
    NamedPadButton{"RightShoulder", PadButton::RightShoulder},
    NamedPadButton{"Up", PadButton::DPadUp},
    NamedPadButton{"Down", PadButton::DPadDown},
    NamedPadButton{"Left", PadButton::DPadLeft},
    NamedPadButton{"Right", PadButton::DPadRight},
};

} // namespace

// Ignores case, so "lb" and "leftshoulder" both give PadButton::LeftShoulder.
std::optional<PadButton> PadButtonFromName(std::string_view name)
{
    for (const NamedPadButton& named : kPadButtonNames) {
        if (EqualsIgnoreCase(named.name, name))
            return named.button;
    }
    return std::nullopt;
}

// The shoulders come back as "LB" and "RB", the first rows listed for them; a button missing from
// the table gives an empty view.
std::string_view PadButtonName(PadButton button)
{
    for (const NamedPadButton& named : kPadButtonNames) {
        if (named.button == button)
            return named.name;
    }
    return {};
}

// Every call empties the SDL queue, so events are lost unless each call's result is handled before
// the next.
std::vector<InputEvent> PollEvents(const Surface* surface, Gamepads* pads)
{
    std::vector<InputEvent> events;
    // Controllers alone start the event queue too (a window-less test of the pads).
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return events;
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) {
        InputEvent event;
        switch (sdl.type) {
        case SDL_QUIT:
            event.type = InputEventType::Quit;
            events.push_back(event);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Letters and digits by where they lie, so the walking keys fall under the same
            // fingers on any layout; characters still come from the text input events.
            int code = VirtualKeyFromSdlScancode(sdl.key.keysym.scancode);
            // Only keys that are not letters or digits reach the keycode mapping.
            if (code == 0)
                code = VirtualKeyFromSdlKey(sdl.key.keysym.sym);
            // A key with no code produces neither a key event nor a control character.
            if (code == 0)
                break;
            event.type = sdl.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
            event.key = code;
            event.shift = CurrentShiftState();
            event.repeat = sdl.key.repeat != 0;
            events.push_back(event);
            // Auto-repeated key-downs also add the control character, so holding Backspace keeps
            // sending "\b".
            if (sdl.type == SDL_KEYDOWN) {
                std::string control = ControlCharacterFor(code);
                if (!control.empty()) {
                    InputEvent character;
                    character.type = InputEventType::Character;
                    character.text = std::move(control);
                    character.shift = event.shift;
                    events.push_back(std::move(character));
                }
            }
            break;
        }
        case SDL_TEXTINPUT: {
            // One event per character, as the game's key-press handlers take one at a time.
            const std::string_view text(sdl.text.text);
            size_t i = 0;
            // The character's byte length comes from its UTF-8 lead byte: "é" arrives as 0xC3
            // 0xA9, lead 0xC3 gives 2, and both bytes form one event; a stray continuation byte
            // counts as a character of length 1.
            while (i < text.size()) {
                size_t length = 1;
                const auto lead = static_cast<unsigned char>(text[i]);
                if (lead >= 0xF0)
                    length = 4;
                else if (lead >= 0xE0)
                    length = 3;
                else if (lead >= 0xC0)
                    length = 2;
                InputEvent character;
                character.type = InputEventType::Character;
                // substr stops at the end of the text, so a lead byte claiming more bytes than
                // remain yields a shorter string rather than reading past the end.
                character.text = std::string(text.substr(i, length));
                character.shift = CurrentShiftState();
                events.push_back(std::move(character));
                i += length;
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const std::optional<MouseButton> button = ButtonFromSdl(sdl.button.button);
            if (!button)
                break;
            event.type =
                sdl.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseDown : InputEventType::MouseUp;
            event.button = *button;
            event.shift = CurrentShiftState();
            // The state read now may already include later events; this event's own button
            // is down exactly for a button-down event.
            {
                const bool down = sdl.type == SDL_MOUSEBUTTONDOWN;
                if (*button == MouseButton::Left)
                    event.shift.left = down;
                else if (*button == MouseButton::Right)
                    event.shift.right = down;
                else
                    event.shift.middle = down;
            }
            event.x = sdl.button.x;
            event.y = sdl.button.y;
            // Button, motion and wheel positions are all given in surface coordinates when a
            // surface is passed.
            MapPosition(surface, event.x, event.y);
            events.push_back(event);
            break;
        }
        case SDL_MOUSEMOTION:
            event.type = InputEventType::MouseMove;
            event.shift = CurrentShiftState();
            event.x = sdl.motion.x;
            event.y = sdl.motion.y;
            MapPosition(surface, event.x, event.y);
            events.push_back(event);
            break;
        case SDL_MOUSEWHEEL: {
            int delta = sdl.wheel.y;
            // Negating flipped wheels makes the sign mean the same physical direction whatever the
            // system's scroll setting; a y of 2 gives 2 * kWheelNotch.
            if (sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                delta = -delta;
            // Horizontal-only scrolls have y 0 and produce no event.
            if (delta == 0)
                break;
            event.type = InputEventType::MouseWheel;
            event.wheelDelta = delta * kWheelNotch;
            event.shift = CurrentShiftState();
            event.x = sdl.wheel.mouseX;
            event.y = sdl.wheel.mouseY;
            MapPosition(surface, event.x, event.y);
            events.push_back(event);
            break;
        }
        default:
            // Without a Gamepads object, controller events and every other unhandled type are
            // dropped.
            if (pads)
                gamepad_detail::TranslateControllerEvent(*pads, sdl, events);
            break;
        }
    }
    return events;
}

std::optional<InputDevice> DeviceUsedBy(const InputEvent& event)
{
    // A stick that drifts or rests off centre must not take the prompts from a keyboard player.
    constexpr double kDeliberatePush = 0.5;
    // Keyboard presses and mouse clicks both count as the keyboard player; key-ups, mouse moves,
    // wheel turns and pad button releases decide nothing. A stick at (0.3, -0.6) counts for the
    // pad, one at (0.4, 0.4) does not.
    switch (event.type) {
    case InputEventType::KeyDown:
    case InputEventType::MouseDown:
        return InputDevice::Keyboard;
    case InputEventType::PadButtonDown:
        return InputDevice::Pad;
    case InputEventType::PadStick:
        if (std::abs(event.stickX) >= kDeliberatePush || std::abs(event.stickY) >= kDeliberatePush)
            return InputDevice::Pad;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace kelvane
