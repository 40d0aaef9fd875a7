/*
 * Tests the adventure dialog overlay by driving it the way the game does: speech lines and two-way
 * choices are queued with Say and Choose, then advanced with key presses, mouse clicks and Update
 * steps. The fixture points the game folder at a fresh temporary directory holding the demo dialog
 * font and, unless a subclass leaves it out, generated frame and bubble pictures. It then builds a
 * headless 800 x 600 surface, a sprite engine with a player and a registered guard, and the dialog
 * bound to a level record. Tests check the queue, the typed text, the stored variables, the wake
 * and finish counters, and drawn pixels compared through Blend and Near.
 */
#include "common/fatal_error.h"
#include "common/files.h"
#include "game/adventure/dialog_system.h"
#include "game/adventure/sprite_list.h"
#include "levelformat/data_model.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/render_test_support.h"
#include "platform/sprite_engine.h"
#include "platform/surface.h"
#include "support/test_support.h"
#include "terminals/text_terminal.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using testing::MakeHeadlessSurface;
using testing::PictureFormat;
using testing::WritePicture;

// Every colour differs from the others, so a probed pixel tells which part of the artwork, or
// plain background, landed there.
constexpr Rgba kBackground{40, 90, 160, 255};
constexpr Rgba kCorner{200, 0, 0, 255};
constexpr Rgba kEdge{120, 60, 0, 255};
constexpr Rgba kCentre{0, 160, 0, 255};
constexpr Rgba kBubble{250, 250, 0, 255};
// Pixels of this colour are keyed out, so where the bubble's left column falls the background must
// show through.
constexpr Rgba kMagentaKey{255, 0, 255, 255};

// The box a level of 800 x 600 gives the dialogs: 80 % of the width, 15 % of the height.
constexpr Rect kBox{80, 0, 720, 90};

// A 24 x 24 frame whose 6-pixel corners, edges and centre have distinct colours, so a drawn box
// shows which part of the frame landed where.
Rgba FrameColour(int x, int y)
{
    // Worked cases: (3, 20) is a border on both axes and gives kCorner, (10, 2) only on y and
    // gives kEdge, (12, 12) on neither and gives kCentre.
    const bool xBorder = x < 6 || x >= 18;
    const bool yBorder = y < 6 || y >= 18;
    if (xBorder && yBorder)
        return kCorner;
    if (xBorder || yBorder)
        return kEdge;
    return kCentre;
}

// Colour over background at the boxes' alpha.
Rgba Blend(Rgba colour, Rgba background)
{
    // The +127 rounds the division to the nearest value; with a = 255 the result is the colour
    // itself and with a = 0 the background.
    constexpr int a = TCDialogSystem::kBoxAlpha;
    auto mix = [](int c, int b) { return static_cast<uint8_t>((c * a + b * (255 - a) + 127) / 255); };
    // Alpha is fixed at 255 because the surface reads back opaque pixels.
    return Rgba{mix(colour.r, background.r), mix(colour.g, background.g), mix(colour.b, background.b), 255};
}

