// The generator's saved state puts it back where it was: the numbers after a restore are the
// numbers the generator would have drawn anyway.

#include "common/random.h"

#include <gtest/gtest.h>
#include <vector>

namespace kelvane {
namespace {

std::vector<int> Draw(int count)
{
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(RandomInt(1000));
    return numbers;
}

TEST(RandomTest, ARestoredStateDrawsWhatTheUnbrokenGeneratorDraws)
{
    SeedRandom(7);
    Draw(25);
    const std::string state = RandomState();
    const std::vector<int> unbroken = Draw(10);

    SeedRandom(99);
    Draw(3);
    ASSERT_TRUE(RestoreRandomState(state));
    EXPECT_EQ(Draw(10), unbroken);
}

TEST(RandomTest, TextThatIsNoStateChangesNothing)
{
    SeedRandom(5);
    const std::string state = RandomState();
    for (const char* bad : {"", "7", "x:1", "7:-1", "-1:0", "4294967296:0", "7:999999999999"})
        EXPECT_FALSE(RestoreRandomState(bad)) << bad;
    EXPECT_EQ(RandomState(), state);
}

} // namespace
} // namespace kelvane
