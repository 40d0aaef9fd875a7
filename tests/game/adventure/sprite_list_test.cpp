// The entity registry: lookups by name ignoring case find the first entry of that name, and
// removing entries hands the name on to the next entry that bears it.
#include "game/adventure/sprite_list.h"
#include "platform/render_test_support.h"
#include "platform/sprite_engine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelvane {
namespace {

TEST(SpriteListTest, FindsTheFirstEntryOfANameIgnoringCaseAndTheNextOnceItIsGone)
{
    const auto surface = testing::MakeHeadlessSurface();
    SpriteEngine engine(*surface);
    TCSpriteList list(engine);
    // One sprite per entry, by place of registration; three of them bear one name in three spellings.
    const std::vector<std::string> names = {"Gull", "crate", "GULL", "Éclair", "a\xFFz", "gull"};
    std::vector<Sprite*> sprites;
    for (const std::string& name : names) {
        sprites.push_back(&engine.Add<Sprite>());
        list.RegisterSprite(name, sprites.back());
    }

    const struct {
        const char* kill; // entry removed before the lookup ("" none)
        const char* name;
        int expected; // index into sprites; -1 for none
    } cases[] = {
        {"", "gull", 0},        {"", "gULL", 0},      {"", "CRATE", 1},     {"", "éCLAIR", 3},
        {"", "A\xFFZ", 4},      {"", "a\xFEz", -1},   {"", "gul", -1},      {"", "", -1},
        {"GuLL", "gull", 2}, // the first "gull" went; the next entry of the name answers
        {"gull", "Gull", 5},    {"GULL", "gull", -1}, {"GULL", "crate", 1}, // an unknown name removes nothing
        {"crate", "crate", -1},
    };
    for (const auto& c : cases) {
        if (*c.kill)
            list.KillSprite(c.kill);
        Sprite* expected = c.expected < 0 ? nullptr : sprites[static_cast<size_t>(c.expected)];
        EXPECT_EQ(list.Sprite(c.name), expected) << "after removing \"" << c.kill << "\": " << c.name;
    }
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.SpriteName(sprites[3]), "Éclair");

    list.Clear();
    EXPECT_EQ(list.Sprite("éclair"), nullptr);
    list.RegisterSprite("ÉCLAIR", &engine.Add<Sprite>());
    EXPECT_NE(list.Sprite("éclair"), nullptr);
}

} // namespace
} // namespace kelvane
