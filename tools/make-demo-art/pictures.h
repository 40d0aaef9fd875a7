#pragma once
// The demo game's shared pictures, each drawn from shapes in one palette: deep sea blue,
// warm lantern yellow and off-white, with a night blue for outlines.

#include "canvas.h"

namespace demo_art {

// The frame pictures of the overlays, cut by the game as nine-slices with Border-pixel
// corners. Transparent outside the rounded corners (written with the magenta key).
Canvas PopupFrame();  // "gfx\misc\msg.bmp", 9-pixel border
Canvas DialogFrame(); // "gfx\misc\dlg.bmp", 6-pixel border
inline constexpr int kPopupBorder = 9;
inline constexpr int kDialogBorder = 6;

// The little bubble over the head of whoever speaks.
Canvas SpeechBubble();

enum class Direction { Left, Right };
// The quiz's arrows to page through open questions, at the screen's side edges.
Canvas QuizArrow(Direction direction);
// The inventory bar: paging arrows and the empty slot (as tall as the 64-pixel item icons).
Canvas InventoryArrow(Direction direction);
Canvas InventorySlot();

// The game's logo for the setup dialog and the title, 480 x 90: the dialog shows pictures up to
// 500 x 90 unscaled.
Canvas Logo();

// Achievement medallions, 64 x 64, in the order of the icon sheet.
enum class Emblem {
    Footprints,
    Magnifier,
    Key,
    Puzzle,
    Question,
    Anchor,
    Grawlix,
    Lighthouse,
};
Canvas AchievementIcon(Emblem emblem);
// The icon of the "Underachiever" card: the lighthouse, unlit and greyed.
Canvas UnlitIcon();
inline constexpr int kIconSize = 64;

} // namespace demo_art
