/*
 * Checks the Surface drawing target through its public calls: which renderer it settles on, where
 * the fixed-proportion picture lands in any output size, what full-screen requests do, how
 * properties are named, and what primitives and screenshots leave in the pixels. Each test builds
 * its own surface and initializes it (directly or through MakeHeadlessSurface) before drawing or
 * asking for the picture area. Rect values read as left, top, right, bottom with right and bottom
 * excluded, as the expected numbers show: {240, 0, 1680, 1080} is 1440 wide.
 */
#include "platform/bitmap.h"
#include "platform/surface.h"
#include "render_test_support.h"
#include "support/test_support.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace kelvane {
namespace {

using testing::MakeHeadlessSurface;

// Compares only red, green and blue and ignores alpha; the default tolerance of 2 absorbs blend
// rounding, so an expected 100 accepts 98 through 102.
bool Near(Rgba actual, Rgba expected, int tolerance = 2)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

TEST(SurfaceTest, RendererNamesThatCannotStartFallBackToSoftware)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Not headless: the name decides, but the dummy video driver offers no accelerated one.
    for (const std::string name : {"no-such-driver", "auto", "", "dll\\AndorraDX93D.dll",
                                   "DLL/andorradx93d.dll", "opengl", "software"}) {
        SCOPED_TRACE(name);
        Surface surface({.width = 32, .height = 24, .driver = name});
        ASSERT_TRUE(surface.Initialize()) << surface.LastError();
        // Every name, including real ones such as opengl, ends on the software renderer, so
        // DriverName reports what was started, not what was asked for.
        EXPECT_EQ(surface.DriverName(), "software");
        EXPECT_EQ(surface.Width(), 32);
        EXPECT_EQ(surface.Height(), 24);
        EXPECT_TRUE(surface.CanDraw());
    }
}

// A resized or full-screen window shows the picture as large as fits, with bars, never stretched.
TEST(SurfaceTest, ThePictureKeepsItsProportionsInAnyWindow)
{
    Surface surface(SurfaceSettings{.width = 800, .height = 600, .headless = true});
    struct Case {
        int outputWidth;
        int outputHeight;
        Rect picture;
    };
    // For 1920x1080 the scale is the smaller of 1920/800 = 2.4 and 1080/600 = 1.8, giving
    // 1440x1080 with (1920 - 1440) / 2 = 240 of bar each side; 800x1000 keeps scale 1 with 200
    // rows above; 400x300 halves; a 0x0 output gives an empty rect.
    const Case cases[] = {
        {800, 600, {0, 0, 800, 600}},    {1920, 1080, {240, 0, 1680, 1080}}, // bars left and right
        {800, 1000, {0, 200, 800, 800}},                                     // bars above and below
        {400, 300, {0, 0, 400, 300}},    {0, 0, {0, 0, 0, 0}},
    };
    ASSERT_TRUE(surface.Initialize()) << surface.LastError();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.outputWidth) + "x" + std::to_string(c.outputHeight));
        EXPECT_EQ(surface.PictureArea(c.outputWidth, c.outputHeight), c.picture);
    }
    EXPECT_FALSE(surface.SetFullScreen(true)) << "a headless surface has no screen to fill";
}

// Where the window system will not let the window fill the screen (X without a window manager
// ignores the request), asking for it changes nothing: the window keeps its size and the
// renderer keeps drawing for that size, so the picture stays. Where it can, the window fills it.
TEST(SurfaceTest, FullScreenThatCannotBeHadLeavesTheWindowAsItWas)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const bool canFill : {false, true}) {
        SCOPED_TRACE(canFill ? "the window system lets it" : "the window system does not");
        // The callback supplies the window system's answer, so both outcomes can be checked under
        // the same dummy driver.
        Surface surface({.width = 64, .height = 48, .canFillScreen = [canFill] { return canFill; }});
        ASSERT_TRUE(surface.Initialize()) << surface.LastError();
        EXPECT_EQ(surface.SetFullScreen(true), canFill);
        EXPECT_EQ(surface.IsFullScreen(), canFill);
        if (canFill)
            continue;
        EXPECT_NE(surface.LastError().find("cannot fill the screen"), std::string::npos)
            << surface.LastError();
        // After a refusal the window size, the renderer's output size and the picture area must
        // all still be 64x48, so a switch that changed only one of them fails here.
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(surface.Window(), &windowWidth, &windowHeight);
        EXPECT_EQ(windowWidth, 64);
        EXPECT_EQ(windowHeight, 48);
        int outputWidth = 0;
        int outputHeight = 0;
        SDL_GetRendererOutputSize(surface.Renderer(), &outputWidth, &outputHeight);
        EXPECT_EQ(outputWidth, 64);
        EXPECT_EQ(outputHeight, 48);
        EXPECT_TRUE(surface.CanDraw());
        EXPECT_EQ(surface.PictureArea(outputWidth, outputHeight), (Rect{0, 0, 64, 48}));
    }
}

