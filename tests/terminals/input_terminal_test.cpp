/*
 * Checks TInputTerminal with the test font on a headless surface. It covers the prompt row of ">",
 * the input and a blinking cursor shown below the text, and the filtering of typed characters to
 * those the font draws. It also covers deletion by whole UTF-8 characters and where Enter places
 * its ">answer" echo relative to text typed out with delays. The fixture counts finished-output
 * notifications so tests can check that a burst notifies exactly once.
 */
#include "platform/surface.h"
#include "terminal_test_support.h"
#include "terminals/input_terminal.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kelvane {
namespace {

using testing::kTestTileHeight;
using testing::kTestTileWidth;

// Members are destroyed in reverse order, so the scratch game folder is restored only after the
// terminal is gone.
class InputTerminalTest : public ::testing::Test {
protected:
    InputTerminalTest()
    {
        testing::WriteTestFont(folder.path());
        terminal.SetFont("Test");
        // Twenty columns by ten rows of the 4 x 6 test tiles come to an 80 x 60 area, which fits
        // the 128 x 96 surface.
        terminal.SetDisplayRect(Rect::FromSize(0, 0, 20 * kTestTileWidth, 10 * kTestTileHeight));
        terminal.SetOnFinishedOutput([this] { ++finished; });
    }

    testing::ScratchGameFolder folder;
    std::unique_ptr<Surface> surface = testing::MakeHeadlessSurface(128, 96);
    TInputTerminal terminal{*surface};
    int finished = 0;
};

TEST_F(InputTerminalTest, ThePromptLineEndsTheRowsWithABlinkingCursor)
{
    terminal.AddLine("Hi");
    terminal.InputAdd(U'A');
    terminal.Update(0.5);
    // The prompt row follows the text rows and is made of ">", the input and the cursor character.
    EXPECT_EQ(terminal.VisibleRows(), (StringList{"Hi", ">A_"}));
    EXPECT_EQ(terminal.Text().Lines(), StringList{"Hi"}) << "the prompt is not part of the text";

    terminal.Update(0.5);
    // The next half-second frame turns the cursor to a blank.
    EXPECT_EQ(terminal.VisibleRows().back(), ">A ");
    terminal.Update(0.8);
    EXPECT_EQ(terminal.VisibleRows().back(), ">A_");
    // A 2 s frame toggles twice.
    terminal.Update(2.0);
    // After a frame with two toggles the cursor ends on the same character it started with.
    EXPECT_EQ(terminal.Cursor(), '_');
    terminal.Update(0.4);
    // A further 0.4 s frame toggles the cursor once more.
    EXPECT_EQ(terminal.Cursor(), ' ');
}

TEST_F(InputTerminalTest, InputTakesOnlyCharactersTheFontDraws)
{
    struct Case {
        char32_t character;
        bool taken;
    };
    // A character is taken only if it is printable, below 256 and present in the font's character
    // set; the codes below show each of those rules failing.
    const Case cases[] = {
        {U'A', true},           {U'é', true}, {U' ', true}, {U'Z', false}, // not in the font
        {U'\r', false},                                                    // Return
        {U'\b', false},                                                    // Backspace
        {U'\x13', false}, // shares its code modulo 256 with the en dash of the font
        {U'–', false},    // above 255
        {U'\U0001F600', false},
    };
    for (const Case& c : cases) {
        // The code is cast to unsigned so the trace prints a number instead of a raw char32_t.
        SCOPED_TRACE(static_cast<unsigned>(c.character));
        terminal.InputClear();
        terminal.InputAdd(c.character);
        // A rejected character leaves the freshly cleared input empty.
        EXPECT_EQ(terminal.Input().empty(), !c.taken);
    }
    terminal.InputClear();
    // The string overload filters character by character, so é keeps both of its UTF-8 bytes while
    // Z and the Return are dropped.
    terminal.InputAdd("Hi\xC3\xA9Z\r");
    EXPECT_EQ(terminal.Input(), "Hi\xC3\xA9");
}

TEST_F(InputTerminalTest, InputDelRemovesWholeCharacters)
{
    // Deleting from an empty input does nothing.
    terminal.InputDel();
    EXPECT_EQ(terminal.Input(), "");
    terminal.InputAdd("A\xC3\xA9");
    // Both UTF-8 bytes of é go in one step.
    terminal.InputDel();
    EXPECT_EQ(terminal.Input(), "A");
    terminal.InputDel();
    terminal.InputDel();
    EXPECT_EQ(terminal.Input(), "");
}

TEST_F(InputTerminalTest, EnterEchoesTheLineInPlaceOfTheLastLine)
{
    // The input is empty, so Enter returns nothing and writes no echo.
    EXPECT_EQ(terminal.Enter(), "") << "an empty input enters nothing";
    EXPECT_TRUE(terminal.Text().IsEmpty());

    terminal.InputAdd("Hi");
    EXPECT_EQ(terminal.Enter(), "Hi");
    EXPECT_EQ(terminal.Input(), "");
    // Enter clears the input and writes the answer as ">" followed by the input.
    EXPECT_EQ(terminal.Text().Lines(), StringList{">Hi"});
    // Without other text, each answer replaces the previous echo.
    terminal.InputAdd("AB");
    EXPECT_EQ(terminal.Enter(), "AB");
    EXPECT_EQ(terminal.Text().Lines(), StringList{">AB"});

    // After a typed burst the echo takes the place of the empty line the burst left.
    terminal.ClearText();
    // With 0.25 s delays, four 0.25 s frames type "B", run its line delay and end the burst, which
    // leaves a trailing empty line.
    terminal.CharDelay = 0.25;
    terminal.LineDelay = 0.25;
    terminal.AddLine("B");
    for (int i = 0; i < 4; ++i)
        terminal.Update(0.25);
    ASSERT_FALSE(terminal.Busy());
    ASSERT_EQ(terminal.Text().Lines(), (StringList{"B", ""}));
    terminal.InputAdd("A");
    terminal.Enter();
    // The echo fills that trailing empty line instead of adding one below it.
    EXPECT_EQ(terminal.Text().Lines(), (StringList{"B", ">A"}));
}

// At every text speed an answer goes below what was shown: text that appeared whole (instant
// text) leaves no empty line for the echo, and must not be written over.
TEST_F(InputTerminalTest, AnEchoNeverTakesThePlaceOfShownText)
{
    struct Case {
        const char* speed;
        double charDelay;
        double lineDelay;
    };
    // The three speeds are no delays, a delay per character and per line, and a line delay alone.
    const Case cases[] = {{"whole at once", 0, 0}, {"typed", 0.25, 0.25}, {"line by line", 0, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        terminal.ClearText();
        terminal.CharDelay = c.charDelay;
        terminal.LineDelay = c.lineDelay;
        // The test font types A, B, H, i and spaces.
        for (const char* command : {"AB", "BA"}) {
            terminal.AddLine(command == std::string("AB") ? "Take what?" : "You cannot take that.");
            // The loop stops as soon as the terminal is idle, which is at once for instant text;
            // the 200-frame cap only bounds a burst that never ends.
            for (int i = 0; i < 200 && terminal.Busy(); ++i)
                terminal.Update(0.25);
            terminal.InputAdd(command);
            terminal.Enter();
        }
        // Empty lines are dropped because the delayed modes leave blank lines that the instant
        // mode does not.
        StringList shown;
        for (const std::string& line : terminal.Text().Lines())
            if (!line.empty())
                shown.push_back(line);
        // Each echo comes right after the answer it replies to, so none has overwritten shown
        // text.
        EXPECT_EQ(shown, (StringList{"Take what?", ">AB", "You cannot take that.", ">BA"}));
    }
}

TEST_F(InputTerminalTest, EnterDuringABurstEchoesWhenItEnds)
{
    terminal.CharDelay = 0.25;
    terminal.LineDelay = 0.25;
    terminal.AddLine("BB");
    // One frame types only the first "B".
    terminal.Update(0.25);
    terminal.InputAdd("A");
    // Enter hands back the input at once even while output is still being typed.
    EXPECT_EQ(terminal.Enter(), "A");
    terminal.InputAdd("H");
    EXPECT_EQ(terminal.Enter(), "H");
    // The echo is held back as pending output until the burst ends.
    EXPECT_TRUE(terminal.WaitingToOutput());
    EXPECT_EQ(terminal.OutputString(), ">H") << "a second Enter replaces the pending echo";
    // The text still holds only the part of the burst typed so far, with no echo yet.
    EXPECT_EQ(terminal.Text().Lines(), StringList{"B"});

    for (int i = 0; i < 10; ++i)
        terminal.Update(0.25);
    EXPECT_FALSE(terminal.Busy());
    EXPECT_FALSE(terminal.WaitingToOutput());
    // The pending echo is added after the empty line the burst left.
    EXPECT_EQ(terminal.Text().Lines(), (StringList{"BB", "", ">H"}));
    // The empty line takes no visible row, so the echo sits directly under "BB", with the prompt
    // below it.
    EXPECT_EQ(terminal.VisibleRows(), (StringList{"BB", ">H", std::string(">") + terminal.Cursor()}));
    // The burst notifies once, even though it ended with a held-back echo.
    EXPECT_EQ(finished, 1);
}

TEST_F(InputTerminalTest, ThePromptStaysVisibleAsTheTextScrolls)
{
    for (int i = 0; i < 24; ++i)
        terminal.AddLine(std::to_string(i));
    terminal.Update(0.1);
    // The 24 text rows and the prompt row make 25 rows.
    ASSERT_EQ(terminal.OutText().size(), 25u);
    const StringList visible = terminal.VisibleRows();
    ASSERT_EQ(visible.size(), 10u);
    EXPECT_EQ(visible.front(), "15");
    EXPECT_EQ(visible[8], "23");
    // Only the last ten rows fit, so rows 15 to 23 show above the prompt, which stays on the
    // bottom row.
    EXPECT_EQ(visible.back(), ">_");
}

} // namespace
} // namespace kelvane
