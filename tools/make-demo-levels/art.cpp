/*
 * Draws the demo levels' sprite sheets, floor tiles, area backdrops, ending picture and item and
 * puzzle pictures, all with the Shapes and Canvas of demo_art. Nothing is random at run time:
 * Grain hashes an integer cell and a seed into a fixed value, so each run yields the same pixels.
 * Animated sheets place their frames side by side, frame n starting at n times the frame width,
 * and of the sheets only PlayerSheet passes through Harden. Backdrops that need more than their
 * area picture go through Completed, which paints a world-coordinate pattern over the whole screen
 * and lays the area picture's top rows over it.
 */
#include "art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace demo_levels {

namespace {

using demo_art::Capsule;
using demo_art::Circle;
using demo_art::Colour;
using demo_art::Edge;
using demo_art::Ellipse;
using demo_art::Hex;
using demo_art::Mix;
using demo_art::Point;
using demo_art::Polygon;
using demo_art::RoundedRect;
using demo_art::Shape;
using demo_art::WithAlpha;

// The shared palette, plus the wood and stone tones of the harbour.
const Colour kNight = Hex(0x0A1A2F);
// The first nine colours repeat the values of the demo_art palette, so a change there has to be
// repeated here for sprites and interface to match.
const Colour kDeepSea = Hex(0x123A63);
const Colour kSea = Hex(0x1E5A8A);
const Colour kSeaLight = Hex(0x3C7DB0);
const Colour kLantern = Hex(0xF4B942);
const Colour kLanternLight = Hex(0xFFDC85);
const Colour kLanternDeep = Hex(0xCB8A1E);
const Colour kOffWhite = Hex(0xF6F0E1);
const Colour kHarbourRed = Hex(0xB8483A);
const Colour kWood = Hex(0x6B4A2E);
const Colour kWoodLight = Hex(0x8E6A43);
const Colour kWoodDark = Hex(0x3F2A1A);
const Colour kStone = Hex(0x5E6672);
const Colour kStoneLight = Hex(0x7D8592);
const Colour kStoneDark = Hex(0x3A4150);
const Colour kSand = Hex(0xB59E72);
const Colour kBrass = Hex(0xC9A24A);

// A fixed pseudo-random value in [0, 1) for an integer cell: texture grain without a generator.
float Grain(int x, int y, int seed)
{
    // Spreads the three integers over 32 bits with wrapping unsigned multiplies, then mixes high
    // bits into low ones. Swapping x and y or changing seed gives an unrelated value, which is why
    // pairs like Grain(i, v, 4) and Grain(v, i, 4) serve as independent x and y.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps the low 16 bits and divides by 65536, so the largest result is 65535 / 65536, just
    // under 1.
    return static_cast<float>(h & 0xFFFFu) / 65536.0f;
}

Shape Box(float left, float top, float right, float bottom, float radius = 0)
{
    return RoundedRect(left, top, right, bottom, radius);
}

void Rect(Canvas& canvas, float left, float top, float right, float bottom, Colour colour, float radius = 0)
{
    canvas.Fill(Box(left, top, right, bottom, radius), colour);
}

// Fills with an outline of the night colour, the house style of every sprite.
void Outlined(Canvas& canvas, const Shape& shape, Colour colour, float outline = 1.0f)
{
    // The outline is the shape grown by outline and filled night first; the shape then covers its
    // middle, leaving a ring of that width. Swapping the two fills would hide the colour.
    canvas.Fill(demo_art::Grow(shape, outline), kNight);
    canvas.Fill(shape, colour);
}

// A glow of the lantern colour fading out from (cx, cy).
void Glow(Canvas& canvas, float cx, float cy, float radius, float strength)
{
    canvas.Fill(Circle(cx, cy, radius), [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy) / radius;
        // Alpha is strength times (1 - d) squared inside the circle, so it drops fast from the
        // centre: halfway out it is a quarter of strength.
        return WithAlpha(kLanternLight, strength * std::clamp(1.0f - d, 0.0f, 1.0f) * (1.0f - d));
    });
}

// Vertical gradient over the whole canvas from top to bottom colour.
void Gradient(Canvas& canvas, float top, float bottom, Colour from, Colour to)
{
    // Spans the canvas's full width between top and bottom; the clamp keeps the mix fraction
    // within 0 to 1.
    canvas.Fill(Box(0, top, static_cast<float>(canvas.width()), bottom), [=](float, float y) {
        return Mix(from, to, std::clamp((y - top) / (bottom - top), 0.0f, 1.0f));
    });
}

void Waves(Canvas& canvas, float top, float bottom, int seed)
{
    Gradient(canvas, top, bottom, kSea, kNight);
    // Wave rows are 14 apart, starting 6 below top, and continue while row * 14 + top stays under
    // bottom; Waves(200, 260) draws rows 0 to 4.
    for (int row = 0; row * 14 + top < bottom; ++row) {
        const float y = top + 6 + static_cast<float>(row) * 14;
        for (int i = 0; i < canvas.width() / 40 + 1; ++i) {
            // About one crest per 40 pixels, pushed right by up to 30 by Grain, with odd rows
            // shifted 20 left so crests do not line up in columns.
            const float x =
                static_cast<float>(i) * 40 + Grain(i, row, seed) * 30 - static_cast<float>(row % 2) * 20;
            // The fade is 1 at top and 0 at bottom, so crest alpha drops from 0.85 near the
            // horizon to about 0.35 at the bottom.
            const float fade = 1.0f - (y - top) / (bottom - top);
            canvas.Fill(Capsule(x, y, x + 14 + Grain(row, i, seed) * 10, y - 2, 1.2f),
                        WithAlpha(kSeaLight, 0.35f + 0.5f * fade));
        }
    }
}

void StormSky(Canvas& canvas, float bottom, int seed)
{
    Gradient(canvas, 0, bottom, kNight, kDeepSea);
    for (int i = 0; i < 9; ++i) {
        // Nine cloud ellipses anywhere across the width, their centres between y 20 and 20 plus
        // half of bottom.
        const float cx = Grain(i, 1, seed) * static_cast<float>(canvas.width());
        const float cy = 20 + Grain(i, 2, seed) * bottom * 0.5f;
        canvas.Fill(Ellipse(cx, cy, 90 + Grain(i, 3, seed) * 80, 18 + Grain(i, 4, seed) * 14),
                    WithAlpha(Hex(0x24344C), 0.7f));
    }
    // Rain: thin slanted streaks.
    for (int i = 0; i < 160; ++i) {
        // 160 streaks spread over the sky, each going 4 left over 14 down; Sky below uses the same
        // slant.
        const float x = Grain(i, 5, seed) * static_cast<float>(canvas.width());
        const float y = Grain(i, 6, seed) * bottom;
        canvas.Fill(Capsule(x, y, x - 4, y + 14, 0.5f), WithAlpha(kSeaLight, 0.45f));
    }
}

// A striped lighthouse tower standing on (cx, base), its lamp lit or dark.
void Lighthouse(Canvas& canvas, float cx, float base, float height, bool lit)
{
    // The base is 0.18 of the height wide, and the top narrows to 0.7 of that.
    const float half = height * 0.09f;
    const float top = base - height;
    const Shape tower =
        Polygon({{cx - half, base}, {cx + half, base}, {cx + half * 0.7f, top}, {cx - half * 0.7f, top}});
    canvas.Fill(tower, kOffWhite);
    for (int band = 0; band < 4; ++band) {
        // Four red bands start 0.12, 0.34, 0.56 and 0.78 of the height below the top, each 0.1
        // tall. The box is wider than the tower, so intersecting trims the bands to the tapering
        // sides.
        const float y0 = top + height * (0.12f + 0.22f * static_cast<float>(band));
        canvas.Fill(demo_art::Intersect(tower, Box(cx - half * 2, y0, cx + half * 2, y0 + height * 0.1f)),
                    kHarbourRed);
    }
    // The lamp room sits on top of the tower, 0.12 of the height tall and just narrower than the
    // top, with its cap rising to 0.22 above the top.
    Rect(canvas, cx - half * 0.9f, top - height * 0.12f, cx + half * 0.9f, top, lit ? kLantern : kStoneDark,
         2);
    canvas.Fill(Polygon({{cx - half, top - height * 0.12f},
                         {cx + half, top - height * 0.12f},
                         {cx, top - height * 0.22f}}),
                kNight);
    if (lit) {
        // The glow and the single beam to the left start at the lamp room's middle, 0.06 of the
        // height above the top; the beam reaches 1.6 heights out.
        Glow(canvas, cx, top - height * 0.06f, height * 0.35f, 0.8f);
        canvas.Fill(Polygon({{cx, top - height * 0.06f},
                             {cx - height * 1.6f, top - height * 0.3f},
                             {cx - height * 1.6f, top + height * 0.15f}}),
                    WithAlpha(kLanternLight, 0.18f));
    }
}

