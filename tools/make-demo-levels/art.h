#pragma once
// The pictures of the demo game's adventure levels, drawn from shapes in the palette of the
// shared demo art (deep sea blue, warm lantern yellow, off-white, night blue outlines), at the
// scale of a 32 x 48 player on 128-pixel floor tiles.

#include "canvas.h"

namespace demo_levels {

using demo_art::Canvas;

// Frame sheets. Frames are laid out left to right in one row unless said otherwise; the
// animation sets written beside them name the frame ranges.
inline constexpr int kPlayerWidth = 32;
inline constexpr int kPlayerHeight = 48;
inline constexpr int kPlayerFrames = 5; // per direction: standing, then four walking frames
// Rows in the order south, west, east, north.
Canvas PlayerSheet();
Canvas KeeperSheet();     // 4 frames of 32 x 48: idle 0-1, talking 2-3
Canvas GullSheet();       // 5 frames of 48 x 24: flapping 0-3, gliding 4
Canvas DoorSheet();       // 4 frames of 64 x 96: closed 0, opening 0-3, open 3
Canvas CrateSheet();      // 1 frame of 64 x 64
Canvas BoatSheet();       // 4 frames of 192 x 80: still 0, rocking 0-3
Canvas OilCanSheet();     // 1 frame of 32 x 32
Canvas RopeSheet();       // 1 frame of 48 x 32
Canvas ChartTableSheet(); // 1 frame of 96 x 64
Canvas NoticeSheet();     // 1 frame of 64 x 80
enum class Heading { East, West };
// 2 frames of 64 x 128: a lantern post, its flame flickering, its arrow board pointing along heading.
Canvas SignSheet(Heading heading);
Canvas BeamSheet();   // 5 frames of 1024 x 300: the lit lamp's turning beams (frame 0 dark)
Canvas LampSheet();   // 6 frames of 96 x 128: dark 0, kindling 0-3, lit 4-5
Canvas StoreSheet();  // 2 frames of 64 x 96: closed 0, open 1
Canvas WindowSheet(); // 1 frame of 96 x 96

// Floor tile sets: four 128-pixel variants in a row (the water edge: 128 x 64 tiles).
inline constexpr int kTile = 128;
Canvas StoneTiles();
Canvas PlankTiles();
Canvas SandTiles();
Canvas WaterEdgeTiles();

// Area backdrops, one picture each, 1024 x 768: the game's design size, so the camera (which
// stops at an area's edges) shows exactly one area at a time and nothing beyond it. The floor
// tiles lie on the top 640 rows; the rows below show what lies in front (sea, rocks, boards).
inline constexpr int kAreaWidth = 1024;
inline constexpr int kAreaHeight = 768;
inline constexpr int kGroundBottom = 640; // below the floors: what lies in front of them
Canvas HarbourBackdrop();
Canvas BaseBackdrop();
Canvas ShedBackdrop();
Canvas LampRoomBackdrop();
// The ending screen's picture, "gfx\ending.png", 1024 x 768: the lighthouse lit again.
Canvas EndingPicture();

// Inventory icons, 64 x 64 each, in a row: key, oil can, matches, rope, chart.
Canvas ItemIcons();

// Picture puzzles: the torn chart of the harbour (480 x 360) and the stained-glass window of
// the lamp room (360 x 480), both cut into 120-pixel tiles.
Canvas TornChart();
Canvas StainedGlass();

// Every pixel either opaque or fully transparent, for pictures stored with the magenta key.
Canvas Harden(const Canvas& canvas);

} // namespace demo_levels
