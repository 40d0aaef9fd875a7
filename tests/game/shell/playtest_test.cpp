/*
 * Tests the playtest script layer: parsing scripts, running them against a target, checking
 * expectations against what the game shows, reading the head commands, and replaying recorded
 * sessions. ViewTarget takes the place of the game. It serves one fixed PlaytestView to every
 * Inspect call and logs each frame, each injected input and the close, so a test compares that log
 * with what should have reached the game. Play parses and runs a script under the name "t.script"
 * and returns its failures as "file:line: message" lines. Harbour builds the view that most
 * expectations are checked against.
 */
#include "game/shell/input_recorder.h"
#include "game/shell/input_script.h"
#include "game/shell/playtest.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

using Presence = LevelInspection::Presence;

// The harbour a moment after Maren's first line: what every expectation below is checked against.
PlaytestView Harbour()
{
    // Level 2 is the running level; the view built with no fields set reports no level running.
    PlaytestView view;
    view.level = 2;
    view.inLevel.area = "harbour";
    // "answer" is present with an empty value, so `expect var answer ""` holds, while a missing
    // name reports "no such variable".
    view.inLevel.variables = {{"talked", "1"}, {"answer", ""}, {"PlayerName", "Dave"}};
    view.inLevel.items = {"rope", "oil can"};
    // Each presence is covered once: Shown reads as "visible", Hidden as "hidden" and Gone as
    // "removed", and a Gone entity still satisfies "expect hidden".
    view.inLevel.entities = {
        {"maren", Presence::Shown}, {"gull", Presence::Hidden}, {"crate", Presence::Gone}};
    // The entity F would reach, which is what "expect near" compares with, ignoring case.
    view.inLevel.reachable = "maren";
    // One unlocked and one locked title, so "expect achievement" can pass, fail as locked, or fail
    // as unknown.
    view.achievements = {{"First Steps", true}, {"Locksmith", false}};
    // Text matching ignores case, line breaks and runs of spaces. A failure shows all texts
    // lowercased, with newlines as spaces and joined by " | ", e.g. "maren ahoy, dave! ... |
    // harbour hero".
    view.texts = {"Maren\nAhoy, Dave! Old Elias has\nnot lit the lamp.", "Harbour Hero"};
    return view;
}

// Plays a script against a fixed view and records what reached the game.
class ViewTarget : public ScriptTarget {
public:
    explicit ViewTarget(PlaytestView shown) : view(std::move(shown)) {}

    // Returns `step` as the frame's time; the wait tests set it to the step the wait was written
    // for.
    double RunFrame() override
    {
        log.push_back("frame");
        return step;
    }
    // Turns each event into a short string so that replays can be compared entry by entry with a
    // live session.
    void Inject(const InputEvent& event) override
    {
        std::string entry;
        switch (event.type) {
        case InputEventType::KeyDown:
            entry = "down " + KeyName(event.key);
            break;
        case InputEventType::KeyUp:
            entry = "up " + KeyName(event.key);
            break;
        case InputEventType::Character:
            entry = "char " + event.text;
            break;
        case InputEventType::MouseMove:
            entry = "move";
            break;
        case InputEventType::MouseDown:
            entry = "mousedown";
            break;
        case InputEventType::MouseUp:
            entry = "mouseup";
            break;
        case InputEventType::MouseWheel:
            entry = "wheel " + std::to_string(event.wheelDelta);
            break;
        case InputEventType::PadButtonDown:
            entry = "pad down " + std::string(PadButtonName(event.padButton));
            break;
        case InputEventType::PadButtonUp:
            entry = "pad up " + std::string(PadButtonName(event.padButton));
            break;
        case InputEventType::PadStick:
            entry = "stick " + std::to_string(event.stickX) + " " + std::to_string(event.stickY);
            break;
        // Any event type not named above is logged as "other" rather than dropped, so it still
        // shows in a comparison.
        default:
            entry = "other";
            break;
        }
        // Where it happened counts too: a replay must click where the player clicked.
        if (event.type >= InputEventType::MouseDown && event.type <= InputEventType::MouseWheel)
            entry += " " + std::to_string(event.x) + "," + std::to_string(event.y);
        log.push_back(entry);
    }
    bool IsOpen() const override { return open; }
    // Neither touches the disk; both report success with the error string left untouched.
    bool Screenshot(const std::filesystem::path&, std::string&) override { return true; }
    bool WriteState(const std::filesystem::path&, std::string&) override { return true; }
    // Every run in these tests ends with this entry, so each expected log ends in "close".
    void Close() override
    {
        log.push_back("close");
        open = false;
    }
    // Expectations read only this view, and it never changes while a script plays.
    PlaytestView Inspect() override { return view; }