Canvas Sheet(int frameWidth, int frameHeight, int frames)
{
    return Canvas(frameWidth * frames, frameHeight);
}

} // namespace

// Every pixel at or above half alpha becomes fully opaque and every lower one stays empty: an edge
// pixel of alpha 0.7 turns solid, and one of 0.3 disappears.
Canvas Harden(const Canvas& canvas)
{
    Canvas hard(canvas.width(), canvas.height());
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            Colour c = canvas.At(x, y);
            if (c.a < 0.5f)
                continue;
            // A half covered edge pixel keeps the colour it was blended towards.
            c.a = 1.0f;
            hard.Set(x, y, c);
        }
    }
    return hard;
}

// -- Characters ------------------------------------------------------------------------------

namespace {

enum class Facing { South, West, East, North };

// One figure in a 32 x 48 cell at (left, top): coat colour, hat colour, walking phase 0-4
// (0 standing).
void Figure(Canvas& canvas, int left, int top, Facing facing, int phase, Colour coat, Colour hat, bool beard)
{
    const float x = static_cast<float>(left);
    const float y = static_cast<float>(top);
    // Phase 2 swings the limbs +3.5 and phase 4 swings them -3.5; phases 0, 1 and 3 keep them
    // together, and phases 1 and 3 also lift the body by 1 pixel as the legs pass.
    const float swing = phase == 0 ? 0.0f : (phase == 1 || phase == 3 ? 0.0f : (phase == 2 ? 3.5f : -3.5f));
    const float bob = (phase == 1 || phase == 3) ? -1.0f : 0.0f;
    const bool side = facing == Facing::West || facing == Facing::East;
    // Only West mirrors the side view; East, South and North all use +1.
    const float dir = facing == Facing::West ? -1.0f : 1.0f;
    // Legs and boots.
    if (side) {
        // In side view both legs hang from the hip at x 16 and their feet swing apart by 1.6 times
        // swing, the far leg in night and the near one in dark stone.
        Outlined(canvas, Capsule(x + 16 - swing * dir, y + 33, x + 16 - swing * 1.6f * dir, y + 45, 2.6f),
                 kNight);
        Outlined(canvas, Capsule(x + 16 + swing * dir, y + 33, x + 16 + swing * 1.6f * dir, y + 45, 2.6f),
                 kStoneDark);
    } else {
        // From the front or back, a leg shortens as it lifts: the left one when swing is positive,
        // the right one when it is negative.
        Outlined(canvas, Capsule(x + 12, y + 33, x + 12, y + 45 - std::max(0.0f, swing), 2.6f), kNight);
        Outlined(canvas, Capsule(x + 20, y + 33, x + 20, y + 45 - std::max(0.0f, -swing), 2.6f), kNight);
    }
    // Coat.
    const Shape coatShape =
        Polygon({{x + 8, y + 19 + bob}, {x + 24, y + 19 + bob}, {x + 26, y + 37}, {x + 6, y + 37}});
    // The coat is a flared body polygon joined with a rounded shoulder box, both following the
    // bob.
    Outlined(canvas, demo_art::Union(coatShape, Box(x + 8, y + 17 + bob, x + 24, y + 24 + bob, 4)), coat);
    // The button line down the middle is drawn only from the front or back.
    if (!side)
        canvas.Fill(Capsule(x + 16, y + 21 + bob, x + 16, y + 36, 0.6f), WithAlpha(kNight, 0.6f));
    // Arms swing against the legs.
    if (side) {
        // A side view shows one arm, shaded 25% towards night, swinging 1.4 times swing.
        Outlined(canvas, Capsule(x + 16, y + 21 + bob, x + 16 + swing * 1.4f * dir, y + 31 + bob, 2.4f),
                 Mix(coat, kNight, 0.25f));
    } else {
        Outlined(canvas, Capsule(x + 8, y + 21 + bob, x + 6, y + 31 + bob - swing * 0.4f, 2.3f), coat);
        Outlined(canvas, Capsule(x + 24, y + 21 + bob, x + 26, y + 31 + bob + swing * 0.4f, 2.3f), coat);
    }
    // Head and hat (a sou'wester with its wide brim).
    const float hx = x + 16 + (side ? dir * 1.0f : 0.0f);
    // The head moves 1 pixel towards the facing side in side views.
    const float hy = y + 12 + bob;
    // From the north the head shows the back of the hat colour instead of skin, and no beard or
    // eyes are drawn.
    Outlined(canvas, Circle(hx, hy, 6.0f), facing == Facing::North ? Mix(hat, kNight, 0.2f) : Hex(0xE9C9A8));
    if (facing != Facing::North) {
        if (beard)
            canvas.Fill(Ellipse(hx + (side ? dir * 2 : 0), hy + 4, 5, 3), kOffWhite);
        if (side) {
            canvas.Fill(Circle(hx + dir * 3.0f, hy - 1, 1.0f), kNight);
        } else {
            canvas.Fill(Circle(hx - 2.5f, hy - 1, 1.0f), kNight);
            canvas.Fill(Circle(hx + 2.5f, hy - 1, 1.0f), kNight);
        }
    }
    // The brim goes down before the crown, so the crown overlaps it.
    Outlined(canvas, Ellipse(hx, hy - 5, 9.5f, 2.6f), hat);
    Outlined(canvas, Ellipse(hx, hy - 8, 5.5f, 4.0f), hat);
}

} // namespace

Canvas PlayerSheet()
{
    // Rows follow the order of rows below and columns are walking frames, with the frame index
    // passed on as the walking phase.
    Canvas sheet(kPlayerWidth * kPlayerFrames, kPlayerHeight * 4);
    const Facing rows[] = {Facing::South, Facing::West, Facing::East, Facing::North};
    for (int row = 0; row < 4; ++row)
        for (int frame = 0; frame < kPlayerFrames; ++frame)
            Figure(sheet, frame * kPlayerWidth, row * kPlayerHeight, rows[row], frame, kLantern, kLanternDeep,
                   false);
    // Harden leaves only fully opaque or empty pixels in the player's sheet.
    return Harden(sheet);
}

Canvas KeeperSheet()
{
    Canvas sheet = Sheet(32, 48, 4);
    for (int frame = 0; frame < 4; ++frame) {
        // Odd frames are drawn 1 pixel lower, so the keeper bobs while standing in phase 0.
        Figure(sheet, frame * 32, frame % 2 == 1 ? 1 : 0, Facing::South, 0, kDeepSea, kNight, true);
        // The condition holds for frame 3 alone, so only that frame draws the open mouth.
        if (frame >= 2 && frame == 3) // the mouth opens while she talks
            sheet.Fill(Ellipse(frame * 32 + 16.0f, 16.5f, 2.0f, 1.4f), kNight);
    }
    // A small lantern in her hand.
    for (int frame = 0; frame < 4; ++frame) {
        // The lanterns are drawn in a second pass, after every figure, so they lie over the coat,
        // 27 pixels into each cell.
        const float lx = frame * 32 + 27.0f;
        Glow(sheet, lx, 33, 5, 0.9f);
        Outlined(sheet, Box(lx - 2.5f, 30, lx + 2.5f, 37, 1), kLantern, 0.8f);
    }
    return sheet;
}

Canvas GullSheet()
{
    Canvas sheet = Sheet(48, 24, 5);
    // The wing tip offset for each of the five frames, added to y 12: up 8, up 3, down 4, up 3 and
    // level.
    const float wing[] = {-8, -3, 4, -3, 0};
    for (int frame = 0; frame < 5; ++frame) {
        const float x = frame * 48.0f;
        Outlined(sheet, Ellipse(x + 24, 14, 10, 4.5f), kOffWhite);
        Outlined(sheet, Circle(x + 34, 11, 3.5f), kOffWhite);
        sheet.Fill(Polygon({{x + 37, 11}, {x + 42, 12}, {x + 37, 13}}), kLantern);
        sheet.Fill(Circle(x + 35, 10, 0.8f), kNight);
        const float tip = 12 + wing[frame];
        // The far wing points back and the near wing forward, both ending at the frame's tip
        // height; the tail goes after the body.
        Outlined(sheet, Polygon({{x + 18, 12}, {x + 28, 12}, {x + 14, tip}, {x + 6, tip + 2}}),
                 Hex(0xC9D2DC));
        Outlined(sheet, Polygon({{x + 20, 13}, {x + 30, 13}, {x + 40, tip + 1}, {x + 34, tip + 3}}),
                 Hex(0xC9D2DC));
        sheet.Fill(Polygon({{x + 14, 14}, {x + 8, 12}, {x + 8, 17}}), kStoneLight);
    }
    return sheet;
}

