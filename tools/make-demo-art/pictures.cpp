/*
 * Draws the demo game's shared interface pictures and achievement medallions, each on a fresh
 * Canvas built up by successive Fill calls. A later fill lands over an earlier one, so call order
 * decides what shows. Shapes are functions of (x, y) that are negative inside; they are combined
 * with Union, Intersect, Subtract, Offset and Scale, while Paints give a colour per point. Text is
 * rendered through TextMask and positioned by its visible ink box via Ink and PlaceCentred. Each
 * medallion starts with DrawMedallion and then one emblem drawer, and UnlitIcon redraws the
 * lighthouse scene with the lamp dark before Fade greys the whole canvas.
 */
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace demo_art {

namespace {

// -- Palette ---------------------------------------------------------------------------------

const Colour kNight = Hex(0x0A1A2F);   // outlines, the darkest sky
const Colour kDeepSea = Hex(0x123A63); // frames and medallion grounds
const Colour kSea = Hex(0x1E5A8A);
const Colour kSeaLight = Hex(0x3C7DB0);
const Colour kLantern = Hex(0xF4B942); // the warm accent
const Colour kLanternLight = Hex(0xFFDC85);
const Colour kLanternDeep = Hex(0xCB8A1E);
const Colour kOffWhite = Hex(0xF6F0E1);   // text grounds and pictograms
const Colour kHarbourRed = Hex(0xB8483A); // lighthouse stripes, the one warm contrast

using Paint = std::function<Colour(float x, float y)>;

Paint Solid(Colour colour)
{
    return [colour](float, float) { return colour; };
}

// From one colour at y = top to another at y = bottom.
Paint Vertical(Colour top, Colour bottom, float topY, float bottomY)
{
    // The mix fraction is 0 at topY and 1 at bottomY and grows linearly between, so topY and
    // bottomY must differ; with 24 and 56, for example, y = 40 gives 0.5.
    return [=](float, float y) { return Mix(top, bottom, (y - topY) / (bottomY - topY)); };
}

Paint Radial(Colour centre, Colour edge, float cx, float cy, float radius)
{
    // The fraction is the distance from (cx, cy) over radius, so radius must not be zero; 15
    // pixels out with radius 30 gives 0.5.
    return [=](float x, float y) { return Mix(centre, edge, std::hypot(x - cx, y - cy) / radius); };
}

// The region below the line y = level + amplitude * sin(x / period + phase).
Shape Below(float level, float amplitude, float period, float phase)
{
    // The value is the wave's height at x minus y, so points under the wave (larger y) come out
    // negative, which counts as inside; with level 50, amplitude 1.2 and a sine of 0, y = 52 gives
    // -2.
    return [=](float x, float y) { return level + amplitude * std::sin(x / period + phase) - y; };
}

Shape HorizontalBand(float top, float bottom)
{
    // Negative only for top < y < bottom: for the band 32.5 to 36.5, y = 34 gives max(-1.5, -2.5)
    // = -1.5, while y = 30 gives 2.5, outside.
    return [=](float, float y) { return std::max(top - y, y - bottom); };
}

// A picture's colour by how deep a point lies inside its outer edge: rings of colour that
// follow the rounded corners. Neighbouring rings meet over one pixel, so the inner edges are
// smooth while the outer edge stays hard for the colour key.
struct Ring {
    float depth; // where the next ring starts, pixels from the outer edge
    Colour colour;
};

// Rings must be listed by increasing depth, and the list must not be empty (front() is read). Each
// step mixes the running colour towards the next ring's colour, or towards centre after the last
// ring. Its fraction is depth - ring.depth + 0.5, which passes from 0 to 1 across the pixel
// centred on that ring's depth: for the ring at depth 4 it is 0 at depth 3.5 and 1 at depth 4.5.
Canvas RingedFrame(int size, float radius, const std::vector<Ring>& rings, Colour centre)
{
    Canvas canvas(size, size);
    const float extent = static_cast<float>(size);
    const Shape outer = RoundedRect(0, 0, extent, extent, radius);
    canvas.Fill(
        outer,
        [&](float x, float y) {
            // Shapes are negative inside, so negating the outer shape gives how far in from the
            // rounded edge this point lies.
            const float depth = -outer(x, y);
            Colour colour = rings.front().colour;
            for (size_t i = 0; i < rings.size(); ++i) {
                const Colour next = i + 1 < rings.size() ? rings[i + 1].colour : centre;
                colour = Mix(colour, next, depth - rings[i].depth + 0.5f);
            }
            return colour;
        },
        Edge::Hard);
    return canvas;
}

// A shape with a soft drop shadow below and to the right, so pictograms stand off their ground.
void Emboss(Canvas& canvas, const Shape& shape, const Paint& paint, float shadow = 0.55f)
{
    // The shadow is the same shape moved 1 right and 1.5 down and drawn first, so the shape then
    // covers all of it but an offset sliver; shadow sets its alpha.
    canvas.Fill(Offset(shape, 1.0f, 1.5f), WithAlpha(kNight, shadow));
    canvas.Fill(shape, paint);
}

// A chevron of two thick strokes meeting at the tip.
Shape Chevron(Direction direction, float width, float top, float bottom, float inset, float halfWidth)
{
    // The tip sits inset from the side the chevron points to, and the tail sits inset from the
    // other side. QuizArrow's Right chevron, with width 40 and inset 14, has its tip at x 26 and
    // its tail at x 14, and the strokes meet at y 40, halfway between 26 and 54.
    const float middle = (top + bottom) / 2;
    const float tipX = direction == Direction::Right ? width - inset : inset;
    const float tailX = direction == Direction::Right ? inset : width - inset;
    return Union(Capsule(tailX, top, tipX, middle, halfWidth),
                 Capsule(tipX, middle, tailX, bottom, halfWidth));
}

// The bounding box of the mask's visible pixels.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom excluded
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

Box Ink(const Mask& mask)
{
    // The box starts inverted, with left at the width and right at 0, so the first inked pixel
    // sets all four sides; if no pixel is inked, right stays at or below left.
    Box box{mask.width, mask.height, 0, 0};
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            // Coverage under 0.02 counts as empty, so faint antialiasing fringes do not widen the
            // box.
            if (mask.At(x, y) < 0.02f)
                continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    // A text with no visible pixels throws here, which also stops PlaceCentred and every picture
    // that centres text.
    if (box.right <= box.left)
        throw std::runtime_error("a text rendered no visible pixels");
    return box;
}

// Where a mask goes so that its ink is centred on (cx, cy).
void PlaceCentred(const Mask& mask, float cx, float cy, int& left, int& top)
{
    const Box ink = Ink(mask);
    // Shifts the mask so the middle of its ink box lands on cx. With ink columns 4 to 30 (right
    // excluded) and cx 32, left becomes 32 - 17 = 15, so the ink spans 19 to 45.
    left = static_cast<int>(std::lround(cx - static_cast<float>(ink.left + ink.right) / 2));
    top = static_cast<int>(std::lround(cy - static_cast<float>(ink.top + ink.bottom) / 2));
}

// -- Lighthouse ------------------------------------------------------------------------------

// The lighthouse shared by the logo and the medallions, drawn in a 64 x 64 frame: its lamp at
// (32, 22.5), its foot at y = 50. Scale and shift place it elsewhere.
struct LighthouseParts {
    Shape tower;
    Shape stripes;
    Shape gallery;
    Shape lamp;
    Shape cap;
    Shape rock;
};

LighthouseParts Lighthouse(float cx, float cy, float scale)
{
    // Scales about the frame's middle (32, 32) and then moves that middle to (cx, cy), so a scale
    // of 2 doubles every distance from (cx, cy). The lamp rectangle, centred 9.25 above the
    // middle, therefore lands 18.5 above cy.
    auto place = [=](Shape shape) { return Offset(Scale(shape, 32, 32, scale), cx - 32, cy - 32); };
    const Shape tower = Polygon({{27, 50}, {37, 50}, {35, 27}, {29, 27}});
    LighthouseParts parts;
    parts.tower = place(tower);
    // Stripes are the tower cut by two bands, so they follow its tapering sides instead of
    // sticking out as straight bars.
    parts.stripes = place(Intersect(tower, Union(HorizontalBand(32.5, 36.5), HorizontalBand(41.5, 45.5))));
    parts.gallery = place(RoundedRect(26.5, 25.5, 37.5, 28, 0.5f));
    parts.lamp = place(RoundedRect(29.5, 20, 34.5, 25.5, 0.5f));
    parts.cap = place(Polygon({{28, 20.5}, {36, 20.5}, {32, 15}}));
    parts.rock = place(Ellipse(32, 50.5, 10, 2.6f));
    return parts;
}

enum class Lamp { Lit, Unlit };

void DrawLighthouse(Canvas& canvas, const LighthouseParts& parts, Lamp lamp, Colour stone)
{
    // Drawn back to front: the rock, the tower with its shadow, then the stripes, gallery, lamp
    // and cap over it; changing the order would hide parts.
    canvas.Fill(parts.rock, kNight);
    Emboss(canvas, parts.tower, Solid(stone), 0.4f);
    // An unlit lighthouse keeps its shapes but darkens the stripes and cap 45% towards night and
    // turns the lamp glass to a night and deep-sea mix.
    canvas.Fill(parts.stripes, lamp == Lamp::Lit ? kHarbourRed : Mix(kHarbourRed, kNight, 0.45f));
    canvas.Fill(parts.gallery, stone);
    canvas.Fill(parts.lamp, lamp == Lamp::Lit ? kLanternLight : Mix(kNight, kDeepSea, 0.4f));
    canvas.Fill(parts.cap, lamp == Lamp::Lit ? kHarbourRed : Mix(kHarbourRed, kNight, 0.45f));
}

// A fan of light from the lamp towards one side, fading with distance.
void DrawBeam(Canvas& canvas, const Shape& clip, float lampX, float lampY, float reachX, float spreadTop,
              float spreadBottom, float strength)
{
    // The fan is 3 units tall at the lamp and opens to spreadTop..spreadBottom at reachX; clip
    // keeps it inside the picture's own ground.
    const Shape beam = Intersect(
        clip,
        Polygon({{lampX, lampY - 1.5f}, {reachX, spreadTop}, {reachX, spreadBottom}, {lampX, lampY + 1.5f}}));
    const float length = std::abs(reachX - lampX);
    canvas.Fill(beam, [=](float x, float) {
        // Alpha falls linearly from strength at the lamp to 0 at reachX, so reachX must differ
        // from lampX. In Logo the right beam spans 50 to 480, and x = 265 gets 0.30 * 0.5 = 0.15.
        return WithAlpha(kLanternLight, strength * (1.0f - std::abs(x - lampX) / length));
    });
}

// -- Medallions ------------------------------------------------------------------------------

constexpr float kCentre = 32;
// The disc stops 1 unit inside the night circle of radius 25.5 in DrawMedallion, leaving a thin
// dark line around the emblem's ground; the scene drawers clip to it.
constexpr float kDiscRadius = 24.5f;

Shape Disc()
{
    return Circle(kCentre, kCentre, kDiscRadius);
}

void DrawMedallion(Canvas& canvas)
{
    // Four nested circles, largest first: a night rim, a gold ring shaded top to bottom, a night
    // line, and the sea disc, whose radial light is centred 6 above the middle.
    canvas.Fill(Circle(kCentre, kCentre, 31), kNight);
    canvas.Fill(Circle(kCentre, kCentre, 29.5f), Vertical(kLanternLight, kLanternDeep, 3, 61));
    canvas.Fill(Circle(kCentre, kCentre, 25.5f), kNight);
    canvas.Fill(Disc(), Radial(kSea, kDeepSea, kCentre, kCentre - 6, 30));
}

void DrawFootprints(Canvas& canvas)
{
    auto print = [](float x, float y, float degrees) {
        const Shape sole = Ellipse(x, y, 4.8f, 7.2f);
        const Shape heel = Ellipse(x, y + 11, 3.8f, 4.0f);
        // Each print turns its sole and heel together about a point 5 below the sole's centre,
        // between the two ovals.
        return Rotate(Union(sole, heel), x, y + 5, degrees);
    };
    Emboss(canvas, Union(print(24.5f, 31, -14), print(39.5f, 16.5f, 12)), Solid(kOffWhite));
}

void DrawMagnifier(Canvas& canvas)
{
    const Shape rim = Outline(Circle(28, 28, 10), 2.2f);
    const Shape handle = Capsule(37, 37, 45, 45, 3.3f);
    // One shadow covers the rim, the handle and the whole lens disc, so the lens casts a shadow
    // too; the lens itself is then filled only with a faint off-white tint.
    canvas.Fill(Offset(Union(Union(rim, handle), Circle(28, 28, 10)), 1.0f, 1.5f), WithAlpha(kNight, 0.45f));
    canvas.Fill(Circle(28, 28, 8.5f), WithAlpha(kOffWhite, 0.2f));
    canvas.Fill(Capsule(22.5f, 26, 25.5f, 22.5f, 1.1f), WithAlpha(kOffWhite, 0.75f));
    canvas.Fill(handle, Vertical(kLanternLight, kLanternDeep, 36, 48));
    canvas.Fill(rim, kOffWhite);
}

void DrawKey(Canvas& canvas)
{
    const Shape bow = Subtract(Circle(19, 32, 8), Circle(19, 32, 3.6f));
    const Shape shaft = RoundedRect(25.5f, 29.6f, 48, 34.4f, 1.5f);
    const Shape teeth =
        Union(RoundedRect(38.5f, 32, 42.5f, 40.5f, 0.8f), RoundedRect(44, 32, 47.5f, 38.5f, 0.8f));
    // The whole key is built level and then turned -35 degrees about the medallion centre.
    const Shape key = Rotate(Union(Union(bow, shaft), teeth), kCentre, kCentre, -35);
    Emboss(canvas, key, Vertical(kLanternLight, kLanternDeep, 12, 52));
}

void DrawPuzzle(Canvas& canvas)
{
    Shape piece = RoundedRect(19, 21, 41, 43, 1.5f);
    piece = Union(piece, Circle(45, 32, 4.8f));
    piece = Union(piece, Circle(30, 16.8f, 4.8f));
    piece = Subtract(piece, Circle(22.8f, 32, 4.4f));
    piece = Subtract(piece, Circle(30, 39.2f, 4.4f));
    // The tabs reach right to 49.8 and up to 12, which puts the piece's box centre at about (34.4,
    // 27.5). The offset of -2.5 and +4 moves it to about (31.9, 31.5), near the medallion centre.
    Emboss(canvas, Offset(piece, -2.5f, 4), Solid(kOffWhite));
}

Shape Sparkle(float x, float y, float size)
{
    // Two crossed ellipses, each 0.28 as wide across as it is long, make a four-pointed glint that
    // reaches size from the centre.
    return Union(Ellipse(x, y, size * 0.28f, size), Ellipse(x, y, size, size * 0.28f));
}

void DrawQuestion(Canvas& canvas)
{
    const Mask mark = TextMask("?", {.family = "Liberation Serif", .bold = true, .pixelSize = 42});
    int left = 0;
    int top = 0;
    // Centred one left of and one below the medallion centre, at (31, 33).
    PlaceCentred(mark, kCentre - 1, kCentre + 1, left, top);
    const Box ink = Ink(mark);
    // The shadow copy goes 1 right and 2 down and is drawn before the glyph.
    canvas.FillMask(mark, left + 1, top + 2, [](float, float) { return WithAlpha(kNight, 0.55f); });
    // The gradient runs over the glyph's own inked rows on the canvas, so the mark's top is light
    // and its bottom deep, whatever blank rows the mask carries.
    const float inkTop = static_cast<float>(top + ink.top);
    const float inkBottom = static_cast<float>(top + ink.bottom);
    canvas.FillMask(mark, left, top, Vertical(kLanternLight, kLanternDeep, inkTop, inkBottom));
    canvas.Fill(Union(Sparkle(45, 19, 4), Sparkle(19.5f, 44, 3)), kOffWhite);
}

void DrawAnchor(Canvas& canvas)
{
    Shape anchor = Subtract(Circle(32, 15.5f, 4.2f), Circle(32, 15.5f, 2.1f));
    anchor = Union(anchor, RoundedRect(30, 19, 34, 47.5f, 1));
    anchor = Union(anchor, RoundedRect(23, 22, 41, 25.5f, 1.5f));
    // The function 34 - y is negative below y = 34, so the intersection keeps only the lower part
    // of the ring, the anchor's curved arms; the two triangles after it end those arms.
    anchor = Union(anchor, Intersect(Outline(Circle(32, 33, 14), 2), [](float, float y) { return 34 - y; }));
    anchor = Union(anchor, Polygon({{14, 36.5f}, {22, 36.5f}, {18, 28.5f}}));
    anchor = Union(anchor, Polygon({{42, 36.5f}, {50, 36.5f}, {46, 28.5f}}));
    Emboss(canvas, anchor, Solid(kOffWhite));
}

void DrawGrawlix(Canvas& canvas)
{
    const Shape bubble = Union(RoundedRect(11, 15, 53, 41, 9), Polygon({{19, 38}, {29, 38}, {17, 50}}));
    Emboss(canvas, bubble, Solid(kOffWhite));
    const Mask curse =
        TextMask("#@!", {.family = "Liberation Sans", .bold = true, .pixelSize = 16, .tracking = 1});
    int left = 0;
    int top = 0;
    // Centred at y 28, not 32, so the text sits in the bubble's body above its tail.
    PlaceCentred(curse, kCentre, 28, left, top);
    canvas.FillMask(curse, left, top, Solid(kHarbourRed));
}

void DrawLitLighthouse(Canvas& canvas)
{
    const Shape disc = Disc();
    // Both beams start at the lamp centre (32, 22.75) and reach 26 units to each side, clipped to
    // the disc.
    DrawBeam(canvas, disc, 32, 22.75f, 58, 8, 34, 0.55f);
    DrawBeam(canvas, disc, 32, 22.75f, 6, 8, 34, 0.55f);
    canvas.Fill(Intersect(disc, Circle(32, 22.75f, 9)),
                Radial(WithAlpha(kLanternLight, 0.6f), WithAlpha(kLanternLight, 0), 32, 22.75f, 9));
    // The far wave is drawn before the lighthouse and the near wave after it, so the tower's foot
    // stands in the water.
    canvas.Fill(Intersect(disc, Below(50, 1.2f, 2.2f, 0)), WithAlpha(kSeaLight, 0.7f));
    DrawLighthouse(canvas, Lighthouse(32, 32, 1), Lamp::Lit, kOffWhite);
    canvas.Fill(Intersect(disc, Below(53, 1.0f, 1.8f, 1.5f)), WithAlpha(kSeaLight, 0.9f));
}

// Greys the picture and dims it, keeping a trace of the blue.
void Fade(Canvas& canvas)
{
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            Colour c = canvas.At(x, y);
            // A weighted grey in which green counts most and blue least.
            const float grey = 0.30f * c.r + 0.59f * c.g + 0.11f * c.b;
            // The grey is tinted slightly blue, taking 0.8, 0.84 and 0.92 of it for red, green and
            // blue; alpha is kept, so transparent corners stay transparent.
            const Colour muted{grey * 0.8f, grey * 0.84f, grey * 0.92f, c.a};
            canvas.Set(x, y, Mix(c, muted, 0.85f));
        }
    }
}

} // namespace

