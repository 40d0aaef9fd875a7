/*
 * Tests KeyBindings read from the [keys] section of an ini file. Translate turns a pressed key
 * into the classic key the game already handles. A bound key therefore reports its action's
 * classic key, a classic key whose action moved away translates to 0, and keys no binding touches
 * pass through unchanged. FromConfig can collect readable problems. Key gives an action's current
 * key, Describe gives one line per action, and ClassicKey gives an action's usual key.
 */
#include "common/ini_file.h"
#include "game/levels/key_bindings.h"
#include "platform/input.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(KeyBindingsTest, BoundKeysBecomeTheClassicKeysAndTheClassicOnesStepAside)
{
    const IniFile config = IniFile::FromLines({"[keys]", "walk_up=Up", "walk_left=Left", "walk_down=Down",
                                               "walk_right=Right", "interact=e", "pause=P"});
    std::vector<std::string> problems;
    const KeyBindings keys = KeyBindings::FromConfig(config, &problems);
    EXPECT_TRUE(problems.empty());
    struct Case {
        int pressed;
        int seen;
    };
    // Up stands in for walk-up's W, Right for D, E for interact's F and P for pause's Escape; W, F
    // and Escape then translate to 0, while Space, Shift, X and Return are untouched.
    const Case cases[] = {
        {key::Up, key::Letter('W')},
        {key::Right, key::Letter('D')},
        {key::Letter('E'), key::Letter('F')},
        {key::Letter('P'), key::Escape},
        {key::Letter('W'), 0},
        {key::Letter('F'), 0},
        {key::Escape, 0},
        {key::Space, key::Space},
        {key::Shift, key::Shift},
        {key::Letter('X'), key::Letter('X')},
        {key::Return, key::Return},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys.Translate(c.pressed), c.seen) << KeyName(c.pressed);
    // Describe's first line is the walk-up action with its bound key's name.
    EXPECT_EQ(keys.Describe().front(), "Walk up: Up");
}

TEST(KeyBindingsTest, WithoutASectionEveryKeyIsItself)
{
    // A file with no [keys] section binds nothing, so every key translates to itself.
    const KeyBindings keys = KeyBindings::FromConfig(IniFile::FromLines({"[options]", "FPS=1"}));
    for (const int key : {key::Letter('W'), key::Letter('F'), key::Space, key::Escape, key::Up})
        EXPECT_EQ(keys.Translate(key), key);
}

// A mistyped binding is explained and changes nothing else. A key cannot do two things at once:
// the action that loses it takes its usual key when that is free, else it has none, and both
// are said plainly.
TEST(KeyBindingsTest, AKeyBoundTwiceGoesToOneActionAndTheOtherIsExplained)
{
    struct Case {
        const char* name;
        StringList lines;
        std::vector<std::pair<GameAction, int>> keys;
        std::vector<std::string> problems; // a piece of each problem, in order
    };
    // Swapped keys raise no problem. An unknown key name is reported and leaves run on its usual
    // Shift.
    const Case cases[] = {
        {"a named key that is another action's usual one",
         {"walk_up=S"},
         {{GameAction::WalkUp, key::Letter('S')}, {GameAction::WalkDown, 0}},
         {"[keys] walk_up=S: S is also the usual key of Walk down; Walk down has no key now"}},
        {"two named keys alike: the first keeps it, the other its free usual key",
         {"run=E", "interact=E"},
         {{GameAction::Run, key::Letter('E')}, {GameAction::Interact, key::Letter('F')}},
         {"[keys] run=E: E is also bound to Talk or use; Talk or use gets its usual key F."}},
        {"two named keys alike whose usual key is the same one",
         {"walk_up=S", "walk_down=S"},
         {{GameAction::WalkUp, key::Letter('S')}, {GameAction::WalkDown, 0}},
         {"Walk down has no key now (set one with [keys] walk_down=)"}},
        {"the dialog key taken for using",
         {"interact=Space"},
         {{GameAction::Interact, key::Space}, {GameAction::Advance, 0}},
         {"Next dialog line has no key now"}},
        {"keys swapped",
         {"walk_up=S", "walk_down=W"},
         {{GameAction::WalkUp, key::Letter('S')}, {GameAction::WalkDown, key::Letter('W')}},
         {}},
        {"a name that is no key", {"run=Hyper"}, {{GameAction::Run, key::Shift}}, {"[keys] run=Hyper"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's lines are put under a "[keys]" header so FromConfig reads them as bindings.
        StringList lines{"[keys]"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        std::vector<std::string> problems;
        const KeyBindings keys = KeyBindings::FromConfig(IniFile::FromLines(lines), &problems);
        // Checking the count first keeps the indexing loop below within both vectors.
        ASSERT_EQ(problems.size(), c.problems.size()) << (problems.empty() ? "" : problems.front());
        for (size_t i = 0; i < problems.size(); ++i)
            EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << problems[i];
        for (const auto& [action, key] : c.keys)
            EXPECT_EQ(keys.Key(action), key) << KeyBindings::ConfigName(action);
        // Whatever was asked, no key does two things, and every key reaches its own action.
        std::vector<int> seen;
        const std::vector<std::string> described = keys.Describe();
        // The loop relies on Describe returning one line per action, in GameAction order, so that
        // line a belongs to action a.
        for (int a = 0; a < kGameActionCount; ++a) {
            const auto action = static_cast<GameAction>(a);
            const int key = keys.Key(action);
            // An action left with no key (key 0) must say so in its Describe line and is skipped
            // in the duplicate check.
            if (key == 0) {
                EXPECT_NE(described[static_cast<size_t>(a)].find(": no key"), std::string::npos);
                continue;
            }
            EXPECT_EQ(std::count(seen.begin(), seen.end(), key), 0) << KeyName(key);
            seen.push_back(key);
            // Pressing an action's bound key must reach that action's classic key, whatever the
            // config asked.
            EXPECT_EQ(keys.Translate(key), KeyBindings::ClassicKey(action)) << KeyName(key);
        }
    }
}

} // namespace
} // namespace kelvane
