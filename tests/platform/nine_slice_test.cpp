#include "platform/bitmap.h"
#include "platform/nine_slice.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelvane {
namespace {

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr int kCell = 2;

// The colour of cell (col, row) of the frame picture; every cell differs.
Rgba CellColor(int col, int row)
{
    return Rgba{static_cast<uint8_t>(40 + 80 * col), static_cast<uint8_t>(40 + 80 * row), 7, 255};
}

// A picture of three by three cells of kCell pixels, so a border of kCell cuts it at the cells.
Bitmap FramePicture()
{
    Bitmap frame(3 * kCell, 3 * kCell);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            frame.FillRect(Rect::FromSize(col * kCell, row * kCell, kCell, kCell), CellColor(col, row));
    }
    return frame;
}

// Which of the three columns (or rows) a target pixel lies in when the border is kCell wide.
int Band(int position, int length)
{
    return position < kCell ? 0 : position >= length - kCell ? 2 : 1;
}

TEST(NineSlice, CornersKeepTheirSizeAndEdgesAndCentreStretch)
{
    struct Case {
        const char* name;
        NineSliceParts parts;
        bool centre; // the centre is painted
        bool border; // corners and edges are painted
    };
    const Case cases[] = {
        {"every piece", NineSliceParts::All, true, true},
        {"the centre alone", NineSliceParts::Centre, true, false},
        {"the border alone", NineSliceParts::Border, false, true},
    };
    const Bitmap frame = FramePicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap target(11, 8);
        PaintNineSlice(target, frame, kCell, c.parts);
        for (int y = 0; y < target.Height(); ++y) {
            for (int x = 0; x < target.Width(); ++x) {
                const int col = Band(x, target.Width());
                const int row = Band(y, target.Height());
                const bool painted = col == 1 && row == 1 ? c.centre : c.border;
                const Rgba expected = painted ? CellColor(col, row) : kWhite;
                ASSERT_EQ(target.PixelAt(x, y), expected) << "pixel " << x << "," << y;
            }
        }
    }
}

// A box narrower or lower than two borders gets smaller corners instead of overlapping ones,
// so each corner still shows its own corner of the picture.
TEST(NineSlice, BordersShrinkToHalfASmallBox)
{
    const Bitmap frame = FramePicture();
    for (const Size size : {Size{3, 8}, Size{8, 3}, Size{2, 2}}) {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
        Bitmap target(size.Width, size.Height);
        PaintNineSlice(target, frame, kCell);
        const int right = size.Width - 1;
        const int bottom = size.Height - 1;
        EXPECT_EQ(target.PixelAt(0, 0), CellColor(0, 0));
        EXPECT_EQ(target.PixelAt(right, 0), CellColor(2, 0));
        EXPECT_EQ(target.PixelAt(0, bottom), CellColor(0, 2));
        EXPECT_EQ(target.PixelAt(right, bottom), CellColor(2, 2));

        const std::vector<NineSlicePiece> pieces =
            NineSlicePieces({frame.Width(), frame.Height()}, kCell, {0, 0, size.Width, size.Height});
        for (size_t i = 0; i < pieces.size(); ++i) {
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                const Rect& a = pieces[i].dest;
                const Rect& b = pieces[j].dest;
                EXPECT_FALSE(a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom)
                    << "pieces " << i << " and " << j << " overlap";
            }
        }
    }
}

TEST(NineSlice, AnEmptyFrameLeavesTheTargetAsItIs)
{
    Bitmap target(5, 5);
    PaintNineSlice(target, Bitmap(), kCell);
    EXPECT_EQ(target.PixelAt(0, 0), kWhite);
    EXPECT_EQ(target.PixelAt(2, 2), kWhite);
}

} // namespace
} // namespace kelvane