// -- Frames ----------------------------------------------------------------------------------

Canvas PopupFrame()
{
    // A night-blue rim, a band of deep sea with a lantern-yellow line, and an off-white ground:
    // the popup's text is drawn in the font's black.
    return RingedFrame(32, 6, {{1, kNight}, {4, kDeepSea}, {5, kLantern}, {6, kDeepSea}}, kOffWhite);
}

// The last ring, at depth 4, blends into the off-white ground by depth 4.5, inside the 6-pixel
// border the game cuts.
Canvas DialogFrame()
{
    // The dialog's names and the typed text are black, so the ground is off-white here too.
    return RingedFrame(24, 4, {{1, kNight}, {3, kDeepSea}, {4, kLantern}}, kOffWhite);
}

Canvas SpeechBubble()
{
    // At 32 tall, the canvas leaves room below the rounded body, which ends at 23.5, for the tail
    // tip at y 31.5.
    Canvas canvas(36, 32);
    const Shape bubble =
        Union(RoundedRect(1.5f, 1.5f, 34.5f, 23.5f, 8), Polygon({{9, 19}, {25, 19}, {12.5f, 31.5f}}));
    canvas.Fill(bubble, kNight);
    // Shrinking the same bubble by 1.6 and filling it off-white leaves a night rim of that width
    // around it.
    canvas.Fill(Grow(bubble, -1.6f), kOffWhite);
    for (const float x : {11.0f, 18.0f, 25.0f})
        canvas.Fill(Circle(x, 12.5f, 2.3f), kDeepSea);
    return canvas;
}