Canvas DoorSheet()
{
    Canvas sheet = Sheet(64, 96, 4);
    for (int frame = 0; frame < 4; ++frame) {
        const float x = frame * 64.0f;
        // Stone arch and the dark stairwell behind the door.
        Outlined(sheet, demo_art::Union(Box(x + 2, 20, x + 62, 96), Circle(x + 32, 30, 30)), kStoneLight);
        sheet.Fill(demo_art::Union(Box(x + 10, 28, x + 54, 96), Circle(x + 32, 30, 22)), Hex(0x05080F));
        // Stairs glimpsed once the door swings.
        for (int step = 0; step < 4; ++step)
            sheet.Fill(Box(x + 14, 60.0f + step * 9, x + 50, 63.0f + step * 9),
                       WithAlpha(kLanternDeep, 0.55f));
        // Open runs 0, 1/3, 2/3 and 1, so the leaf's right edge moves from x + 54 through 42 and
        // 30 to 18. All four frames still pass the test below, since 18 is more than 12.
        const float open = static_cast<float>(frame) / 3.0f;
        const float right = x + 54 - open * 36;
        if (right > x + 12) {
            // The leaf's rounded top comes from the arch circle cut to the band above y 30 and to
            // the leaf's current width.
            const Shape leaf =
                demo_art::Union(Box(x + 10, 30, right, 96),
                                demo_art::Intersect(Circle(x + 32, 30, 22), Box(x + 10, 8, right, 30)));
            Outlined(sheet, leaf, kWood);
            // Plank joints every 9 pixels, stopping 3 short of the moving edge.
            for (float px = x + 16; px < right - 3; px += 9)
                sheet.Fill(Box(px, 24, px + 1.2f, 96), kWoodDark);
            sheet.Fill(Box(x + 10, 46, right, 50), kStoneDark);
            sheet.Fill(Box(x + 10, 78, right, 82), kStoneDark);
            // The brass knob and its keyhole appear only on the closed frame.
            if (frame == 0) {
                Outlined(sheet, Circle(x + 46, 64, 3.2f), kBrass);
                sheet.Fill(Box(x + 45.3f, 64, x + 46.7f, 69), kNight);
            }
        }
    }
    return sheet;
}

Canvas CrateSheet()
{
    Canvas sheet(64, 64);
    Outlined(sheet, Box(2, 10, 62, 62, 2), kWoodLight);
    for (int i = 0; i < 4; ++i)
        sheet.Fill(Box(2, 10.0f + i * 13, 62, 11.2f + i * 13), kWoodDark);
    // The diagonal brace is drawn over the slats, and a faint light strip along the top edge goes
    // over both.
    sheet.Fill(Capsule(6, 58, 58, 14, 2.2f), kWood);
    sheet.Fill(Box(2, 10, 62, 16), WithAlpha(kOffWhite, 0.15f));
    // The stencilled anchor of the harbour office.
    sheet.Fill(demo_art::Outline(Circle(32, 30, 5), 1.2f), kOffWhite);
    sheet.Fill(Capsule(32, 35, 32, 48, 1.3f), kOffWhite);
    sheet.Fill(demo_art::Outline(Ellipse(32, 44, 9, 5), 1.1f), WithAlpha(kOffWhite, 0.9f));
    return sheet;
}

Canvas BoatSheet()
{
    Canvas sheet = Sheet(192, 80, 4);
    // Rocking angle in degrees for each frame: level, 3 one way, level, 3 the other.
    const float tilt[] = {0, 3, 0, -3};
    for (int frame = 0; frame < 4; ++frame) {
        const float x = frame * 192.0f;
        const float cx = x + 96;
        // Each frame is drawn level on its own 192 x 80 canvas first, so the whole boat can be
        // turned at once.
        Canvas boat(192, 80);
        const Shape hull = Polygon({{8, 38}, {184, 30}, {168, 70}, {28, 72}});
        Outlined(boat, hull, kDeepSea, 1.5f);
        boat.Fill(demo_art::Intersect(hull, Box(0, 30, 192, 44)), kOffWhite);
        boat.Fill(demo_art::Intersect(hull, Box(0, 44, 192, 48)), kHarbourRed);
        Outlined(boat, Box(40, 28, 150, 36, 2), kWood);
        boat.Fill(Box(88, 22, 104, 30, 1), kWoodDark);
        boat.Fill(Capsule(60, 26, 140, 10, 2.0f), kWoodLight);
        (void)cx;
        // Rocking: the boat turned about its keel.
        for (int py = 0; py < 80; ++py) {
            for (int px = 0; px < 192; ++px) {
                // For each output pixel, the loop turns back about the keel point (96, 70) to find
                // which boat pixel lands there. Frame 1 at 3 degrees, for example, samples output
                // (186, 70) from about (186, 65).
                const float angle = tilt[frame] * 3.14159265f / 180.0f;
                const float dx = static_cast<float>(px) - 96, dy = static_cast<float>(py) - 70;
                const int sx =
                    static_cast<int>(std::lround(96 + dx * std::cos(angle) + dy * std::sin(angle)));
                const int sy =
                    static_cast<int>(std::lround(70 - dx * std::sin(angle) + dy * std::cos(angle)));
                // Source points outside the boat canvas are skipped, and only pixels with some
                // alpha are blended into the sheet.
                if (sx >= 0 && sx < 192 && sy >= 0 && sy < 80) {
                    const Colour c = boat.At(sx, sy);
                    if (c.a > 0)
                        sheet.Blend(static_cast<int>(x) + px, py, c, 1.0f);
                }
            }
        }
    }
    return sheet;
}

Canvas OilCanSheet()
{
    Canvas sheet(32, 32);
    Outlined(sheet, Box(7, 12, 25, 30, 3), kHarbourRed);
    Outlined(sheet, Capsule(24, 16, 31, 8, 1.5f), kBrass);
    Outlined(sheet, demo_art::Outline(Ellipse(12, 10, 5, 4), 1.2f), kStoneDark);
    sheet.Fill(Box(9, 18, 23, 22), kLantern);
    return sheet;
}

Canvas RopeSheet()
{
    Canvas sheet(48, 32);
    // Four coils shrinking by 4.5 across and 2.2 down each time, all centred on (24, 20).
    for (int ring = 0; ring < 4; ++ring)
        Outlined(sheet, demo_art::Outline(Ellipse(24, 20, 20.0f - ring * 4.5f, 10.0f - ring * 2.2f), 2.0f),
                 Hex(0xC8A86A), 0.7f);
    sheet.Fill(Capsule(40, 22, 46, 30, 1.8f), Hex(0xC8A86A));
    return sheet;
}

Canvas ChartTableSheet()
{
    Canvas sheet(96, 64);
    Outlined(sheet, Box(4, 40, 12, 64), kWoodDark);
    Outlined(sheet, Box(84, 40, 92, 64), kWoodDark);
    Outlined(sheet, Box(0, 24, 96, 44, 2), kWood);
    // The torn chart lying on it in pieces.
    const float pieces[][4] = {
        {10, 16, 34, 30}, {36, 14, 58, 28}, {60, 18, 86, 31}, {24, 26, 46, 38}, {50, 27, 74, 39}};
    // Five overlapping scraps of chart in a light paper colour, with two sea strokes drawn over
    // them.
    for (const auto& p : pieces)
        Outlined(sheet, Box(p[0], p[1], p[2], p[3], 1), Hex(0xE8DDBF), 0.8f);
    sheet.Fill(Capsule(16, 22, 30, 24, 0.8f), kSea);
    sheet.Fill(Capsule(40, 20, 54, 22, 0.8f), kSea);
    // A small lantern glowing on the table's right end.
    Glow(sheet, 82, 12, 10, 0.8f);
    Outlined(sheet, Box(79, 6, 85, 16, 1), kLantern, 0.8f);
    return sheet;
}

