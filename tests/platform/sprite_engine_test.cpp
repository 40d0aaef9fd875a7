/*
 * Exercises SpriteEngine on a headless surface. Covered are the order of its Move and Draw passes
 * by Z, its camera (X, Y, Zoom) and point queries, kills during a pass, collision, animation, and
 * the drawing of image and background sprites. LoggingSprite appends each move, draw, hit and
 * destruction to a shared vector, so pass order is checked as a list of strings. Pictures are
 * written to a temporary folder with WritePicture and loaded into an Image. Drawing is then
 * checked by reading back single surface pixels.
 */
#include "platform/image.h"
#include "platform/sprite_engine.h"
#include "render_test_support.h"
#include "support/test_support.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using testing::MakeHeadlessSurface;
using testing::Solid;
using testing::WritePicture;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// Records what the engine does to it in a shared log.
class LoggingSprite : public Sprite {
public:
    // A 10 × 10 sprite at the given Z. The log is held by reference, so it must outlive the
    // engine, whose sprites write to it when destroyed.
    LoggingSprite(SpriteEngine& engine, std::vector<std::string>& log, std::string name, int z)
        : Sprite(engine), log_(log), name_(std::move(name))
    {
        Z = z;
        Width = 10;
        Height = 10;
    }
    ~LoggingSprite() override { log_.push_back(name_ + " destroyed"); }
    void DoMove(double) override
    {
        log_.push_back(name_ + " move");
        if (onMove)
            onMove();
    }
    void DoDraw() override { log_.push_back(name_ + " draw"); }
    // The cast relies on every sprite that collides in these tests being a LoggingSprite.
    void DoCollision(Sprite& other, bool&) override
    {
        log_.push_back(name_ + " hits " + static_cast<LoggingSprite&>(other).name_);
    }
    std::function<void()> onMove;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(SpriteEngineTest, PassesRunInAscendingZAndKeepInsertionOrderOnTies)
{
    auto surface = MakeHeadlessSurface();
    std::vector<std::string> log; // outlives the engine, whose sprites write to it when destroyed
    SpriteEngine engine(*surface);
    // Added at Z 5, 0, 1, 0 and -3. Drawing gives low, a1, a2, b: ascending Z, with a1 before a2
    // by order of adding, and hidden left out of the draw pass only.
    engine.Add<LoggingSprite>(log, "b", 5);
    engine.Add<LoggingSprite>(log, "a1", 0);
    auto& hidden = engine.Add<LoggingSprite>(log, "hidden", 1);
    engine.Add<LoggingSprite>(log, "a2", 0);
    engine.Add<LoggingSprite>(log, "low", -3);
    hidden.Visible = false;

    engine.Draw();
    EXPECT_EQ(log, (std::vector<std::string>{"low draw", "a1 draw", "a2 draw", "b draw"}));

    // A change of Z takes effect at the next pass; hidden sprites still move.
    log.clear();
    // At Z 10, hidden moves last in the next pass, showing that the new depth is picked up.
    hidden.Z = 10;
    engine.Move(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"low move", "a1 move", "a2 move", "b move", "hidden move"}));
}

// Passes keep last pass's order and mend it, so every way depths can change between two passes
// must still give the order of (Z, order of adding).
TEST(SpriteEngineTest, PassOrderFollowsEveryKindOfDepthChangeBetweenPasses)
{
    auto surface = MakeHeadlessSurface();
    std::vector<std::string> log;
    SpriteEngine engine(*surface);
    std::vector<LoggingSprite*> crowd;
    // i % 17 gives 300 sprites with many ties, so stable ordering is tested on a crowd.
    for (int i = 0; i < 300; ++i)
        crowd.push_back(&engine.Add<LoggingSprite>(log, std::to_string(i), i % 17));
    // The expected draw log is built from engine.Ordered(), keeping visible sprites only. Each
    // pointer is turned back into its crowd index, which is also that sprite's name.
    const auto expectPassOrderIsStableSortByZ = [&](const char* change) {
        std::vector<std::string> expected;
        for (Sprite* sprite : engine.Ordered()) {
            if (sprite->Visible)
                expected.push_back(
                    std::to_string(std::find(crowd.begin(), crowd.end(), sprite) - crowd.begin()) + " draw");
        }
        log.clear();
        engine.Draw();
        EXPECT_EQ(log, expected) << change;
    };
    expectPassOrderIsStableSortByZ("first pass");
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"nothing", [] {}},
        {"a few step by one",
         [&] {
             for (int i = 0; i < 300; i += 29)
                 crowd[i]->Z += 1;
         }},
        {"every one walks down",
         [&] {
             for (int i = 0; i < 300; ++i)
                 crowd[i]->Z += i % 3;
         }},
        {"all reversed",
         [&] {
             for (int i = 0; i < 300; ++i)
                 crowd[i]->Z = 300 - i;
         }},
        {"all tied",
         [&] {
             for (LoggingSprite* sprite : crowd)
                 sprite->Z = 4;
         }},
        {"one jumps to the front", [&] { crowd[250]->Z = -1000; }},
        {"added and killed",
         [&] {
             // The new sprite is named "300" and sits at index 300 of crowd, so its name matches
             // its index like the others.
             crowd.push_back(&engine.Add<LoggingSprite>(log, "300", 4));
             crowd[10]->Kill();
             engine.RemoveDead();
             // The killed sprite's slot is cleared, so the destroyed pointer is never looked up
             // again.
             crowd[10] = nullptr;
             crowd[299]->Z = 3;
         }},
    };
    for (const auto& change : changes) {
        change.apply();
        expectPassOrderIsStableSortByZ(change.change);
    }
}

