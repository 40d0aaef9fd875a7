/*
 * Checks TTextTerminal, which types added lines into its text over time according to CharDelay and
 * LineDelay as Update is called with frame durations. It covers the once-per-burst finished
 * notification, including a callback that starts a new burst and one that destroys the terminal.
 * It also covers wrapping at the area's column count, the geometry setters, per-pixel drawing
 * using the test font's one-colour-per-glyph tiles, and font loading errors. Tests with delays use
 * binary fractions so the accumulated time compares exactly.
 */
#include "common/fatal_error.h"
#include "platform/surface.h"
#include "terminal_test_support.h"
#include "terminals/text_terminal.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kelvane {
namespace {

using testing::kTestTileHeight;
using testing::kTestTileWidth;

// Every test glyph colour has a green value of at least 75, so this dark blue marks a pixel no
// glyph covered.
constexpr Rgba kBackground{0, 0, 40, 255};

class TextTerminalTest : public ::testing::Test {
protected:
    TextTerminalTest()
    {
        testing::WriteTestFont(folder.path());
        terminal.SetFont("Test");
        SetArea(20, 10);
        terminal.SetOnFinishedOutput([this] { ++finished; });
    }

    // An area of Columns x Rows tiles at (8, 12).
    void SetArea(int columns, int rows)
    {
        // The text area begins at (8, 12) so drawing tests can also check pixels just outside it.
        terminal.SetDisplayRect(Rect::FromSize(8, 12, columns * kTestTileWidth, rows * kTestTileHeight));
    }

    // Advances the terminal by the given number of equal frames.
    void Run(int frames, double timeGap)
    {
        for (int i = 0; i < frames; ++i)
            terminal.Update(timeGap);
    }

