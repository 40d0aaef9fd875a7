/*
 * Exercises Gui against a fresh 320 by 240 headless surface per test: loading the shipped menu
 * files, the LoadError text for broken skin, cursor and component files, and how mouse, wheel and
 * key input reach only visible, enabled components. Most tests load the two overlapping forms of
 * kTwoForms from text, drive the Gui through Click or raw MouseDown, MouseMove and MouseUp calls,
 * then check handler counts, positions or return values. A true return means the Gui consumed the
 * input, false means it passes on to the game. Drawing is checked by reading pixels back, either
 * from the surface or from a saved screenshot.
 */
#include "common/fatal_error.h"
#include "common/files.h"
#include "platform/bitmap.h"
#include "platform/gui.h"
#include "platform/render_test_support.h"
#include "support/test_support.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kelvane {
namespace {

using testing::MakeHeadlessSurface;
using testing::TempDir;
using testing::WriteFile;

// A press and a release at the same point; the press-on-one-spot, release-elsewhere test shows a
// click only fires when both land on the same component.
void Click(Gui& gui, int x, int y)
{
    gui.MouseDown(MouseButton::Left, x, y);
    gui.MouseUp(MouseButton::Left, x, y);
}

void ClickCentre(Gui& gui, const GuiComponent& component)
{
    const Rect r = component.ScreenBounds();
    // ScreenBounds adds the form's offset, so FrontBtn at (20, 40) on a form at (10, 10) spans
    // (30, 50)-(150, 80), and the click lands at (90, 65).
    Click(gui, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
}

// Two forms over the same spot: "Front" is hidden and lies above "Back".
constexpr const char* kTwoForms = R"(<gui>
  <component kind="form" name="Back" x="10" y="10" width="200" height="160" closable="true">
    <component kind="button" name="BackBtn" caption="Back" x="20" y="40" width="120" height="30"/>
    <component kind="checkbox" name="Box" caption="Box" x="20" y="80" width="120" height="24"/>
    <component kind="button" name="Off" caption="Off" x="20" y="110" width="120" height="30" enabled="false"/>
  </component>
  <component kind="form" name="Front" x="10" y="10" width="200" height="160" visible="false">
    <component kind="button" name="FrontBtn" caption="Front" x="20" y="40" width="120" height="30"/>
    <component kind="scrollbar" name="Bar" x="170" y="30" width="16" height="120"/>
  </component>
</gui>)";

// The surface is declared before gui, so gui, which was built from a reference to it, is destroyed
// first.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface = MakeHeadlessSurface(320, 240);
        gui = std::make_unique<Gui>(*surface);
    }

    std::unique_ptr<Surface> surface;
    std::unique_ptr<Gui> gui;
};

TEST_F(GuiTest, ShippedMenuFilesLoadWithEveryComponentTheMenuNeeds)
{
    // The loaders below take backslash names relative to the game folder set here.
    SetGameFolder(testing::DataPath(""));
    gui->LoadSkin("gui\\sunna.axs");
    gui->LoadCursors("gui\\cursors.xml");
    gui->LoadComponents("gui\\menu.axg");

    const std::vector<std::pair<const char*, GuiKind>> expected = {
        {"MainForm", GuiKind::Form},
        {"AchievementForm", GuiKind::Form},
        {"OptionsForm", GuiKind::Form},
        {"ResumeBtn", GuiKind::Button},
        {"AchievementBtn", GuiKind::Button},
        {"OptionBtn", GuiKind::Button},
        {"ExitBtn", GuiKind::Button},
        {"ResBtn", GuiKind::Button},
        {"ResLabel", GuiKind::Label},
        {"FPSCheckBox", GuiKind::CheckBox},
        {"CurresCheckBox", GuiKind::CheckBox},
        {"FullscreenCheckBox", GuiKind::CheckBox},
        {"VSyncCheckBox", GuiKind::CheckBox},
        {"AACheckBox", GuiKind::CheckBox},
        {"AchievementContainer", GuiKind::Container},
        {"AchievementScrollBar", GuiKind::ScrollBar},
    };
    for (const auto& [name, kind] : expected) {
        // Names the failing component in the output, since the loop otherwise gives no clue which
        // entry mismatched.
        SCOPED_TRACE(name);
        EXPECT_EQ(gui->FindComponent(name).Kind(), kind);
    }
    // The Hall of Fame picture is drawn at (4, 30) of its form, where the container must lie.
    const GuiContainer& container = gui->FindContainer("AchievementContainer");
    // The expected placement is fixed by the picture drawn at (4, 30), so moving the container in
    // the menu file breaks this test.
    EXPECT_EQ(container.Left(), 4);
    EXPECT_EQ(container.Top(), 30);
    EXPECT_EQ(container.Width(), 450);
}