Canvas NoticeSheet()
{
    Canvas sheet(64, 80);
    Outlined(sheet, Box(10, 40, 15, 80), kWoodDark);
    Outlined(sheet, Box(49, 40, 54, 80), kWoodDark);
    // The board goes over its two posts, which show only below it.
    Outlined(sheet, Box(2, 4, 62, 52, 3), kWood);
    Rect(sheet, 7, 9, 30, 30, kOffWhite);
    Rect(sheet, 34, 9, 57, 24, Hex(0xE8DDBF));
    Rect(sheet, 12, 33, 52, 48, kOffWhite);
    // The man-overboard flag: red and yellow halves.
    sheet.Fill(Polygon({{8, 10}, {29, 10}, {8, 29}}), kHarbourRed);
    // The flag's square is split along its diagonal into a red and a yellow triangle.
    sheet.Fill(Polygon({{29, 10}, {29, 29}, {8, 29}}), kLantern);
    // Three dark bars stand for lines of text on the lower notice.
    for (int line = 0; line < 3; ++line)
        sheet.Fill(Box(15, 36.0f + line * 4, 49, 37.0f + line * 4), kStoneDark);
    sheet.Fill(Box(37, 13, 54, 14), kStoneDark);
    sheet.Fill(Box(37, 18, 50, 19), kStoneDark);
    return sheet;
}

Canvas SignSheet(Heading heading)
{
    Canvas sheet = Sheet(64, 128, 2);
    // The arrow board points the way the path goes: its tip on that side of the post.
    const bool west = heading == Heading::West;
    // Mirrors a horizontal offset within the 64-pixel cell for West: offset 10 maps to x + 54 and
    // 56 to x + 8, so the arrow's tip ends up on the west side of the post.
    const auto across = [west](float x, float offset) { return west ? x + 64 - offset : x + offset; };
    for (int frame = 0; frame < 2; ++frame) {
        const float x = frame * 64.0f;
        // A pool of light on the ground and a lantern post with an arrow board.
        sheet.Fill(Ellipse(x + 32, 112, 30, 12), WithAlpha(kLanternLight, frame == 0 ? 0.35f : 0.28f));
        // Frame 0 is the brighter flicker: a stronger ground pool, a wider glow (26 against 22)
        // and light lantern glass instead of off-white.
        Outlined(sheet, Box(x + 29, 30, x + 35, 116), kNight);
        Outlined(sheet, Box(x + 22, 112, x + 42, 118, 2), kStoneDark);
        Glow(sheet, x + 32, 24, frame == 0 ? 26.0f : 22.0f, 0.9f);
        Outlined(sheet, Box(x + 25, 14, x + 39, 32, 3), kLantern);
        sheet.Fill(Box(x + 28, 18, x + 36, 28, 2), frame == 0 ? kLanternLight : kOffWhite);
        Outlined(sheet,
                 Polygon({{across(x, 10), 52},
                          {across(x, 48), 52},
                          {across(x, 56), 60},
                          {across(x, 48), 68},
                          {across(x, 10), 68}}),
                 kOffWhite);
        // The inner arrow in deep sea is the board's shape drawn smaller inside it.
        sheet.Fill(Polygon({{across(x, 16), 57},
                            {across(x, 40), 57},
                            {across(x, 46), 60},
                            {across(x, 40), 63},
                            {across(x, 16), 63}}),
                   kDeepSea);
    }
    return sheet;
}

// The great lamp's light: frame 0 is dark (nothing drawn); frames 1-4 turn two beams from the
// lens out through the gallery's panes, left and right, like the lamp's own lens turning.
Canvas BeamSheet()
{
    constexpr float kLensX = 520;
    constexpr float kLensY = 252;
    // Five 1024 x 300 frames, of which frame 0 stays empty.
    Canvas sheet = Sheet(1024, 300, 5);
    for (int frame = 1; frame < 5; ++frame) {
        // Works out as frame * 1024, the frame's left edge.
        const float x0 = (frame - 1) * 1024.0f + 1024;
        const float sway = (frame - 1) * 14.0f;
        for (const float side : {-1.0f, 1.0f}) {
            const float far = side * 540;
            // Sway grows 0, 14, 28, 42 over frames 1 to 4; the left beam rises 150 + sway and the
            // right 192 - sway, so the two tilt in opposite directions.
            const float rise = 150 + (side < 0 ? sway : 42 - sway);
            // Each beam is 12 pixels tall at the lens and 110 tall at 540 pixels out, running from
            // rise + 70 above the lens to rise - 40 above it.
            sheet.Fill(Polygon({{x0 + kLensX, kLensY - 6},
                                {x0 + kLensX + far, kLensY - rise - 70},
                                {x0 + kLensX + far, kLensY - rise + 40},
                                {x0 + kLensX, kLensY + 6}}),
                       [=](float px, float) {
                           // Alpha is 0.5 at the lens and falls to 0.1 at 540 pixels out.
                           const float reach = std::abs(px - (x0 + kLensX)) / 540.0f;
                           return WithAlpha(kLanternLight,
                                            0.5f * std::clamp(1.0f - reach * 0.8f, 0.0f, 1.0f));
                       });
        }
        Glow(sheet, x0 + kLensX, kLensY, 90, 0.8f);
    }
    return sheet;
}

Canvas LampSheet()
{
    Canvas sheet = Sheet(96, 128, 6);
    // Lamp strength for each frame: dark, then rising to full and easing to 0.9 in the last frame.
    const float glow[] = {0, 0.25f, 0.5f, 0.8f, 1.0f, 0.9f};
    for (int frame = 0; frame < 6; ++frame) {
        const float x = frame * 96.0f;
        // A zero strength draws no glow, and the lens core below is painted dark stone.
        if (glow[frame] > 0)
            Glow(sheet, x + 48, 50, 46, glow[frame]);
        // Pedestal, brass frame and the stepped rings of the lens.
        Outlined(sheet, Polygon({{x + 24, 128}, {x + 72, 128}, {x + 62, 96}, {x + 34, 96}}), kStoneLight);
        Outlined(sheet, Box(x + 22, 88, x + 74, 98, 2), kBrass);
        // The glass housing's tint moves from sea light towards lantern light with the frame's
        // strength.
        Outlined(sheet, Box(x + 20, 12, x + 76, 90, 12),
                 WithAlpha(Mix(kSeaLight, kLanternLight, glow[frame]), 0.9f));
        for (int ring = 0; ring < 5; ++ring)
            sheet.Fill(Box(x + 20, 20.0f + ring * 14, x + 76, 22.0f + ring * 14), WithAlpha(kOffWhite, 0.6f));
        sheet.Fill(Ellipse(x + 48, 52, 10, 16),
                   glow[frame] > 0 ? Mix(kLanternDeep, kLanternLight, glow[frame]) : kStoneDark);
        Outlined(sheet, Box(x + 30, 4, x + 66, 12, 3), kBrass);
    }
    return sheet;
}

Canvas StoreSheet()
{
    Canvas sheet = Sheet(64, 96, 2);
    for (int frame = 0; frame < 2; ++frame) {
        const float x = frame * 64.0f;
        Outlined(sheet, Box(x + 4, 8, x + 60, 96, 2), kWood);
        Rect(sheet, x + 8, 14, x + 56, 52, Hex(0x1B1410));
        Rect(sheet, x + 8, 32, x + 56, 34, kWoodDark);
        // Frame 0 shows the two cupboard doors closed, and frame 1 shows the open shelf with two
        // goods on it.
        if (frame == 0) {
            Rect(sheet, x + 8, 14, x + 31, 52, kWoodLight);
            Rect(sheet, x + 33, 14, x + 56, 52, kWoodLight);
            sheet.Fill(Circle(x + 29, 34, 1.6f), kBrass);
            sheet.Fill(Circle(x + 35, 34, 1.6f), kBrass);
        } else {
            Rect(sheet, x + 12, 20, x + 20, 31, kHarbourRed);
            Rect(sheet, x + 40, 25, x + 50, 31, kLantern);
        }
        Rect(sheet, x + 8, 58, x + 56, 90, kWoodDark);
    }
    return sheet;
}