// A game with a design size is drawn at that size in any window and grows by whole-number
// factors, or, asked to, smoothly to fill; a screen smaller than the design gets all of it.
TEST(SurfaceTest, ADesignSizePictureGrowsByWholeFactorsOrFillsWhenAsked)
{
    struct Case {
        bool whole;
        int outputWidth, outputHeight;
        Rect picture;
    };
    // With design 1024x768: at 1920x1080 the whole factor is floor(min(1.875, 1.40625)) = 1,
    // leaving (1920 - 1024) / 2 = 448 and (1080 - 768) / 2 = 156 of bar; at 2560x1600 it is
    // floor(min(2.5, 2.08)) = 2, a 2048x1536 picture with 256 and 32 of bar; at 800x600 both
    // ratios are 0.78125, so it shrinks to fill; smooth uses 1.40625 directly, 1440x1080.
    const Case cases[] = {
        {true, 1024, 768, {0, 0, 1024, 768}},
        {true, 1920, 1080, {448, 156, 1472, 924}}, // factor 1, bars all round
        {true, 2560, 1600, {256, 32, 2304, 1568}}, // factor 2
        {true, 800, 600, {0, 0, 800, 600}},        // smaller: scaled down to fit
        {false, 1920, 1080, {240, 0, 1680, 1080}}, // smooth: fills the height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.outputWidth) + "x" + std::to_string(c.outputHeight) +
                     (c.whole ? " whole" : " smooth"));
        Surface surface(SurfaceSettings{.width = c.outputWidth,
                                        .height = c.outputHeight,
                                        .headless = true,
                                        .designWidth = 1024,
                                        .designHeight = 768,
                                        .wholeScaling = c.whole});
        ASSERT_TRUE(surface.Initialize()) << surface.LastError();
        EXPECT_EQ(surface.Width(), 1024);
        EXPECT_EQ(surface.Height(), 768);
        EXPECT_EQ(surface.PictureArea(c.outputWidth, c.outputHeight), c.picture);
    }

    // The screenshot is what the window shows: the picture in its place, bars around it.
    Surface surface(SurfaceSettings{
        .width = 1920, .height = 1080, .headless = true, .designWidth = 1024, .designHeight = 768});
    // No wholeScaling is set here, yet the checks below expect the factor-1 placement at columns
    // 448 to 1471, so this relies on whole-number scaling being the default.
    ASSERT_TRUE(surface.Initialize()) << surface.LastError();
    surface.BeginScene();
    surface.FillRect(Rect{0, 0, 1024, 768}, Rgba{200, 30, 30, 255});
    surface.EndScene();
    testing::TempDir dir;
    ASSERT_TRUE(surface.SaveScreenshot(dir / "shot.png")) << surface.LastError();
    Bitmap shot;
    shot.LoadFromFile(dir / "shot.png");
    ASSERT_EQ(shot.Width(), 1920);
    ASSERT_EQ(shot.Height(), 1080);
    // Columns 447/448 and 1471/1472 straddle the left and right picture edges, and row 923 is the
    // last picture row because 924 is excluded; the bars are opaque black.
    EXPECT_EQ(shot.PixelAt(447, 540), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(shot.PixelAt(448, 540), (Rgba{200, 30, 30, 255}));
    EXPECT_EQ(shot.PixelAt(1471, 923), (Rgba{200, 30, 30, 255}));
    EXPECT_EQ(shot.PixelAt(1472, 923), (Rgba{0, 0, 0, 255}));
}

TEST(SurfaceTest, InvalidSizeFailsWithReason)
{
    Surface surface({.width = 0, .height = 600, .headless = true});
    EXPECT_FALSE(surface.Initialize());
    EXPECT_NE(surface.LastError().find("0 x 600"), std::string::npos) << surface.LastError();
    EXPECT_FALSE(surface.IsInitialized());
    EXPECT_FALSE(surface.CanDraw());
}

