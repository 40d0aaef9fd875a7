#pragma once
// Frames drawn from a picture cut into nine pieces: the corners keep their size, the edges
// stretch along their length and the centre both ways, so one small picture frames a box of
// any size. The GUI's skinned forms and buttons and the overlays' boxes all frame this way.

#include "common/rect.h"

#include <vector>

namespace kelvane {

class Bitmap;
class Image;

enum class NineSliceParts {
    All,
    Centre, // the middle piece alone, for a box whose content goes between centre and border
    Border, // the corners and edges alone, drawn last so content is cut off at the frame
};

struct NineSlicePiece {
    Rect source; // picture pixels
    Rect dest;   // target pixels
};

// The pieces of a picture of the given size framing dest, with borders of `border` pixels:
// the centre first, then the corners, then the edges. A border wider than half the picture or
// half dest shrinks to that half, so pieces never overlap; empty pieces are left out.
std::vector<NineSlicePiece> NineSlicePieces(Size picture, int border, const Rect& dest,
                                            NineSliceParts parts = NineSliceParts::All);

// Copies the frame's pieces over the whole of target (pixels replaced, not blended). An empty
// frame leaves target as it is.
void PaintNineSlice(Bitmap& target, const Bitmap& frame, int border,
                    NineSliceParts parts = NineSliceParts::All);

// Draws the image's pieces over dest on the image's surface.
void DrawNineSlice(const Image& image, int border, const Rect& dest);

} // namespace kelvane