Canvas WindowSheet()
{
    Canvas sheet(96, 96);
    const Shape arch = demo_art::Union(Box(10, 30, 86, 96), Circle(48, 32, 38));
    Outlined(sheet, arch, kStoneLight, 1.5f);
    const Shape glass = demo_art::Union(Box(18, 32, 78, 92), Circle(48, 32, 30));
    const Colour panes[] = {kHarbourRed, kLantern, kSeaLight, Hex(0x3E8E5E), kDeepSea, kLanternLight};
    for (int i = 0; i < 12; ++i) {
        // Twelve panes in a 4 by 3 grid of 15 x 32 cells, each cut to the glass outline.
        const float x0 = 18.0f + static_cast<float>(i % 4) * 15;
        const float y0 = 0.0f + static_cast<float>(i / 4) * 32;
        // The colour index is (i * 5 + i / 4) % 6: for pane 5 that is 26 % 6 = 2, sea light.
        sheet.Fill(demo_art::Intersect(glass, Box(x0, y0, x0 + 15, y0 + 32)), panes[(i * 5 + i / 4) % 6]);
    }
    // Vertical leads 2 pixels wide on the pane borders at x 32, 47 and 62, and horizontal ones at
    // y 32 and 64.
    for (int i = 1; i < 4; ++i)
        sheet.Fill(demo_art::Intersect(glass, Box(17.0f + i * 15, 0, 19.0f + i * 15, 96)), kNight);
    for (int i = 1; i < 3; ++i)
        sheet.Fill(demo_art::Intersect(glass, Box(0, i * 32.0f - 1, 96, i * 32.0f + 1)), kNight);
    return sheet;
}

// -- Floors ----------------------------------------------------------------------------------

Canvas StoneTiles()
{
    Canvas sheet(kTile * 4, kTile);
    // Four variants of one tile side by side, each starting at v * kTile.
    for (int v = 0; v < 4; ++v) {
        const float x = static_cast<float>(v * kTile);
        Rect(sheet, x, 0, x + kTile, kTile, kStoneDark);
        for (int row = 0; row < 4; ++row) {
            // Courses are 32 pixels apart. Odd courses shift 21 and each variant adds 7, so the
            // four variants break their joints differently.
            const float shift = (row % 2) * 21.0f + v * 7.0f;
            // Columns start at -1 so the block pushed in by the shift is still drawn. Each block
            // is cut to its variant's cell: for v 0, row 1, column -1 starts at -21 and is kept
            // from 0 to 19.5.
            for (int col = -1; col < 4; ++col) {
                const float left = x + col * 42.0f + shift;
                const float l = std::max(left + 1.5f, x), r = std::min(left + 40.5f, x + kTile);
                if (r <= l)
                    continue;
                const Colour c = Mix(kStone, kStoneLight, Grain(v * 16 + row, col + 4, 3) * 0.6f);
                sheet.Fill(Box(l, row * 32.0f + 1.5f, r, row * 32.0f + 30.5f, 3), c);
            }
        }
        // Sixty small dark pits scattered over each variant.
        for (int i = 0; i < 60; ++i)
            sheet.Fill(Circle(x + Grain(i, v, 4) * kTile, Grain(v, i, 4) * kTile, 0.9f),
                       WithAlpha(kStoneDark, 0.5f));
    }
    return sheet;
}

Canvas PlankTiles()
{
    Canvas sheet(kTile * 4, kTile);
    for (int v = 0; v < 4; ++v) {
        const float x = static_cast<float>(v * kTile);
        Rect(sheet, x, 0, x + kTile, kTile, kWoodDark);
        for (int board = 0; board < 8; ++board) {
            // Boards are 16 pixels apart and 14 tall, the 1-pixel gaps showing the dark ground;
            // each board's shade comes from Grain.
            const Colour c = Mix(kWood, kWoodLight, Grain(v, board, 5) * 0.7f);
            sheet.Fill(Box(x, board * 16.0f + 1, x + kTile, board * 16.0f + 15), c);
            // One end joint per board, somewhere from 20 to 108 pixels into the tile, with a nail
            // 5 to its right.
            const float seam = x + 20 + Grain(board, v, 6) * 88;
            sheet.Fill(Box(seam, board * 16.0f, seam + 1.5f, board * 16.0f + 16), kWoodDark);
            sheet.Fill(Circle(seam + 5, board * 16.0f + 8, 1.1f), kStoneDark);
            for (int g = 0; g < 3; ++g) {
                // Three faint grain streaks per board at Grain-chosen x.
                const float gx = x + Grain(board, g + 10 * v, 7) * kTile;
                sheet.Fill(Capsule(gx, board * 16.0f + 5 + g * 3, gx + 18, board * 16.0f + 5 + g * 3, 0.4f),
                           WithAlpha(kWoodDark, 0.5f));
            }
        }
    }
    return sheet;
}

Canvas SandTiles()
{
    Canvas sheet(kTile * 4, kTile);
    for (int v = 0; v < 4; ++v) {
        const float x = static_cast<float>(v * kTile);
        Rect(sheet, x, 0, x + kTile, kTile, kSand);
        // 220 specks per variant, each wood-coloured or off-white by another Grain draw.
        for (int i = 0; i < 220; ++i)
            sheet.Fill(Circle(x + Grain(i, v, 8) * kTile, Grain(v, i, 8) * kTile, 0.8f),
                       WithAlpha(Grain(i, i, 9) > 0.5f ? kWood : kOffWhite, 0.5f));
        // Three ripples rising 6 pixels from left to right, moved 3 lower for each variant.
        for (int r = 0; r < 3; ++r)
            sheet.Fill(Capsule(x + 10, 30.0f + r * 36 + v * 3, x + 118, 36.0f + r * 36 + v * 3, 0.8f),
                       WithAlpha(kWood, 0.35f));
    }
    return sheet;
}

Canvas WaterEdgeTiles()
{
    Canvas sheet(kTile * 4, 64);
    for (int v = 0; v < 4; ++v) {
        const float x = static_cast<float>(v * kTile);
        // Quay stones along the top, the sea lapping against them below.
        Rect(sheet, x, 0, x + kTile, 64, kNight);
        // The water below the quay shades from sea at y 26 to night at y 64, (y - 26) / 38.
        sheet.Fill(Box(x, 26, x + kTile, 64),
                   [=](float, float y) { return Mix(kSea, kNight, (y - 26) / 38); });
        for (int i = 0; i < 3; ++i) {
            // Three foam streaks per variant, the odd one lower, shifted 5 more per variant.
            const float wx = x + 12 + i * 42 + v * 5;
            sheet.Fill(Capsule(wx, 40.0f + (i % 2) * 8, wx + 18, 38.0f + (i % 2) * 8, 1.2f),
                       WithAlpha(kSeaLight, 0.6f));
        }
        for (int col = 0; col < 4; ++col) {
            // Four quay stones 30 wide in 32-pixel slots, each outlined and tinted by Grain.
            const float left = x + col * 32.0f + 1;
            Outlined(sheet, Box(left, 2, left + 30, 24, 3),
                     Mix(kStone, kStoneLight, Grain(col, v, 10) * 0.6f));
        }
        // A half-transparent foam line where the stones meet the water.
        sheet.Fill(Box(x, 24, x + kTile, 28), WithAlpha(kOffWhite, 0.5f));
    }
    return sheet;
}

