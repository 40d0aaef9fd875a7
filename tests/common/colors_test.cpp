/*
 * Checks that colour text and colour keywords become TColor values holding red in the low byte,
 * green in the next and blue in the third, and that the channel helpers split such a value back
 * apart.
 */
#include "common/colors.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(Colors, HtmlTextBecomesRedInTheLowByte)
{
    // Worked case: "#FF8000" gives 0xFF + 0x80 × 256 = 33023; the '#' is optional and text after
    // six digits is ignored, while short, non-hex or unknown text gives 0.
    const struct {
        const char* text;
        TColor color;
    } cases[] = {
        {"#FF8000", 33023},
        {"ff8000", 33023},
        {"#ff8000 and more", 33023},
        {"Red", 255},
        {"WHITE", 0xFFFFFF},
        {"lightgrey", MakeColor(0xD3, 0xD3, 0xD3)},
        {"darkslategray", MakeColor(0x2F, 0x4F, 0x4F)},
        {"cornflowerblue", MakeColor(0x64, 0x95, 0xED)},
        {"#abc", 0},
        {"#", 0},
        {"", 0},
        {"#GG0000", 0},
        {"lightgray", 0}, // the table knows only the spellings the data was written with
        {"grey", 0},
        {"nocolour", 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(HTMLToColor(testCase.text), testCase.color);
    }
}

TEST(Colors, KeywordLookupIsExact)
{
    EXPECT_EQ(ColorNameToColor("yellowgreen"), MakeColor(0x9A, 0xCD, 0x32));
    EXPECT_EQ(ColorNameToColor("aliceblue"), MakeColor(0xF0, 0xF8, 0xFF));
    // Unlike HTMLToColor, keyword lookup forgives neither case nor blanks.
    EXPECT_EQ(ColorNameToColor("Red"), 0u);
    EXPECT_EQ(ColorNameToColor("red "), 0u);
}

TEST(Colors, ChannelsSplitAndJoin)
{
    const TColor color = MakeColor(1, 2, 3);
    EXPECT_EQ(color, 1u + 2u * 256 + 3u * 65536);
    EXPECT_EQ(ColorRed(color), 1);
    EXPECT_EQ(ColorGreen(color), 2);
    EXPECT_EQ(ColorBlue(color), 3);
}

} // namespace
} // namespace kelvane
