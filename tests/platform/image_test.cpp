/*
 * Checks Image and ImageList on a headless surface, using small pictures written to a temporary
 * folder whose pixel colours are known. Each test loads a picture, clears the surface to a known
 * colour, draws, and reads pixels back to prove exactly which target pixels were covered. The
 * tests cover colour-key transparency at load, tile (pattern) numbering, stretched, alpha and
 * partial drawing, load failures, name lookup and release after the surface is gone.
 */
#include "common/fatal_error.h"
#include "platform/image.h"
#include "render_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace kelvane {
namespace {

using testing::MakeHeadlessSurface;
using testing::PictureFormat;
using testing::Solid;
using testing::WritePicture;

constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

TEST(ImageTest, ColourKeyBecomesTransparentAtLoad)
{
    testing::TempDir dir;
    struct Case {
        const char* name;
        PictureFormat format;
        Rgba keyPixel;
        Transparency transparency;
        bool keyShows;
    };
    // With transparency on but no colour given, magenta still vanishes; an explicit colour keys
    // green, while transparency off or a key of kNoColor leaves the key pixels visible.
    const Case cases[] = {
        {"magenta.bmp", PictureFormat::Bmp, {255, 0, 255, 255}, {.enabled = true}, false},
        {"green.png",
         PictureFormat::Png,
         {0, 255, 0, 255},
         {.enabled = true, .color = MakeColor(0, 255, 0)},
         false},
        {"off.bmp", PictureFormat::Bmp, {255, 0, 255, 255}, {.enabled = false}, true},
        {"nocolor.png", PictureFormat::Png, {255, 0, 255, 255}, {.enabled = true, .color = kNoColor}, true},
    };
    auto surface = MakeHeadlessSurface();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Left half the key colour, right half white.
        WritePicture(
            dir / c.name, 8, 4, [&](int x, int) { return x < 4 ? c.keyPixel : kWhite; }, c.format);
        Image image(*surface);
        image.LoadFromFile(dir / c.name, c.transparency);
        surface->Clear(kBlue);
        image.Draw(0, 0);
        // Where the key was removed, the blue background shows through; white always draws.
        EXPECT_EQ(surface->PixelAt(1, 1), c.keyShows ? c.keyPixel : kBlue);
        EXPECT_EQ(surface->PixelAt(6, 1), kWhite);
    }
}

TEST(ImageTest, PatternNumbersRunInReadingOrder)
{
    testing::TempDir dir;
    // 3 x 2 tiles of 4 x 4 pixels, tile n painted with colour n.
    auto tileColour = [](int n) { return Rgba{uint8_t(40 * n), uint8_t(200 - 30 * n), 7, 255}; };
    // Tile number is row times three plus column: pixel (5, 6) is in row 1, column 1, giving tile
    // 4.
    WritePicture(dir / "tiles.png", 12, 8, [&](int x, int y) { return tileColour(y / 4 * 3 + x / 4); });
    auto surface = MakeHeadlessSurface();
    Image image(*surface);
    image.LoadFromFile(dir / "tiles.png");
    image.SetPatternSize(4, 4);
    EXPECT_EQ(image.PatternCount(), 6);
    // Tile 4 is row 1, column 1, so it spans (4, 4) to (8, 8), with right and bottom exclusive.
    EXPECT_EQ(image.PatternRect(4), (Rect{4, 4, 8, 8}));

    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        surface->Clear(kBlue);
        image.Draw(10, 10, n);
        EXPECT_EQ(surface->PixelAt(10, 10), tileColour(n));
        EXPECT_EQ(surface->PixelAt(13, 13), tileColour(n));
        // Drawn at (10, 10), a 4-pixel tile ends at 13, so 14 and 9 must stay blue.
        EXPECT_EQ(surface->PixelAt(14, 13), kBlue);
        EXPECT_EQ(surface->PixelAt(9, 10), kBlue);
    }

    surface->Clear(kBlue);
    // Index 6 is one past the last of six tiles, and -1 is below the first.
    image.Draw(10, 10, 6);
    image.Draw(10, 10, -1);
    EXPECT_EQ(surface->PixelAt(10, 10), kBlue) << "a pattern out of range draws nothing";

    // Without a pattern size the whole picture is one pattern.
    image.SetPatternSize(0, 0);
    // Pattern size zero gives a single pattern as wide as the whole picture: 12.
    EXPECT_EQ(image.PatternCount(), 1);
    EXPECT_EQ(image.PatternWidth(), 12);
}

