/*
 * Tests how Bitmap measures and draws wrapped text, stretch-copies regions, keys out a transparent
 * colour, grows, and saves and loads PNG files. InkColumns scans a box column by column for pixels
 * that differ from the background, and the text tests use it to check centring and clipping. The
 * transparency test uploads a bitmap to a headless surface through ToImage and reads the drawn
 * pixels back. Each test builds its own bitmaps, so no state is shared between tests.
 */
#include "common/fatal_error.h"
#include "platform/bitmap.h"
#include "platform/font.h"
#include "platform/image.h"
#include "render_test_support.h"
#include "support/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace kelvane {
namespace {

using testing::MakeHeadlessSurface;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
// This is the fill colour that the transparency test later keys out with
// SetTransparentColor(kMagenta), and it is also the border colour of the nine-slice frame.
constexpr Rgba kMagentaPixel{255, 0, 255, 255};

// Left-most and right-most columns holding a non-background pixel inside Box; -1 when none.
std::pair<int, int> InkColumns(const Bitmap& bitmap, const Rect& box, Rgba background)
{
    int first = -1;
    int last = -1;
    for (int x = box.Left; x < box.Right; ++x) {
        for (int y = box.Top; y < box.Bottom; ++y) {
            if (!(bitmap.PixelAt(x, y) == background)) {
                if (first < 0)
                    first = x;
                last = x;
                // One inked pixel is enough to mark a column, so the scan stops there and moves
                // on. last keeps moving right, so it ends on the right-most inked column, which is
                // inclusive.
                break;
            }
        }
    }
    return {first, last};
}

TEST(BitmapTest, WordWrapBreaksAtBlanksAndLineBreaks)
{
    // Every expected size below is built from this font's own measurements, so the cases follow
    // its metrics and no pixel count is hard-coded.
    Font font({.family = "Times New Roman", .size = 10});
    const int line = font.LineHeight();
    const int twoWords = font.TextWidth("aaa bbb");
    // The bitmap is only something to call MeasureWrappedText on. Cases with a width of 1000 still
    // measure wider than its 10 pixels, so the result is not bounded by the bitmap's size.
    Bitmap bitmap(10, 10);
    struct Case {
        std::string text;
        int width;
        Size expected;
    };
    // A width of exactly twoWords still fits "aaa bbb", but one pixel less puts each word on a
    // line of its own. Blank runs inside a line count toward its width, and "\r\n" is a single
    // break. An empty line between two "\n" counts as a line, while a trailing "\r" or blank adds
    // nothing. An over-long word is left whole, and empty text measures 0 by 0.
    const Case cases[] = {
        {"aaa bbb ccc", twoWords, {twoWords, 2 * line}},
        {"aaa bbb ccc",
         twoWords - 1,
         {std::max({font.TextWidth("aaa"), font.TextWidth("bbb"), font.TextWidth("ccc")}), 3 * line}},
        {"aaa   bbb ccc", 1000, {font.TextWidth("aaa   bbb ccc"), line}},
        {"Achievement unlocked:\r\n#1 - First", 1000, {font.TextWidth("Achievement unlocked:"), 2 * line}},
        {"one\n\ntwo", 1000, {font.TextWidth("one"), 3 * line}},
        {"one\r", 1000, {font.TextWidth("one"), line}},
        {"unbreakablewordthatisverylong", 20, {font.TextWidth("unbreakablewordthatisverylong"), line}},
        {"aaa ", twoWords, {font.TextWidth("aaa"), line}},
        {"", 100, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        EXPECT_EQ(bitmap.MeasureWrappedText(font, c.text, c.width), c.expected);
    }
}

TEST(BitmapTest, WrappedTextIsCentredAndStaysInItsBox)
{
    Font font({.family = "Liberation Sans", .size = 12, .color = kWhite});
    Bitmap bitmap(200, 80);
    bitmap.Fill(kBlack);
    const int used = bitmap.DrawWrappedText(font, "centre", Rect{0, 0, 200, 80}, TextAlign::Center);
    EXPECT_EQ(used, font.LineHeight());
    const auto [first, last] = InkColumns(bitmap, Rect{0, 0, 200, 80}, kBlack);
    ASSERT_GE(first, 0);
    // The ink spans columns first to last, so its centre is (first + last + 1) / 2. In a box 200
    // wide that centre is expected at 100, give or take 2 pixels.
    EXPECT_NEAR((first + last + 1) / 2.0, 100.0, 2.0);

    // Two lines: the second starts one line height lower, both centred on their own widths.
    bitmap.Fill(kBlack);
    // With 2 pixels to spare, "centre" fits on one line but "centre i" does not, so the "i" wraps
    // onto a second line.
    const int wrapWidth = font.TextWidth("centre") + 2;
    const Rect box{50, 10, 50 + wrapWidth, 80};
    EXPECT_EQ(bitmap.DrawWrappedText(font, "centre i", box, TextAlign::Center), 2 * font.LineHeight());
    // This band covers only the second line's rows, so the first line's ink is left out. Its
    // centre is expected at 50 + wrapWidth / 2.
    const auto [secondFirst, secondLast] =
        InkColumns(bitmap, Rect{0, 10 + font.LineHeight(), 200, 10 + 2 * font.LineHeight()}, kBlack);
    ASSERT_GE(secondFirst, 0);
    EXPECT_NEAR((secondFirst + secondLast + 1) / 2.0, 50 + wrapWidth / 2.0, 2.0);

    // A word wider than the box is clipped at the box's edges.
    bitmap.Fill(kBlack);
    bitmap.DrawWrappedText(font, "WWWWWWWWWWWWWWWWWWWW", Rect{20, 0, 80, 40}, TextAlign::Left);
    const auto [clipFirst, clipLast] = InkColumns(bitmap, Rect{0, 0, 200, 80}, kBlack);
    EXPECT_GE(clipFirst, 20);
    // The box's right edge of 80 is exclusive, so the last column allowed to hold ink is 79.
    EXPECT_LE(clipLast, 79);
}

TEST(BitmapTest, StretchCopyCoversTheTargetAndNothingElse)
{
    Bitmap source(2, 2);
    source.SetPixel(0, 0, Rgba{255, 0, 0, 255});
    source.SetPixel(1, 0, Rgba{0, 255, 0, 255});
    source.SetPixel(0, 1, Rgba{0, 0, 255, 255});
    source.SetPixel(1, 1, Rgba{9, 9, 9, 255});
    Bitmap target(40, 40);
    target.Fill(kBlack);
    // Each source pixel becomes a 10x10 block. Red fills 10..19 on both axes, green starts at
    // column 20, and the exclusive edge leaves column 30 and column 9 black.
    target.StretchCopy(source, Rect{0, 0, 2, 2}, Rect{10, 10, 30, 30});
    EXPECT_EQ(target.PixelAt(10, 10), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(target.PixelAt(19, 19), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(target.PixelAt(20, 10), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(target.PixelAt(10, 29), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(target.PixelAt(29, 29), (Rgba{9, 9, 9, 255}));
    EXPECT_EQ(target.PixelAt(30, 30), kBlack);
    EXPECT_EQ(target.PixelAt(9, 10), kBlack);

    // A nine-slice centre: the inner part of a frame stretched over a bigger inner part.
    Bitmap frame(6, 6);
    frame.Fill(kMagentaPixel);
    frame.FillRect(Rect{2, 2, 4, 4}, kWhite);
    Bitmap box(20, 12);
    box.Fill(kBlack);
    // Only the white 2x2 centre is stretched over 16x8 pixels, so no magenta border leaks in.
    // Column 18 lies past the exclusive edge and stays black.
    box.StretchCopy(frame, Rect{2, 2, 4, 4}, Rect{2, 2, 18, 10});
    EXPECT_EQ(box.PixelAt(2, 2), kWhite);
    EXPECT_EQ(box.PixelAt(17, 9), kWhite);
    EXPECT_EQ(box.PixelAt(18, 9), kBlack);
}

TEST(BitmapTest, TransparentColourIsTransparentOnceUploaded)
{
    auto surface = MakeHeadlessSurface();
    Bitmap bitmap(10, 10);
    bitmap.Fill(kMagentaPixel);
    bitmap.FillRect(Rect{3, 3, 7, 7}, kWhite);
    bitmap.SetTransparentColor(kMagenta);
    auto image = bitmap.ToImage(*surface);
    EXPECT_EQ(image->Width(), 10);

    // The surface is cleared to blue so that keyed pixels show the blue behind them.
    surface->Clear(Rgba{0, 0, 255, 255});
    image->Draw(0, 0);
    EXPECT_EQ(surface->PixelAt(1, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(surface->PixelAt(5, 5), kWhite);

    // An icon with the key drawn onto another bitmap keeps its shape.
    Bitmap card(10, 10);
    card.Fill(kBlack);
    // The key also holds when one bitmap is drawn onto another, not just when it is uploaded.
    card.Draw(0, 0, bitmap);
    EXPECT_EQ(card.PixelAt(1, 1), kBlack);
    EXPECT_EQ(card.PixelAt(5, 5), kWhite);
}

TEST(BitmapTest, GrowingKeepsPixelsAndLoadingNamesMissingFiles)
{
    Bitmap bitmap(4, 4);
    bitmap.Fill(kBlack);
    // The bitmap grows from 4 to 8 rows. The old rows keep their black, and the new rows read
    // white.
    bitmap.SetSize(4, 8);
    EXPECT_EQ(bitmap.PixelAt(3, 3), kBlack);
    EXPECT_EQ(bitmap.PixelAt(3, 4), kWhite);
    EXPECT_EQ(bitmap.Height(), 8);

    testing::TempDir dir;
    bitmap.SavePng(dir / "b.png");
    Bitmap loaded;
    loaded.LoadFromFile(dir / "b.png");
    EXPECT_EQ(loaded.PixelAt(0, 0), kBlack);
    EXPECT_EQ(loaded.Height(), 8);

    // Neither the folders nor the file exist.
    const auto missing = dir / "gfx" / "misc" / "msg.bmp";
    try {
        loaded.LoadFromFile(missing);
        ADD_FAILURE() << "no error";
    } catch (const LoadError& error) {
        // The error message has to carry the full path that was asked for.
        EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos);
    }
    EXPECT_EQ(loaded.Height(), 8) << "a failed load leaves the bitmap as it was";
}

} // namespace
} // namespace kelvane