bool Near(Rgba a, Rgba b)
{
    // Each channel may differ by 3 to absorb rounding between this blend and the renderer's; alpha
    // is not compared.
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

// A game folder holding the dialog font of the demo game and, unless left out, generated frame
// and bubble artwork.
class DialogSystemTest : public ::testing::Test {
protected:
    // gtest builds a fresh fixture per test, so each test gets its own TempDir and game folder;
    // the previous folder is saved so TearDown can restore it.
    void SetUp() override
    {
        previousFolder = GameFolder();
        // The folder must be switched before the dialog is built, because its constructor loads
        // the font and artwork (the damaged-artwork test shows it reading dlg.bmp).
        SetGameFolder(dir.path());
        std::filesystem::create_directories(dir / "fnt");
        for (const char* file : {"Lucida Dialog.cfi", "Lucida Dialog.bmp"})
            std::filesystem::copy_file(testing::DataPath(std::string("fnt/") + file), dir / "fnt" / file);
        // This virtual call reaches the subclass override because SetUp runs after the fixture is
        // fully constructed.
        if (WithArtwork()) {
            std::filesystem::create_directories(dir / "gfx/misc");
            // The 24 x 24 frame with 6-pixel borders and the 36 x 32 bubble whose sizes the
            // drawing tests rely on.
            WritePicture(dir / "gfx/misc/dlg.bmp", 24, 24, FrameColour, PictureFormat::Bmp);
            // The bubble's left column is the magenta key.
            WritePicture(dir / "gfx/misc/spbbl.png", 36, 32,
                         [](int x, int) { return x == 0 ? kMagentaKey : kBubble; });
        }

        // 800 x 600 is the level size that kBox is derived from.
        surface = MakeHeadlessSurface(800, 600);
        engine = std::make_unique<SpriteEngine>(*surface);
        sprites = std::make_unique<TCSpriteList>(*engine);
        // The player is not registered in the sprite list; tests reach it through the actor name
        // "$Player".
        player = &engine->Add<Sprite>();
        player->X = 500;
        player->Y = 400;
        player->Width = 32;
        player->Height = 48;
        guard = &engine->Add<Sprite>();
        guard->X = 100;
        guard->Y = 200;
        guard->Width = 32;
        guard->Height = 48;
        // Registering under "guard" is what lets Say resolve that actor name to this sprite.
        sprites->RegisterSprite("guard", guard);

        // Choices write their answers into level.Values, which Variable reads back, and
        // substitution reads from it, so tests set level.Values directly.
        dialog = std::make_unique<TCDialogSystem>(level, *surface, player, sprites.get());
        dialog->SetDisplayRect(kBox);
        // Counts every return of the overlay to idle.
        dialog->SetOnFinish([this] { ++finished; });
    }

    void TearDown() override
    {
        // The dialog goes first since it was given the surface, player and sprite list; the list
        // goes before the engine it was built on, and the folder is restored last.
        dialog.reset();
        sprites.reset();
        engine.reset();
        surface.reset();
        SetGameFolder(previousFolder);
    }

    virtual bool WithArtwork() const { return true; }

    // No modifier keys are held.
    void Press(int key) { dialog->KeyDownJack(key, {}); }

    void Click(int x, int y, MouseButton button = MouseButton::Left)
    {
        // The pointer is moved before the press, as a real pointer would be, so the press happens
        // at the position just reported.
        dialog->MouseMoveJack({}, x, y);
        dialog->MouseDownJack(button, {}, x, y);
    }

    // Integer midpoint; for kBox, (80 + 720) / 2 = 400.
    static int CentreX(const Rect& r) { return (r.Left + r.Right) / 2; }
    static int CentreY(const Rect& r) { return (r.Top + r.Bottom) / 2; }

    // The logical lines the terminal holds, joined.
    std::string Shown() const
    {
        std::string text;
        // Lines are joined with no separator, so a wrapped line still compares as one string.
        for (const std::string& line : dialog->TextMgr().Text())
            text += line;
        return text;
    }

    // One ten-second step types out any line these tests use completely.
    void TypeOut() { dialog->Update(10); }

    // Wakes counted on a waiter.
    std::function<void()> Waiter()
    {
        // Captures this, so the returned function is only valid while the fixture lives.
        return [this] { ++wakes; };
    }

    std::string Variable(const std::string& name) const
    {
        for (const TCValue& value : level.Values)
            if (value.Name == name)
                return value.Value;
        return "<none>";
    }

    void DrawFrame()
    {
        // Clearing to kBackground means any pixel the dialog did not touch reads back exactly
        // kBackground, which EXPECT_EQ checks rely on.
        surface->Clear(kBackground);
        surface->BeginScene();
        dialog->Draw();
        surface->EndScene();
        surface->Flip();
    }

    // Pixels of Rect that are far darker than the background: text.
    // The black text's pixels, told from the nearly solid green box behind them.
    int DarkPixels(const Rect& rect) const
    {
        int count = 0;
        // A channel sum under 60 counts only near-black text; kBackground sums to 290.
        for (const Rgba& pixel : surface->ReadPixels(rect))
            if (pixel.r + pixel.g + pixel.b < 60)
                ++count;
        return count;
    }

    // Declared first, so it is destroyed after every other member.
    testing::TempDir dir;
    std::filesystem::path previousFolder;
    std::unique_ptr<Surface> surface;
    std::unique_ptr<SpriteEngine> engine;
    std::unique_ptr<TCSpriteList> sprites;
    Sprite* player = nullptr;
    Sprite* guard = nullptr;
    TCLevelRecord level;
    std::unique_ptr<TCDialogSystem> dialog;
    int finished = 0;
    int wakes = 0;
};

// ---------------------------------------------------------------------------------------------
// Speech lines

TEST_F(DialogSystemTest, LineIsTypedThenFirstSpaceCompletesAndSecondContinues)
{
    // Arguments are the text, the displayed name and the actor's sprite name.
    dialog->Say("Halt! Who goes there?", "Guard", "guard");
    dialog->RequestMessageOnFinish(Waiter());
    EXPECT_TRUE(dialog->DialogActive());
    EXPECT_EQ(dialog->ActiveName(), "Guard");
    EXPECT_EQ(dialog->ActiveActor(), guard);

    // Five 0.03-second steps reveal only the first word, so typing is spread over time.
    for (int i = 0; i < 5; ++i)
        dialog->Update(0.03);
    EXPECT_EQ(Shown(), "Halt!");
    EXPECT_TRUE(dialog->TextMgr().Busy());

    // The first press completes the typing instead of advancing, and the pending wake is not yet
    // called.
    Press(key::Space);
    EXPECT_EQ(Shown(), "Halt! Who goes there?");
    EXPECT_FALSE(dialog->TextMgr().Busy());
    EXPECT_TRUE(dialog->DialogActive());
    EXPECT_EQ(wakes, 0);
    // The line stays whole; later frames type nothing more.
    TypeOut();
    EXPECT_EQ(Shown(), "Halt! Who goes there?");

    // The second press moves past the finished line; the queue empties, the waiter is woken and
    // the finish handler runs.
    Press(key::Space);
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(dialog->DialogActive());
    EXPECT_TRUE(dialog->DlgQ().empty());
    EXPECT_EQ(Shown(), "");

    // Further presses on an idle overlay change nothing.
    Press(key::Space);
    // The centre of kBox; neither input has anything left to act on.
    Click(400, 45);
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(finished, 1);
}

TEST_F(DialogSystemTest, TypedOutLineNeedsOnePressAndClicksWorkLikeSpace)
{
    dialog->Say("First", "Guard", "guard");
    dialog->Say("Second", "Hero", "$Player");
    TypeOut();
    EXPECT_EQ(Shown(), "First");
    // A left click far outside the box advances like SPACE and shows the next line, not yet typed.
    Click(5, 590);
    EXPECT_EQ(dialog->ActiveName(), "Hero");
    EXPECT_EQ(dialog->ActiveActor(), player);
    EXPECT_EQ(Shown(), "");

    // Right and middle buttons never do anything.
    Click(5, 590, MouseButton::Right);
    Click(5, 590, MouseButton::Middle);
    // Only the "Second" line is left queued.
    EXPECT_EQ(dialog->DlgQ().size(), 1u);
    Click(5, 590); // completes the typing
    EXPECT_EQ(Shown(), "Second");
    EXPECT_EQ(finished, 0);
    Click(5, 590);
    EXPECT_EQ(finished, 1);
}

TEST_F(DialogSystemTest, RunOfLinesAndChoiceWakesTheScriptOnceAtTheEnd)
{
    dialog->Say("One", "Guard", "guard");
    dialog->Say("Two", "Guard", "guard");
    dialog->Choose("Yes", "No", "answer");
    dialog->RequestMessageOnFinish(Waiter());

    // Pressing on a line not yet typed completes it.
    Press(key::Space); // shows "One" whole
    Press(key::Space);
    TypeOut();
    // This press moves past "Two" onto the choice.
    Press(key::Space);
    ASSERT_TRUE(dialog->ChoiceActive());
    // The last line stays visible beneath the choice.
    EXPECT_TRUE(dialog->DialogActive());
    EXPECT_EQ(Shown(), "Two");
    EXPECT_EQ(wakes, 0);

    // SPACE does nothing while a choice is shown.
    Press(key::Space);
    EXPECT_TRUE(dialog->ChoiceActive());

    // Answers are stored zero-based: the second alternative stores "1".
    Press(key::Digit(2));
    EXPECT_EQ(Variable("answer"), "1");
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(dialog->DialogActive());
    EXPECT_FALSE(dialog->ChoiceActive());
}

TEST_F(DialogSystemTest, NotificationOnAnEmptyQueueWakesAndFinishesAtOnce)
{
    // With nothing queued the waiter is called at once and the overlay counts as finished.
    dialog->RequestMessageOnFinish(Waiter());
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(dialog->DlgQ().empty());

    // Every return to idle fires the finish handler again.
    dialog->Say("Again", "", "");
    TypeOut();
    Press(key::Space);
    EXPECT_EQ(finished, 2);
}

TEST_F(DialogSystemTest, WokenScriptCanQueueItsNextLinesAtOnce)
{
    dialog->Say("Before", "Guard", "guard");
    // The wake runs while the dialog advances; queuing a new line from inside it keeps the overlay
    // busy, so finish does not fire.
    dialog->RequestMessageOnFinish([this] {
        ++wakes;
        dialog->Say("After", "Guard", "guard");
        dialog->RequestMessageOnFinish(Waiter());
    });
    TypeOut();
    Press(key::Space);
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(dialog->DialogActive());
    TypeOut();
    EXPECT_EQ(Shown(), "After");
    Press(key::Space);
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(finished, 1);
}

TEST_F(DialogSystemTest, WithdrawnNotificationIsConsumedWithoutCall)
{
    // Only the address of this variable is used, as the tag that WithdrawRequests matches.
    int requester = 0;
    dialog->Say("Line", "", "");
    // Tagged with the requester so it can be withdrawn later.
    dialog->RequestMessageOnFinish(Waiter(), &requester);
    dialog->WithdrawRequests(&requester);
    TypeOut();
    Press(key::Space);
    EXPECT_EQ(wakes, 0);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(dialog->DlgQ().empty());
}

// ---------------------------------------------------------------------------------------------
// Variable substitution

TEST_F(DialogSystemTest, PlaceholdersOfLevelVariablesAreReplacedIgnoringCase)
{
    // Values are the level variables set before Say, text is the line as queued and shown is what
    // the terminal must hold.
    struct Case {
        std::vector<TCValue> values;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {{{"Gold", "12"}}, "You have %gold% coins.", "You have 12 coins."},
        {{{"Gold", "12"}}, "%GOLD% and %Gold%", "12 and 12"},
        {{}, "You have %gold% coins.", "You have %gold% coins."},
        {{{"Gold", "12"}}, "%silver% stays", "%silver% stays"},
        // One variable after the other on the running result.
        {{{"a", "%b%"}, {"b", "x"}}, "%a%", "x"},
        {{{"b", "x"}, {"a", "%b%"}}, "%a%", "%b%"},
        // A value holding its own placeholder is not replaced again.
        {{{"loop", "%loop%!"}}, "%loop%", "%loop%!"},
        {{{"Ärger", "viel"}}, "%ärger%", "viel"},
    };
    // Each case completes its line with one press and clears it with a second, so the queue is
    // empty before the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        level.Values = c.values;
        // The name holds a placeholder to show that names are never substituted.
        dialog->Say(c.text, "%Gold%", "");
        Press(key::Space);
        EXPECT_EQ(Shown(), c.shown);
        // Names are shown as given.
        EXPECT_EQ(dialog->ActiveName(), "%Gold%");
        Press(key::Space);
        ASSERT_TRUE(dialog->DlgQ().empty());
    }
}

