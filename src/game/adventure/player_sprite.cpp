/*
 * Loads the walking character from its record file and moves it each frame. Its facing letter and
 * its moving and running flags choose a "Walk" or "Stop" animation, and the was-flags keep that
 * choice from being redone when nothing changed. DoMove steps along the facing, clears hasCollided
 * and runs Collision(), relying on DoCollision to set the flag for any overlapped sprite; without
 * one the step is undone. Same-layer entities push the player out and run their collide script,
 * while others are activated. InteractTarget probes a band of points ahead, nearest first.
 */
#include "game/adventure/player_sprite.h"

#include "common/files.h"
#include "common/ini_file.h"
#include "common/numbers.h"
#include "game/adventure/uber_sprite.h"
#include "platform/audio.h"
#include "platform/image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace kelvane {

namespace {

// The interaction probe's band: how far it reaches past the feet on either side when facing
// north or south, and how far apart its points lie across the band, in world pixels.
constexpr double kInteractSlack = 16;
constexpr double kInteractStep = 4;

// Half-way values go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
double Rnd(double value)
{
    return RoundHalfEven(value);
}

// When RoundToInt32 yields nothing, the sign picks the nearer int32 bound, so 3e10 gives
// INT32_MAX.
int RndInt(double value)
{
    return RoundToInt32(value).value_or(value < 0 ? INT32_MIN : INT32_MAX);
}

// Edges kept in doubles so Overlaps tests fractional positions without rounding.
struct RectD {
    double Left, Top, Right, Bottom;
};

} // namespace

TPlayerSprite::TPlayerSprite(SpriteEngine& AParent) : ImageSprite(AParent)
{
    Z = kPlayerZ;
}

TPlayerSprite::~TPlayerSprite() = default;

// The animation set is read before the image, because the image's transparency and tile size come
// from it.
void TPlayerSprite::Load(std::string_view FileName)
{
    const std::string file(FileName);
    const IniFile rec = IniFile::ReadRequired(ResolveGamePath(FileName), FileName);
    const std::string graphics = rec.ReadString("object", "GFX");
    AnimSet = LoadAnimationSet("ani\\" + graphics + ".can");

    FImage = std::make_unique<Image>(Engine().Parent(), graphics);
    FImage->LoadFromFile(ResolveDataPath("gfx\\" + graphics + ".bmp", file),
                         Transparency{.enabled = AnimSet.Transparency, .color = AnimSet.TransparentColor});
    FImage->SetPatternSize(AnimSet.TileWidth, AnimSet.TileHeight);
    SetImage(FImage.get());

    // The collision rectangle read below defaults to the whole W by H box.
    Width = rec.ReadInteger("object", "W", 64);
    Height = rec.ReadInteger("object", "H", 64);
    // Starts on the first animation's frames; with no animations, frame 0 is shown.
    if (!AnimSet.Animations.empty()) {
        SetAnimStart(AnimSet.Animations.front().StartFrame);
        SetAnimStop(AnimSet.Animations.front().EndFrame);
    } else {
        SetAnimStart(0);
        SetAnimStop(0);
    }
    X = 0;
    Y = 0;
    AnimSpeed = rec.ReadInteger("animation", "FPS", 10);
    AnimActive = rec.ReadInteger("animation", "Active", 0) != 0;
    AnimLoop = rec.ReadInteger("animation", "Loop", 1) != 0;
    FCollisionRect = Rect{rec.ReadInteger("collision", "L", 0), rec.ReadInteger("collision", "T", 0),
                          rec.ReadInteger("collision", "R", RndInt(Width)),
                          rec.ReadInteger("collision", "B", RndInt(Height))};
    const std::string steps = rec.ReadString("sound", "Steps");
    StepSound.clear();
    if (!steps.empty()) {
        // Refused here, where the error can name player.rec, if it leads out of the game folder.
        ResolveDataPath("snd\\" + steps, file);
        StepSound = "snd\\" + steps;
    }
    // Kept at least 1 so the fmod in DoMove always has a positive divisor.
    StepLength = std::max(1, rec.ReadInteger("sound", "StepLength", 36));
}

void TPlayerSprite::SelectAnim(int i)
{
    const auto count = static_cast<int>(AnimSet.Animations.size());
    if (count > 0) {
        if (i < 0 || i >= count)
            i = 0;
        const TAnimation& animation = AnimSet.Animations[static_cast<size_t>(i)];
        SetAnimStart(animation.StartFrame);
        SetAnimStop(animation.EndFrame);
        AnimPos = animation.StartFrame;
        AnimActive = true;
        AnimLoop = true;
        AnimSpeed = (isMoving() && isRunning()) ? 20 : 10;
        return;
    }
    // Without animations the index is taken as a still frame, negatives becoming 0.
    const int frame = i >= 0 ? i : 0;
    SetAnimStart(frame);
    SetAnimStop(frame);
    AnimPos = frame;
    AnimActive = false;
    AnimLoop = false;
}