TEST(SpriteEngineTest, ZoomKeepsTheScreenCentreAndOffsetShiftsTheWorld)
{
    auto surface = MakeHeadlessSurface(200, 100);
    SpriteEngine engine(*surface);
    engine.X = 30;
    engine.Y = -10;
    struct Case {
        double zoom, worldX, worldY, screenX, screenY;
    };
    // Screen = (world + offset - half screen) × Zoom + half screen, on a 200 × 100 screen. At zoom
    // 1, world (0, 0) plus offset (30, -10) gives (30, -10). At zoom 2, world 80 gives (80 + 30 -
    // 100) × 2 + 100 = 120.
    const Case cases[] = {
        {1, 0, 0, 30, -10},    {1, 70, 60, 100, 50}, // maps onto the centre
        {2, 70, 60, 100, 50},                        // the centre stays put under zoom
        {2, 80, 60, 120, 50},                        // ten world pixels right of it are twenty screen pixels
        {0.5, 50, 20, 90, 30},                       // (50 + 30 - 100) * 0.5 + 100, (20 - 10 - 50) * 0.5 + 50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        engine.Zoom = c.zoom;
        double sx = 0, sy = 0, wx = 0, wy = 0;
        engine.WorldToScreen(c.worldX, c.worldY, sx, sy);
        EXPECT_DOUBLE_EQ(sx, c.screenX);
        EXPECT_DOUBLE_EQ(sy, c.screenY);
        // ScreenToWorld must invert WorldToScreen exactly for every case.
        engine.ScreenToWorld(sx, sy, wx, wy);
        EXPECT_DOUBLE_EQ(wx, c.worldX);
        EXPECT_DOUBLE_EQ(wy, c.worldY);
    }
}

TEST(SpriteEngineTest, PointQueryIncludesBordersAndUsesDrawnRectangles)
{
    auto surface = MakeHeadlessSurface(200, 100);
    std::vector<std::string> log; // outlives the engine, whose sprites write to it when destroyed
    SpriteEngine engine(*surface);
    auto& top = engine.Add<LoggingSprite>(log, "top", 2);
    auto& bottom = engine.Add<LoggingSprite>(log, "bottom", 1);
    auto& ghost = engine.Add<LoggingSprite>(log, "ghost", 0);
    top.X = 10;
    top.Y = 10;
    bottom.X = 15;
    bottom.Y = 15;
    ghost.X = 10;
    ghost.Y = 10;
    ghost.CanCollide = false;
    bottom.Visible = false; // hidden sprites are still found

    // Results come in ascending Z, so bottom comes before top. Both edges count: top spans 10 to
    // 20, so (20, 20) still hits it. ghost is never found because CanCollide is off, and hidden
    // bottom still is.
    EXPECT_EQ(engine.SpritesAt(15, 15), (std::vector<Sprite*>{&bottom, &top}));
    EXPECT_EQ(engine.SpritesAt(20, 20), (std::vector<Sprite*>{&bottom, &top}));
    EXPECT_EQ(engine.SpritesAt(20.5, 20), (std::vector<Sprite*>{&bottom}));
    EXPECT_EQ(engine.SpritesAt(9.9, 10), (std::vector<Sprite*>{}));

    engine.X = 100;
    // With the offset at 100, top's world x of 10 appears at screen x 110.
    EXPECT_EQ(engine.SpritesAt(110, 10), (std::vector<Sprite*>{&top}));
    engine.X = 0;
    engine.Zoom = 2; // top's drawn rectangle: (-80, -30) to (-60, -10), bottom's from (-70, -20)
    EXPECT_EQ(engine.SpritesAt(-80, -30), (std::vector<Sprite*>{&top}));
    EXPECT_EQ(engine.SpritesAt(-81, -30), (std::vector<Sprite*>{}));
}

