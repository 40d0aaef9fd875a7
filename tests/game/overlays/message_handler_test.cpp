/*
 * Tests the notice overlay against a 32 x 32 frame picture written into a temporary game folder,
 * whose corners, edges and centre each have their own colour so a pixel probe tells which part of
 * the frame landed where. Each test builds a handler on a headless 800 x 600 software surface,
 * queues notices with DisplayMessage, moves time on with Update and renders through DrawFrame. It
 * then reads either the drawn pixels or the records MsgList returns. Without an Update call a
 * notice's age stays put, so time in these tests passes only where a test says so.
 */
#include "common/files.h"
#include "game/overlays/message_handler.h"
#include "platform/font.h"
#include "platform/surface.h"
#include "support/test_support.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace kelvane {
namespace {

// The surface is cleared to this, so any pixel that is not black was drawn by a notice.
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kCorner{200, 0, 0, 255};
constexpr Rgba kEdge{120, 60, 0, 255};
constexpr Rgba kCentre{0, 160, 0, 255};

// A 32 x 32 frame picture whose 9-pixel corners, edges and centre have distinct colours, so a
// drawn notice shows which part of the frame landed where.
void WriteFramePicture(const std::filesystem::path& file)
{
    // The temporary folder starts empty, so gfx/misc has to be made before SDL can save into it.
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(picture, nullptr);
    auto fill = [picture](int x, int y, int w, int h, Rgba color) {
        const SDL_Rect rect{x, y, w, h};
        SDL_FillRect(picture, &rect, SDL_MapRGB(picture->format, color.r, color.g, color.b));
    };
    // The painting order matters: the whole picture is filled with the edge colour, then the 14 x
    // 14 centre from 9 to 22, then four 9 x 9 corners at 0 and 23 (23 + 9 = 32). What is left
    // edge-coloured are the four 14-pixel strips between the corners.
    fill(0, 0, 32, 32, kEdge);
    fill(9, 9, 14, 14, kCentre);
    for (int x : {0, 23})
        for (int y : {0, 23})
            fill(x, y, 9, 9, kCorner);
    ASSERT_EQ(SDL_SaveBMP(picture, file.string().c_str()), 0);
    SDL_FreeSurface(picture);
}

// A one-colour icon, so a probe can show where the icon was drawn and which notice it belongs to.
Bitmap SolidIcon(int width, int height, Rgba color)
{
    Bitmap icon(width, height);
    icon.Fill(color);
    return icon;
}

class MessageHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dummy video driver lets SDL start without a display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The game folder points at the temporary folder, and the frame is written during setup,
        // before any test builds a handler; a test can still remove it first.
        SetGameFolder(dir.path());
        WriteFramePicture(dir / "gfx/misc/msg.bmp");
        SurfaceSettings settings;
        settings.width = 800;
        settings.height = 600;
        settings.driver = "software";
        settings.headless = true;
        settings.antialias = false;
        surface = std::make_unique<Surface>(settings);
        ASSERT_TRUE(surface->Initialize()) << surface->LastError();
        FontSettings fontSettings;
        fontSettings.family = "Times New Roman";
        fontSettings.size = 10;
        // Blue ink keeps text pixels apart from the red, brown and green of the frame; the icon
        // test counts text by a strong blue channel.
        fontSettings.color = Rgba{0, 0, 255, 255};
        font = std::make_unique<Font>(fontSettings);
    }

    void TearDown() override
    {
        font.reset();
        surface.reset();
    }

    // Unlike the demo art test, this does not flip; the pixels are read straight after EndScene.
    void DrawFrame(TMessageHandler& handler)
    {
        surface->Clear(kBlack);
        surface->BeginScene();
        handler.Draw();
        surface->EndScene();
    }

    testing::TempDir dir;
    std::unique_ptr<Surface> surface;
    std::unique_ptr<Font> font;
};

