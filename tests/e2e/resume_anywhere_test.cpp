// Resume anywhere: the demo's scripted playthrough is played once without a break, taking the
// state at many cut points; then it is played again with the game closed and started afresh at
// each of those points (each part goes on from the save the previous part left). The resumed
// game must be where the unbroken one was: the state taken just before each close equals the
// unbroken run's state at that point and the state taken right after the next start, and both
// runs end the same way.

#include "common/key_value.h"
#include "e2e/game_runner.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace kelvane {
namespace {

// Puts a cut marker right after the first occurrence of Anchor at or after From; returns where
// the marker ends, so later anchors are looked for after it.
size_t CutAfter(std::string& script, const std::string& anchor, const std::string& name, size_t from)
{
    const size_t at = script.find(anchor, from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "the walkthrough no longer holds the place of the cut " << name << ":\n" << anchor;
        return from;
    }
    const std::string marker = "#CUT " + name + "\n";
    script.insert(at + anchor.size(), marker);
    return at + anchor.size() + marker.size();
}

// The whole playthrough, with "#CUT name" lines where the game is closed in the second run. No
// key is held at any cut.
std::string PlaythroughWithCuts()
{
    const std::filesystem::path tools = KELVANE_TOOLS_DIR;
    std::string script = "frames 2\n#CUT level-1-start-welcome-typing\n";
    script += testing::TypedWalkthrough(
        tools / "make-demo-adventure" / "WALKTHROUGH.txt", [](const std::string& line) {
            // The cut while the answer to "read logbook" is being typed lands right after its Return.
            return line == "read logbook" ? std::string("frames 20\n#CUT level-1-answer-typing\n")
                                          : std::string();
        });
    script += "#CUT level-2-start\n";
    script += "down Ctrl\npress Q\nup Ctrl\nframes 2\n#CUT quiz-open\npress Escape\nframes 1\n";
    std::string levels = testing::ReadFile(tools / "make-demo-levels" / "WALKTHROUGH.txt");
    size_t at = 0;
    at = CutAfter(levels, "up D\npress F\nwait 4\n", "maren-first-line", at);
    at = CutAfter(levels, "press Space\nwait 3\n", "maren-fourth-line", at);
    at = CutAfter(levels, "press Space\nwait 1\n", "maren-choice", at);
    at = CutAfter(levels, "down S\nwait 1\nup S\n", "harbour-walk", at);
    at = CutAfter(levels, "up D\npress F\nwait 4\npress Space\n", "after-noticeboard", at);
    at = CutAfter(levels, "shot boat-shed.png\n", "boat-shed", at);
    at = CutAfter(levels, "up A\npress F\n", "rope-item-popup", at);
    at = CutAfter(levels, "wait 1\nshot chart-puzzle.png\n", "puzzle-open", at);
    at = CutAfter(levels, "down A\nwait 5\nup A\npress F\n", "boat-rocking", at);
    at = CutAfter(levels, "wait 9\nup D\nwait 1\n", "back-at-the-harbour", at);
    at = CutAfter(levels, "up D\npress F\nwait 4\npress Space\nwait 1\n", "rope-for-maren", at);
    at = CutAfter(levels, "state before-the-door.txt\n", "before-the-door", at);
    at = CutAfter(levels, "press F\nup W\nwait 4\npress Space\n", "door-opening", at);
    at = CutAfter(levels, "up W\nwait 3\npress Space\nwait 2\n", "level-3-start", at);
    at = CutAfter(levels, "press F\nwait 2\n", "cupboard-emptied", at);
    at = CutAfter(levels, "press F\nwait 5\n", "lamp-lit", at);
    CutAfter(levels, "press Space\n", "lamp-last-wait", at);
    return script + levels;
}

struct Part {
    std::string cutBefore; // empty for the first part
    std::string commands;
    std::string cutAfter; // empty for the last part
};

std::vector<Part> SplitAtCuts(const std::string& script)
{
    std::vector<Part> parts(1);
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#CUT ", 0) == 0) {
            parts.back().cutAfter = line.substr(5);
            parts.push_back(Part{.cutBefore = line.substr(5)});
        } else {
            parts.back().commands += line + "\n";
        }
    }
    return parts;
}

// Every key of every entry, as "entry/section/key" -> value.
std::map<std::string, std::string> Keys(const std::filesystem::path& file)
{
    std::map<std::string, std::string> keys;
    for (const auto& [entry, lines] : testing::ReadState(file)) {
        std::string section;
        for (const std::string& line : lines) {
            if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
                section = line.substr(1, line.size() - 2);
            } else if (const size_t equals = line.find('='); equals != std::string::npos) {
                keys[entry + "/" + section + "/" + line.substr(0, equals)] = line.substr(equals + 1);
            }
        }
    }
    return keys;
}