namespace {

// -- Backdrops -------------------------------------------------------------------------------

Canvas HarbourArea()
{
    Canvas canvas(kAreaWidth, kAreaHeight);
    // Layers from back to front: sky down to 200, far shore and dark lighthouse, waves 200 to 260,
    // the harbour wall over them, then the near sea from 530.
    StormSky(canvas, 200, 1);
    // Far shore with the lighthouse on its point, dark while nobody tends it.
    canvas.Fill(Polygon({{560, 200}, {700, 150}, {860, 140}, {1024, 120}, {1024, 200}}), Hex(0x0E1A2A));
    Lighthouse(canvas, 900, 150, 110, false);
    Waves(canvas, 200, 260, 1);
    // Harbour wall and bollards behind the quay.
    Rect(canvas, 0, 232, 1024, 258, kStoneDark);
    // Nine bollards, 118 apart from x 40.
    for (int i = 0; i < 9; ++i)
        Outlined(canvas, Box(40.0f + i * 118, 236, 56.0f + i * 118, 254, 3), kNight);
    Waves(canvas, 530, 768, 2);
    return canvas;
}

Canvas BaseArea()
{
    Canvas canvas(kAreaWidth, kAreaHeight);
    StormSky(canvas, 320, 2);
    // The whole tower above its door, from its foot on the rocks to the cap over the dark lamp:
    // white and red courses of stone, the gallery's rail, the lantern room's panes.
    const Shape tower = Polygon({{392, 320}, {632, 320}, {598, 92}, {426, 92}});
    // The tower is filled off-white, then gets red bands at 120 to 170 and 220 to 270, faint
    // course lines every 20 pixels from 100, and last a night outline around it all.
    canvas.Fill(tower, kOffWhite);
    for (int band = 0; band < 2; ++band)
        canvas.Fill(demo_art::Intersect(tower, Box(0, 120.0f + band * 100, 1024, 170.0f + band * 100)),
                    kHarbourRed);
    for (int row = 0; row < 12; ++row)
        canvas.Fill(demo_art::Intersect(tower, Box(0, 100 + row * 20.0f, 1024, 100 + row * 20.0f + 1.2f)),
                    WithAlpha(kStoneDark, 0.35f));
    canvas.Fill(demo_art::Outline(tower, 1.5f), kNight);
    // The gallery: a walkway wider than the tower, with its rail.
    Outlined(canvas, Box(404, 80, 620, 94, 2), kStoneDark);
    // Ten rail posts 22 apart stand on the walkway, under a top rail at y 60.
    for (int post = 0; post < 10; ++post)
        canvas.Fill(Box(410.0f + post * 22, 62, 413.0f + post * 22, 82), kStoneDark);
    Rect(canvas, 404, 60, 620, 64, kStoneDark);
    // The lantern room, its panes dark while the lamp is out, and the cap on top.
    Outlined(canvas, Box(452, 22, 572, 80, 3), Hex(0x0C1626), 3);
    // Three brass mullions 30 apart cross the dark panes.
    for (int mullion = 0; mullion < 3; ++mullion)
        canvas.Fill(Box(480.0f + mullion * 30, 22, 483.0f + mullion * 30, 80), kBrass);
    canvas.Fill(Polygon({{440, 24}, {584, 24}, {512, 2}}), kHarbourRed);
    canvas.Fill(demo_art::Outline(Polygon({{440, 24}, {584, 24}, {512, 2}}), 1.5f), kNight);
    // Rocks and surf at the sides.
    for (int i = 0; i < 10; ++i) {
        // Five rocks from x 30 and five from x 720, 60 apart, leaving the tower's foot clear.
        const float x = i < 5 ? 30.0f + i * 60 : 720.0f + (i - 5) * 60;
        canvas.Fill(Ellipse(x, 310, 40, 22), Mix(kStoneDark, kNight, Grain(i, 0, 11) * 0.6f));
    }
    Waves(canvas, 576, 768, 3);
    return canvas;
}

Canvas ShedArea()
{
    Canvas canvas(kAreaWidth, kAreaHeight);
    Rect(canvas, 0, 0, 1024, kAreaHeight, Hex(0x1B1410));
    // The back wall of boards, a window onto the storm and hooks with nets.
    for (int board = 0; board < 26; ++board) {
        // Twenty-six boards 40 wide reach 1040 and cover the 1024-wide wall; each is shaded by
        // Grain.
        const Colour c = Mix(kWoodDark, kWood, Grain(board, 1, 12) * 0.5f);
        canvas.Fill(Box(board * 40.0f + 1, 0, board * 40.0f + 39, 256), c);
    }
    // The window is dark, cross-barred, and streaked with twenty rain marks inside it.
    Outlined(canvas, Box(440, 60, 584, 170, 2), Hex(0x0C1626), 3);
    canvas.Fill(Box(510, 60, 514, 170), kWoodDark);
    canvas.Fill(Box(440, 113, 584, 117), kWoodDark);
    for (int i = 0; i < 20; ++i)
        canvas.Fill(Capsule(450.0f + Grain(i, 2, 13) * 120, 70.0f + Grain(2, i, 13) * 90,
                            446.0f + Grain(i, 2, 13) * 120, 82.0f + Grain(2, i, 13) * 90, 0.6f),
                    WithAlpha(kSeaLight, 0.6f));
    // Three glowing lanterns 300 apart from x 120.
    for (int i = 0; i < 3; ++i) {
        const float x = 120.0f + i * 300;
        Glow(canvas, x, 90, 70, 0.55f);
        Outlined(canvas, Box(x - 7, 76, x + 7, 100, 3), kLantern);
    }
    // Two nets at x 260 and 740: a tapering translucent body crossed by six dark strands.
    for (int i = 0; i < 2; ++i) {
        const float x = 260.0f + i * 480;
        canvas.Fill(Polygon({{x, 40}, {x + 90, 40}, {x + 70, 200}, {x + 20, 200}}),
                    WithAlpha(Hex(0x9C8A6A), 0.55f));
        for (int k = 0; k < 6; ++k)
            canvas.Fill(Capsule(x + k * 15.0f, 40, x + 25 + k * 8.0f, 200, 0.7f), WithAlpha(kNight, 0.5f));
    }
    Rect(canvas, 0, 240, 1024, 256, kWoodDark);
    return canvas;
}

Canvas LampRoomArea()
{
    Canvas canvas(kAreaWidth, kAreaHeight);
    Rect(canvas, 0, 0, 1024, kAreaHeight, kNight);
    // Tall storm panes all round the lamp gallery, brass mullions between them.
    for (int pane = 0; pane < 8; ++pane) {
        // Eight panes 112 wide on a 128 step from x 8, each followed by a 16-wide brass mullion; 8
        // * 128 = 1024 fills the width.
        const float x = 8.0f + pane * 128;
        // The pane shades from deep sea towards night by y / 214.
        canvas.Fill(Box(x, 16, x + 112, 214), [=](float, float y) { return Mix(kDeepSea, kNight, y / 214); });
        for (int i = 0; i < 14; ++i) {
            // Fourteen rain streaks per pane, placed by Grain.
            const float rx = x + Grain(i, pane, 14) * 112, ry = 20 + Grain(pane, i, 14) * 180;
            canvas.Fill(Capsule(rx, ry, rx - 3, ry + 10, 0.5f), WithAlpha(kSeaLight, 0.5f));
        }
        Outlined(canvas, Box(x + 112, 8, x + 128, 224), kBrass);
    }
    // Stone sill from 208 to 226 and brass band along the top 12 rows; Completed's paint for this
    // room repeats these bands.
    Rect(canvas, 0, 208, 1024, 226, kStoneDark);
    Rect(canvas, 0, 0, 1024, 12, kBrass);
    return canvas;
}

// -- Below the ground ---------------------------------------------------------------------------
// Per-pixel paints in world coordinates for the parts of a backdrop that its area's picture
// leaves to them.

float Wrap(float value, float period)
{
    // A modulo that is never negative for a positive period: Wrap(-10, 64) is 54.
    return value - std::floor(value / period) * period;
}

// Courses of rough stone blocks with mortar in the night colour.
Colour Masonry(float x, float y, Colour dark, Colour light, int seed)
{
    // Courses are 32 tall, odd ones shifted 32, and blocks are 64 wide.
    const auto row = static_cast<int>(std::floor(y / 32));
    const float shifted = x + (row % 2 != 0 ? 32.0f : 0.0f);
    const auto column = static_cast<int>(std::floor(shifted / 64));
    // The first 2 pixels of each block's left and top edges are mortar. For example, (10, 40) is
    // row 1, shifted to 42; Wrap gives 42 and 8, both at least 2, so the point is stone in column
    // 0.
    if (Wrap(shifted, 64) < 2 || Wrap(y, 32) < 2)
        return kNight;
    const Colour block = Mix(dark, light, Grain(column, row, seed) * 0.6f);
    // A fine speckle in 4 x 4 cells darkens the block by up to 15% towards night.
    return Mix(block, kNight,
               Grain(static_cast<int>(std::floor(x / 4)), static_cast<int>(std::floor(y / 4)), seed) * 0.15f);
}

// Boards 40 pixels wide with dark joints, running up and down or across.
Colour Boards(float x, float y, bool upright, Colour dark, Colour light, int seed)
{
    const float across = upright ? x : y;
    const float along = upright ? y : x;
    // The board index counts 40-pixel strips across the grain, in x for upright boards and in y
    // for laid ones.
    const auto board = static_cast<int>(std::floor(across / 40));
    // Laid boards (running across) butt end to end, the joints staggered from board to board.
    if (Wrap(across, 40) < 1.5f || (!upright && Wrap(along + static_cast<float>(board) * 97, 200) < 1.5f))
        return Mix(dark, kNight, 0.7f);
    // Each board gets one shade from Grain, then streaks 6 pixels long along it darken it by up to
    // 25%.
    const Colour wood = Mix(dark, light, Grain(board, 1, seed) * 0.5f);
    return Mix(wood, dark, Grain(board, static_cast<int>(std::floor(along / 6)), seed) * 0.25f);
}

// The storm sky of StormSky, night above the area's top, with its slanted rain.
Colour Sky(float x, float y, float bottom, int seed)
{
    // The base air shades from night to deep sea down to bottom; the clamp holds it at deep sea
    // below.
    Colour air = Mix(kNight, kDeepSea, std::clamp(y / bottom, 0.0f, 1.0f));
    // Above the area, banks of cloud drift through the dark, swelling and thinning.
    if (y < 0) {
        // Bands of cloud 28 pixels tall, each with its own wave along x, mix between 0.3 and 0.7
        // of the way to cloud.
        const auto bank = static_cast<int>(std::floor(y / 28));
        const float swell =
            std::sin(x / 110 + static_cast<float>(bank) * 1.7f + Grain(bank, 0, seed + 43) * 6);
        air = Mix(kNight, Hex(0x24344C), 0.3f + 0.15f * (1 + swell) + 0.1f * Grain(bank, 1, seed + 43));
    }
    // The world is split into 48 x 64 cells, and a cell whose Grain is over 0.55 has no rain.
    const auto column = static_cast<int>(std::floor(x / 48));
    const auto row = static_cast<int>(std::floor(y / 64));
    if (Grain(column, row, seed + 40) > 0.55f)
        return air;
    // Any other cell holds one streak at a Grain-chosen offset.
    const float u = Wrap(x, 48) - 8 - Grain(column, row, seed + 41) * 30;
    const float v = Wrap(y, 64) - 10 - Grain(row, column, seed + 42) * 40;
    // The streak is 14 tall and leans 4 left across that height, like StormSky's capsules.
    if (v >= 0 && v < 14 && std::abs(u + v * 4 / 14) < 0.7f)
        return Mix(air, kSeaLight, 0.45f);
    return air;
}

using Beyond = std::function<Colour(float worldX, float worldY)>;

// An area's backdrop: the paint below (x, y) under the area's own picture, which covers its top
// AreaRows rows (the ground's picture ends there; the rest is what lies in front of it).
Canvas Completed(const Canvas& area, const Beyond& below, int areaRows = kGroundBottom)
{
    // Paints the whole screen with below in world coordinates, hard-edged, and then blends the
    // area picture over rows 0 to areaRows. Rows past areaRows or past the picture's height keep
    // the paint.
    Canvas canvas(kAreaWidth, kAreaHeight);
    canvas.Fill(
        Box(0, 0, kAreaWidth, kAreaHeight), [&](float x, float y) { return below(x, y); },
        demo_art::Edge::Hard);
    for (int y = 0; y < std::min(areaRows, area.height()); ++y)
        for (int x = 0; x < area.width(); ++x)
            canvas.Blend(x, y, area.At(x, y), 1.0f);
    return canvas;
}

} // namespace