TEST_F(MessageHandlerTest, OpacityFadesInHoldsAndFadesOut)
{
    TMessageHandler handler(*surface);
    const struct {
        double age;
        int opacity;
    } cases[] = {
        {0.0, 0},   {0.1, 51},  {0.25, 128}, {0.5, 255},  {0.51, 255}, {1.5, 255},
        {2.5, 255}, {2.6, 204}, {2.75, 128}, {2.875, 64}, {3.0, 0},    {3.5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(handler.Opacity(c.age), c.opacity) << "age " << c.age;
}

// Five half-second steps reach 2.5 s and all three notices remain. The sixth step reaches 3.0 s,
// where opacity is 0, and all three go at once because they were queued at the same age.
TEST_F(MessageHandlerTest, NoticesExpireTogetherAfterThreeSeconds)
{
    TMessageHandler handler(*surface);
    for (int i = 0; i < 3; ++i)
        handler.DisplayMessage("Note", *font, 200, 64, mpLeftCenter);
    for (int step = 1; step <= 5; ++step) {
        handler.Update(0.5);
        ASSERT_EQ(handler.MsgList(mpLeftCenter).size(), 3u) << "after " << step * 0.5 << " s";
    }
    handler.Update(0.5);
    EXPECT_TRUE(handler.MsgList(mpLeftCenter).empty());
}

// The first notice reaches 3.0 s in the second Update and is dropped. The other two were queued
// after the first Update, so they are only 1.0 s old, and they keep their queue order.
TEST_F(MessageHandlerTest, OnlyExpiredNoticesAreRemovedAndTheRestKeepTheirOrder)
{
    TMessageHandler handler(*surface);
    handler.DisplayMessage("old", *font, 200, 64, mpCenter);
    handler.Update(2.0);
    handler.DisplayMessage("new", *font, 200, 64, mpCenter);
    handler.DisplayMessage("newer", *font, 200, 64, mpCenter);
    handler.Update(1.0);
    const auto& list = handler.MsgList(mpCenter);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Text, "new");
    EXPECT_EQ(list[1].Text, "newer");
    EXPECT_DOUBLE_EQ(list[0].Age, 1.0);
}

// A new notice has age 0 and opacity 0, so nothing shows. Drawing it three times does not age it:
// only Update does. (100, 40) lies in the centre slice of a 218 x 82 notice at the top left.
TEST_F(MessageHandlerTest, NoticesFreezeWhileUpdateIsNotCalled)
{
    TMessageHandler handler(*surface);
    handler.DisplayMessage("", *font, 200, 64, mpTopLeft);
    for (int frame = 0; frame < 3; ++frame) {
        DrawFrame(handler);
        EXPECT_EQ(surface->PixelAt(100, 40), kBlack) << "a new notice is invisible until time passes";
    }
    EXPECT_EQ(handler.MsgList(mpTopLeft).front().Age, 0.0);

    handler.Update(1.0);
    for (int frame = 0; frame < 3; ++frame) {
        DrawFrame(handler);
        EXPECT_EQ(surface->PixelAt(100, 40), kCentre);
    }
    EXPECT_EQ(handler.MsgList(mpTopLeft).size(), 1u);
    EXPECT_EQ(handler.MsgList(mpTopLeft).front().Age, 1.0);
}

// At 0.25 s the opacity is 128 of 255, so the centre green of 160 over black comes out near 160 *
// 128 / 255 ≈ 80. Red stays 0.
TEST_F(MessageHandlerTest, HalfFadedNoticeIsBlendedOverTheBackground)
{
    TMessageHandler handler(*surface);
    handler.DisplayMessage("", *font, 200, 64, mpTopLeft);
    handler.Update(0.25);
    DrawFrame(handler);
    const Rgba pixel = surface->PixelAt(100, 40);
    EXPECT_EQ(pixel.r, 0);
    EXPECT_NEAR(pixel.g, 80, 2);
}

// A 200 x 64 inner size plus a 9-pixel border on each side gives 218 x 82. Centred that is (800 -
// 218) / 2 = 291 and (600 - 82) / 2 = 259. At the right or bottom edge it is 800 - 218 = 582 and
// 600 - 82 = 518. An anchor value outside the enum lands at the top left.
TEST_F(MessageHandlerTest, EachAnchorPlacesItsNoticeOnTheSurface)
{
    const struct {
        TMsgPosition anchor;
        int x;
        int y;
    } cases[] = {
        {mpTopLeft, 0, 0},         {mpTopCenter, 291, 0},
        {mpTopRight, 582, 0},      {mpLeftCenter, 0, 259},
        {mpCenter, 291, 259},      {mpRightCenter, 582, 259},
        {mpBottomLeft, 0, 518},    {mpBottomCenter, 291, 518},
        {mpBottomRight, 582, 518}, {static_cast<TMsgPosition>(42), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "anchor " << static_cast<int>(c.anchor));
        TMessageHandler handler(*surface);
        handler.DisplayMessage("", *font, 200, 64, c.anchor);
        handler.Update(1.0);
        DrawFrame(handler);
        // A 218 x 82 picture: its corners at the expected rectangle, background just outside.
        EXPECT_EQ(surface->PixelAt(c.x, c.y), kCorner);
        EXPECT_EQ(surface->PixelAt(c.x + 217, c.y + 81), kCorner);
        EXPECT_EQ(surface->PixelAt(c.x + 100, c.y + 40), kCentre);
        // A neighbouring pixel is checked only where it lies on the surface; notices against an
        // edge have none on that side.
        if (c.x > 0) {
            EXPECT_EQ(surface->PixelAt(c.x - 1, c.y), kBlack);
        }
        if (c.x + 218 < 800) {
            EXPECT_EQ(surface->PixelAt(c.x + 218, c.y), kBlack);
        }
        if (c.y > 0) {
            EXPECT_EQ(surface->PixelAt(c.x, c.y - 1), kBlack);
        }
        if (c.y + 82 < 600) {
            EXPECT_EQ(surface->PixelAt(c.x, c.y + 82), kBlack);
        }
    }
}

// Each notice carries an icon in its own colour at (9, 9), inside the frame, so a probe there
// tells which of the three notices sits at which place.
TEST_F(MessageHandlerTest, NoticesStackDownwardsFromTheCentreAndUpwardsFromTheBottom)
{
    const Rgba colors[] = {{255, 255, 0, 255}, {0, 255, 255, 255}, {255, 128, 0, 255}};
    TMessageHandler handler(*surface);
    for (const Rgba& color : colors) {
        const Bitmap icon = SolidIcon(20, 20, color);
        handler.DisplayMessage("", *font, 200, 64, mpLeftCenter, &icon);
        handler.DisplayMessage("", *font, 200, 64, mpBottomRight, &icon);
    }
    handler.Update(1.0);
    DrawFrame(handler);

    // Three 82-pixel notices centred as a block: the oldest on top, starting at 300 - 123.
    const int centreTops[] = {177, 259, 341};
    // At the bottom the oldest sits lowest.
    const int bottomTops[] = {518, 436, 354};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The centre block is 3 * 82 = 246 high, so it starts at 300 - 123 = 177 and ends at 341 +
        // 82 = 423, which stays black. At the bottom the newer notices rise by 82 each, and 353,
        // just above 354, stays black.
        EXPECT_EQ(surface->PixelAt(9, centreTops[i] + 9), colors[i]);
        EXPECT_EQ(surface->PixelAt(0, centreTops[i]), kCorner);
        EXPECT_EQ(surface->PixelAt(582 + 9, bottomTops[i] + 9), colors[i]);
        EXPECT_EQ(surface->PixelAt(582, bottomTops[i]), kCorner);
    }
    EXPECT_EQ(surface->PixelAt(0, 176), kBlack);
    EXPECT_EQ(surface->PixelAt(0, 423), kBlack);
    EXPECT_EQ(surface->PixelAt(582, 353), kBlack);
}