// The differences between two states, one line each.
std::string Differences(const std::filesystem::path& expected, const std::filesystem::path& actual)
{
    const auto want = Keys(expected);
    const auto got = Keys(actual);
    std::string report;
    std::set<std::string> names;
    for (const auto& [name, value] : want)
        names.insert(name);
    for (const auto& [name, value] : got)
        names.insert(name);
    for (const std::string& name : names) {
        const auto w = want.find(name);
        const auto g = got.find(name);
        const std::string wv = w == want.end() ? "(missing)" : w->second;
        const std::string gv = g == got.end() ? "(missing)" : g->second;
        if (wv != gv)
            report += "  " + name + ": " + wv + " -> " + gv + "\n";
    }
    if (want.empty())
        report += "  no state in " + expected.string() + "\n";
    return report;
}

// The current actions of the queues that wait, by action number ("Action" of the section
// G-OQ<n>-aq0 where "mustWait" of G-OQ<n> is 1).
std::set<int> WaitingActions(const std::filesystem::path& file)
{
    std::set<int> kinds;
    const auto keys = Keys(file);
    const std::string prefix = "lvl/G-OQ";
    const std::string suffix = "-aq0/Action";
    for (const auto& [name, value] : keys) {
        if (name.rfind(prefix, 0) != 0 || name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string base = name.substr(0, name.size() - suffix.size());
        const auto wait = keys.find(base + "/mustWait");
        if (wait != keys.end() && wait->second == "1")
            kinds.insert(std::stoi(value));
    }
    return kinds;
}

// Action numbers of the level files.
struct WaitKind {
    int action;
    const char* name;
};
constexpr WaitKind kWaitKinds[] = {{6, "a wait"},        {7, "a move"},    {15, "a played animation"},
                                   {13, "dialog lines"}, {14, "a choice"}, {18, "the puzzle"}};

TEST(ResumeAnywhere, TheDemoClosedAndStartedAgainAtEveryCutPlaysOnAsIfNeverClosed)
{
    const std::vector<Part> parts = SplitAtCuts(PlaythroughWithCuts());
    ASSERT_GT(parts.size(), 10u);

    // The unbroken run, its state taken at every cut.
    testing::GameCopy unbroken;
    std::string whole;
    for (const Part& part : parts) {
        whole += part.commands;
        if (!part.cutAfter.empty())
            whole += "state cut-" + part.cutAfter + ".txt\n";
    }
    // The ending is on screen once the lamp is lit; the state then is what the end saved.
    const std::string atTheEnd = "wait 2\nstate the-end.txt\n";
    const testing::RunResult reference = unbroken.Run(whole + atTheEnd);
    ASSERT_EQ(reference.status, 0) << reference.output;

    // The run with a close and a new start at every cut.
    testing::GameCopy resumed;
    testing::RunResult last;
    for (const Part& part : parts) {
        std::string script;
        if (!part.cutBefore.empty())
            script += "state after-" + part.cutBefore + ".txt\n";
        script += part.commands;
        if (!part.cutAfter.empty())
            script += "state before-" + part.cutAfter + ".txt\nclose\n";
        if (&part == &parts.back())
            script += atTheEnd;
        last = resumed.Run(script);
        if (!part.cutAfter.empty()) {
            ASSERT_EQ(last.status, 0) << "the part ending at " << part.cutAfter << ":\n" << last.output;
        }
    }
    EXPECT_EQ(last.status, reference.status) << last.output;
    for (const testing::GameCopy* copy : {&unbroken, &resumed}) {
        auto end = testing::ReadState(copy->folder / "the-end.txt");
        EXPECT_EQ(getConfigValue(end["main"], "main", "Level"), "3");
        // "Completionist", for lighting the lamp.
        EXPECT_EQ(getConfigValue(end["ach"], "8", "Unlocked"), "true");
    }

    std::set<int> waitedOn;
    for (const Part& part : parts) {
        if (part.cutAfter.empty())
            continue;
        const std::string cut = part.cutAfter;
        const auto unbrokenState = unbroken.folder / ("cut-" + cut + ".txt");
        const auto beforeClose = resumed.folder / ("before-" + cut + ".txt");
        const auto afterStart = resumed.folder / ("after-" + cut + ".txt");
        EXPECT_EQ(Differences(unbrokenState, beforeClose), "")
            << "at the cut " << cut << ", unbroken -> resumed";
        EXPECT_EQ(Differences(beforeClose, afterStart), "")
            << "at the cut " << cut << ", closed -> started again";
        for (int kind : WaitingActions(beforeClose))
            waitedOn.insert(kind);
    }
    // The cuts catch scripts in each kind of wait: time, a move, a played animation, dialog
    // lines and a choice, the puzzle.
    for (const WaitKind& kind : kWaitKinds)
        EXPECT_TRUE(waitedOn.contains(kind.action)) << "no cut falls into " << kind.name;
}

} // namespace
} // namespace kelvane
