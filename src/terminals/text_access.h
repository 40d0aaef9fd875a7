#pragma once
// The player's reading options, shared by everything that shows text to be read: glyphs drawn
// at twice their size, and panels (dialogs, choices, notices) drawn in black on solid white
// instead of the game's own frame artwork. Black ink on white, not the other way round: the
// bitmap fonts' glyphs are dark, and so they stay readable without being redrawn.

#include "common/rgba.h"

namespace kelvane {

class Bitmap;

struct TextAccess {
    int scale = 1; // 1 or 2: how many screen pixels a glyph pixel takes each way
    bool highContrast = false;
};

inline constexpr Rgba kContrastPanel{255, 255, 255, 255};
inline constexpr Rgba kContrastInk{0, 0, 0, 255};

// Fills Picture with the high-contrast panel: solid white inside a black border of Border
// pixels.
void PaintContrastPanel(Bitmap& Picture, int Border = 2);

} // namespace kelvane