TEST(SpriteEngineTest, SpriteKilledDuringAPassIsSkippedAndDestroyedWhenThePassEnds)
{
    auto surface = MakeHeadlessSurface();
    std::vector<std::string> log; // outlives the engine, whose sprites write to it when destroyed
    SpriteEngine engine(*surface);
    auto& killer = engine.Add<LoggingSprite>(log, "killer", 0);
    auto& victim = engine.Add<LoggingSprite>(log, "victim", 1);
    engine.Add<LoggingSprite>(log, "other", 2);
    // killer, at Z 0, moves first and kills victim, at Z 1, whose turn is still to come in the
    // same pass.
    killer.onMove = [&] {
        victim.Kill();
        engine.RemoveDead(); // asked for at once, but victim's pass is still running
        log.push_back("killer continues");
    };
    engine.Move(0.1);
    // victim's move is skipped, and it is destroyed only after other has moved, when the pass
    // ends.
    EXPECT_EQ(
        log, (std::vector<std::string>{"killer move", "killer continues", "other move", "victim destroyed"}));
    EXPECT_EQ(engine.Count(), 2u);

    // Outside a pass the destruction is immediate.
    log.clear();
    killer.Kill();
    engine.RemoveDead();
    EXPECT_EQ(log, (std::vector<std::string>{"killer destroyed"}));
    EXPECT_EQ(engine.Count(), 1u);
}

TEST(SpriteEngineTest, CollisionPassReportsStrictOverlapsOnly)
{
    auto surface = MakeHeadlessSurface();
    std::vector<std::string> log; // outlives the engine, whose sprites write to it when destroyed
    SpriteEngine engine(*surface);
    auto& me = engine.Add<LoggingSprite>(log, "me", 1);
    auto& overlap = engine.Add<LoggingSprite>(log, "overlap", 0);
    auto& touching = engine.Add<LoggingSprite>(log, "touching", 0);
    auto& off = engine.Add<LoggingSprite>(log, "off", 0);
    auto& hidden = engine.Add<LoggingSprite>(log, "hidden", 3);
    overlap.X = 9.5;
    // me spans 0 to 10, so touching at 10 shares only an edge and is not reported, while overlap
    // at 9.5 overlaps by half a pixel. off lies exactly on me but can't collide. hidden overlaps
    // and is reported though invisible.
    touching.X = 10; // shares only an edge
    off.X = 0;
    off.Y = 0;
    off.CanCollide = false;
    hidden.Y = 5;
    hidden.Visible = false;
    me.Collision();
    EXPECT_EQ(log, (std::vector<std::string>{"me hits overlap", "me hits hidden"}));
}

