// The demo game's shared artwork and achievement list, loaded from data/ through the code that
// reads them in the game. Set KELVANE_ART_PREVIEW to a folder to get screenshots of a popup and
// of the Hall of Fame, for looking at the art with one's own eyes; the tests assert what the
// screenshots show.

#include "common/files.h"
#include "game/overlays/achievement_system.h"
#include "game/overlays/message_handler.h"
#include "platform/bitmap.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/surface.h"
#include "support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kelvane {
namespace {

constexpr Rgba kMagentaPixel{255, 0, 255, 255};
// A background no picture of the game uses, so whatever shows it is transparent there.
constexpr Rgba kBackdrop{0, 128, 0, 255};

bool IsDark(Rgba pixel)
{
    return pixel.r < 90 && pixel.g < 90 && pixel.b < 90;
}

bool IsLight(Rgba pixel)
{
    return pixel.r > 220 && pixel.g > 220 && pixel.b > 200;
}

class DemoArtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SetGameFolder(testing::DataPath(""));
        surface = std::make_unique<Surface>(SurfaceSettings{
            .width = 1024, .height = 768, .antialias = false, .caption = "demo art", .headless = true});
        ASSERT_TRUE(surface->Initialize()) << surface->LastError();
        popups = std::make_unique<TMessageHandler>(*surface);
        achievements = std::make_unique<TAchievementSystem>(*surface, *popups);
    }

    void TearDown() override
    {
        achievements.reset();
        popups.reset();
        surface.reset();
    }

    void DrawPopups()
    {
        surface->Clear(kBackdrop);
        surface->BeginScene();
        popups->Draw();
        surface->EndScene();
        surface->Flip();
    }

    void SavePreview(const std::string& name)
    {
        if (const char* folder = std::getenv("KELVANE_ART_PREVIEW")) {
            ASSERT_TRUE(surface->SaveScreenshot(std::filesystem::path(folder) / name))
                << surface->LastError();
        }
    }

    std::unique_ptr<Surface> surface;
    std::unique_ptr<TMessageHandler> popups;
    std::unique_ptr<TAchievementSystem> achievements;
};

TEST_F(DemoArtTest, EveryPictureTheOverlaysReadIsThereAndLoads)
{
    const char* pictures[] = {
        "gfx\\logo.png",
        "gfx\\misc\\msg.bmp",
        "gfx\\misc\\dlg.bmp",
        "gfx\\misc\\spbbl.png",
        "gfx\\misc\\left_arrow.png",
        "gfx\\misc\\right_arrow.png",
        "gfx\\misc\\inv_left.png",
        "gfx\\misc\\inv_right.png",
        "gfx\\misc\\inv_slot.png",
        "ach\\lst.bmp",
        "ach\\default.png",
    };
    for (const char* name : pictures) {
        Bitmap picture;
        EXPECT_NO_THROW(picture.LoadFromFile(ResolveGamePath(name))) << name;
        EXPECT_FALSE(picture.IsEmpty()) << name;
    }
}

TEST_F(DemoArtTest, FramesAreNineSlicesWithMagentaCorners)
{
    const struct {
        const char* file;
        int border;
    } frames[] = {{"gfx\\misc\\msg.bmp", 9}, {"gfx\\misc\\dlg.bmp", 6}};
    for (const auto& frame : frames) {
        Bitmap picture;
        picture.LoadFromFile(ResolveGamePath(frame.file));
        const int w = picture.Width();
        const int h = picture.Height();
        // Corners and edges must leave a centre to stretch.
        ASSERT_GT(w, 2 * frame.border) << frame.file;
        ASSERT_GT(h, 2 * frame.border) << frame.file;
        for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
            EXPECT_EQ(picture.PixelAt(x, y), kMagentaPixel) << frame.file << " corner " << x << "," << y;
        // The text of popups, dialogs and the quiz is black: the ground it lies on is light.
        EXPECT_TRUE(IsLight(picture.PixelAt(w / 2, h / 2))) << frame.file;
        // The edges are the same all along their length, so stretching them shows no seams.
        for (int x = frame.border; x < w - frame.border; ++x)
            for (int y = 0; y < frame.border; ++y)
                ASSERT_EQ(picture.PixelAt(x, y), picture.PixelAt(frame.border, y))
                    << frame.file << " x " << x;
    }
}