    testing::ScratchGameFolder folder;
    std::unique_ptr<Surface> surface = testing::MakeHeadlessSurface(128, 96);
    TTextTerminal terminal{*surface};
    int finished = 0;
};

TEST_F(TextTerminalTest, TypesByCharacterThenWaitsOneLineDelay)
{
    terminal.CharDelay = 0.01;
    terminal.LineDelay = 0.5;
    terminal.AddLine("Hi");
    EXPECT_TRUE(terminal.Busy());
    EXPECT_TRUE(terminal.VisibleRows().empty());

    // Each 0.01 s frame is one character delay, so one character appears per frame.
    Run(1, 0.01);
    EXPECT_EQ(terminal.VisibleRows(), StringList{"H"});
    Run(1, 0.01);
    EXPECT_EQ(terminal.VisibleRows(), StringList{"Hi"});

    // The line delay runs before the burst ends; frames of 0.01 s leave some rounding slack.
    Run(48, 0.01);
    // Two frames typed "Hi", and 48 more frames total less than the 0.5 s line delay, so the burst
    // is still running.
    EXPECT_TRUE(terminal.Busy());
    EXPECT_EQ(finished, 0);
    Run(3, 0.01);
    // Three more frames finish the line delay, with slack for the rounding of 0.01 s steps.
    EXPECT_FALSE(terminal.Busy());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(terminal.Text().Lines(), (StringList{"Hi", ""}))
        << "the burst leaves a line for further typing";

    Run(100, 0.01);
    // Idle frames do not repeat the notification.
    EXPECT_EQ(finished, 1) << "the notification comes once per burst";

    terminal.AddLine("B");
    Run(60, 0.01);
    EXPECT_EQ(finished, 2) << "a new burst notifies again";
    // The empty line the first burst left takes no visible row, so "B" follows "Hi" directly.
    EXPECT_EQ(terminal.VisibleRows(), (StringList{"Hi", "B"}));
}

TEST_F(TextTerminalTest, WithoutDelaysLinesShowAtOnceAndNothingNotifies)
{
    // With both delays at zero, AddLine writes the text straight away and no burst starts.
    terminal.AddLine("Hi");
    terminal.AddLine("there");
    EXPECT_FALSE(terminal.Busy());
    EXPECT_EQ(terminal.VisibleRows(), (StringList{"Hi", "there"}));
    Run(10, 0.5);
    // Without a burst there is nothing to notify about.
    EXPECT_EQ(finished, 0);
}

TEST_F(TextTerminalTest, AnEmptyLineIsPassedWithALineStepAndTakesNoRow)
{
    // Binary fractions, so the accumulated waits are exact.
    terminal.CharDelay = 0.25;
    terminal.LineDelay = 1;
    terminal.AddLine("AB");
    terminal.AddLine("");
    terminal.AddLine("C");

    struct Step {
        double timeGap;
        StringList text;
    };
    // After "AB" is typed, 0.75 s and then 0.25 s make up one line delay, and the line step opens
    // a new empty line. The added empty line then takes one more full line delay, and "C" follows
    // 0.25 s later.
    const Step steps[] = {
        {0.25, {"A"}},           {0.25, {"AB"}}, {0.75, {"AB"}}, {0.25, {"AB", ""}}, // line step: AB is done
        {1.0, {"AB", "", ""}},   // the empty line passes after one line delay
        {0.25, {"AB", "", "C"}}, // then C is typed
        {0.75, {"AB", "", "C"}},
    };
    for (const Step& step : steps) {
        terminal.Update(step.timeGap);
        EXPECT_EQ(terminal.Text().Lines(), step.text);
    }
    EXPECT_TRUE(terminal.Busy());
    // The final 0.25 s completes C's line delay and ends the burst.
    terminal.Update(0.25);
    EXPECT_FALSE(terminal.Busy());
    EXPECT_EQ(finished, 1);
    // The empty line from the middle of the text is skipped when rows are shown.
    EXPECT_EQ(terminal.VisibleRows(), (StringList{"AB", "C"}));
}

TEST_F(TextTerminalTest, AnEmptyLineThatStartsABurstIsAlreadyTyped)
{
    terminal.CharDelay = 0.25;
    terminal.LineDelay = 1;
    terminal.AddLine("");
    terminal.AddLine("A");
    terminal.Update(0.25);
    // In the first step the empty line is treated as already typed, and only its line step runs,
    // so "A" has not started.
    EXPECT_EQ(terminal.Text().Lines(), (StringList{"", ""})) << "the first step is a line step";
    EXPECT_EQ(terminal.WaitingText(), StringList{"A"});
}

TEST_F(TextTerminalTest, ALongFrameRunsEveryStepThatIsDue)
{
    terminal.CharDelay = 1.0 / 64;
    terminal.LineDelay = 1;
    terminal.AddLine(std::string(100, 'A'));
    terminal.Update(1.0);
    // A 1 s frame covers 64 character delays of 1/64 s, so 64 of the 100 characters appear in that
    // one frame and 36 remain.
    EXPECT_EQ(terminal.Text().Lines(), StringList{std::string(64, 'A')});
    EXPECT_EQ(terminal.WaitingText(), StringList{std::string(36, 'A')});
}

TEST_F(TextTerminalTest, WithOnlyALineDelayWholeLinesAppearAfterALeadingEmptyLine)
{
    terminal.LineDelay = 0.5;
    terminal.AddLine("one");
    terminal.AddLine("two");
    // With no character delay, AddLine opens a leading empty line immediately and the lines wait
    // for it.
    EXPECT_EQ(terminal.Text().Lines(), StringList{""});
    terminal.Update(0.5);
    // Each line delay brings one whole line.
    EXPECT_EQ(terminal.Text().Lines(), (StringList{"", "one"}));
    EXPECT_TRUE(terminal.Busy());
    terminal.Update(0.5);
    EXPECT_EQ(terminal.Text().Lines(), (StringList{"", "one", "two"}));
    // The burst ends as soon as the last line appears, with no extra line delay after it.
    EXPECT_FALSE(terminal.Busy());
    EXPECT_EQ(finished, 1);
}

TEST_F(TextTerminalTest, WaitingTextHoldsWhatIsStillToBeTyped)
{
    terminal.CharDelay = 0.25;
    terminal.LineDelay = 1;
    terminal.AddLine("Hello");
    terminal.AddLine("World");
    terminal.Update(0.5);
    // Two 0.25 s character delays type "He".
    EXPECT_EQ(terminal.Text().Lines(), StringList{"He"});
    // WaitingText holds the rest of the current line first, then the lines not yet started.
    EXPECT_EQ(terminal.WaitingText(), (StringList{"llo", "World"}));
    // Forty frames of 0.25 s are ample time for both lines and their line delays.
    Run(40, 0.25);
    EXPECT_TRUE(terminal.WaitingText().empty());
}

TEST_F(TextTerminalTest, ClearTextEndsABurstSilently)
{
    terminal.CharDelay = 0.25;
    terminal.LineDelay = 1;
    terminal.AddLine("Hello");
    terminal.Update(0.25);
    terminal.ClearText();
    // Clearing ends the burst without notifying, and later frames find nothing left to finish.
    EXPECT_FALSE(terminal.Busy());
    EXPECT_TRUE(terminal.Text().IsEmpty());
    EXPECT_TRUE(terminal.OutText().empty());
    EXPECT_TRUE(terminal.WaitingText().empty());
    Run(20, 0.25);
    EXPECT_EQ(finished, 0);
}

TEST_F(TextTerminalTest, TheNotificationMayStartTheNextBurst)
{
    terminal.CharDelay = 0.25;
    terminal.LineDelay = 0.25;
    int bursts = 0;
    // The callback adds a line while the terminal is still inside Update, which must start a new
    // burst; it stops after the third notification.
    terminal.SetOnFinishedOutput([&] {
        if (++bursts < 3)
            terminal.AddLine("B");
    });
    terminal.AddLine("A");
    Run(30, 0.25);
    EXPECT_EQ(bursts, 3);
    EXPECT_FALSE(terminal.Busy());
    // One "A" burst and two "B" bursts make three notifications.
    EXPECT_EQ(terminal.VisibleRows(), (StringList{"A", "B", "B"}));
}

TEST_F(TextTerminalTest, TheNotificationMayDestroyTheTerminal)
{
    auto owned = std::make_unique<TTextTerminal>(*surface);
    owned->SetFont("Test");
    owned->CharDelay = 0.25;
    // The callback destroys the terminal from inside its own Update call.
    owned->SetOnFinishedOutput([&] { owned.reset(); });
    owned->AddLine("A");
    // The loop checks the pointer before each frame, because the notification may have reset it.
    for (int i = 0; i < 10 && owned; ++i)
        owned->Update(0.25);
    EXPECT_EQ(owned, nullptr);
}

TEST_F(TextTerminalTest, WrapsAtTheColumnLimitAndSplitsAtLineBreaks)
{
    struct Case {
        const char* line;
        int columns;
        StringList rows;
    };
    // At five columns, "abcd " fills a row with its trailing space and "efgh" moves down. A word
    // longer than a row stays whole, and a hyphen ends a row. An empty line adds no row, a bare
    // line break adds one empty row, and two breaks leave an empty row between "a" and "b".
    const Case cases[] = {
        {"abcd efgh", 5, {"abcd ", "efgh"}},
        {"abcdefgh ij", 5, {"abcdefgh ", "ij"}}, // a long word is not split
        {"well-known", 5, {"well-", "known"}},
        {"", 5, {}},
        {"\r\n", 5, {""}},
        {"a\r\n\r\nb", 5, {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        terminal.ClearText();
        SetArea(c.columns, 10);
        terminal.AddLine(c.line);
        EXPECT_EQ(terminal.OutText(), c.rows);
    }
}

TEST_F(TextTerminalTest, TheGeometryPropertiesMoveOrResizeTheArea)
{
    // The four Rect values read as left, top, right and bottom.
    terminal.SetDisplayRect({10, 20, 110, 80});
    terminal.SetLeft(30);
    terminal.SetTop(5);
    // Moving keeps the size: a left of 30 with the width of 100 gives a right of 130, and a top of
    // 5 with the height of 60 gives a bottom of 65.
    EXPECT_EQ(terminal.DisplayRect(), (Rect{30, 5, 130, 65}));
    terminal.SetWidth(40);
    terminal.SetHeight(12);
    // Resizing keeps the corner: 30 + 40 gives a right of 70 and 5 + 12 gives a bottom of 17.
    EXPECT_EQ(terminal.DisplayRect(), (Rect{30, 5, 70, 17}));
    EXPECT_EQ(terminal.Width(), 40);
    EXPECT_EQ(terminal.Height(), 12);
}

TEST_F(TextTerminalTest, DrawsEachGlyphAtItsCellAndScrollsOlderRowsOff)
{
    SetArea(20, 10);
    for (int i = 0; i < 24; ++i)
        terminal.AddLine("B");
    terminal.AddLine("AH=\xC3\xA9Z");
    ASSERT_EQ(terminal.OutText().size(), 25u);
    // A 60-pixel-high area holds 60 / 6 = 10 rows.
    EXPECT_EQ(terminal.MaxLines(), 10);
    const StringList visible = terminal.VisibleRows();
    ASSERT_EQ(visible.size(), 10u);
    EXPECT_EQ(visible.back(), "AH=\xC3\xA9Z");

    surface->Clear(kBackground);
    surface->BeginScene();
    terminal.Draw();
    surface->EndScene();

    // The newest row is the tenth row of the area, at y = 12 + 9 * 6.
    const int y = 12 + 9 * kTestTileHeight + 2;
    // The test font maps A to glyph 1, H to 3, "=" to 5 and é to 6.
    const int glyphs[] = {1, 3, 5, 6};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        // Each sample lies one pixel into cell p, whose left edge is 8 + p * 4.
        EXPECT_EQ(surface->PixelAt(8 + p * kTestTileWidth + 1, y), testing::TestGlyphColour(glyphs[p]));
    }
    // "Z" is not in the font: glyph 0, the transparent blank.
    EXPECT_EQ(surface->PixelAt(8 + 4 * kTestTileWidth + 1, y), kBackground);
    // Row 15 of the text is drawn at the top of the area; nothing above it.
    EXPECT_EQ(surface->PixelAt(8, 12), testing::TestGlyphColour(2));
    // The pixel just above the area is untouched, because row 14 and older rows are not drawn.
    EXPECT_EQ(surface->PixelAt(8, 11), kBackground);
    // The second cell of the top row is background, since that row holds only a single "B".
    EXPECT_EQ(surface->PixelAt(8 + kTestTileWidth, 12), kBackground);
}

TEST_F(TextTerminalTest, MissingFontFilesAreFatal)
{
    testing::WriteTestFont(folder.path(), "NoPicture", /*withPicture=*/false);
    struct Case {
        const char* font;
        const char* message;
    };
    const Case cases[] = {
        {"Nothing", "Failed to load fontfile fnt\\Nothing.cfi."},
        {"NoPicture", "Failed to load font image NoPicture.bmp."},
    };
    for (const Case& c : cases) {
        // A fresh terminal is used for each case so no font from an earlier case is left loaded.
        TTextTerminal other(*surface);
        try {
            other.SetFont(c.font);
            ADD_FAILURE() << "no fatal error for " << c.font;
        } catch (const FatalError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST_F(TextTerminalTest, AnUnreadablePictureIsALoadErrorNamingIt)
{
    testing::WriteTestFont(folder.path(), "Broken", /*withPicture=*/false);
    testing::WriteFile(folder.path() / "fnt" / "Broken.bmp", "not a picture");
    TTextTerminal other(*surface);
    try {
        // The picture exists but cannot be decoded, which raises a LoadError rather than the
        // FatalError of a missing file.
        other.SetFont("Broken");
        ADD_FAILURE() << "no error";
    } catch (const LoadError& error) {
        EXPECT_NE(std::string(error.what()).find("Broken.bmp"), std::string::npos) << error.what();
    }
}

TEST_F(TextTerminalTest, TheShippedFontsLoadAndDraw)
{
    testing::ScratchGameFolder data;
    // The scratch folder still restores the earlier game folder when the test ends.
    SetGameFolder(testing::DataPath(""));
    for (const char* name : {"Lucida Console", "Lucida Dialog"}) {
        SCOPED_TRACE(name);
        TTextTerminal shipped(*surface);
        shipped.SetFont(name);
        const TFontInfo& font = *shipped.FontInfo();
        // The area spans ten by two cells of the shipped font's own tile size, so "M" lands in the
        // top-left cell.
        shipped.SetDisplayRect(Rect::FromSize(0, 0, 10 * font.Width(), 2 * font.Height()));
        shipped.AddLine("M");
        surface->Clear(kBackground);
        surface->BeginScene();
        shipped.Draw();
        surface->EndScene();
        // "M" inks its cell's middle column; the cell beside it stays background.
        int inked = 0;
        for (int y = 0; y < font.Height(); ++y) {
            for (int x = 0; x < font.Width(); ++x)
                inked += surface->PixelAt(x, y) != kBackground ? 1 : 0;
            // The middle column of the second cell, which holds no character, must stay background
            // in every row.
            EXPECT_EQ(surface->PixelAt(font.Width() + font.Width() / 2, y), kBackground);
        }
        // More than ten inked pixels in the first cell show the glyph was actually drawn and not
        // just a blank.
        EXPECT_GT(inked, 10);
    }
}

} // namespace
} // namespace kelvane