// ---------------------------------------------------------------------------------------------
// Choices

TEST_F(DialogSystemTest, ChoiceKeysStoreTheAnswerAndOtherKeysDoNothing)
{
    struct Case {
        int key;
        std::string stored; // "<none>": the choice stays open
    };
    // Only top-row digits pick; numpad digits, SPACE and RETURN leave the choice open.
    const Case cases[] = {
        {key::Digit(1), "0"},         {key::Digit(2), "1"},   {key::Numpad0 + 1, "<none>"},
        {key::Numpad0 + 2, "<none>"}, {key::Space, "<none>"}, {key::Return, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Reset per case, so a stored answer and the finish count reflect this case only.
        level.Values.clear();
        finished = 0;
        dialog->Choose("Yes", "No", "answer");
        ASSERT_TRUE(dialog->ChoiceActive());
        // The alternatives are stored with "1. " and "2. " prefixes.
        EXPECT_EQ(dialog->DlgQ().front().S1, "1. Yes");
        EXPECT_EQ(dialog->DlgQ().front().S2, "2. No");
        // An open choice alone does not make the speech overlay active.
        EXPECT_FALSE(dialog->DialogActive());
        Press(c.key);
        EXPECT_EQ(Variable("answer"), c.stored);
        EXPECT_EQ(dialog->ChoiceActive(), c.stored == "<none>");
        EXPECT_EQ(finished, c.stored == "<none>" ? 0 : 1);
        // Closes a choice left open so the next case starts with an empty queue.
        if (dialog->ChoiceActive())
            Press(key::Digit(1));
        ASSERT_TRUE(dialog->DlgQ().empty());
    }
}

TEST_F(DialogSystemTest, ChoiceOverwritesEveryVariableOfThatNameIgnoringCase)
{
    // Two names differ from "answer" only in case and one is unrelated.
    level.Values = {{"Answer", "x"}, {"other", "y"}, {"ANSWER", "z"}};
    dialog->Choose("Yes", "No", "answer");
    Press(key::Digit(1));
    // Both matching entries get the answer, keeping their own spelling and order; the unrelated
    // one is untouched.
    const std::vector<TCValue> expected{{"Answer", "0"}, {"other", "y"}, {"ANSWER", "0"}};
    EXPECT_EQ(level.Values, expected);
}

TEST_F(DialogSystemTest, DigitsDuringSpeechDoNothing)
{
    dialog->Say("Hello", "Guard", "guard");
    TypeOut();
    Press(key::Digit(1));
    Press(key::Digit(2));
    // Neither digit advanced the line nor stored anything.
    EXPECT_EQ(dialog->DlgQ().size(), 1u);
    EXPECT_TRUE(level.Values.empty());
}

TEST_F(DialogSystemTest, ClickOnARowPicksItAndClicksElsewhereDoNothing)
{
    dialog->Choose("Open the door", "Leave", "door");
    const Rect c1 = dialog->C1Pos();
    const Rect c2 = dialog->C2Pos();
    // The rows lie one above the other inside the box centred on the screen.
    EXPECT_EQ(c1.Left, c2.Left);
    EXPECT_EQ(c1.Right, c2.Right);
    EXPECT_GT(c2.Top, c1.Bottom);
    // The box is drawn where the rows say: 6-pixel frame borders around them, centred.
    DrawFrame();
    // The rows sit inside the frame's 6-pixel borders, so the box spans 6 pixels beyond them.
    const int boxLeft = c1.Left - 6;
    const int boxRight = c1.Right + 6;
    EXPECT_EQ(boxRight - boxLeft, dialog->ChoiceImage().Width());
    // Centring allows one pixel for odd widths: a 301-pixel box at 249 to 550 sums to 799.
    EXPECT_LE(std::abs(boxLeft + boxRight - 800), 1);
    // Five rows below the last row's bottom lands in the frame's bottom border, and the outermost
    // columns are corner pixels.
    EXPECT_TRUE(Near(surface->PixelAt(boxLeft, c2.Bottom + 5), Blend(kCorner, kBackground)));
    EXPECT_TRUE(Near(surface->PixelAt(boxRight - 1, c2.Bottom + 5), Blend(kCorner, kBackground)));
    // Just outside the box the background is exact, so nothing is drawn past it.
    EXPECT_EQ(surface->PixelAt(boxLeft - 1, c2.Bottom), kBackground);
    EXPECT_EQ(surface->PixelAt(boxRight, c2.Bottom), kBackground);

    // Just left of row one, just above it, in the gap between the rows and a right click on row
    // two: none may pick.
    Click(c1.Left - 1, CentreY(c1));
    Click(CentreX(c1), c1.Top - 1);
    Click(CentreX(c1), (c1.Bottom + c2.Top) / 2 + 1); // between the rows
    Click(CentreX(c2), CentreY(c2), MouseButton::Right);
    EXPECT_TRUE(dialog->ChoiceActive());
    EXPECT_TRUE(level.Values.empty());

    // Right and Bottom are exclusive, so the row's last inner pixel still picks it.
    Click(c2.Right - 1, c2.Bottom - 1);
    EXPECT_EQ(Variable("door"), "1");
    EXPECT_EQ(finished, 1);

    dialog->Choose("Open the door", "Leave", "door");
    // The row's top-left pixel is inclusive.
    Click(c1.Left, c1.Top);
    EXPECT_EQ(Variable("door"), "0");
}

TEST_F(DialogSystemTest, ClickEndingALineAlsoPicksTheChoiceThatFollows)
{
    // The rows depend only on the texts, so a first round tells where they will be.
    dialog->Choose("Yes", "No", "answer");
    // Row two's position is remembered from a first round, since layout depends only on the texts.
    const Rect c2 = dialog->C2Pos();
    Press(key::Digit(1));

    dialog->Say("Will you help?", "Guard", "guard");
    dialog->Choose("Yes", "No", "answer");
    TypeOut();
    // One click both ends the typed line and, landing on row two, picks it, leaving the queue
    // empty.
    Click(CentreX(c2), CentreY(c2));
    EXPECT_EQ(Variable("answer"), "1");
    EXPECT_TRUE(dialog->DlgQ().empty());
}

TEST_F(DialogSystemTest, HoveredAlternativeIsDrawnBold)
{
    dialog->Choose("Yes please", "No thanks", "answer");
    const Rect c1 = dialog->C1Pos();
    const Rect c2 = dialog->C2Pos();

    // Moves the pointer away from both rows so neither is hovered.
    dialog->MouseMoveJack({}, 0, 0);
    DrawFrame();
    const int regular1 = DarkPixels(c1);
    const int regular2 = DarkPixels(c2);
    ASSERT_GT(regular1, 0);
    ASSERT_GT(regular2, 0);

    dialog->MouseMoveJack({}, CentreX(c1), CentreY(c1));
    DrawFrame();
    // Bold must add at least a fifth more dark pixels, in integer arithmetic, while the other row
    // stays exactly the same.
    EXPECT_GT(DarkPixels(c1), regular1 + regular1 / 5);
    EXPECT_EQ(DarkPixels(c2), regular2);

    dialog->MouseMoveJack({}, CentreX(c2), CentreY(c2));
    DrawFrame();
    EXPECT_EQ(DarkPixels(c1), regular1);
    EXPECT_GT(DarkPixels(c2), regular2 + regular2 / 5);
}

// ---------------------------------------------------------------------------------------------
// Drawing

TEST_F(DialogSystemTest, DialogBoxIsTheNineSliceFrameNearlyOpaque)
{
    dialog->Say("Hi", "Guard", "guard");
    TypeOut();
    DrawFrame();
    struct Probe {
        int x, y;
        Rgba frame;
    };
    // Corners keep 6 pixels even though the 24 x 24 picture is stretched to 640 x 90; the first
    // edge and centre pixels lie just past them.
    const Probe probes[] = {
        {kBox.Left, kBox.Top, kCorner},
        {kBox.Left + 5, kBox.Top + 5, kCorner},
        {kBox.Right - 1, kBox.Bottom - 1, kCorner},
        {kBox.Right - 6, kBox.Bottom - 6, kCorner},
        {kBox.Left + 6, kBox.Top + 2, kEdge},
        {kBox.Right - 7, kBox.Top + 2, kEdge},
        {kBox.Left + 2, kBox.Top + 45, kEdge},
        {kBox.Right - 3, kBox.Bottom - 7, kEdge},
        {400, kBox.Bottom - 7, kCentre},
        {kBox.Left + 6, kBox.Bottom - 7, kCentre},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(::testing::Message() << probe.x << "," << probe.y);
        EXPECT_TRUE(Near(surface->PixelAt(probe.x, probe.y), Blend(probe.frame, kBackground)));
    }
    // Right and Bottom are exclusive, so the pixels just past the box stay untouched.
    EXPECT_EQ(surface->PixelAt(kBox.Right, kBox.Bottom), kBackground);
    EXPECT_EQ(surface->PixelAt(kBox.Left - 1, 10), kBackground);
}

TEST_F(DialogSystemTest, BoxShowsNameAndHintAndTheTextBelowThem)
{
    // The name band sits top left and the hint band top right, both in the 12 rows below the
    // 7-pixel top.
    const Rect nameArea{kBox.Left + 7, kBox.Top + 7, kBox.Left + 120, kBox.Top + 19};
    const Rect hintArea{kBox.Right - 260, kBox.Top + 7, kBox.Right - 6, kBox.Top + 19};

    dialog->Say("HHHH", "Guard", "guard");
    TypeOut();
    DrawFrame();
    EXPECT_GT(DarkPixels(nameArea), 0);
    EXPECT_GT(DarkPixels(hintArea), 0);
    // The typed text sits inside the box below the name line.
    const Rect text = dialog->TextMgr().DisplayRect();
    // The text area is inset 6 pixels by the frame borders and starts below the name band.
    EXPECT_EQ(text.Left, kBox.Left + 6);
    EXPECT_GT(text.Top, kBox.Top + 19);
    EXPECT_EQ(text.Right, kBox.Right - 6);
    EXPECT_EQ(text.Bottom, kBox.Bottom - 6);
    // Glyphs are counted as pixels in the first 40 columns that differ from the blended centre
    // colour.
    const auto textPixels = surface->ReadPixels(Rect{text.Left, text.Top, text.Left + 40, text.Bottom});
    const Rgba centre = Blend(kCentre, kBackground);
    int glyphPixels = 0;
    for (const Rgba& pixel : textPixels)
        if (!Near(pixel, centre))
            ++glyphPixels;
    EXPECT_GT(glyphPixels, 0);

    // An empty speaker name shows no name line, but still the hint.
    Press(key::Space);
    // Same line with an empty name, so only the name band should stay blank.
    dialog->Say("HHHH", "", "guard");
    TypeOut();
    DrawFrame();
    EXPECT_EQ(DarkPixels(nameArea), 0);
    EXPECT_GT(DarkPixels(hintArea), 0);
}

TEST_F(DialogSystemTest, BubbleSitsCentredOnTheSpeakersTopEdge)
{
    // The engine offset moves where sprites, and so the bubbles, are drawn.
    engine->X = 10;
    engine->Y = 20;
    struct Case {
        std::string actor;
        int left, top; // where the bubble belongs; -1: no bubble
    };
    // Guard at (100, 200), player at (500, 400), both 32 x 48; the bubble is 36 x 32.
    const Case cases[] = {
        {"guard", 10 + 100 + 16 - 18, 20 + 200 - 32},
        {"GUARD", 10 + 100 + 16 - 18, 20 + 200 - 32},
        {"$Player", 10 + 500 + 16 - 18, 20 + 400 - 32},
        {"$player", -1, -1},
        {"nobody", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actor);
        dialog->Say("Hi", "Somebody", c.actor);
        DrawFrame();
        const Rect guardBubble = Rect::FromSize(108, 188, 36, 32);
        const Rect playerBubble = Rect::FromSize(508, 388, 36, 32);
        for (const Rect& spot : {guardBubble, playerBubble}) {
            // Only the spot matching this case may show bubble pixels; the other must stay
            // background.
            const bool expected = spot.Left == c.left && spot.Top == c.top;
            // Column 0 is keyed out; the rest is the bubble.
            EXPECT_EQ(surface->PixelAt(spot.Left, spot.Top + 5), kBackground);
            EXPECT_EQ(surface->PixelAt(spot.Left + 1, spot.Top), expected ? kBubble : kBackground);
            EXPECT_EQ(surface->PixelAt(spot.Right - 1, spot.Bottom - 1), expected ? kBubble : kBackground);
            EXPECT_EQ(surface->PixelAt(spot.Right, spot.Bottom), kBackground);
        }
        // The first press completes the untyped line, the second ends it.
        Press(key::Space);
        Press(key::Space);
        ASSERT_TRUE(dialog->DlgQ().empty());
    }

    // A hidden speaker gets no bubble; a removed one is never touched.
    guard->Visible = false;
    dialog->Say("Hi", "Guard", "guard");
    DrawFrame();
    // The guard bubble's second column, which would be drawn if the sprite were visible.
    EXPECT_EQ(surface->PixelAt(109, 188), kBackground);
    // Removing the speaker clears the active actor; drawing afterwards must keep the overlay
    // going.
    sprites->KillSprite("guard");
    EXPECT_EQ(dialog->ActiveActor(), nullptr);
    DrawFrame();
    EXPECT_TRUE(dialog->DialogActive());
}

TEST_F(DialogSystemTest, LineStaysBeneathTheChoiceBoxUntilTheChoiceIsMade)
{
    dialog->Say("Choose wisely", "Guard", "guard");
    dialog->Choose("Left", "Right", "way");
    TypeOut();
    Press(key::Space);
    DrawFrame();
    // One pixel inside the choice box's left border, on row one's top, which lies below the box's
    // top border and so is an edge pixel.
    const int left = dialog->C1Pos().Left - 6;
    const int top = dialog->C1Pos().Top;
    // The speech box is still drawn beneath the choice box.
    EXPECT_TRUE(Near(surface->PixelAt(kBox.Left + 2, kBox.Top + 2), Blend(kCorner, kBackground)));
    EXPECT_TRUE(Near(surface->PixelAt(left + 1, top), Blend(kEdge, kBackground)));

    Press(key::Digit(1));
    DrawFrame();
    // After the pick both boxes are gone.
    EXPECT_EQ(surface->PixelAt(kBox.Left + 2, kBox.Top + 2), kBackground);
    EXPECT_EQ(surface->PixelAt(left + 1, top), kBackground);
}

class DialogSystemWithoutArtworkTest : public DialogSystemTest {
protected:
    // SetUp skips writing dlg.bmp and spbbl.png for this subclass.
    bool WithArtwork() const override { return false; }
};

TEST_F(DialogSystemWithoutArtworkTest, BoxesAreBuiltPlainAndNoBubbleIsDrawn)
{
    dialog->Say("Hi", "Guard", "guard");
    TypeOut();
    DrawFrame();
    // The box is the bitmap's own white, blended; no frame.
    EXPECT_TRUE(Near(surface->PixelAt(kBox.Left, kBox.Top), Blend({255, 255, 255, 255}, kBackground)));
    EXPECT_TRUE(Near(surface->PixelAt(400, kBox.Bottom - 3), Blend({255, 255, 255, 255}, kBackground)));
    // With the engine at the origin the bubble would span x 98 to 133 and y 168 to 199, which this
    // pixel lies in.
    EXPECT_EQ(surface->PixelAt(100, 170), kBackground); // where the bubble would be
    Press(key::Space);
    EXPECT_EQ(finished, 1);
}

TEST_F(DialogSystemTest, ArtworkThatCannotBeReadIsReportedWithItsName)
{
    // Overwrites the frame picture after SetUp, so only a dialog built from now on reads the
    // damaged file.
    testing::WriteFile(dir / "gfx/misc/dlg.bmp", "not a picture");
    try {
        TCDialogSystem broken(level, *surface, player, sprites.get());
        FAIL() << "a damaged frame picture was accepted";
    } catch (const LoadError& error) {
        // The error message must name the file that failed to load.
        EXPECT_NE(std::string(error.what()).find("dlg.bmp"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace kelvane