// Titles must match exactly; an unknown one such as a missing "WalkN" plays animation 0.
void TPlayerSprite::SelectAnim(std::string_view Title)
{
    for (size_t i = 0; i < AnimSet.Animations.size(); ++i) {
        if (AnimSet.Animations[i].Title == Title) {
            SelectAnim(static_cast<int>(i));
            return;
        }
    }
    SelectAnim(0);
}

// Moving while facing 'E' selects "WalkE", standing selects "StopE". The was-flags are updated
// even for a non-compass character, which leaves FDirection and the animation alone.
void TPlayerSprite::SetDirection(char32_t c)
{
    if (c == FDirection && FwasMoving == FisMoving && FwasRunning == FisRunning)
        return;
    if (c == U'N' || c == U'E' || c == U'S' || c == U'W') {
        std::string title = isMoving() ? "Walk" : "Stop";
        title += static_cast<char>(c);
        SelectAnim(title);
        FDirection = c;
    }
    FwasMoving = FisMoving;
    FwasRunning = FisRunning;
}

void TPlayerSprite::SetIsMoving(bool v)
{
    // With movement disabled the moving flag is forced off whatever is asked.
    FisMoving = FcanMove ? v : false;
    SetDirection(FDirection);
}

void TPlayerSprite::SetCanMove(bool v)
{
    // Stopping happens before the flag changes; re-enabling does not restart walking.
    if (!v)
        SetIsMoving(false);
    FcanMove = v;
}

void TPlayerSprite::SetIsRunning(bool v)
{
    FisRunning = v;
    SetDirection(FDirection);
    MovementSpeed = v ? 200 : 100;
}

void TPlayerSprite::DoMove(double Timegap)
{
    ImageSprite::DoMove(Timegap);
    const double x0 = X;
    const double y0 = Y;
    if (isMoving() && canMove()) {
        // Only one axis moves: 0.05 s at the running speed of 200 is 10 pixels.
        const double d = Timegap * MovementSpeed;
        switch (FDirection) {
        case U'E':
            X += d;
            break;
        case U'W':
            X -= d;
            break;
        case U'N':
            Y -= d;
            break;
        case U'S':
            Y += d;
            break;
        default:
            break;
        }
    }
    // Cleared so only overlaps found by this frame's Collision() count as ground.
    hasCollided = false;
    Collision();
    // Standing on nothing is not allowed: the whole step is taken back.
    if (!hasCollided) {
        X = x0;
        Y = y0;
    }
    if (Sounds && !StepSound.empty()) {
        // Counts the actual displacement, so an undone step adds nothing while a push-out adds its
        // distance. With StepLength 36, 34 plus 10 gives 44: a step sounds and 8 is kept.
        FWalked += std::abs(X - x0) + std::abs(Y - y0);
        if (FWalked >= StepLength) {
            FWalked = std::fmod(FWalked, StepLength);
            // Walking steps are softer than running ones, but still stand out of the music and the rain.
            Sounds->PlayEffect(StepSound, VoiceSettings{.gain = isRunning() ? 1.0 : 0.8});
        }
    }
}

// Strict comparisons: rectangles that only touch at an edge do not overlap. Entities use their own
// collision rectangle, other sprites their full bounds.
bool TPlayerSprite::Overlaps(const Sprite& S) const
{
    const RectD p{X + FCollisionRect.Left, Y + FCollisionRect.Top, X + FCollisionRect.Right,
                  Y + FCollisionRect.Bottom};
    RectD s{S.X, S.Y, S.X + S.Width, S.Y + S.Height};
    if (const auto* entity = dynamic_cast<const TCUberSprite*>(&S)) {
        const Rect& r = entity->CollisionRect();
        s = RectD{S.X + r.Left, S.Y + r.Top, S.X + r.Right, S.Y + r.Bottom};
    }
    return p.Top < s.Bottom && p.Bottom > s.Top && p.Left < s.Right && p.Right > s.Left;
}

