// Game controllers through SDL's virtual joystick: plugged in and pulled out while events are
// polled, buttons and the left stick as the game's events; the stick and D-pad as directions.

#include "platform/gamepad.h"
#include "support/virtual_pad.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using testing::VirtualPad;

// The controller events of the next polls (virtual devices report on the next update).
std::vector<InputEvent> Poll(Gamepads& pads)
{
    std::vector<InputEvent> found;
    for (int round = 0; round < 3; ++round) {
        SDL_PumpEvents();
        for (const InputEvent& event : PollEvents(nullptr, &pads)) {
            if (event.type >= InputEventType::PadAdded)
                found.push_back(event);
        }
    }
    return found;
}

TEST(Gamepads, APadPluggedInWhileRunningIsOpenedReadAndClosedWhenPulledOut)
{
    Gamepads pads;
    ASSERT_TRUE(pads.Available()) << pads.Error();
    Poll(pads);
    ASSERT_TRUE(pads.Names().empty());

    VirtualPad pad("Sofa pad");
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    std::vector<InputEvent> events = Poll(pads);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEventType::PadAdded);
    EXPECT_EQ(events[0].text, "Sofa pad");
    EXPECT_EQ(events[0].pad, pad.Id());
    EXPECT_EQ(pads.Names(), std::vector<std::string>{"Sofa pad"});

    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    pad.Stick(32767, -16384);
    events = Poll(pads);
    pad.Button(SDL_CONTROLLER_BUTTON_START, false);
    const std::vector<InputEvent> release = Poll(pads);
    events.insert(events.end(), release.begin(), release.end());

    bool startDown = false;
    bool startUp = false;
    const InputEvent* lastStick = nullptr;
    for (const InputEvent& event : events) {
        EXPECT_EQ(event.pad, pad.Id());
        if (event.type == InputEventType::PadButtonDown && event.padButton == PadButton::Start)
            startDown = true;
        if (event.type == InputEventType::PadButtonUp && event.padButton == PadButton::Start)
            startUp = startDown;
        if (event.type == InputEventType::PadStick)
            lastStick = &event;
    }
    EXPECT_TRUE(startUp);
    ASSERT_NE(lastStick, nullptr);
    EXPECT_DOUBLE_EQ(lastStick->stickX, 1.0);
    EXPECT_NEAR(lastStick->stickY, -0.5, 0.001);

    const int id = pad.Id();
    pad.Unplug();
    events = Poll(pads);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, InputEventType::PadRemoved);
    EXPECT_EQ(events.back().pad, id);
    EXPECT_TRUE(pads.Names().empty());
    // Nothing more comes of a pad that is gone.
    EXPECT_TRUE(Poll(pads).empty());
}

TEST(Gamepads, APadAlreadyPluggedInIsReportedByTheFirstPoll)
{
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    Gamepads pads;
    const std::vector<InputEvent> events = Poll(pads);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEventType::PadAdded);
}

InputEvent Stick(int pad, double x, double y)
{
    return InputEvent{.type = InputEventType::PadStick, .pad = pad, .stickX = x, .stickY = y};
}

InputEvent DPad(int pad, PadButton button, bool down)
{
    return InputEvent{.type = down ? InputEventType::PadButtonDown : InputEventType::PadButtonUp,
                      .pad = pad,
                      .padButton = button};
}

TEST(PadDirections, TheStickCountsBeyondTheDeadZoneByItsStrongerAxis)
{
    struct Case {
        double x;
        double y;
        Direction held;
    };
    const Case cases[] = {
        {0, 0, Direction::None},     {0.2, -0.2, Direction::None}, {0.34, 0, Direction::None},
        {0.36, 0, Direction::Right}, {-0.9, 0.3, Direction::Left}, {0.3, 0.8, Direction::Down},
        {-0.5, -0.6, Direction::Up}, {0.7, 0.7, Direction::Right},
    };
    for (const Case& c : cases) {
        PadDirections directions;
        directions.Feed(Stick(0, c.x, c.y));
        EXPECT_EQ(directions.Held(), c.held) << c.x << " " << c.y;
    }

    // Once pushed, the stick holds until it falls back well inside the dead zone.
    PadDirections directions;
    directions.Feed(Stick(0, 0.4, 0));
    directions.Feed(Stick(0, 0.3, 0));
    EXPECT_EQ(directions.Held(), Direction::Right);
    directions.Feed(Stick(0, 0.2, 0));
    EXPECT_EQ(directions.Held(), Direction::None);
}

TEST(PadDirections, EachPushIsOneStepAndTheDPadWinsOverTheStick)
{
    PadDirections directions;
    EXPECT_FALSE(directions.Feed(DPad(0, PadButton::A, true))); // not a direction
    directions.Feed(Stick(0, 0, 1));
    EXPECT_EQ(directions.TakeStep(), Direction::Down);
    EXPECT_EQ(directions.TakeStep(), Direction::None); // once per push
    directions.Feed(Stick(0, 0.1, 0.95));
    EXPECT_EQ(directions.TakeStep(), Direction::None); // still the same push

    directions.Feed(DPad(0, PadButton::DPadLeft, true));
    EXPECT_EQ(directions.Held(), Direction::Left);
    directions.Feed(DPad(0, PadButton::DPadUp, true));
    EXPECT_EQ(directions.Held(), Direction::Up); // the last pressed
    directions.Feed(DPad(0, PadButton::DPadUp, false));
    EXPECT_EQ(directions.Held(), Direction::Left);
    directions.Feed(DPad(0, PadButton::DPadLeft, false));
    EXPECT_EQ(directions.Held(), Direction::Down); // the stick again
    directions.TakeStep();

    // A second pad counts as well; pulling one out lets go of all it held.
    directions.Feed(DPad(1, PadButton::DPadRight, true));
    EXPECT_EQ(directions.Held(), Direction::Right);
    directions.Feed(InputEvent{.type = InputEventType::PadRemoved, .pad = 1});
    EXPECT_EQ(directions.Held(), Direction::Down);
    directions.Feed(InputEvent{.type = InputEventType::PadRemoved, .pad = 0});
    EXPECT_EQ(directions.Held(), Direction::None);
}

} // namespace
} // namespace kelvane