Canvas QuizArrow(Direction direction)
{
    Canvas canvas(40, 80);
    const Shape plate = RoundedRect(1, 1, 39, 79, 10);
    canvas.Fill(plate, WithAlpha(kNight, 0.9f));
    canvas.Fill(Grow(plate, -1.5f), WithAlpha(kDeepSea, 0.92f));
    canvas.Fill(Outline(Grow(plate, -3.5f), 0.6f), WithAlpha(kLantern, 0.55f));
    const Shape chevron = Chevron(direction, 40, 26, 54, 14, 3.6f);
    Emboss(canvas, chevron, Vertical(kLanternLight, kLanternDeep, 24, 56));
    return canvas;
}

Canvas InventoryArrow(Direction direction)
{
    Canvas canvas(32, 64);
    const Shape plate = RoundedRect(1, 1, 31, 63, 8);
    canvas.Fill(plate, WithAlpha(kNight, 0.9f));
    canvas.Fill(Grow(plate, -1.5f), WithAlpha(kDeepSea, 0.9f));
    Emboss(canvas, Chevron(direction, 32, 21, 43, 11, 3), Vertical(kLanternLight, kLanternDeep, 20, 44));
    return canvas;
}

Canvas InventorySlot()
{
    // Sized by kIconSize so an empty slot matches the item icons shown among the slots.
    Canvas canvas(kIconSize, kIconSize);
    const Shape plate = RoundedRect(1, 1, 63, 63, 8);
    canvas.Fill(plate, WithAlpha(kNight, 0.85f));
    // The inner ground stays translucent and shades from deep sea at the top to sea at the bottom.
    canvas.Fill(Grow(plate, -1.5f), Vertical(WithAlpha(kDeepSea, 0.8f), WithAlpha(kSea, 0.8f), 2, 62));
    canvas.Fill(Outline(Grow(plate, -3.5f), 0.6f), WithAlpha(kLantern, 0.6f));
    return canvas;
}