// Works on rounded whole pixels. Each distance is how far one edge pair interpenetrates, e.g.
// sprite bottom 100 and player top 95 give down 5, and the player then lands with its top at 101,
// one pixel clear. The 64-bit differences stay exact even for positions clamped to the int32
// bounds.
void TPlayerSprite::PushOut(const Sprite& S)
{
    const Rect& c = FCollisionRect;
    const int px = RndInt(X);
    const int py = RndInt(Y);
    const Rect p{px + c.Left, py + c.Top, px + c.Right, py + c.Bottom};
    Rect s;
    const int sx = RndInt(S.X);
    const int sy = RndInt(S.Y);
    if (const auto* entity = dynamic_cast<const TCUberSprite*>(&S)) {
        const Rect& r = entity->CollisionRect();
        s = Rect{sx + r.Left, sy + r.Top, sx + r.Right, sy + r.Bottom};
    } else {
        s = Rect{sx, sy, sx + RndInt(S.Width), sy + RndInt(S.Height)};
    }
    const int64_t down = std::llabs(int64_t{s.Bottom} - p.Top);
    const int64_t right = std::llabs(int64_t{s.Right} - p.Left);
    const int64_t up = std::llabs(int64_t{p.Bottom} - s.Top);
    const int64_t left = std::llabs(int64_t{p.Right} - s.Left);
    // Ties go down, then right, then left; up only when it is strictly the smallest.
    if (down <= left && down <= up && down <= right)
        Y = static_cast<double>(s.Bottom) - c.Top + 1;
    else if (right <= left && right <= up && right <= down)
        X = static_cast<double>(s.Right) - c.Left + 1;
    else if (up < left && up < right && up < down)
        Y = static_cast<double>(s.Top) - c.Bottom - 1;
    else if (left <= up && left <= right && left <= down)
        X = static_cast<double>(s.Left) - c.Right - 1;
}

// Any overlapped sprite, entity or not, counts as ground; Done is left unchanged.
void TPlayerSprite::DoCollision(Sprite& S, bool& Done)
{
    (void)Done;
    if (!Overlaps(S))
        return;
    if (auto* entity = dynamic_cast<TCUberSprite*>(&S)) {
        if (entity->Layer() == Z) {
            PushOut(S);
            entity->Collide();
        } else {
            entity->Activate();
        }
    }
    hasCollided = true;
}

void TPlayerSprite::Interact()
{
    if (TCUberSprite* entity = InteractTarget())
        entity->Interact();
}

TCUberSprite* TPlayerSprite::InteractTarget() const
{
    if (FInteractRange < 1)
        return nullptr;
    const Rect& c = FCollisionRect;
    const bool sideways = FDirection == U'E' || FDirection == U'W';
    // With no facing yet (0) nothing is reachable.
    if (!sideways && FDirection != U'N' && FDirection != U'S')
        return nullptr;
    // The probe is a band in front of the player, not a line: across the whole figure when
    // facing east or west (a small thing at hand height is found, not only one at the feet),
    // and a little wider than the feet when facing north or south, so a thing can be reached
    // from its side and the player need not stand exactly before it. Nearer points come first,
    // and at each distance the middle of the band before its edges.
    const double from = sideways ? Y : X + c.Left - kInteractSlack;
    // Sideways the band runs from the sprite's top to the lower of its height and its collision
    // bottom.
    const double to =
        sideways ? Y + std::max(Height, static_cast<double>(c.Bottom)) : X + c.Right + kInteractSlack;
    const double middle = sideways ? Y + (c.Top + c.Bottom) / 2.0 : X + (c.Left + c.Right) / 2.0;
    std::vector<double> across{middle};
    // With middle 20, from 10 and to 30 the order is 20, 16, 24, 12, 28; the loop ends once both
    // next points fall outside.
    for (double step = kInteractStep; middle - step >= from || middle + step <= to; step += kInteractStep) {
        if (middle - step >= from)
            across.push_back(middle - step);
        if (middle + step <= to)
            across.push_back(middle + step);
    }
    // Distance is the outer loop, so a near point at the band's edge beats a farther one in its
    // middle.
    for (int32_t i = 1; i <= FInteractRange; ++i) {
        for (const double lateral : across) {
            double px = 0;
            double py = 0;
            switch (FDirection) {
            case U'E':
                px = Rnd(X + c.Right + i);
                py = Rnd(lateral);
                break;
            case U'W':
                px = Rnd(X + c.Left - i);
                py = Rnd(lateral);
                break;
            case U'N':
                px = Rnd(lateral);
                py = Rnd(Y + c.Top - i);
                break;
            // Only 'S' reaches here, as other letters returned above.
            default: // U'S'
                px = Rnd(lateral);
                py = Rnd(Y + c.Bottom + i);
                break;
            }
            double sx = 0;
            double sy = 0;
            // FirstSpriteAt is given screen coordinates, so the world point is converted first.
            Engine().WorldToScreen(px, py, sx, sy);
            TCUberSprite* target = nullptr;
            // The callback reports whether a same-layer entity was found; other sprites at the
            // point leave target null.
            Engine().FirstSpriteAt(Rnd(sx), Rnd(sy), [&](Sprite& found) {
                auto* entity = dynamic_cast<TCUberSprite*>(&found);
                if (entity && entity->Layer() == Z)
                    target = entity;
                return target != nullptr;
            });
            if (target)
                return target;
        }
    }
    return nullptr;
}

} // namespace kelvane