TEST(SpriteEngineTest, AnimationAdvancesByFramesPerSecondAndLoopsOrStops)
{
    testing::TempDir dir;
    WritePicture(dir / "strip.png", 40, 10, Solid(kRed));
    auto surface = MakeHeadlessSurface();
    Image image(*surface);
    image.LoadFromFile(dir / "strip.png");
    // A 40 × 10 strip cut into 10 × 10 patterns gives 4 patterns, numbered 0 to 3.
    image.SetPatternSize(10, 10); // 4 patterns
    SpriteEngine engine(*surface);
    auto& sprite = engine.Add<ImageSprite>();
    sprite.SetImage(&image);
    EXPECT_EQ(sprite.Width, 10);

    struct Step {
        double gap;
        double pos;
        bool active;
    };
    struct Case {
        const char* name;
        bool loop;
        std::vector<Step> steps;
    };
    // Frames 1 ... 3 at 10 frames per second.
    const std::vector<Case> cases = {
        {"loop",
         true,
         {{0.05, 1.5, true}, {0.1, 2.5, true}, {0.1, 3.5, true}, {0.1, 1, true}, {0.25, 3.5, true}}},
        {"once", false, {{0.2, 3, true}, {0.09, 3.9, true}, {0.01, 3, false}, {1, 3, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite.SetAnimStart(1);
        sprite.SetAnimStop(3);
        sprite.AnimPos = 1;
        sprite.AnimSpeed = 10;
        sprite.AnimLoop = c.loop;
        sprite.AnimActive = true;
        for (const Step& step : c.steps) {
            // At 10 frames per second, a gap advances AnimPos by gap × 10. When looping, going
            // past the end of frame 3 snaps back to the start exactly: 3.5 + 1 gives 1, not 1.5.
            // When not looping, reaching 4.0 (3.9 + 0.1) holds the position at 3 and clears
            // AnimActive.
            engine.Move(step.gap);
            EXPECT_NEAR(sprite.AnimPos, step.pos, 1e-9);
            EXPECT_EQ(sprite.AnimActive, step.active);
        }
    }

    // Frame numbers are limited to the last pattern.
    sprite.SetAnimStop(9);
    // A stop of 9 is limited to 3, the last pattern.
    EXPECT_EQ(sprite.AnimStop(), 3);
}

TEST(SpriteEngineTest, ImageSpriteDrawsItsCurrentPatternStretched)
{
    testing::TempDir dir;
    WritePicture(dir / "two.png", 8, 4, [](int x, int) { return x < 4 ? kRed : kGreen; });
    auto surface = MakeHeadlessSurface(64, 48);
    Image image(*surface);
    image.LoadFromFile(dir / "two.png");
    image.SetPatternSize(4, 4);
    SpriteEngine engine(*surface);
    auto& sprite = engine.Add<ImageSprite>();
    sprite.SetImage(&image);
    sprite.X = 10;
    sprite.Y = 5;
    sprite.Width = 8;
    sprite.Height = 8;
    // 1.7 draws pattern 1, the green half. The sprite's x of 10 plus the engine offset of 2 puts
    // it at screen x 12 to 19 and y 5 to 12, with the 4 × 4 pattern stretched to 8 × 8.
    sprite.AnimPos = 1.7;
    engine.X = 2;

    surface->Clear(kBlack);
    engine.Draw();
    EXPECT_EQ(surface->PixelAt(12, 5), kGreen);
    EXPECT_EQ(surface->PixelAt(19, 12), kGreen);
    EXPECT_EQ(surface->PixelAt(20, 12), kBlack);
    EXPECT_EQ(surface->PixelAt(11, 5), kBlack);
}

TEST(SpriteEngineTest, BackgroundRepeatsOrTilesOverTheScreen)
{
    testing::TempDir dir;
    // A 10 × 10 picture whose top-left 5 × 5 quarter is red and the rest blue.
    WritePicture(dir / "bg.png", 10, 10, [](int x, int y) { return (x < 5 && y < 5) ? kRed : kBlue; });
    auto surface = MakeHeadlessSurface(40, 30);
    Image image(*surface);
    image.LoadFromFile(dir / "bg.png");
    SpriteEngine engine(*surface);
    auto& background = engine.Add<BackgroundSprite>();
    background.SetImage(&image);

    // Two across, one down, starting at the world origin.
    background.XTiles = 2;
    background.YTiles = 1;
    surface->Clear(kBlack);
    engine.Draw();
    EXPECT_EQ(surface->PixelAt(12, 2), kRed);
    EXPECT_EQ(surface->PixelAt(19, 9), kBlue);
    EXPECT_EQ(surface->PixelAt(21, 2), kBlack);
    EXPECT_EQ(surface->PixelAt(2, 12), kBlack);

    // Centred on the world origin, which the camera puts at (20, 15).
    engine.X = 20;
    engine.Y = 15;
    background.XTiles = 1;
    // Centred on the world origin at (20, 15), the image spans x 15 to 24 and y 10 to 19, so (15,
    // 10) is its red corner.
    background.Center = true;
    surface->Clear(kBlack);
    engine.Draw();
    EXPECT_EQ(surface->PixelAt(15, 10), kRed);
    EXPECT_EQ(surface->PixelAt(14, 10), kBlack);

    // Tiled: the whole screen, following the camera.
    background.Tiled = true;
    surface->Clear(kBlack);
    engine.Draw();
    for (int x : {0, 5, 35, 39})
        EXPECT_EQ(surface->PixelAt(x, 0), ((x + 5) % 10 < 5) ? kRed : kBlue) << x;
    EXPECT_EQ(surface->PixelAt(39, 29), kBlue);
    EXPECT_EQ(engine.SpritesAt(20, 15), (std::vector<Sprite*>{}));
}

} // namespace
} // namespace kelvane