// -- Logo ------------------------------------------------------------------------------------

Canvas Logo()
{
    constexpr int kWidth = 480;
    constexpr int kHeight = 90;
    Canvas canvas(kWidth, kHeight);
    const Shape banner = RoundedRect(0, 0, kWidth, kHeight, 14);
    canvas.Fill(banner, Vertical(Hex(0x0B1E35), Hex(0x164473), 0, kHeight));

    // A few stars, placed by hand so the sky is the same every time.
    const Point stars[] = {{118, 12}, {164, 30}, {212, 9},  {263, 20}, {318, 11},
                           {371, 27}, {409, 9},  {448, 22}, {96, 34},  {470, 41}};
    // Every third star, i = 0, 3, 6 and 9, gets the larger radius.
    for (size_t i = 0; i < std::size(stars); ++i)
        canvas.Fill(Circle(stars[i].x, stars[i].y, i % 3 == 0 ? 1.1f : 0.8f), WithAlpha(kOffWhite, 0.55f));

    const float lampX = 50;
    const float lampY = 30;
    // Each beam runs all the way to its edge of the banner and fades to nothing there; the right
    // one is longer and spreads wider.
    DrawBeam(canvas, banner, lampX, lampY, kWidth, 2, 58, 0.30f);
    DrawBeam(canvas, banner, lampX, lampY, 0, 12, 44, 0.30f);
    canvas.Fill(Circle(lampX, lampY, 16),
                Radial(WithAlpha(kLanternLight, 0.55f), WithAlpha(kLanternLight, 0), lampX, lampY, 16));
    // The back wave is drawn before the lighthouse, and the two nearer waves after it.
    canvas.Fill(Intersect(banner, Below(78, 2.5f, 13, 0)), WithAlpha(kSea, 0.75f));
    // The lamp lies 9.25 units above the middle of the lighthouse's 64-unit frame.
    constexpr float kLighthouseScale = 2.0f;
    // With the lamp 9.25 frame units above the middle, placing the middle at lampY + 18.5 puts the
    // scaled lamp on (50, 30), inside the halo and at the beams' point.
    DrawLighthouse(canvas, Lighthouse(lampX, lampY + 9.25f * kLighthouseScale, kLighthouseScale), Lamp::Lit,
                   kOffWhite);
    canvas.Fill(Intersect(banner, Below(82, 2, 9, 1.3f)), WithAlpha(kSeaLight, 0.6f));
    canvas.Fill(Intersect(banner, Below(86, 1.5f, 7, 2.6f)), WithAlpha(kSea, 0.9f));
    canvas.Fill(Outline(Grow(banner, -3), 0.5f), WithAlpha(kLantern, 0.45f));

    // The name, centred right of the lighthouse, with a night-blue outline and drop shadow.
    const TextStyle title{.family = "Liberation Serif", .bold = true, .pixelSize = 56, .tracking = 3};
    // The outline mask comes from the same style with only outline set to 2.
    TextStyle titleOutline = title;
    titleOutline.outline = 2;
    const Mask fill = TextMask("Kelvane", title);
    const Mask outline = TextMask("Kelvane", titleOutline);
    int left = 0;
    int top = 0;
    // The placement is worked out from the fill mask alone and then reused for the shadow, the
    // outline and the fill.
    PlaceCentred(fill, 282, 36, left, top);
    // Drawn in order: the shadow 2 right and 3 down, then the night outline, then the gradient
    // fill, each over the last.
    canvas.FillMask(outline, left + 2, top + 3, Solid(WithAlpha(kNight, 0.6f)));
    canvas.FillMask(outline, left, top, Solid(kNight));
    const Box ink = Ink(fill);
    canvas.FillMask(fill, left, top,
                    Vertical(kLanternLight, kLanternDeep, static_cast<float>(top + ink.top),
                             static_cast<float>(top + ink.bottom)));

    const Mask tagline =
        TextMask("A LIGHTHOUSE ADVENTURE",
                 {.family = "Liberation Sans", .bold = true, .pixelSize = 11, .tracking = 3});
    PlaceCentred(tagline, 282, 69, left, top);
    canvas.FillMask(tagline, left, top, Solid(WithAlpha(kOffWhite, 0.9f)));
    return canvas;
}