    PlaytestView view;
    std::vector<std::string> log;
    bool open = true;
    // One sixtieth of a second, the step a script uses unless it sets its own.
    double step = 1.0 / 60.0;
};

// The file name passed here is both the name of the parsed script and the prefix of each failure
// line.
std::vector<std::string> Play(const std::string& script, ViewTarget& target)
{
    return RunInputScript(ParseInputScript(script, "t.script"), target, "t.script");
}

// Names of variables, items, areas, entities and achievements are matched without regard to case,
// e.g. "expect var TALKED 1" and "expect no-item Rope" both find their entries.
TEST(Playtest, EveryExpectationKindPassesOrFailsWithItsLineAndWhatWasFound)
{
    struct Case {
        const char* line;
        const char* failure; // nullptr: the expectation holds
    };
    // A null failure means the line must pass; otherwise the text is the exact report expected
    // after the "file:line: " prefix.
    const Case cases[] = {
        {"expect var talked 1", nullptr},
        {"expect var TALKED 1", nullptr},
        {"expect var answer \"\"", nullptr},
        {"expect var talked 2", "expected variable \"talked\" to be \"2\", found \"1\""},
        {"expect var nobody 1", "expected variable \"nobody\" to be \"1\", found no such variable"},
        {"expect item oil can", nullptr},
        {"expect item key", "expected item \"key\" held, found items \"rope\", \"oil can\""},
        {"expect no-item key", nullptr},
        {"expect no-item Rope", "expected item \"Rope\" not held, found items \"rope\", \"oil can\""},
        {"expect level 2", nullptr},
        {"expect level 3", "expected level 3, found level 2"},
        {"expect area Harbour", nullptr},
        {"expect area shed", "expected area \"shed\", found area \"harbour\""},
        {"expect visible maren", nullptr},
        {"expect visible gull", "expected entity \"gull\" to be visible, found it hidden"},
        {"expect hidden gull", nullptr},
        {"expect hidden crate", nullptr},
        {"expect visible crate", "expected entity \"crate\" to be visible, found it removed"},
        {"expect hidden maren", "expected entity \"maren\" to be hidden, found it visible"},
        {"expect hidden ghost",
         "expected entity \"ghost\" to be hidden, found no such entity in area \"harbour\""},
        {"expect achievement first steps", nullptr},
        {"expect achievement Locksmith", "expected achievement \"Locksmith\" unlocked, found it locked"},
        {"expect achievement Sea Legs",
         "expected achievement \"Sea Legs\" unlocked, found no achievement of that title"},
        {"expect text AHOY, Dave!  old elias has not lit", nullptr},
        {"expect text harbour hero", nullptr},
        {"expect text the storm",
         "expected text \"the storm\" on screen, found \"maren ahoy, dave! old elias has not lit "
         "the lamp. | harbour hero\""},
        {"expect near Maren", nullptr},
        {"expect near gull", "expected F to reach \"gull\", found \"maren\""},
    };
    std::string script = "# every kind, passing and failing\n";
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
        script += std::string(cases[i].line) + "\n";
        // Failures are expected in script order and only for failing cases.
        if (cases[i].failure)
            expected.push_back("t.script:" + std::to_string(i + 2) + ": " + cases[i].failure);
    }
    ViewTarget target(Harbour());
    // Expectations run no frames and inject nothing, so only the closing entry is logged.
    EXPECT_EQ(Play(script, target), expected);
    // A failure does not stop the script: it plays on to its end.
    EXPECT_EQ(target.log, std::vector<std::string>{"close"});
}

