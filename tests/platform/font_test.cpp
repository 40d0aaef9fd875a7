/*
 * Tests how Font picks a font file for a family name, how point sizes and pixel heights become
 * pixels, how text is measured, and that drawn text stays inside its measured box. CountInk reads
 * the whole surface back once and sorts each non-background pixel by whether it lies inside a
 * given rectangle. The last test draws through Font's text cache, changes the colour, and floods
 * the cache with other strings, so a stale rendering would show up in the wrong colour.
 */
#include "platform/font.h"
#include "render_test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace kelvane {
namespace {

using testing::MakeHeadlessSurface;

TEST(FontTest, WindowsFamiliesMapToInstalledLookAlikes)
{
    struct Case {
        const char* family;
        const char* installed;
    };
    // The lower-case duplicate shows that family matching ignores case, and a family that is
    // already installed maps to itself.
    for (const Case& c :
         {Case{"Calibri", "Carlito"}, Case{"Times New Roman", "Liberation Serif"},
          Case{"times new roman", "Liberation Serif"}, Case{"Lucida Console", "DejaVu Sans Mono"},
          Case{"Liberation Sans", "Liberation Sans"}}) {
        SCOPED_TRACE(c.family);
        const FontFile file = FontFileForFamily(c.family, {});
        EXPECT_EQ(file.family, c.installed);
        EXPECT_FALSE(file.file.empty());
    }
    // A family that is not installed gets fontconfig's best match rather than an error.
    EXPECT_NO_THROW(Font({.family = "No Such Family Anywhere", .size = 10}));
    // Bold is a real bold face where the family has one.
    EXPECT_TRUE(FontFileForFamily("Times New Roman", {.bold = true}).bold);
}

TEST(FontTest, PointSizesAreAt96DotsPerInch)
{
    // DejaVu Sans Mono advances 0.602 em per character (hinting rounds it to whole pixels):
    // 12 points are a 16-pixel em, 24 points a 32-pixel one.
    Font mono({.family = "Lucida Console", .size = 12});
    // Averaging over ten characters evens out per-glyph rounding. At 96 dpi, 12 points is 12 * 96
    // / 72 = 16 pixels, so each M should be about 9.6 pixels wide.
    EXPECT_NEAR(mono.TextWidth(std::string(10, 'M')) / 10.0, 0.602 * 16, 0.5);
    Font doubled({.family = "Lucida Console", .size = 24});
    EXPECT_NEAR(doubled.TextWidth(std::string(10, 'M')) / 10.0, 0.602 * 32, 0.5);

    // .height asks for a pixel line height rather than points. The line height it gets is 11 or 12
    // and never more than asked.
    Font byHeight({.family = "Lucida Console", .height = 12});
    EXPECT_LE(byHeight.LineHeight(), 12);
    EXPECT_GE(byHeight.LineHeight(), 11);

    Font regular({.family = "Liberation Sans", .size = 12});
    Font bold({.family = "Liberation Sans", .size = 12, .style = {.bold = true}});
    EXPECT_GT(bold.TextWidth("Hello World"), regular.TextWidth("Hello World"));
    EXPECT_EQ(regular.TextWidth(""), 0);
    EXPECT_EQ(regular.TextHeight("x"), regular.LineHeight());
    EXPECT_EQ(regular.TextWidth("ab\r\n"), regular.TextWidth("ab")) << "line breaks take no room";
}

// Counts pixels that differ from the background inside and outside a box.
struct InkCount {
    int inside = 0;
    int outside = 0;
};

InkCount CountInk(const Surface& surface, const Rect& box, Rgba background)
{
    InkCount count;
    const auto pixels = surface.ReadPixels(Rect{0, 0, surface.Width(), surface.Height()});
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            // ReadPixels returns rows one after another, so pixel (x, y) sits at y * width + x.
            if (pixels[static_cast<size_t>(y * surface.Width() + x)] == background)
                continue;
            (box.Contains(x, y) ? count.inside : count.outside)++;
        }
    }
    return count;
}

TEST(FontTest, TextLandsInsideItsMeasuredBox)
{
    auto surface = MakeHeadlessSurface(200, 60);
    const Rgba black{0, 0, 0, 255};
    // The three settings cover size in points and in pixels, italic and bold, each in a different
    // colour.
    for (const FontSettings& settings :
         {FontSettings{.family = "Calibri", .size = 12, .color = {255, 255, 255, 255}},
          FontSettings{.family = "Times New Roman",
          .size = 10,
          .style = {.italic = true},
          .color = {255, 200, 0, 255}},
          FontSettings{.family = "Lucida Console",
          .height = 12,
          .style = {.bold = true},
          .color = {0, 255, 0, 255}}}) {
        SCOPED_TRACE(settings.family);
        Font font(settings);
        surface->Clear(black);
        // The descenders and the colon check that ink below the baseline and above the x-height
        // still falls inside TextHeight.
        const std::string text = "FPS: 60 jgqy";
        font.TextOut(*surface, 10, 20, text);
        const InkCount ink =
            CountInk(*surface, Rect::FromSize(10, 20, font.TextWidth(text), font.TextHeight(text)), black);
        EXPECT_GT(ink.inside, 20);
        // Any pixel outside the measured box means the measurement is smaller than what is drawn.
        EXPECT_EQ(ink.outside, 0);
    }
}

TEST(FontTest, CachedTextFollowsColourChangesAndEviction)
{
    auto surface = MakeHeadlessSurface(120, 40);
    Font font({.family = "Liberation Sans", .size = 20, .color = {255, 0, 0, 255}});
    // This picks the pixel with the largest r + g + b, which must equal the font colour exactly.
    auto brightest = [&] {
        Rgba best{0, 0, 0, 255};
        for (const Rgba& p : surface->ReadPixels(Rect{0, 0, 120, 40})) {
            if (p.r + p.g + p.b > best.r + best.g + best.b)
                best = p;
        }
        return best;
    };
    surface->Clear({});
    font.TextOut(*surface, 0, 0, "I");
    EXPECT_EQ(brightest(), (Rgba{255, 0, 0, 255}));

    // The same text drawn again after a colour change must not reuse a rendering made in the old
    // colour.
    font.SetColor({0, 255, 0, 255});
    surface->Clear({});
    font.TextOut(*surface, 0, 0, "I");
    EXPECT_EQ(brightest(), (Rgba{0, 255, 0, 255}));

    // Push the first text out of the cache with many others, then draw it again.
    for (int i = 0; i < 100; ++i)
        font.TextOut(*surface, 0, 0, std::to_string(i));
    surface->Clear({});
    // Once evicted, "I" is rendered again in the current green, not the red it was first cached
    // in.
    font.TextOut(*surface, 0, 0, "I");
    EXPECT_EQ(brightest(), (Rgba{0, 255, 0, 255}));

    // The alpha is 0. Since brightest starts at opaque black, it stays there only if no pixel
    // gains any colour.
    font.SetColor({0, 255, 0, 0});
    surface->Clear({});
    font.TextOut(*surface, 0, 0, "I");
    EXPECT_EQ(brightest(), (Rgba{0, 0, 0, 255})) << "a transparent colour draws nothing";
}

} // namespace
} // namespace kelvane