// -- Achievement icons -----------------------------------------------------------------------

Canvas AchievementIcon(Emblem emblem)
{
    Canvas canvas(kIconSize, kIconSize);
    // The medallion always comes first, and the emblem draws over it.
    DrawMedallion(canvas);
    // The switch has no default, so a value outside these cases leaves the bare medallion.
    switch (emblem) {
    case Emblem::Footprints:
        DrawFootprints(canvas);
        break;
    case Emblem::Magnifier:
        DrawMagnifier(canvas);
        break;
    case Emblem::Key:
        DrawKey(canvas);
        break;
    case Emblem::Puzzle:
        DrawPuzzle(canvas);
        break;
    case Emblem::Question:
        DrawQuestion(canvas);
        break;
    case Emblem::Anchor:
        DrawAnchor(canvas);
        break;
    case Emblem::Grawlix:
        DrawGrawlix(canvas);
        break;
    case Emblem::Lighthouse:
        DrawLitLighthouse(canvas);
        break;
    }
    return canvas;
}

Canvas UnlitIcon()
{
    Canvas canvas(kIconSize, kIconSize);
    DrawMedallion(canvas);
    const Shape disc = Disc();
    // The same water and lighthouse as DrawLitLighthouse, but with no beams or halo, a dark lamp,
    // and stone shaded 25% towards deep sea.
    canvas.Fill(Intersect(disc, Below(50, 1.2f, 2.2f, 0)), WithAlpha(kSeaLight, 0.7f));
    DrawLighthouse(canvas, Lighthouse(32, 32, 1), Lamp::Unlit, Mix(kOffWhite, kDeepSea, 0.25f));
    canvas.Fill(Intersect(disc, Below(53, 1.0f, 1.8f, 1.5f)), WithAlpha(kSeaLight, 0.9f));
    // Fade runs last, so the medallion's gold ring is greyed along with the scene.
    Fade(canvas);
    return canvas;
}

} // namespace demo_art