// The harbour's and the lighthouse base's pictures are whole down to the screen's bottom.
Canvas HarbourBackdrop()
{
    return HarbourArea();
}

Canvas BaseBackdrop()
{
    return BaseArea();
}

Canvas ShedBackdrop()
{
    // In front of the floor, the boards of the shed's landing stage.
    return Completed(ShedArea(), [](float x, float y) {
        // Boards laid across, darkened 45% towards night.
        return Mix(Boards(x, y, false, kWoodDark, kWoodLight, 24), kNight, 0.45f);
    });
}

Canvas LampRoomBackdrop()
{
    return Completed(
        LampRoomArea(),
        [](float x, float y) {
            // Repeats LampRoomArea's bands so the paint lines up under the picture: brass top
            // band, panes on a 128 step from x 8 with brass mullions where u is 112 or more, night
            // above y 16, rain sky in the panes, stone sill to 226, then masonry. For example, x
            // 130 gives u 122, inside the brass mullion from 120 to 136.
            if (y < 12)
                return kBrass;
            if (y < 208) {
                const float u = Wrap(x - 8, 128);
                if (u >= 112)
                    return kBrass;
                if (y < 16)
                    return kNight;
                return Mix(Sky(x, y, 214, 14), kDeepSea, 0.4f);
            }
            if (y < 226)
                return kStoneDark;
            return Mix(Masonry(x, y, kStoneDark, kStone, 25), kNight, 0.4f);
        },
        226); // below the window band the room's floor has only the night colour
}

// The last picture of the game: the storm has passed, and the lighthouse on its headland
// sends its beams out over the sea again, seen from the harbour.
Canvas EndingPicture()
{
    Canvas canvas(1024, 768);
    // The sky shades from near black to deep sea over 520 rows, with 120 stars of varied size and
    // alpha in the top 440.
    Gradient(canvas, 0, 520, Hex(0x050B18), kDeepSea);
    for (int i = 0; i < 120; ++i) {
        const float x = Grain(i, 31, 3) * 1024, y = Grain(i, 32, 3) * 440;
        canvas.Fill(Circle(x, y, 0.6f + Grain(i, 33, 3) * 1.1f),
                    WithAlpha(kOffWhite, 0.35f + 0.5f * Grain(i, 34, 3)));
    }
    // Clouds drifting off to the east, lit from below by the lamp.
    for (int i = 0; i < 6; ++i) {
        // Six clouds, all right of x 560.
        const float cx = 560 + Grain(i, 35, 3) * 520, cy = 60 + Grain(i, 36, 3) * 160;
        canvas.Fill(Ellipse(cx, cy, 110 + Grain(i, 37, 3) * 90, 16 + Grain(i, 38, 3) * 12),
                    WithAlpha(Hex(0x2A3C58), 0.75f));
    }
    Waves(canvas, 500, 768, 9);
    // The headland and its tower, left of the middle so the beams cross the picture.
    canvas.Fill(Polygon({{120, 560}, {260, 470}, {330, 455}, {420, 480}, {520, 560}}), Hex(0x16202E));
    // A second, lighter ridge in front of the headland.
    canvas.Fill(Polygon({{170, 560}, {270, 490}, {380, 482}, {470, 560}}), Hex(0x1D2A3B));
    const float cx = 330, base = 468, height = 250;
    // Matches the lamp room's middle in Lighthouse, 0.06 of the height above the tower's top: 468
    // - 250 - 15 = 203.
    const float lampY = base - height - height * 0.06f;
    // Two beams, one towards the viewer across the water, one out to sea behind the tower.
    canvas.Fill(Polygon({{cx, lampY}, {1024, lampY - 120}, {1024, lampY + 130}}), [=](float x, float) {
        // Alpha falls from 0.42 at the tower towards 0 at 760 pixels right, so it is still about
        // 0.04 at the right edge.
        return WithAlpha(kLanternLight, 0.42f * std::clamp(1.0f - (x - cx) / 760.0f, 0.0f, 1.0f));
    });
    canvas.Fill(Polygon({{cx, lampY}, {0, lampY - 70}, {0, lampY + 40}}), [=](float x, float) {
        // The left beam is fainter and fades over 420 pixels, leaving about 0.06 at x 0.
        return WithAlpha(kLanternLight, 0.3f * std::clamp(1.0f - (cx - x) / 420.0f, 0.0f, 1.0f));
    });
    // Lighthouse adds its own narrow beam to the left and a small glow, and the wider glow after
    // it covers both.
    Lighthouse(canvas, cx, base, height, true);
    Glow(canvas, cx, lampY, 120, 0.9f);
    // The beam's path on the water.
    for (int i = 0; i < 26; ++i) {
        // Twenty-six reflection streaks stepping 9.5 down and 6 right each, with alpha falling
        // from 0.55 by 1/30 per streak.
        const float y = 512 + i * 9.5f;
        const float x = 560 + Grain(i, 39, 3) * 300 + i * 6;
        canvas.Fill(Capsule(x, y, x + 30 + Grain(i, 40, 3) * 40, y, 1.4f),
                    WithAlpha(kLanternLight, 0.55f * (1.0f - i / 30.0f)));
    }
    // The harbour in the foreground: the quay's edge and a lantern on its post.
    Rect(canvas, 0, 700, 1024, 768, kWoodDark);
    // Sixteen planks 64 wide over a dark ground, the 2-pixel gaps showing through.
    for (int plank = 0; plank < 16; ++plank)
        Rect(canvas, plank * 64.0f + 1, 704, plank * 64.0f + 62, 766, kWood, 2);
    // The lantern post stands on the quay, with its lantern box and a glow drawn over that.
    Rect(canvas, 880, 560, 890, 704, kWoodDark);
    Outlined(canvas, Box(868, 532, 902, 566, 4), kLantern);
    Glow(canvas, 885, 549, 70, 0.7f);
    return canvas;
}