TEST_F(MessageHandlerTest, PictureIsANineSliceOfTheFrameAroundTheInnerSize)
{
    TMessageHandler handler(*surface);
    handler.DisplayMessage("", *font, 300, 100, mpTopLeft);
    handler.Update(1.0);
    ASSERT_EQ(handler.MsgList(mpTopLeft).front().Width, 318);
    ASSERT_EQ(handler.MsgList(mpTopLeft).front().Height, 118);
    DrawFrame(handler);
    const struct {
        int x;
        int y;
        Rgba color;
    } cases[] = {
        {0, 0, kCorner},   {8, 8, kCorner}, {309, 109, kCorner}, {317, 117, kCorner},
        {9, 0, kEdge},     {308, 8, kEdge}, {0, 60, kEdge},      {317, 60, kEdge},
        {160, 117, kEdge}, {9, 9, kCentre}, {308, 108, kCentre}, {160, 60, kCentre},
    };
    for (const auto& c : cases)
        EXPECT_EQ(surface->PixelAt(c.x, c.y), c.color) << c.x << "," << c.y;
}

// The picture grows to hold the icon: 100 + 18 = 118 wide and 40 + 18 = 58 high, even though the
// inner size asked for is only 50 x 30.
TEST_F(MessageHandlerTest, IconWidensThePictureAndTextStaysRightOfIt)
{
    TMessageHandler handler(*surface);
    const Bitmap icon = SolidIcon(100, 40, Rgba{255, 0, 0, 255});
    handler.DisplayMessage("", *font, 50, 30, mpTopLeft, &icon);
    handler.Update(1.0);
    const TMessageRecord& notice = handler.MsgList(mpTopLeft).front();
    EXPECT_EQ(notice.Width, 118);
    EXPECT_EQ(notice.Height, 58);

    // With room to spare, the width stays 218. The icon covers (9, 9) to (108, 48). Text must
    // start at 9 + 100 = 109 and stay left of the right border at 218 - 9 = 209.
    TMessageHandler wide(*surface);
    wide.DisplayMessage("Achievement unlocked:\r\n#1 - First steps", *font, 200, 64, mpTopLeft, &icon);
    wide.Update(1.0);
    ASSERT_EQ(wide.MsgList(mpTopLeft).front().Width, 218);
    DrawFrame(wide);
    const std::vector<Rgba> pixels = surface->ReadPixels(Rect{0, 0, 218, 82});
    int textPixels = 0;
    for (int y = 0; y < 82; ++y) {
        for (int x = 0; x < 218; ++x) {
            const Rgba& p = pixels[static_cast<size_t>(y * 218 + x)];
            // Only the blue font matches this test: neither the frame colours nor the red icon
            // pass it.
            if (p.b > 100 && p.g < 100 && p.r < 100) {
                ++textPixels;
                EXPECT_GE(x, 109) << "text pixel left of the text area at " << x << "," << y;
                EXPECT_LT(x, 209) << "text pixel in the right border at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(textPixels, 20);
    EXPECT_EQ(surface->PixelAt(9, 9), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(surface->PixelAt(108, 48), (Rgba{255, 0, 0, 255}));
}

// No Update is needed here, because a notice's size is fixed when it is queued. The width stays at
// 60 + 18 = 78 while the text wraps onto more than two extra lines. A single word wider than 20
// pixels still leaves the width at 20 + 18 = 38.
TEST_F(MessageHandlerTest, LongTextGrowsTheHeightButNeverTheWidth)
{
    TMessageHandler handler(*surface);
    handler.DisplayMessage("one two three four five six seven eight nine ten eleven twelve", *font, 60, 10,
                           mpTopLeft);
    handler.DisplayMessage("Incomprehensibilities", *font, 20, 10, mpTopLeft);
    const auto& list = handler.MsgList(mpTopLeft);
    EXPECT_EQ(list[0].Width, 78);
    EXPECT_GT(list[0].Height, 28 + 2 * font->LineHeight());
    EXPECT_EQ(list[1].Width, 38);
}

TEST_F(MessageHandlerTest, WithoutFramePictureNoticesAreStillShown)
{
    // The picture is removed before the handler is built, so the handler never finds it; the
    // notice still gets its full bordered size.
    std::filesystem::remove(dir / "gfx/misc/msg.bmp");
    TMessageHandler handler(*surface);
    handler.DisplayMessage("Plain", *font, 200, 64, mpCenter);
    ASSERT_EQ(handler.MsgList(mpCenter).size(), 1u);
    EXPECT_EQ(handler.MsgList(mpCenter).front().Width, 218);
    EXPECT_EQ(handler.MsgList(mpCenter).front().Height, 82);
}

} // namespace
} // namespace kelvane
