// Every area of the demo game fills the screen wherever the player can stand. The demo declares
// its design size (1024 x 768, "game.ini"), so at every screen size the world is drawn at that
// size and the camera stops at the area's edges. The player is put at the extremes of each
// area's ground (and midway along its edges) at the common screen sizes, and no frame may show
// a band of empty screen.
//
// KELVANE_FILL_SHOTS=DIR writes each checked frame as a PNG into DIR for looking at.

#include "common/files.h"
#include "game/adventure/player_sprite.h"
#include "game/levels/adventure_levels.h"
#include "platform/surface.h"
#include "support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kelvane {
namespace {

struct ScreenSize {
    int width;
    int height;
};
constexpr ScreenSize kScreens[] = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}};
constexpr ScreenSize kDesign{1024, 768};

// A row or column counts as empty when nearly all of it is the clear colour or black.
constexpr double kEmptyShare = 0.95;
// A frame fails with more empty rows (columns) in a row than this share of its height (width).
constexpr double kLargestBand = 0.03;

// Empty screen is what the frame was cleared to, give or take the renderer's rounding; a dark
// sky drawn in a shade next to the clear colour is not empty.
bool Blank(Rgba pixel, Rgba clear)
{
    const auto near = [](Rgba a, Rgba b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    };
    return near(pixel, clear) || near(pixel, Rgba{0, 0, 0, 255});
}

// The widest run of empty rows (rows = true) or columns, with where it starts.
struct Band {
    int start = 0;
    int length = 0;
};
Band WidestEmptyBand(const std::vector<Rgba>& pixels, int width, int height, Rgba clear, bool rows)
{
    const int lines = rows ? height : width;
    const int along = rows ? width : height;
    Band widest;
    Band current;
    for (int line = 0; line < lines; ++line) {
        int blank = 0;
        for (int i = 0; i < along; ++i) {
            const Rgba pixel = rows ? pixels[static_cast<size_t>(line) * width + i]
                                    : pixels[static_cast<size_t>(i) * width + line];
            blank += Blank(pixel, clear) ? 1 : 0;
        }
        if (blank >= kEmptyShare * along) {
            if (current.length == 0)
                current.start = line;
            ++current.length;
            if (current.length > widest.length)
                widest = current;
        } else {
            current.length = 0;
        }
    }
    return widest;
}

// The bounding box of the ground in an area (the walkable tops of its floor tiles).
Rect GroundOf(const TCAreaRecord& area)
{
    std::optional<Rect> ground;
    for (const TCObjectRecord& object : area.Objects) {
        if (object.EntityType != cnFloor)
            continue;
        const int left = static_cast<int>(object.Pos.X) + object.CollisionRect.Left;
        const int top = static_cast<int>(object.Pos.Y) + object.CollisionRect.Top;
        const Rect walkable{left, top, left + object.CollisionRect.Width(),
                            top + object.CollisionRect.Height()};
        if (!ground)
            ground = walkable;
        else
            ground = Rect{std::min(ground->Left, walkable.Left), std::min(ground->Top, walkable.Top),
                          std::max(ground->Right, walkable.Right), std::max(ground->Bottom, walkable.Bottom)};
    }
    return ground.value_or(Rect{});
}

// Puts the player at each extreme of every area's ground and checks the drawn frame.
void CheckLevel(const std::string& folder, bool packed)
{
    const char* shots = std::getenv("KELVANE_FILL_SHOTS");
    SetGameFolder(testing::DataPath(""));
    for (const ScreenSize screen : kScreens) {
        Surface surface(SurfaceSettings{.width = screen.width,
                                        .height = screen.height,
                                        .headless = true,
                                        .designWidth = kDesign.width,
                                        .designHeight = kDesign.height});
        ASSERT_TRUE(surface.Initialize()) << surface.LastError();
        const int width = surface.Width();
        const int height = surface.Height();
        ASSERT_EQ(width, kDesign.width);
        std::unique_ptr<TCAdventureLevel> level;
        if (packed)
            level = std::make_unique<TCLV>(LevelContext{.surface = surface}, folder);
        else
            level = std::make_unique<TLV2>(LevelContext{.surface = surface});
        TCLevelManager& manager = *level->LevelMgr;
        for (int area = 0; area < static_cast<int>(manager.Level.Areas.size()); ++area) {
            manager.ChangeArea(area, 0);
            TPlayerSprite& player = *manager.Player;
            const Rect feet = player.CollisionRect();
            const Rect ground = GroundOf(manager.Level.Areas[area]);
            ASSERT_GT(ground.Width(), 0) << "area " << area << " has no ground";
            // Player positions with its feet at the ground's left, middle and right, top, middle
            // and bottom.
            const double xs[] = {static_cast<double>(ground.Left - feet.Left),
                                 (ground.Left + ground.Right - feet.Left - feet.Right) / 2.0,
                                 static_cast<double>(ground.Right - feet.Right)};
            const double ys[] = {static_cast<double>(ground.Top - feet.Top),
                                 (ground.Top + ground.Bottom - feet.Top - feet.Bottom) / 2.0,
                                 static_cast<double>(ground.Bottom - feet.Bottom)};
            for (int column = 0; column < 3; ++column) {
                for (int row = 0; row < 3; ++row) {
                    player.X = xs[column];
                    player.Y = ys[row];
                    manager.SetWorldFocus(player.X + player.Width / 2.0, player.Y + player.Height / 2.0);
                    surface.BeginScene();
                    level->OnFrameDraw();
                    surface.EndScene();
                    const std::string name = manager.Level.Areas[area].ID + "-" +
                                             std::to_string(screen.width) + "x" +
                                             std::to_string(screen.height) + "-" + "lmr"[column] + "tmb"[row];
                    SCOPED_TRACE(name + " (player at " + std::to_string(player.X) + ", " +
                                 std::to_string(player.Y) + ")");
                    if (shots)
                        surface.SaveScreenshot(std::filesystem::path(shots) / (name + ".png"));
                    const std::vector<Rgba> pixels = surface.ReadPixels(Rect{0, 0, width, height});
                    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height);
                    const Rgba clear = manager.BGColor;
                    const Band rows = WidestEmptyBand(pixels, width, height, clear, true);
                    const Band columns = WidestEmptyBand(pixels, width, height, clear, false);
                    EXPECT_LE(rows.length, kLargestBand * height) << "empty rows from y = " << rows.start;
                    EXPECT_LE(columns.length, kLargestBand * width)
                        << "empty columns from x = " << columns.start;
                    // The camera stops at the area's edges: nothing left of or above the area
                    // shows where the area is as large as the screen.
                    const Rect extent = manager.AreaExtent();
                    const IntPoint corner = manager.ScreenToWorld(IntPoint{0, 0});
                    if (extent.Width() >= width) {
                        EXPECT_GE(corner.X, extent.Left);
                        EXPECT_LE(corner.X + width, extent.Right);
                    }
                    if (extent.Height() >= height) {
                        EXPECT_GE(corner.Y, extent.Top);
                        EXPECT_LE(corner.Y + height, extent.Bottom);
                    }
                }
            }
        }
    }
}

TEST(DemoAreasFillTest, TheHarbourTheShedAndTheLighthouseBaseFillEveryScreen)
{
    CheckLevel("lvl\\2", false);
}

TEST(DemoAreasFillTest, TheLampRoomFillsEveryScreen)
{
    CheckLevel("lvl\\3", true);
}

} // namespace
} // namespace kelvane