// -- Items and puzzles -----------------------------------------------------------------------

Canvas ItemIcons()
{
    // Five 64-pixel cells in order: key, oil can, matches, rope and chart, each drawn at its
    // cell's x offset.
    Canvas sheet(64 * 5, 64);
    // Key.
    Outlined(sheet, demo_art::Outline(Circle(20, 22, 9), 3.0f), kBrass, 1.2f);
    Outlined(sheet, Box(26, 20, 56, 25), kBrass, 1.2f);
    Outlined(sheet, Box(44, 25, 48, 34), kBrass, 1.2f);
    Outlined(sheet, Box(51, 25, 55, 31), kBrass, 1.2f);
    // Oil can.
    Outlined(sheet, Box(64 + 14, 24, 64 + 44, 56, 5), kHarbourRed, 1.5f);
    Outlined(sheet, Capsule(64 + 42, 30, 64 + 58, 14, 2.5f), kBrass, 1.2f);
    Outlined(sheet, demo_art::Outline(Ellipse(64 + 22, 20, 8, 7), 2.0f), kStoneDark, 1.0f);
    sheet.Fill(Box(64 + 17, 34, 64 + 41, 42), kLantern);
    // Matches.
    Outlined(sheet, Box(128 + 10, 26, 128 + 54, 50, 3), kLantern, 1.5f);
    sheet.Fill(Box(128 + 14, 34, 128 + 50, 42), kHarbourRed);
    // Three matches leaning right, 9 apart, each with a red head at its top.
    for (int i = 0; i < 3; ++i) {
        Outlined(sheet, Capsule(128 + 20.0f + i * 9, 24, 128 + 26.0f + i * 9, 8, 1.3f), kOffWhite, 0.8f);
        sheet.Fill(Circle(128 + 26.0f + i * 9, 8, 2.6f), kHarbourRed);
    }
    // Rope.
    for (int ring = 0; ring < 4; ++ring)
        Outlined(sheet, demo_art::Outline(Ellipse(192 + 32, 34, 24.0f - ring * 5, 17.0f - ring * 3.5f), 2.4f),
                 Hex(0xC8A86A), 0.8f);
    // Chart.
    Outlined(sheet, Box(256 + 8, 12, 256 + 56, 52, 2), Hex(0xE8DDBF), 1.5f);
    // Two sea strokes make a coastline on the chart, and a small red ring marks a spot.
    sheet.Fill(Capsule(256 + 14, 40, 256 + 34, 22, 1.5f), kSea);
    sheet.Fill(Capsule(256 + 34, 22, 256 + 50, 30, 1.5f), kSea);
    sheet.Fill(demo_art::Outline(Circle(256 + 44, 40, 4), 1.2f), kHarbourRed);
    return sheet;
}

Canvas TornChart()
{
    Canvas canvas(480, 360);
    Rect(canvas, 0, 0, 480, 360, Hex(0xE8DDBF));
    // Sea, shore, the harbour mole and the lighthouse point, as the keeper drew them.
    canvas.Fill(Box(0, 0, 480, 360), [](float x, float y) {
        // Paper grain in 6 x 6 blocks, mixing each block up to halfway towards the darker paper
        // tone.
        return Mix(Hex(0xE8DDBF), Hex(0xD8C8A0),
                   Grain(static_cast<int>(x) / 6, static_cast<int>(y) / 6, 15) * 0.5f);
    });
    const Shape land =
        Polygon({{0, 250}, {120, 230}, {200, 260}, {300, 220}, {380, 150}, {480, 120}, {480, 360}, {0, 360}});
    canvas.Fill(land, Hex(0xBFA77A));
    canvas.Fill(demo_art::Outline(land, 1.5f), kWoodDark);
    // Five depth rings around (200, 140), each 40 wider and 22 taller than the last.
    for (int i = 0; i < 5; ++i)
        canvas.Fill(demo_art::Outline(Ellipse(200, 140, 60.0f + i * 40, 30.0f + i * 22), 0.8f),
                    WithAlpha(kSea, 0.5f));
    // The harbour mole as a thick stone stroke running up from the shore.
    canvas.Fill(Capsule(160, 245, 230, 190, 5), kStoneDark);
    // Lit, so it also draws its glow and a beam to the left across the chart.
    Lighthouse(canvas, 420, 140, 70, true);
    // The keeper's mark: the boat's bow seat, where the spare key hides.
    canvas.Fill(demo_art::Outline(Circle(110, 300, 16), 2.5f), kHarbourRed);
    // A red cross laid over the ring.
    canvas.Fill(Capsule(98, 288, 122, 312, 2.5f), kHarbourRed);
    canvas.Fill(Capsule(122, 288, 98, 312, 2.5f), kHarbourRed);
    // Compass rose.
    canvas.Fill(Polygon({{70, 40}, {78, 80}, {70, 120}, {62, 80}}), kDeepSea);
    // The east-west point of the compass rose, crossing the north-south one.
    canvas.Fill(Polygon({{30, 80}, {70, 72}, {110, 80}, {70, 88}}), kDeepSea);
    canvas.Fill(demo_art::Outline(Box(4, 4, 476, 356, 2), 2.0f), kWoodDark);
    return canvas;
}

Canvas StainedGlass()
{
    Canvas canvas(360, 480);
    Rect(canvas, 0, 0, 360, 480, kNight);
    const Colour colours[] = {kHarbourRed, kLantern, kSeaLight, Hex(0x3E8E5E), kDeepSea, kLanternLight, kSea};
    // Irregular panes: a lattice of slanted cells, then a ship under a star on top.
    for (int row = 0; row < 12; ++row) {
        for (int col = 0; col < 9; ++col) {
            // Rows of 40-pixel cells, with odd rows shifted 20 and every row starting 20 left of
            // the canvas, so nine columns cover the 360 width.
            const float x = col * 40.0f + (row % 2) * 20 - 20, y = row * 40.0f;
            // The colour index is (row * 3 + col * 5) % 7: row 1, column 2 gives 13 % 7 = 6, sea.
            // Every pane is lightened 15% towards off-white.
            const Colour c = Mix(colours[(row * 3 + col * 5) % 7], kOffWhite, 0.15f);
            // Each pane is a slightly skewed quad inside its cell, so the night ground shows as
            // uneven leading.
            canvas.Fill(Polygon({{x + 2, y + 2}, {x + 40, y + 6}, {x + 38, y + 40}, {x, y + 36}}), c);
        }
    }
    // Over the lattice come the hull, the two sails, the mast and the ten-point star, then the sea
    // band and its waves.
    canvas.Fill(Polygon({{80, 330}, {280, 330}, {250, 380}, {110, 380}}), kWoodDark);
    canvas.Fill(Polygon({{180, 150}, {180, 320}, {270, 320}}), kOffWhite);
    canvas.Fill(Polygon({{170, 170}, {170, 320}, {100, 320}}), Mix(kOffWhite, kLantern, 0.3f));
    canvas.Fill(Box(172, 140, 180, 332), kWoodDark);
    canvas.Fill(Polygon({{180, 40},
                         {192, 76},
                         {230, 78},
                         {200, 100},
                         {212, 136},
                         {180, 114},
                         {148, 136},
                         {160, 100},
                         {130, 78},
                         {168, 76}}),
                kLanternLight);
    canvas.Fill(Box(0, 400, 360, 480), WithAlpha(kSea, 0.8f));
    for (int i = 0; i < 6; ++i)
        canvas.Fill(Capsule(20.0f + i * 60, 430, 60.0f + i * 60, 425, 2), kSeaLight);
    // A brass frame 3 wide around the whole window.
    canvas.Fill(demo_art::Outline(Box(3, 3, 357, 477), 3.0f), kBrass);
    return canvas;
}

} // namespace demo_levels