TEST_F(DemoArtTest, LogoFitsTheSetupDialogUnscaled)
{
    Bitmap logo;
    logo.LoadFromFile(ResolveGamePath("gfx\\logo.png"));
    // The setup dialog shows its picture in a band 500 x 90 and shrinks anything larger.
    EXPECT_LE(logo.Width(), 500);
    EXPECT_LE(logo.Height(), 90);
    EXPECT_GE(logo.Width(), 300);
}

TEST_F(DemoArtTest, PopupWithTheDataFrameShowsFramedText)
{
    FontSettings settings;
    settings.family = "Times New Roman";
    settings.size = 10;
    Font font(settings);
    popups->DisplayMessage("You got an item:\r\nlantern", font, 200, 40, mpCenter);
    popups->Update(1.0); // past the fade-in
    DrawPopups();
    SavePreview("popup.png");

    const TMessageRecord& notice = popups->MsgList(mpCenter).front();
    ASSERT_EQ(notice.Width, 218);
    ASSERT_EQ(notice.Height, 58);
    const int left = 1024 / 2 - 218 / 2;
    const int top = 768 / 2 - 58 / 2;
    // Outside the rounded corner the backdrop shows; the rim is dark; the ground is light.
    EXPECT_EQ(surface->PixelAt(left, top), kBackdrop);
    EXPECT_TRUE(IsDark(surface->PixelAt(left + 109, top))) << "top rim";
    EXPECT_TRUE(IsLight(surface->PixelAt(left + 12, top + 29))) << "ground";
    const std::vector<Rgba> pixels = surface->ReadPixels(Rect::FromSize(left, top, 218, 58));
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kMagentaPixel), 0) << "the key colour shows";
    const Rect inner = Rect::FromSize(left + 9, top + 9, 200, 40);
    const std::vector<Rgba> text = surface->ReadPixels(inner);
    EXPECT_GT(std::count_if(text.begin(), text.end(), IsDark), 20) << "no text on the ground";
}

TEST_F(DemoArtTest, AchievementListLoadsWithTheTitleLevelOneUnlocks)
{
    achievements->Setup("ach\\lst.ach");
    const std::vector<TAchievement>& list = achievements->Achievements();
    ASSERT_GE(list.size(), 6u);
    std::set<std::string> titles;
    for (const TAchievement& entry : list) {
        EXPECT_FALSE(entry.Title.empty());
        EXPECT_FALSE(entry.Description.empty()) << entry.Title;
        EXPECT_TRUE(titles.insert(entry.Title).second) << "twice: " << entry.Title;
        // Every icon lies inside the sheet: a round medallion, clear in its corners.
        EXPECT_EQ(entry.Icon.PixelAt(0, 0).a, 0) << entry.Title;
        EXPECT_EQ(entry.Icon.PixelAt(32, 32).a, 255) << entry.Title;
        EXPECT_FALSE(IsLight(entry.Icon.PixelAt(32, 8))) << entry.Title << ": a blank part of the sheet";
    }
    EXPECT_TRUE(titles.contains("This is not Xbox Live"));

    achievements->Unlock("this is not xbox live");
    EXPECT_EQ(achievements->UnlockCount(), 1);
    ASSERT_EQ(popups->MsgList(mpLeftCenter).size(), 1u);
    const int noticeWidth = popups->MsgList(mpLeftCenter).front().Width;
    const int noticeHeight = popups->MsgList(mpLeftCenter).front().Height;
    EXPECT_EQ(noticeWidth, 218);
    popups->Update(1.0);
    DrawPopups();
    SavePreview("achievement_popup.png");

    // The popup covers its box on the backdrop but for the rounded corners, with the key colour
    // keyed out.
    const std::vector<Rgba> shown = surface->ReadPixels(Rect{0, 0, 1024, 768});
    const auto covered = std::count_if(shown.begin(), shown.end(), [](Rgba p) { return p != kBackdrop; });
    EXPECT_GT(covered, noticeWidth * noticeHeight * 9 / 10) << "the popup does not show";
    EXPECT_LT(covered, noticeWidth * noticeHeight) << "the corners are not keyed out";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kMagentaPixel), 0) << "the key colour shows";
}