// A default view has level 0, no area, no texts and nothing reachable, and each kind of
// expectation names that emptiness in its report.
TEST(Playtest, NothingIsInReachOrOnScreenWhereTheLevelShowsNothing)
{
    PlaytestView ended;
    ViewTarget target(ended);
    EXPECT_EQ(
        Play("expect near maren\nexpect text Congratulations\nexpect level 3\nexpect area harbour\n", target),
        (std::vector<std::string>{
            "t.script:1: expected F to reach \"maren\", found nothing in reach",
            "t.script:2: expected text \"Congratulations\" on screen, found no text",
            "t.script:3: expected level 3, found no level running",
            "t.script:4: expected area \"harbour\", found level 0, which has no areas",
        }));
}

TEST(Playtest, StopOnFailureEndsTheScriptAtTheFirstFailure)
{
    ViewTarget target(Harbour());
    const auto failures =
        Play("expect level 3\nstop-on-failure\nframes 1\nexpect level 4\nframes 1\nexpect level 5\n", target);
    EXPECT_EQ(failures, (std::vector<std::string>{"t.script:1: expected level 3, found level 2",
                                                  "t.script:4: expected level 4, found level 2"}));
    EXPECT_EQ(target.log, (std::vector<std::string>{"frame", "close"}));
}

// Parse errors are thrown as ScriptError, carrying the file, the 1-based line and the problem, and
// what() joins them into one sentence.
TEST(Playtest, BadScriptsAreReportedWithTheirLine)
{
    struct Case {
        const char* script;
        int line;
        const char* problem;
    };
    // The start, seed and step commands form the head. "start" must come before any line that
    // plays, while "seed" may come before or after it but only once.
    const Case cases[] = {
        {"frames 1\nexpect colour red\n", 2,
         "unknown expectation \"colour\" (var, item, no-item, level, area, visible, hidden, achievement, "
         "text or near)"},
        {"expect\n", 1,
         "\"expect\" needs what to expect: var, item, no-item, level, area, visible, hidden, achievement, "
         "text or near"},
        {"expect var talked\n", 1, "\"expect var\" needs a variable's name and a value"},
        {"expect item   \n", 1, "\"expect item\" needs an argument"},
        {"expect level two\n", 1, "\"two\" is not a level number"},
        {"start\n", 1, "\"start\" takes 1 to 3 arguments, not 0"},
        {"start 0\n", 1, "there is no level 0; levels count from 1"},
        {"start 2 harbour start extra\n", 1, "\"start\" takes 1 to 3 arguments, not 4"},
        {"frames 1\nstart 2\n", 2, "\"start\" belongs at the head of the script, before line 1 plays"},
        {"seed 1\nstart 2\nseed 2\n", 3, "\"seed\" is given twice, first on line 1"},
        {"seed -1\n", 1, "\"-1\" is not a seed (a whole number from 0 to 4294967295)"},
        {"step 0\n", 1, "the frame time must be more than 0 seconds"},
        {"char ab\n", 1, "\"ab\" is not one character (nor Return, Backspace, Tab, Escape or Space)"},
        {"frames 1\nexpect level 2\nteleport 3 4\n", 3, "unknown command \"teleport\""},
    };
    for (const Case& c : cases) {
        try {
            ParseInputScript(c.script, "bad.script");
            // Reached only when parsing accepts a script that should have been refused.
            ADD_FAILURE() << "no error for " << c.script;
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.File, "bad.script");
            EXPECT_EQ(error.Line, c.line) << c.script;
            EXPECT_EQ(error.Problem, c.problem);
            EXPECT_EQ(std::string(error.what()),
                      "Script \"bad.script\", line " + std::to_string(c.line) + ": " + c.problem);
        }
    }
}