TEST_F(GuiTest, FindingAMissingOrMistypedComponentNamesTheFileAndTheComponent)
{
    // The second argument is the name the error messages quote.
    gui->LoadComponentsFromText(kTwoForms, "gui\\test.axg");
    try {
        gui->FindButton("NoSuchBtn");
        FAIL() << "no error";
    } catch (const LoadError& error) {
        // Both the file and the quoted component name must appear in the message.
        EXPECT_NE(std::string(error.what()).find("gui\\test.axg"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("\"NoSuchBtn\""), std::string::npos) << error.what();
    }
    try {
        // A component that exists but has another kind throws too, naming both kinds.
        gui->FindCheckBox("BackBtn");
        FAIL() << "no error";
    } catch (const LoadError& error) {
        EXPECT_NE(std::string(error.what()).find("is a button, not a checkbox"), std::string::npos)
            << error.what();
    }
    // Find is the lookup that does not throw: a missing name gives null.
    EXPECT_EQ(gui->Find("NoSuchBtn"), nullptr);
}

TEST_F(GuiTest, LoadErrorsNameTheFileAndTheProblem)
{
    TempDir folder;
    SetGameFolder(folder.path());
    // An empty file stands as an unreadable picture, and a real 4 by 4 one serves the cursor cases
    // that need a valid image.
    WriteFile(folder / "gui/pic.png", "");
    testing::WritePicture(folder / "gui/ok.png", 4, 4, testing::Solid(Rgba{255, 255, 255, 255}));
    enum class Loader { Skin, Cursors, Components };
    std::string deepMenu = "<gui>";
    // Twenty thousand nested containers, far past the limit of 64 the expected message names; the
    // loader must stop with that error instead of following the nesting to the end.
    for (int depth = 0; depth < 20000; ++depth)
        deepMenu +=
            "<component kind=\"container\" name=\"c" + std::to_string(depth) + "\" width=\"1\" height=\"1\">";
    for (int depth = 0; depth < 20000; ++depth)
        deepMenu += "</component>";
    deepMenu += "</gui>";
    struct Case {
        const char* what;
        Loader loader;
        const char* file; // written when content is given
        const char* content;
        const char* expected;
    };
    // Cases whose content is null are never written, which gives the missing-file error.
    const std::vector<Case> cases = {
        {"missing file", Loader::Components, "gui/none.axg", nullptr, "the file does not exist"},
        {"bad XML", Loader::Components, "gui/bad.axg", "<gui>\n<component\n</gui>",
         "line 3: the XML is malformed"},
        {"wrong root", Loader::Components, "gui/root.axg", "<menu/>", "the root element is <menu>"},
        {"unknown kind", Loader::Components, "gui/kind.axg",
         "<gui>\n  <component kind=\"slider\" name=\"S\" width=\"1\" height=\"1\"/>\n</gui>",
         "line 2: the component \"S\" has an unknown kind \"slider\""},
        {"missing attribute", Loader::Components, "gui/attr.axg",
         "<gui><component kind=\"button\" name=\"B\" width=\"10\"/></gui>",
         "the component \"B\" has no attribute \"height\""},
        {"missing name", Loader::Components, "gui/name.axg", "<gui><component kind=\"button\"/></gui>",
         "no attribute \"name\""},
        {"bad number", Loader::Components, "gui/num.axg",
         "<gui><component kind=\"label\" name=\"L\" width=\"ten\" height=\"1\"/></gui>",
         "the attribute \"width\" is not a whole number: \"ten\""},
        {"duplicate name", Loader::Components, "gui/dup.axg",
         "<gui><component kind=\"label\" name=\"L\" width=\"1\" height=\"1\"/>"
         "<component kind=\"label\" name=\"L\" width=\"1\" height=\"1\"/></gui>",
         "the name \"L\" is used by two components"},
        {"children of a button", Loader::Components, "gui/kids.axg",
         "<gui><component kind=\"button\" name=\"B\" width=\"1\" height=\"1\">"
         "<component kind=\"label\" name=\"L\" width=\"1\" height=\"1\"/></component></gui>",
         "cannot hold components"},
        {"containers nested without end", Loader::Components, "gui/deep.axg", deepMenu.c_str(),
         "components are nested more than 64 deep"},
        {"unknown skin element", Loader::Skin, "gui/a.axs", "<skin>\n<slider/>\n</skin>",
         "line 2: unknown skin element <slider>"},
        {"bad colour", Loader::Skin, "gui/b.axs", "<skin><form fill=\"blue\"/></skin>",
         "the attribute \"fill\" is not a colour"},
        {"unreadable skin picture", Loader::Skin, "gui/c.axs",
         "<skin><button image=\"gui\\pic.png\"/></skin>", "the picture \"gui\\pic.png\" cannot be loaded"},
        {"skin picture outside the game folder", Loader::Skin, "gui/d.axs",
         "<skin><button image=\"..\\..\\etc\\x.png\"/></skin>", "cannot be loaded"},
        {"no default cursor", Loader::Cursors, "gui/e.xml",
         "<cursors><cursor name=\"move\" image=\"gui\\ok.png\"/></cursors>",
         "there is no cursor named \"default\""},
        {"missing cursor picture", Loader::Cursors, "gui/f.xml",
         "<cursors><cursor name=\"default\" image=\"gui\\gone.png\"/></cursors>",
         "the picture \"gui\\gone.png\" cannot be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.content != nullptr)
            WriteFile(folder / c.file, c.content);
        std::string name = c.file;
        // Loaders take backslash paths, so "gui/bad.axg" is passed as "gui\\bad.axg", and that
        // same spelling must appear quoted in the message.
        std::replace(name.begin(), name.end(), '/', '\\');
        try {
            switch (c.loader) {
            case Loader::Skin:
                gui->LoadSkin(name);
                break;
            case Loader::Cursors:
                gui->LoadCursors(name);
                break;
            case Loader::Components:
                gui->LoadComponents(name);
                break;
            }
            // Reached only when the loader returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const LoadError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("\"" + name + "\""), std::string::npos) << text;
            EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        }
    }
}

TEST_F(GuiTest, OnlyShowingEnabledComponentsReactToClicks)
{
    gui->LoadComponentsFromText(kTwoForms, "test");
    int back = 0;
    int front = 0;
    int off = 0;
    gui->FindButton("BackBtn").OnClick = [&] { ++back; };
    gui->FindButton("FrontBtn").OnClick = [&] { ++front; };
    gui->FindButton("Off").OnClick = [&] { ++off; };

    // "Front" lies above "Back" but is hidden: the click goes to the visible button below.
    ClickCentre(*gui, gui->FindButton("FrontBtn"));
    EXPECT_EQ(front, 0);
    // FrontBtn's centre also lies inside BackBtn, since both forms sit at (10, 10) with their
    // buttons at the same spot; the hidden front form lets the click through to the back one.
    EXPECT_EQ(back, 1);

    ClickCentre(*gui, gui->FindButton("Off"));
    // Off is disabled, so even a click on its centre, (90, 125), calls nothing.
    EXPECT_EQ(off, 0);

    // Pressed on the button, released elsewhere: no click.
    const Rect r = gui->FindButton("BackBtn").ScreenBounds();
    EXPECT_TRUE(gui->MouseDown(MouseButton::Left, r.Left + 5, r.Top + 5));
    // The release is still consumed, because the press began on the GUI, yet no click fires away
    // from the button.
    EXPECT_TRUE(gui->MouseUp(MouseButton::Left, 300, 230));
    EXPECT_EQ(back, 1);

    // With "Back" hidden too, nothing is under the mouse and nothing is consumed.
    gui->FindForm("Back").Hide();
    // False lets the game handle input that no visible form covers.
    EXPECT_FALSE(gui->MouseDown(MouseButton::Left, r.Left + 5, r.Top + 5));
    EXPECT_FALSE(gui->MouseUp(MouseButton::Left, r.Left + 5, r.Top + 5));
    EXPECT_FALSE(gui->MouseMove(r.Left + 5, r.Top + 5));
    EXPECT_EQ(back, 1);

    gui->FindForm("Front").Show();
    ClickCentre(*gui, gui->FindButton("FrontBtn"));
    EXPECT_EQ(front, 1);
}

TEST_F(GuiTest, KeysAndClicksBesideTheFormsPassOn)
{
    gui->LoadComponentsFromText(kTwoForms, "test");
    // Keys and characters with nothing focused, and a press or wheel at (300, 200) outside the
    // forms (x 10 to 210, y 10 to 170), are not consumed.
    EXPECT_FALSE(gui->KeyDown(key::Escape, {}));
    EXPECT_FALSE(gui->Character("a"));
    EXPECT_FALSE(gui->MouseDown(MouseButton::Left, 300, 200));
    EXPECT_FALSE(gui->MouseWheel(120, 300, 200));
    // A right press inside the Back form is consumed even though only left presses click.
    EXPECT_TRUE(gui->MouseDown(MouseButton::Right, 30, 30));
}

TEST_F(GuiTest, CheckBoxClickTogglesBeforeTheHandlerRuns)
{
    gui->LoadComponentsFromText(kTwoForms, "test");
    GuiCheckBox& box = gui->FindCheckBox("Box");
    std::vector<bool> seen;
    // The handler reads the box's state, so the recorded values show the toggle already happened
    // before OnClick.
    box.OnClick = [&] { seen.push_back(box.Checked()); };
    ClickCentre(*gui, box);
    ClickCentre(*gui, box);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // Setting the state from code fires no handler: seen stays at two entries.
    box.SetChecked(true);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(GuiTest, FormsMoveByTheirTitleBarAndCloseByTheirControl)
{
    gui->LoadComponentsFromText(kTwoForms, "test");
    GuiForm& form = gui->FindForm("Back");
    // (40, 20) lies 10 pixels below the form's top edge, in its title bar; moving by (30, 30)
    // carries the form from (10, 10) to (40, 40).
    gui->MouseDown(MouseButton::Left, 40, 20);
    gui->MouseMove(70, 50);
    gui->MouseUp(MouseButton::Left, 70, 50);
    EXPECT_EQ(form.Left(), 40);
    EXPECT_EQ(form.Top(), 40);

    // Dragged far away, it stays inside the surface.
    gui->MouseDown(MouseButton::Left, 70, 50);
    // The form is clamped so it stays whole on the surface: 320 - 200 = 120 and 240 - 160 = 80.
    gui->MouseMove(1000, 1000);
    gui->MouseUp(MouseButton::Left, 1000, 1000);
    EXPECT_EQ(form.Left(), 320 - 200);
    EXPECT_EQ(form.Top(), 240 - 160);

    // Pressing in the body does not move it.
    const int left = form.Left();
    // After the clamp this is (270, 180), inside the body below the title bar, so the drag is
    // ignored.
    gui->MouseDown(MouseButton::Left, form.Left() + 150, form.Top() + 100);
    gui->MouseMove(0, 0);
    gui->MouseUp(MouseButton::Left, 0, 0);
    EXPECT_EQ(form.Left(), left);

    int closed = 0;
    form.OnClose = [&] { ++closed; };
    const Rect bounds = form.ScreenBounds();
    // The close control sits near the top-right corner of a closable form; clicking it hides the
    // form and calls OnClose once.
    Click(*gui, bounds.Right - 14, bounds.Top + 13);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(closed, 1);
}

TEST_F(GuiTest, ScrollBarMovesByArrowsAndWheelOnlyWhileEnabled)
{
    gui->LoadComponentsFromText(kTwoForms, "test");
    // Front must be shown so that Bar, at screen (180, 40)-(196, 160), can be hit.
    gui->FindForm("Front").Show();
    GuiScrollBar& bar = gui->FindScrollBar("Bar");
    int changes = 0;
    bar.OnChange = [&] { ++changes; };
    const Rect r = bar.ScreenBounds();

    // The bottom arrow adds 10; a wheel delta of -240 adds 20, which is 10 per 120 units, with a
    // negative delta moving down; the top arrow takes 10 off: 10, 30, 20, with three OnChange
    // calls.
    Click(*gui, r.Left + 8, r.Bottom - 4);
    EXPECT_EQ(bar.Position(), 10);
    gui->MouseWheel(-240, r.Left + 8, r.Top + 60);
    EXPECT_EQ(bar.Position(), 30);
    Click(*gui, r.Left + 8, r.Top + 4);
    EXPECT_EQ(bar.Position(), 20);
    EXPECT_EQ(changes, 3);

    // At the end nothing changes and no event fires.
    bar.SetPosition(100);
    Click(*gui, r.Left + 8, r.Bottom - 4);
    EXPECT_EQ(bar.Position(), 100);
    EXPECT_EQ(changes, 3);

    bar.SetEnabled(false);
    Click(*gui, r.Left + 8, r.Top + 4);
    // While disabled, the wheel over the bar is still consumed, but the position and the change
    // count stay.
    EXPECT_TRUE(gui->MouseWheel(120, r.Left + 8, r.Top + 60));
    EXPECT_EQ(bar.Position(), 100);
    EXPECT_EQ(changes, 3);
}

TEST_F(GuiTest, BringToFrontMakesAFormTheOneThatIsHit)
{
    gui->LoadComponentsFromText(kTwoForms, "test");
    gui->FindForm("Front").Show();
    // (80, 65) lies in both buttons; Front, later in the file and now shown, is hit first until
    // Back is brought to the front.
    EXPECT_EQ(gui->ComponentAt(80, 65), &gui->FindButton("FrontBtn"));
    gui->FindForm("Back").BringToFront();
    EXPECT_EQ(gui->ComponentAt(80, 65), &gui->FindButton("BackBtn"));
}

TEST_F(GuiTest, AFormOpeningUnderAStillPointerTakesOverItsHint)
{
    gui->LoadComponentsFromText(kTwoForms, "test");
    // The pointer rests on the back form's button, whose click opens the front form over it.
    gui->MouseMove(80, 65);
    ASSERT_EQ(gui->Hovered(), &gui->FindButton("BackBtn"));
    gui->FindForm("Front").Show();
    // No mouse event arrives: Update alone must re-test what lies under the still pointer.
    gui->Update(0.1);
    EXPECT_EQ(gui->Hovered(), &gui->FindButton("FrontBtn"));
}

// Reads a pixel through a saved PNG, so the check covers what the screenshot path writes; a failed
// save throws with the surface's own error text.
Rgba PixelOfScreenshot(Surface& surface, const TempDir& folder, int x, int y)
{
    const auto file = folder / "shot.png";
    if (!surface.SaveScreenshot(file))
        throw std::runtime_error(surface.LastError());
    Bitmap shot;
    shot.LoadFromFile(file);
    return shot.PixelAt(x, y);
}

TEST_F(GuiTest, AVisibleFormDrawsWhereItLiesAndAHiddenOneNowhere)
{
    TempDir folder;
    gui->LoadComponentsFromText(kTwoForms, "test");
    gui->FindForm("Back").Hide();
    gui->FindForm("Front").Show();
    // Front now covers (100, 60)-(300, 220), so (200, 180) lies inside it, and with Back hidden,
    // (50, 30) lies outside every form.
    gui->FindForm("Front").SetPosition(100, 60);

    auto drawFrame = [&] {
        surface->Clear(Rgba{0, 0, 0, 255});
        surface->BeginScene();
        gui->Frame(0.016);
        surface->EndScene();
        surface->Flip();
    };
    drawFrame();
    const Rgba inside = PixelOfScreenshot(*surface, folder, 100 + 100, 60 + 120);
    EXPECT_NE(inside, (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(PixelOfScreenshot(*surface, folder, 50, 30), (Rgba{0, 0, 0, 255}));

    gui->FindForm("Front").Hide();
    drawFrame();
    EXPECT_EQ(PixelOfScreenshot(*surface, folder, 100 + 100, 60 + 120), (Rgba{0, 0, 0, 255}));
}

TEST_F(GuiTest, CursorIsDrawnWithItsHotSpotAtTheMouse)
{
    TempDir folder;
    SetGameFolder(folder.path());
    std::filesystem::create_directories(folder / "gui");
    // A 4 by 4 red cursor with its hot spot at (2, 1): with the mouse at (50, 40) it covers (48,
    // 39) to (51, 42), and (47, 39) and (48, 38) fall just outside.
    testing::WritePicture(folder / "gui/c.png", 4, 4, testing::Solid(Rgba{255, 0, 0, 255}));
    WriteFile(folder / "gui/cursors.xml",
              "<cursors><cursor name=\"default\" image=\"gui\\c.png\" hotx=\"2\" hoty=\"1\"/></cursors>");
    gui->LoadCursors("gui\\cursors.xml");
    gui->MouseMove(50, 40);
    surface->Clear(Rgba{0, 0, 0, 255});
    surface->BeginScene();
    gui->DrawCursor();
    surface->EndScene();
    surface->Flip();
    EXPECT_EQ(PixelOfScreenshot(*surface, folder, 48, 39), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelOfScreenshot(*surface, folder, 51, 42), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelOfScreenshot(*surface, folder, 47, 39), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(PixelOfScreenshot(*surface, folder, 48, 38), (Rgba{0, 0, 0, 255}));
}

} // namespace
} // namespace kelvane
