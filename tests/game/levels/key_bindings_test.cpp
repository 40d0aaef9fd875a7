#include "common/ini_file.h"
#include "game/levels/key_bindings.h"
#include "platform/input.h"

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
    EXPECT_EQ(keys.Describe().front(), "Walk up: Up");
}

TEST(KeyBindingsTest, WithoutASectionEveryKeyIsItself)
{
    const KeyBindings keys = KeyBindings::FromConfig(IniFile::FromLines({"[options]", "FPS=1"}));
    for (const int key : {key::Letter('W'), key::Letter('F'), key::Space, key::Escape, key::Up})
        EXPECT_EQ(keys.Translate(key), key);
}

// A mistyped binding is explained and changes nothing else; a key cannot do two things at once.
TEST(KeyBindingsTest, UnknownNamesAndDoubleBindingsAreExplainedAndKeepTheClassicKey)
{
    const IniFile config = IniFile::FromLines({"[keys]", "run=Hyper", "interact=Space"});
    std::vector<std::string> problems;
    const KeyBindings keys = KeyBindings::FromConfig(config, &problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("[keys] run=Hyper"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("advance"), std::string::npos) << problems[1];
    EXPECT_EQ(keys.Key(GameAction::Run), key::Shift);
    EXPECT_EQ(keys.Translate(key::Space), key::Letter('F')) << "interact took Space";
    EXPECT_EQ(keys.Key(GameAction::Advance), key::Space);
}

} // namespace
} // namespace kelvane
