/*
 * Tests the input script in three steps. ParseInputScript turns script text into ScriptCommand
 * records, and each record keeps the line it came from. ResolveScriptFiles anchors the file
 * arguments to a starting folder. RunInputScript replays the commands against a ScriptTarget.
 * RecordingTarget stands in for the game and logs every injected event, frame, screenshot and
 * close as text, so the expected logs pin down exactly which events and frames each command
 * becomes and in what order. Failures come back as ScriptError, whose message names the script and
 * the line.
 */
#include "game/shell/input_script.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace kelvane {
namespace {

using Kind = ScriptCommand::Kind;

TEST(InputScript, ParsesEveryCommand)
{
    // A carriage return before the newline ("wait 0.5\r\n") must not reach the number parser, and
    // the double space in the typed text must survive because everything after "type " is kept as
    // it is.
    auto commands = ParseInputScript("# a comment\n"
                                     "frames 3\n"
                                     "wait 0.5\r\n"
                                     "\n"
                                     "down Ctrl\n"
                                     "press q\n"
                                     "up CTRL\n"
                                     "type look at  door\n"
                                     "move 10 20\n"
                                     "mousedown 1 2 right\n"
                                     "mouseup 1 2 right\n"
                                     "click 5 6\n"
                                     "wheel -120\n"
                                     "shot out.png\n"
                                     "state out.txt\n"
                                     "copy edited.act lvl/2/A0/o0/IA.act\n"
                                     "close\n",
                                     "test.script");
    // The text has 17 lines, but the comment line and the empty line give no command, so 15 are
    // left, indexed 0 (frames) through 14 (close).
    ASSERT_EQ(commands.size(), 15u);
    EXPECT_EQ(commands[0].kind, Kind::Frames);
    EXPECT_EQ(commands[0].count, 3);
    EXPECT_EQ(commands[0].line, 2);
    EXPECT_DOUBLE_EQ(commands[1].seconds, 0.5);
    EXPECT_EQ(commands[2].key, key::Ctrl);
    // A lower-case letter names the same key as its capital: "press q" gives Letter('Q').
    EXPECT_EQ(commands[3].key, key::Letter('Q'));
    EXPECT_EQ(commands[5].text, "look at  door");
    EXPECT_EQ(commands[7].button, MouseButton::Right);
    // "click 5 6" gives no button, so it defaults to the left one.
    EXPECT_EQ(commands[9].button, MouseButton::Left);
    EXPECT_EQ(commands[10].wheelDelta, -120);
    EXPECT_EQ(commands[11].text, "out.png");
    EXPECT_EQ(commands[13].kind, Kind::Copy);
    EXPECT_EQ(commands[13].text, "edited.act");
    EXPECT_EQ(commands[13].target, "lvl/2/A0/o0/IA.act");
    EXPECT_EQ(commands[14].kind, Kind::Close);
}

// Only file arguments are anchored: those of shot, state and sound, and both source and target of
// copy. A path that is already absolute stays as it is.
TEST(InputScript, RelativeFileNamesAreTakenFromTheStartingFolderAbsoluteOnesKept)
{
    auto commands = ParseInputScript("shot out.png\n"
                                     "state /abs/state.txt\n"
                                     "sound sub/s.wav\n"
                                     "copy edits/IA.act lvl/2/IA.act\n"
                                     "type out.png\n",
                                     "s");
    // Resolving is a separate step after parsing, so a parsed script can be run from any folder by
    // passing that folder here.
    ResolveScriptFiles(commands, "/started/here");
    EXPECT_EQ(commands[0].text, "/started/here/out.png");
    EXPECT_EQ(commands[1].text, "/abs/state.txt");
    EXPECT_EQ(commands[2].text, "/started/here/sub/s.wav");
    EXPECT_EQ(commands[3].text, "/started/here/edits/IA.act");
    EXPECT_EQ(commands[3].target, "/started/here/lvl/2/IA.act");
    // Typed text is not a file name.
    EXPECT_EQ(commands[4].text, "out.png");
}

TEST(InputScript, ErrorsNameTheLineAndTheProblem)
{
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\njump 3\n", "Script \"s\", line 2: unknown command \"jump\""},
        {"press Hyper\n", "Script \"s\", line 1: unknown key \"Hyper\""},
        {"frames many\n", "Script \"s\", line 1: \"many\" is not a whole number"},
        {"frames -1\n", "Script \"s\", line 1: the number of frames cannot be negative"},
        {"move 1\n", "Script \"s\", line 1: \"move\" takes 2 arguments, not 1"},
        {"click 1 2 thumb\n", "Script \"s\", line 1: unknown mouse button \"thumb\" (left, right or middle)"},
        {"wait -2\n", "Script \"s\", line 1: \"-2\" is not a number of seconds"},
        {"pad Z\n", "Script \"s\", line 1: unknown controller button \"Z\" (A, B, X, Y, Back, Start, LB, RB, "
                    "LeftStick, RightStick, Up, Down, Left, Right)"},
        {"pad A twice\n", "Script \"s\", line 1: \"twice\" is neither down nor up"},
        {"pad\n", "Script \"s\", line 1: \"pad\" takes 1 to 2 arguments, not 0"},
        {"stick 1.5 0\n", "Script \"s\", line 1: \"1.5\" is not a stick position from -1 to 1"},
        {"stick 0 left\n", "Script \"s\", line 1: \"left\" is not a stick position from -1 to 1"},
        {"stick 1\n", "Script \"s\", line 1: \"stick\" takes 2 arguments, not 1"},
        {"copy a.act\n", "Script \"s\", line 1: \"copy\" takes 2 arguments, not 1"},
    };
    // A case that parses without throwing records a failure and the loop goes on. Any exception
    // other than ScriptError escapes and fails the test.
    for (const Case& c : cases) {
        try {
            ParseInputScript(c.script, "s");
            ADD_FAILURE() << "no error for " << c.script;
        } catch (const ScriptError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// Records what the script does to the game.
class RecordingTarget : public ScriptTarget {
public:
    // Each frame reports 1/60 s, so a wait is turned into frames of this length: "wait 0.05" gives
    // 0.05 / (1/60) = 3 frames in the run below.
    double RunFrame() override
    {
        log.push_back("frame");
        return 1.0 / 60.0;
    }
    // Each logged entry gets " +ctrl" or " +left" when the event's shift state says Ctrl or the
    // left mouse button is held, so the log shows what state the runner keeps between commands.
    void Inject(const InputEvent& event) override
    {
        std::string entry;
        switch (event.type) {
        case InputEventType::KeyDown:
            entry = "down " + std::to_string(event.key);
            break;
        case InputEventType::KeyUp:
            entry = "up " + std::to_string(event.key);
            break;
        case InputEventType::Character:
            entry = "char " + event.text;
            break;
        case InputEventType::MouseDown:
            entry = "mousedown " + std::to_string(event.x) + "," + std::to_string(event.y);
            break;
        case InputEventType::MouseUp:
            entry = "mouseup";
            break;
        case InputEventType::MouseMove:
            entry = "move";
            break;
        case InputEventType::MouseWheel:
            entry = "wheel " + std::to_string(event.wheelDelta) + " at " + std::to_string(event.x);
            break;
        case InputEventType::Quit:
            entry = "quit";
            break;
        case InputEventType::PadAdded:
        case InputEventType::PadRemoved:
            entry = "pad plugged";
            break;
        case InputEventType::PadButtonDown:
            entry = "pad down " + std::string(PadButtonName(event.padButton));
            break;
        case InputEventType::PadButtonUp:
            entry = "pad up " + std::string(PadButtonName(event.padButton));
            break;
        case InputEventType::PadStick: {
            char position[64];
            std::snprintf(position, sizeof position, "stick %.2f %.2f", event.stickX, event.stickY);
            entry = position;
            break;
        }
        }
        if (event.shift.ctrl)
            entry += " +ctrl";
        if (event.shift.left)
            entry += " +left";
        log.push_back(entry);
    }
    bool IsOpen() const override { return open; }
    bool Screenshot(const std::filesystem::path& file, std::string&) override
    {
        log.push_back("shot " + file.string());
        return true;
    }
    // Always fails with a fixed text, so the test can check that this text is carried into the
    // ScriptError along with the line number.
    bool WriteState(const std::filesystem::path&, std::string& error) override
    {
        error = "disk full";
        return false;
    }
    // Clearing open makes IsOpen false afterwards, which is what stops a runner that checks it.
    void Close() override
    {
        log.push_back("close");
        open = false;
    }

    std::vector<std::string> log;
    bool open = true;
};

TEST(InputScript, DrivesTheGameInOrderAndClosesAtTheEnd)
{
    RecordingTarget target;
    RunInputScript(
        ParseInputScript("down Ctrl\npress Q\nup Ctrl\ntype a1!\nmousedown 3 4\nmove 7 8\nwheel 120\n"
                         "mouseup 7 8\nwait 0.05\nshot a.png\n",
                         "s"),
        target, "s");
    // Traced: "down Ctrl" already carries +ctrl. "press Q" is a down, one frame and an up. After
    // "up Ctrl" the flag is gone from its own event. "type" sends down, character and up for a and
    // 1, but only a character for "!", and runs no frame. The wheel reports the last mouse x (7),
    // mouseup clears +left, the wait gives three frames, and close follows the last command.
    std::vector<std::string> expected = {
        "down 17 +ctrl",
        "down 81 +ctrl",
        "frame",
        "up 81 +ctrl",
        "up 17",
        "down 65",
        "char a",
        "up 65",
        "down 49",
        "char 1",
        "up 49",
        "char !",
        "mousedown 3,4 +left",
        "move +left",
        "wheel 120 at 7 +left",
        "mouseup",
        "frame",
        "frame",
        "frame",
        "shot a.png",
        "close",
    };
    EXPECT_EQ(target.log, expected);
}

TEST(InputScript, PadPressesHoldsAndTheStickReachTheGameInOrder)
{
    RecordingTarget target;
    RunInputScript(ParseInputScript("pad a\npad B down\nstick -1 0.5\npad b UP\npad lb\npad Up down\n"
                                    "stick 0 0\n",
                                    "s"),
                   target, "s");
    // Names and directions are case-insensitive ("pad a", "pad b UP", "pad lb"). A bare "pad" is a
    // press with one frame between down and up, while "down", "up" and "stick" run no frame. Stick
    // positions are logged with two decimals. The D-pad Up held at the end is never released
    // before the close.
    const std::vector<std::string> expected = {
        "pad down A",  "frame", "pad up A",  "pad down B",  "stick -1.00 0.50", "pad up B",
        "pad down LB", "frame", "pad up LB", "pad down Up", "stick 0.00 0.00",  "close",
    };
    EXPECT_EQ(target.log, expected);
}

TEST(InputScript, StopsWhenTheGameEndsAndReportsFailedWrites)
{
    RecordingTarget target;
    target.open = false;
    // The target is already closed before the first command, so nothing is sent, not even the
    // closing call.
    RunInputScript(ParseInputScript("frames 5\n", "s"), target, "s");
    EXPECT_TRUE(target.log.empty());

    RecordingTarget writer;
    try {
        RunInputScript(ParseInputScript("frames 1\nstate s.txt\n", "s"), writer, "s");
        FAIL() << "no error";
    } catch (const ScriptError& error) {
        EXPECT_STREQ(error.what(), "Script \"s\", line 2: disk full");
    }
}

} // namespace
} // namespace kelvane