TEST(ImageTest, StretchAlphaAndPartCoverExactlyTheirTarget)
{
    testing::TempDir dir;
    WritePicture(dir / "white.png", 2, 2, Solid(kWhite));
    WritePicture(dir / "strip.png", 4, 1, [](int x, int) { return Rgba{uint8_t(60 * x), 100, 0, 255}; });
    auto surface = MakeHeadlessSurface();
    Image white(*surface);
    white.LoadFromFile(dir / "white.png");
    Image strip(*surface);
    strip.LoadFromFile(dir / "strip.png");

    surface->Clear(kBlue);
    // The right and bottom edges are exclusive: pixels 29 and 19 are white, while 30 and 20 stay
    // blue.
    white.DrawStretch(Rect{10, 10, 30, 20});
    EXPECT_EQ(surface->PixelAt(10, 10), kWhite);
    EXPECT_EQ(surface->PixelAt(29, 19), kWhite);
    EXPECT_EQ(surface->PixelAt(9, 10), kBlue);
    EXPECT_EQ(surface->PixelAt(30, 19), kBlue);
    EXPECT_EQ(surface->PixelAt(29, 20), kBlue);

    surface->Clear(Rgba{0, 0, 0, 255});
    white.DrawAlpha(Rect{0, 0, 8, 8}, 0, 128);
    // White at alpha 128 over black gives about 128 in each channel, give or take 1 for rounding.
    EXPECT_NEAR(surface->PixelAt(4, 4).r, 128, 1);
    EXPECT_NEAR(surface->PixelAt(4, 4).b, 128, 1);

    surface->Clear(kBlue);
    // Source column 2 has red 60 * 2 = 120; that single pixel is stretched over (20, 20)-(25, 25).
    strip.DrawPart(Rect{2, 0, 3, 1}, Rect{20, 20, 25, 25});
    EXPECT_EQ(surface->PixelAt(20, 20), (Rgba{120, 100, 0, 255}));
    EXPECT_EQ(surface->PixelAt(24, 24), (Rgba{120, 100, 0, 255}));
    EXPECT_EQ(surface->PixelAt(25, 24), kBlue);
}

TEST(ImageTest, UnreadablePictureGivesMessageNamingTheFile)
{
    testing::TempDir dir;
    testing::WriteFile(dir / "notes.png", "this is no picture");
    auto surface = MakeHeadlessSurface();
    Image image(*surface);
    for (const auto& file : {dir / "missing.bmp", dir / "notes.png"}) {
        SCOPED_TRACE(file.string());
        try {
            image.LoadFromFile(file);
            ADD_FAILURE() << "no error";
        } catch (const LoadError& error) {
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
        }
        // A failed load leaves the image empty, and the same Image is reused for the next file.
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(ImageTest, ImageListFindsByNameIgnoringCase)
{
    auto surface = MakeHeadlessSurface();
    ImageList list(*surface);
    Image& tree = list.Add("Tree.PNG");
    list.Add("rock.png");
    // Lookup ignores case but wants the whole name, extension included.
    EXPECT_EQ(list.Find("tree.png"), &tree);
    EXPECT_EQ(list.Find("TREE.png"), &tree);
    EXPECT_EQ(list.Find("tree"), nullptr);
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    EXPECT_EQ(list.Find("rock.png"), nullptr);
}

TEST(ImageTest, ImageReleasedAfterItsSurfaceIsHarmless)
{
    testing::TempDir dir;
    WritePicture(dir / "white.png", 2, 2, Solid(kWhite));
    auto surface = MakeHeadlessSurface();
    auto image = std::make_unique<Image>(*surface);
    image->LoadFromFile(dir / "white.png");
    // The surface goes first, then the image that was loaded on it.
    surface.reset();
    image.reset(); // must not touch the renderer that is gone
}

} // namespace
} // namespace kelvane