TEST(SurfaceTest, PropertiesAreNamedBooleansIgnoringCase)
{
    Surface surface;
    // Names are listed lower-case in this order, while lookups below use other cases; an unknown
    // name is refused and reads back as nullopt, distinct from false.
    EXPECT_EQ(Surface::PropertyNames(), (std::vector<std::string>{"vsync", "antialias"}));
    EXPECT_TRUE(surface.SetProperty("VSync", true));
    EXPECT_EQ(surface.Property("vsync"), true);
    EXPECT_TRUE(surface.SetProperty("antialias", false));
    EXPECT_EQ(surface.Property("AntiAlias"), false);
    EXPECT_FALSE(surface.SetProperty("fog", true));
    EXPECT_EQ(surface.Property("fog"), std::nullopt);

    const auto drivers = Surface::AvailableDrivers();
    EXPECT_NE(std::find(drivers.begin(), drivers.end(), "software"), drivers.end());
}

TEST(SurfaceTest, FillRectBlendsByAlphaAndPrimitivesStayInPlace)
{
    auto surface = MakeHeadlessSurface(64, 48);
    surface->Clear(Rgba{0, 0, 200, 255});
    surface->FillRect(Rect{0, 0, 32, 48}, Rgba{255, 0, 0, 128});
    // 255 * 128/255 over 0, and 200 * 127/255 of the blue left.
    EXPECT_TRUE(Near(surface->PixelAt(10, 10), Rgba{128, 0, 100})) << int(surface->PixelAt(10, 10).b);
    EXPECT_EQ(surface->PixelAt(40, 10), (Rgba{0, 0, 200, 255}));

    surface->Clear(Rgba{0, 0, 0, 255});
    // A 2-pixel outline of {10, 10, 20, 20} lights bands 10..11 and 18..19 on each axis: (11,15)
    // is in the left band, (19,19) the far corner, (12,12) the untouched interior, and (9,9) and
    // (20,20) lie just outside.
    surface->DrawRectOutline(Rect{10, 10, 20, 20}, Rgba{255, 255, 255, 255}, 2);
    EXPECT_EQ(surface->PixelAt(10, 10).r, 255);
    EXPECT_EQ(surface->PixelAt(11, 15).r, 255);
    EXPECT_EQ(surface->PixelAt(19, 19).r, 255);
    EXPECT_EQ(surface->PixelAt(12, 12).r, 0);
    EXPECT_EQ(surface->PixelAt(9, 9).r, 0);
    EXPECT_EQ(surface->PixelAt(20, 20).r, 0);

    surface->Clear(Rgba{0, 0, 0, 255});
    surface->DrawLine(0, 30, 63, 30, Rgba{0, 255, 0, 255});
    EXPECT_EQ(surface->PixelAt(0, 30).g, 255);
    EXPECT_EQ(surface->PixelAt(63, 30).g, 255);
    EXPECT_EQ(surface->PixelAt(40, 31).g, 0);

    surface->Clear(Rgba{0, 0, 0, 255});
    // The clip limits the full-surface fill to 0..9 on each axis; clearing the clip afterwards
    // leaves those pixels as drawn, which the reads below rely on.
    surface->SetClipRect(Rect{0, 0, 10, 10});
    surface->FillRect(Rect{0, 0, 64, 48}, Rgba{255, 255, 255, 255});
    surface->ClearClipRect();
    EXPECT_EQ(surface->PixelAt(9, 9).r, 255);
    EXPECT_EQ(surface->PixelAt(10, 10).r, 0);
    EXPECT_EQ(surface->PixelAt(30, 5).r, 0);
}

TEST(SurfaceTest, ScreenshotWritesTheLastShownFrameAsReadablePng)
{
    testing::TempDir dir;
    auto surface = MakeHeadlessSurface(64, 48);
    // This clear comes before BeginScene, and the right half must still be blue in the saved file,
    // so BeginScene keeps what was drawn before it.
    surface->Clear(Rgba{0, 0, 255, 255});
    surface->BeginScene();
    surface->FillRect(Rect{0, 0, 32, 48}, Rgba{255, 0, 0, 255});
    surface->EndScene();
    surface->Flip();

    ASSERT_TRUE(surface->SaveScreenshot(dir / "shot.png")) << surface->LastError();
    Bitmap shot;
    shot.LoadFromFile(dir / "shot.png");
    ASSERT_EQ(shot.Width(), 64);
    ASSERT_EQ(shot.Height(), 48);
    EXPECT_EQ(shot.PixelAt(5, 5), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(shot.PixelAt(60, 40), (Rgba{0, 0, 255, 255}));

    // The parent folder does not exist and the save must not create it, so it fails and LastError
    // has to name the full path.
    const auto unwritable = dir / "missing-folder" / "shot.png";
    EXPECT_FALSE(surface->SaveScreenshot(unwritable));
    EXPECT_NE(surface->LastError().find(unwritable.string()), std::string::npos) << surface->LastError();
}

} // namespace
} // namespace kelvane
