/*
 * Cuts a picture into a 3×3 grid and maps each cell onto the matching cell of a destination
 * rectangle. NineSlicePieces does all of the geometry. PaintNineSlice feeds its pieces to a bitmap
 * stretch copy over the whole target, and DrawNineSlice feeds them to an image draw over a given
 * rectangle.
 */
#include "platform/nine_slice.h"

#include "platform/bitmap.h"
#include "platform/image.h"

#include <algorithm>

namespace kelvane {

std::vector<NineSlicePiece> NineSlicePieces(Size picture, int border, const Rect& dest, NineSliceParts parts)
{
    const int w = picture.Width;
    const int h = picture.Height;
    // Worked example: border 8, a picture 10 wide and a dest 40 wide give bx = min(8, 5, 20) = 5.
    // srcX is then {0, 5, 5, 10}, so the picture's middle column is empty and its pieces are
    // dropped.
    const int bx = std::max(0, std::min({border, w / 2, dest.Width() / 2}));
    const int by = std::max(0, std::min({border, h / 2, dest.Height() / 2}));
    // Column and row edges of the grid, in the picture and in dest.
    const int srcX[4] = {0, bx, w - bx, w};
    const int srcY[4] = {0, by, h - by, h};
    const int dstX[4] = {dest.Left, dest.Left + bx, dest.Right - bx, dest.Right};
    const int dstY[4] = {dest.Top, dest.Top + by, dest.Bottom - by, dest.Bottom};

    struct Cell {
        int col;
        int row;
    };
    constexpr Cell kCentre{1, 1};
    constexpr Cell kBorder[] = {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, 0}, {1, 2}, {0, 1}, {2, 1}};

    std::vector<NineSlicePiece> pieces;
    const auto add = [&](Cell cell) {
        const Rect source{srcX[cell.col], srcY[cell.row], srcX[cell.col + 1], srcY[cell.row + 1]};
        const Rect target{dstX[cell.col], dstY[cell.row], dstX[cell.col + 1], dstY[cell.row + 1]};
        // A zero-width column or row (border 0, or a border of exactly half the size) yields no
        // piece, so StretchCopy and DrawPart never receive an empty rectangle.
        if (!source.IsEmpty() && !target.IsEmpty())
            pieces.push_back({source, target});
    };
    if (parts != NineSliceParts::Border)
        add(kCentre);
    if (parts != NineSliceParts::Centre) {
        for (const Cell cell : kBorder)
            add(cell);
    }
    return pieces;
}

void PaintNineSlice(Bitmap& target, const Bitmap& frame, int border, NineSliceParts parts)
{
    if (frame.IsEmpty())
        return;
    const Rect whole{0, 0, target.Width(), target.Height()};
    for (const NineSlicePiece& piece : NineSlicePieces({frame.Width(), frame.Height()}, border, whole, parts))
        target.StretchCopy(frame, piece.source, piece.dest);
}

void DrawNineSlice(const Image& image, int border, const Rect& dest)
{
    for (const NineSlicePiece& piece : NineSlicePieces({image.Width(), image.Height()}, border, dest))
        image.DrawPart(piece.source, piece.dest);
}

} // namespace kelvane
