/*
 * Checks how raw SDL input becomes the engine's integer key codes and InputEvents. Two table tests
 * cover the key maps: SDL keycodes through VirtualKeyFromSdlKey, and script key names through
 * KeyCodeFromName and KeyName. Two further tests push synthetic SDL events onto a headless surface
 * and read back what PollEvents makes of them. In those tests the first PollEvents call has to
 * come before any push, so that events queued by opening the window are not mixed into the
 * results.
 */
#include "platform/input.h"
#include "render_test_support.h"

#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>

namespace kelvane {
namespace {

// Left and right variants share one code: both shifts give 16, both controls give 17, and keypad
// Enter gives the same 13 as Return. A key with no mapping, such as F13 or volume up, gives 0
// rather than failing.
TEST(InputTest, SdlKeysMapToVirtualKeyCodes)
{
    struct Case {
        SDL_Keycode sdl;
        int code;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, 27}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},
        {SDLK_LSHIFT, 16}, {SDLK_RSHIFT, 16}, {SDLK_LCTRL, 17},    {SDLK_RCTRL, 17},    {SDLK_LALT, 18},
        {SDLK_SPACE, 32},  {SDLK_LEFT, 37},   {SDLK_UP, 38},       {SDLK_RIGHT, 39},    {SDLK_DOWN, 40},
        {SDLK_0, 48},      {SDLK_9, 57},      {SDLK_a, 65},        {SDLK_q, 81},        {SDLK_z, 90},
        {SDLK_F1, 112},    {SDLK_F12, 123},   {SDLK_KP_0, 96},     {SDLK_KP_9, 105},    {SDLK_DELETE, 46},
        {SDLK_MINUS, 189}, {SDLK_F13, 0},     {SDLK_VOLUMEUP, 0},
    };
    for (const Case& c : cases) {
        // Labels each failing expectation with the key's SDL name, since one loop checks every
        // case.
        SCOPED_TRACE(SDL_GetKeyName(c.sdl));
        EXPECT_EQ(VirtualKeyFromSdlKey(c.sdl), c.code);
    }
}

// Words and letters match case-insensitively ("space", "z", "f12"). Only F1 to F12 written without
// a leading zero count as function keys. Unknown text, including the empty string and "Spacebar",
// gives an empty optional rather than 0.
TEST(InputTest, ScriptKeyNamesGiveCodes)
{
    struct Case {
        const char* name;
        std::optional<int> code;
    };
    const Case cases[] = {
        {"Space", 32}, {"space", 32},    {"Return", 13}, {"Escape", 27}, {"Backspace", 8}, {"Tab", 9},
        {"Shift", 16}, {"Ctrl", 17},     {"Alt", 18},    {"Left", 37},   {"Up", 38},       {"Right", 39},
        {"Down", 40},  {"A", 65},        {"z", 90},      {"0", 48},      {"9", 57},        {"F1", 112},
        {"f12", 123},  {"F13", {}},      {"F0", {}},     {"F01", {}},    {"Fx", {}},       {"", {}},
        {"AB", {}},    {"Spacebar", {}}, {"-", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyCodeFromName(c.name), c.code);
    }
    // Round trip: KeyName must give a name that KeyCodeFromName reads back as the same code.
    for (int code : {32, 65, 48, 112, 123, 13, 37}) {
        EXPECT_EQ(KeyCodeFromName(KeyName(code)), code) << code;
    }
}

// Letters and digits are the keys at the US layout's places, whatever the layout prints on them.
TEST(InputTest, LettersAndDigitsAreKeysByTheirPlace)
{
    auto surface = testing::MakeHeadlessSurface();
    // Drains events queued by opening the window, so that only the pushed key presses are read
    // below.
    PollEvents(surface.get());
    struct Case {
        SDL_Scancode place;
        SDL_Keycode printed; // what an AZERTY layout gives there
        int code;
    };
    // The expected code follows the scancode, not the printed keysym. The W place printing z must
    // still give Letter('W').
    const Case cases[] = {
        {SDL_SCANCODE_W, SDLK_z, key::Letter('W')},      {SDL_SCANCODE_A, SDLK_q, key::Letter('A')},
        {SDL_SCANCODE_1, SDLK_AMPERSAND, key::Digit(1)}, {SDL_SCANCODE_0, SDLK_a, key::Digit(0)},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, key::Return},
    };
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = c.place;
        event.key.keysym.sym = c.printed;
        SDL_PushEvent(&event);
    }
    std::vector<int> codes;
    // Only KeyDown events are kept, because PollEvents can add other events for a key press;
    // Return also yields a Character event.
    for (const InputEvent& event : PollEvents(surface.get())) {
        if (event.type == InputEventType::KeyDown)
            codes.push_back(event.key);
    }
    std::vector<int> expected;
    for (const Case& c : cases)
        expected.push_back(c.code);
    EXPECT_EQ(codes, expected);
}

TEST(InputTest, PollEventsTranslatesWindowEvents)
{
    auto surface = testing::MakeHeadlessSurface();
    PollEvents(surface.get()); // drop what opening the window queued

    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&event);
    // Resets the whole event between pushes, so fields set for the previous type don't carry into
    // the next one.
    event = {};
    event.type = SDL_KEYUP;
    event.key.keysym.sym = SDLK_q;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_TEXTINPUT;
    std::strcpy(event.text.text, "h\xC3\xA9");
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.x = 5;
    event.button.y = 6;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = -1;
    event.wheel.mouseX = 7;
    event.wheel.mouseY = 8;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);

    const std::vector<InputEvent> events = PollEvents(surface.get());
    // Six pushed events give eight results. The Return key press adds a Character "\r", and the
    // text input splits into one Character event per character, with the multi-byte sequence kept
    // whole.
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].type, InputEventType::KeyDown);
    EXPECT_EQ(events[0].key, key::Return);
    EXPECT_EQ(events[1].type, InputEventType::Character);
    EXPECT_EQ(events[1].text, "\r");
    EXPECT_EQ(events[2].type, InputEventType::KeyUp);
    EXPECT_EQ(events[2].key, key::Letter('Q'));
    EXPECT_EQ(events[3].text, "h");
    EXPECT_EQ(events[4].text, "\xC3\xA9");
    EXPECT_EQ(events[5].type, InputEventType::MouseDown);
    EXPECT_EQ(events[5].button, MouseButton::Right);
    // A right-button press reports shift.right as set, alongside the button itself.
    EXPECT_TRUE(events[5].shift.right);
    EXPECT_EQ(events[5].x, 5);
    EXPECT_EQ(events[5].y, 6);
    EXPECT_EQ(events[6].type, InputEventType::MouseWheel);
    // A wheel step of y = -1 becomes minus one notch, kWheelNotch, with the mouse position carried
    // into x and y.
    EXPECT_EQ(events[6].wheelDelta, -kWheelNotch);
    EXPECT_EQ(events[6].x, 7);
    EXPECT_EQ(events[7].type, InputEventType::Quit);
}

} // namespace
} // namespace kelvane