TEST_F(DemoArtTest, HallOfFameRendersEveryUnlockedCardAndTheUnderachieverIcon)
{
    achievements->Setup("ach\\lst.ach");

    // Nothing unlocked: the placeholder card carries ach\default.png.
    const Bitmap placeholder = achievements->DrawList(450);
    ASSERT_EQ(placeholder.Width(), 150);
    EXPECT_NE(placeholder.PixelAt(75, 32), (Rgba{255, 255, 255, 255})) << "no default icon";

    const int count = static_cast<int>(achievements->Achievements().size());
    for (int i = 0; i < count; ++i)
        achievements->Unlock(i);
    const Bitmap list = achievements->DrawList(450);
    EXPECT_EQ(list.Width(), 450);
    const int rows = (count + 2) / 3;
    EXPECT_GE(list.Height(), rows * (64 + 1)) << "a row of cards is missing";

    // The pause menu's dark form at the top, an off-white ground below it.
    constexpr Rgba kDarkGround{29, 32, 38, 255};
    constexpr Rgba kLightGround{246, 240, 225, 255};
    const std::unique_ptr<Image> picture = list.ToImage(*surface);
    const std::unique_ptr<Image> empty = placeholder.ToImage(*surface);
    const int lightTop = 20 + list.Height() + 20;
    ASSERT_LE(lightTop + 20 + list.Height(), 768) << "both drawings must fit the surface";
    surface->Clear(kDarkGround);
    surface->BeginScene();
    surface->FillRect(Rect{0, lightTop, 1024, 768}, kLightGround);
    for (const int top : {20, lightTop + 20}) {
        picture->Draw(40, top);
        empty->Draw(40 + 450 + 40, top);
    }
    surface->EndScene();
    surface->Flip();
    SavePreview("hall_of_fame.png");

    // White is the cards' key colour: wherever a card is blank the ground shows through and no
    // white remains; the lines between the cards and the medallions look alike on both grounds.
    constexpr Rgba kWhite{255, 255, 255, 255};
    const std::vector<Rgba> onDark = surface->ReadPixels(Rect::FromSize(40, 20, list.Width(), list.Height()));
    const std::vector<Rgba> onLight =
        surface->ReadPixels(Rect::FromSize(40, lightTop + 20, list.Width(), list.Height()));
    ASSERT_EQ(onDark.size(), onLight.size());
    EXPECT_EQ(std::count(onDark.begin(), onDark.end(), kWhite), 0);
    EXPECT_EQ(std::count(onLight.begin(), onLight.end(), kWhite), 0);
    size_t groundShows = 0;
    for (size_t i = 0; i < onDark.size(); ++i) {
        if (onDark[i] == kDarkGround && onLight[i] == kLightGround)
            ++groundShows;
    }
    EXPECT_GT(groundShows, onDark.size() / 3) << "the blank parts of the cards hide the ground";
    const auto at = [&](const std::vector<Rgba>& pixels, int x, int y) {
        return pixels[static_cast<size_t>(y * list.Width() + x)];
    };
    constexpr Rgba kLine{0, 0, 0, 255};
    EXPECT_EQ(at(onDark, 150, 10), kLine) << "the line between the first two columns";
    EXPECT_EQ(at(onLight, 150, 10), kLine) << "the line between the first two columns";
    // The first card's medallion: the icon is centred on the card, its middle 32 pixels down.
    const Rgba medallion = at(onDark, 75, 1 + 32);
    EXPECT_EQ(at(onLight, 75, 1 + 32), medallion);
    EXPECT_NE(medallion, kDarkGround);

    const std::vector<Rgba> placeholderShown =
        surface->ReadPixels(Rect::FromSize(40 + 450 + 40, 20, placeholder.Width(), placeholder.Height()));
    EXPECT_EQ(std::count(placeholderShown.begin(), placeholderShown.end(), kWhite), 0);
    EXPECT_GT(std::count(placeholderShown.begin(), placeholderShown.end(), kDarkGround), 0);
}

} // namespace
} // namespace kelvane