// ReadScriptHead collects the start arguments (count, text, target) with the start's own line,
// plus the seed and the step.
TEST(Playtest, TheHeadNamesWhereAndHowTheScriptPlays)
{
    const auto commands =
        ParseInputScript("# recorded\nseed 7\nstart 3 lamp stairs\nstep 0.05\nframes 2\n", "s");
    const ScriptHead head = ReadScriptHead(commands);
    ASSERT_TRUE(head.start);
    EXPECT_EQ(head.start->count, 3);
    EXPECT_EQ(head.start->text, "lamp");
    EXPECT_EQ(head.start->target, "stairs");
    EXPECT_EQ(head.start->line, 3);
    EXPECT_EQ(head.seed, 7u);
    EXPECT_EQ(head.step, 0.05);

    // The head does nothing while the script plays.
    ViewTarget target(Harbour());
    // Only "frames 2" reaches the target: head commands inject nothing and run no frame.
    EXPECT_TRUE(RunInputScript(commands, target, "s").empty());
    EXPECT_EQ(target.log, (std::vector<std::string>{"frame", "frame", "close"}));
}

// WaitFor writes "wait" in seconds when the time reads short and "frames" otherwise. For example,
// 90 × 1/60 = 1.5 gives "wait 1.5", while 7 × 1/60 ≈ 0.1167 stays "frames 7".
TEST(Playtest, AWaitRunsExactlyTheRecordedFramesAndReadsShort)
{
    struct Case {
        int frames;
        double step;
        const char* written;
    };
    const Case cases[] = {
        {60, 1.0 / 60.0, "wait 1"},  {90, 1.0 / 60.0, "wait 1.5"}, {7, 1.0 / 60.0, "frames 7"},
        {1, 1.0 / 60.0, "frames 1"}, {30, 0.05, "wait 1.5"},       {3, 0.05, "wait 0.15"},
        {6, 0.1, "wait 0.6"},        {12, 1.0 / 30.0, "wait 0.4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputRecorder::WaitFor(c.frames, c.step), c.written);
        ViewTarget target(Harbour());
        target.step = c.step;
        Play(c.written, target);
        // Each written wait must replay exactly the recorded frame count, plus one log entry for
        // the close.
        EXPECT_EQ(target.log.size(), static_cast<size_t>(c.frames) + 1) << c.written;
    }
}

// A session is fed live to a ViewTarget and an InputRecorder together, then the recorded file is
// replayed, and both logs must match entry for entry.
TEST(Playtest, ARecordedSessionReplaysTheSameInputAtTheSameFrames)
{
    testing::TempDir folder;
    const std::filesystem::path file = folder / "session.script";
    // A session as the window system reports it, frame by frame.
    struct Step {
        // The number of frames that run before the event arrives; 0 puts the event in the same
        // frame as the one before it.
        int framesBefore;
        InputEvent event;
    };
    // Covers key repeat, character text after key presses, mouse with position, the wheel, pad
    // buttons, the stick and a non-ASCII character.
    const std::vector<Step> session = {
        {3, {.type = InputEventType::KeyDown, .key = key::Letter('W')}},
        {0, {.type = InputEventType::Character, .text = "w"}},
        {40, {.type = InputEventType::KeyUp, .key = key::Letter('W')}},
        {2, {.type = InputEventType::KeyDown, .key = key::Return}},
        {0, {.type = InputEventType::Character, .text = "\r"}},
        {1, {.type = InputEventType::KeyUp, .key = key::Return}},
        {0, {.type = InputEventType::KeyDown, .key = key::Letter('A'), .repeat = true}},
        {5, {.type = InputEventType::MouseMove, .x = 10, .y = 20}},
        {0, {.type = InputEventType::MouseDown, .button = MouseButton::Right, .x = 10, .y = 20}},
        {1, {.type = InputEventType::MouseUp, .button = MouseButton::Right, .x = 10, .y = 20}},
        {4, {.type = InputEventType::MouseMove, .x = 300, .y = 200}},
        {0, {.type = InputEventType::MouseWheel, .x = 300, .y = 200, .wheelDelta = -120}},
        {2, {.type = InputEventType::PadButtonDown, .padButton = PadButton::A}},
        {9, {.type = InputEventType::PadButtonUp, .padButton = PadButton::A}},
        {0, {.type = InputEventType::PadStick, .stickX = 0.5, .stickY = -1}},
        {0, {.type = InputEventType::Character, .text = "é"}},
    };
    std::vector<std::string> live;
    {
        // The head given here must come back out of the file, as checked after loading.
        InputRecorder recorder(file,
                               RecordingHead{.start = {.level = 2, .area = "shed"}, .seed = 9, .step = 0.05});
        ViewTarget original(Harbour());
        // The recorder sees every frame and event in the same order as the live target, so its
        // frame boundaries match what the game ran.
        for (const Step& step : session) {
            for (int frame = 0; frame < step.framesBefore; ++frame) {
                original.RunFrame();
                recorder.Frame();
            }
            original.Inject(step.event);
            recorder.Input(step.event);
        }
        // A closing frame after the last events, so the recording ends on a frame that the replay
        // also runs.
        original.RunFrame();
        recorder.Frame();
        std::string error;
        ASSERT_TRUE(recorder.Finish(error)) << error;
        // The live target is never closed, so its log lacks the "close" that the replay adds,
        // which is appended before comparing.
        live = original.log;
    }

    const auto commands = LoadInputScript(file);
    const ScriptHead head = ReadScriptHead(commands);
    ASSERT_TRUE(head.start);
    EXPECT_EQ(head.start->count, 2);
    EXPECT_EQ(head.start->text, "shed");
    EXPECT_EQ(head.seed, 9u);
    EXPECT_EQ(head.step, 0.05);
    ViewTarget replay(Harbour());
    replay.step = 0.05;
    // The replay runs at the recorded step of 0.05, as the head says, so waits written in seconds
    // turn back into the same frame counts.
    RunInputScript(commands, replay, "session.script");
    live.push_back("close");
    // On a mismatch the recorded script is printed to show what was written.
    EXPECT_EQ(replay.log, live) << testing::ReadFile(file);
    // A button down for one frame reads as the click it was.
    EXPECT_NE(testing::ReadFile(file).find("\nclick 10 20 right\n"), std::string::npos);
}

// DescribeMoment(now, start) lists the level and area, then one expectation for each change since
// start, and the lines it writes must all hold against "now".
TEST(Playtest, AMomentIsDescribedByWhatChangedAndTheDescriptionHolds)
{
    PlaytestView start = Harbour();
    start.inLevel.variables = {{"talked", "0"}, {"answer", ""}, {"PlayerName", "Dave"}};
    start.inLevel.items = {"rope"};
    start.achievements = {{"First Steps", false}, {"Locksmith", false}};
    PlaytestView now = Harbour();
    now.inLevel.items = {"oil can"};
    now.texts = {"Maren\nAhoy, Dave!\n>_", ">"};

    // The change of "talked" from 0 to 1 gives a var line, while unchanged variables give none.
    // The swap from rope to oil can gives one item line and one no-item line. Only the unlocked
    // First Steps is named, and of the texts only "Ahoy, Dave!" is kept.
    const std::vector<std::string> lines = DescribeMoment(now, start);
    EXPECT_EQ(lines, (std::vector<std::string>{"expect level 2", "expect area harbour", "expect var talked 1",
                                               "expect item oil can", "expect no-item rope",
                                               "expect achievement First Steps", "expect text Ahoy, Dave!"}));
    std::string script;
    for (const std::string& line : lines)
        script += line + "\n";
    // Playing the described lines back against the same view must yield no failures.
    ViewTarget target(now);
    EXPECT_TRUE(Play(script, target).empty());
}

} // namespace
} // namespace kelvane
