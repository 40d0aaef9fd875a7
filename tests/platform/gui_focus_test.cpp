// The GUI's focus, as a game controller moves it: over the front form's controls only, in the
// direction asked, round at the ends, a click when activated, a frame that shows where it is.

#include "platform/gui.h"
#include "platform/render_test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using testing::MakeHeadlessSurface;

// A column of controls with a label and a disabled button between them, a list and a scroll bar
// to the right; a second form that hides the first when shown in front.
constexpr const char* kMenu = R"(<gui>
  <component kind="form" name="Main" x="10" y="10" width="260" height="200">
    <component kind="button" name="First" caption="First" x="20" y="40" width="120" height="30"/>
    <component kind="label" name="Note" caption="Note" x="20" y="74" width="120" height="20"/>
    <component kind="button" name="Off" caption="Off" x="20" y="96" width="120" height="30" enabled="false"/>
    <component kind="container" name="Box" x="10" y="130" width="150" height="60">
      <component kind="checkbox" name="Tick" caption="Tick" x="10" y="10" width="120" height="24"/>
    </component>
    <component kind="listbox" name="List" x="160" y="40" width="80" height="60"/>
    <component kind="scrollbar" name="Bar" x="236" y="120" width="16" height="70"/>
  </component>
  <component kind="form" name="Page" x="40" y="40" width="200" height="120" visible="false">
    <component kind="button" name="PageBtn" caption="Page" x="20" y="40" width="120" height="30"/>
  </component>
</gui>)";

class GuiFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface = MakeHeadlessSurface(320, 240);
        gui = std::make_unique<Gui>(*surface);
        gui->LoadComponentsFromText(kMenu, "test");
    }

    std::string FocusedName() const
    {
        const GuiComponent* focused = gui->Focused();
        return focused ? focused->Name() : "(none)";
    }

    std::unique_ptr<Surface> surface;
    std::unique_ptr<Gui> gui;
};

TEST_F(GuiFocusTest, StepsReachEveryControlThatTakesInputAndGoRoundAtTheEnds)
{
    EXPECT_EQ(FocusedName(), "(none)");
    struct Step {
        Direction direction;
        const char* focused;
    };
    // The label, the container and the disabled button are passed over; the list and the bar,
    // kinds the focus has no rule of its own for, are reached like the buttons.
    const Step steps[] = {
        {Direction::Down, "First"},                             // nothing focused yet: the first control
        {Direction::Down, "Tick"},  {Direction::Down, "First"}, // round past the end
        {Direction::Up, "Tick"},    {Direction::Right, "Bar"},
        {Direction::Up, "List"},    {Direction::Left, "First"},
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(gui->MoveFocus(step.direction));
        EXPECT_EQ(FocusedName(), step.focused);
    }
}

TEST_F(GuiFocusTest, ActivatingClicksTheControlAndLeavesThePointerWhereItWas)
{
    int clicks = 0;
    gui->FindButton("First").OnClick = [&] { ++clicks; };
    bool tickedInHandler = false;
    GuiCheckBox& tick = gui->FindCheckBox("Tick");
    tick.OnClick = [&] { tickedInHandler = tick.Checked(); };
    gui->MouseMove(300, 230);

    EXPECT_FALSE(gui->ActivateFocus()); // nothing focused
    gui->MoveFocus(Direction::Down);
    EXPECT_TRUE(gui->ActivateFocus());
    EXPECT_EQ(clicks, 1);
    gui->MoveFocus(Direction::Down);
    gui->ActivateFocus();
    EXPECT_TRUE(tick.Checked());
    EXPECT_TRUE(tickedInHandler);
    EXPECT_EQ(gui->MouseX(), 300);
    EXPECT_EQ(gui->MouseY(), 230);
    EXPECT_EQ(gui->Hovered(), nullptr);
}

TEST_F(GuiFocusTest, SidewaysWithNothingThereTurnsTheControlLikeTheWheel)
{
    GuiScrollBar& bar = gui->FindScrollBar("Bar");
    int changes = 0;
    bar.OnChange = [&] { ++changes; };
    gui->SetFocus(&bar);
    gui->MoveFocus(Direction::Right);
    EXPECT_EQ(FocusedName(), "Bar");
    EXPECT_EQ(bar.Position(), 10);
    gui->MoveFocus(Direction::Right);
    EXPECT_EQ(bar.Position(), 20);
    EXPECT_EQ(changes, 2);
    // Left has a control that way: the focus goes there, the bar stays.
    gui->MoveFocus(Direction::Left);
    EXPECT_NE(FocusedName(), "Bar");
    EXPECT_EQ(bar.Position(), 20);
}

TEST_F(GuiFocusTest, TheFocusStaysOnTheFrontFormAndLeavesControlsThatStopShowing)
{
    gui->MoveFocus(Direction::Down);
    ASSERT_EQ(FocusedName(), "First");
    GuiForm& page = gui->FindForm("Page");
    page.Show();
    page.BringToFront();
    EXPECT_EQ(gui->FrontForm(), &page);
    EXPECT_EQ(FocusedName(), "(none)"); // First lies on the form behind
    gui->MoveFocus(Direction::Up);
    EXPECT_EQ(FocusedName(), "PageBtn");
    gui->MoveFocus(Direction::Down);
    EXPECT_EQ(FocusedName(), "PageBtn"); // the only control: round to itself

    page.Hide();
    EXPECT_EQ(gui->FrontForm(), &gui->FindForm("Main"));
    EXPECT_EQ(FocusedName(), "(none)");
    gui->FindForm("Main").Hide();
    EXPECT_EQ(gui->FrontForm(), nullptr);
    EXPECT_FALSE(gui->MoveFocus(Direction::Down));
}

TEST_F(GuiFocusTest, AFrameShowsTheFocusUntilTheMouseClicks)
{
    const Rgba black{0, 0, 0, 255};
    const auto frameColourAt = [&](int x, int y) {
        surface->Clear(black);
        surface->BeginScene();
        gui->Draw();
        surface->EndScene();
        surface->Flip();
        return surface->PixelAt(x, y);
    };
    // The frame lies 3 pixels around the button at (30, 50)-(150, 80), 2 pixels thick.
    const int frameX = 10 + 20 - 2;
    const int frameY = 10 + 40 + 10;
    const Rgba before = frameColourAt(frameX, frameY);
    gui->MoveFocus(Direction::Down);
    ASSERT_TRUE(gui->FocusShown());
    EXPECT_EQ(frameColourAt(frameX, frameY), (Rgba{255, 196, 64, 255}));

    gui->MouseDown(MouseButton::Left, 300, 230);
    gui->MouseUp(MouseButton::Left, 300, 230);
    EXPECT_FALSE(gui->FocusShown());
    EXPECT_EQ(frameColourAt(frameX, frameY), before);
    gui->MoveFocus(Direction::Down);
    EXPECT_TRUE(gui->FocusShown());
}

} // namespace
} // namespace kelvane
