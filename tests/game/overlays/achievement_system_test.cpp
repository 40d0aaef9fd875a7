/*
 * Tests TAchievementSystem against files in a temporary game folder. The folder holds a 128 x 192
 * BMP sheet of six solid 64 x 64 squares, each in its own SheetColor, and a CR LF list from
 * ListText whose PosX and PosY point at those squares. Each test runs Setup on the list and then
 * checks one of: unlocking by index or title, the popups posted to the handler's left-centre list,
 * Save and Load round trips, the hall-of-fame bitmap from DrawList, or the errors Setup throws for
 * missing or malformed files. TearDown releases objects in the reverse order of creation.
 */
#include "common/fatal_error.h"
#include "common/files.h"
#include "common/key_value.h"
#include "game/overlays/achievement_system.h"
#include "game/overlays/message_handler.h"
#include "platform/surface.h"
#include "support/test_support.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kelvane {
namespace {

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

// Icon k of the sheet is the 64 x 64 square at (64 * (k % 2), 64 * (k / 2)) in this colour.
Rgba SheetColor(int k)
{
    // Red and blue change with k, so one pixel tells which square an icon came from; for example,
    // k = 2 gives {100, 90, 140}, and k = 5 still fits in a byte at 220 and 50.
    return Rgba{static_cast<uint8_t>(40 * k + 20), 90, static_cast<uint8_t>(200 - 30 * k), 255};
}

void WriteSheet(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    // 128 x 192 holds two columns and three rows of 64-pixel squares, one for each k from 0 to 5;
    // 24-bit RGB has no alpha channel.
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 128, 192, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(sheet, nullptr);
    for (int k = 0; k < 6; ++k) {
        // For example, k = 3 fills the square at (64, 64).
        const SDL_Rect rect{64 * (k % 2), 64 * (k / 2), 64, 64};
        const Rgba c = SheetColor(k);
        SDL_FillRect(sheet, &rect, SDL_MapRGB(sheet->format, c.r, c.g, c.b));
    }
    // SDL_SaveBMP returns 0 on success.
    ASSERT_EQ(SDL_SaveBMP(sheet, file.string().c_str()), 0);
    SDL_FreeSurface(sheet);
}

struct Entry {
    std::string title;
    // Picks the sheet square for the entry's icon, numbered as in SheetColor.
    int sheetIndex;
};

// The list file as the game's data holds it: Windows-1252 text with CR LF lines.
std::string ListText(const std::vector<Entry>& entries)
{
    // Count is the number of entries and sections are numbered from 1; the entry with sheet index
    // 4 gets PosX 0 and PosY 128.
    std::string text = "[main]\r\nCount=" + std::to_string(entries.size()) + "\r\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const int k = entries[i].sheetIndex;
        text += "\r\n[" + std::to_string(i + 1) + "]\r\nTitle=" + entries[i].title +
                "\r\nDesc=Did it.\r\nPosX=" + std::to_string(64 * (k % 2)) +
                "\r\nPosY=" + std::to_string(64 * (k / 2)) + "\r\n";
    }
    return text;
}

// "EXPLORER" repeats "Explorer" apart from case, so title matching must choose between them; the
// fifth title holds a non-ASCII byte in the list's single-byte encoding.
const std::vector<Entry> kFiveEntries = {
    {"First steps", 0},
    {"Explorer", 1},
    {"Collector", 2},
    {"EXPLORER", 3},
    {"\xDC"
     "ber",
     4},
};

class AchievementSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the surface initializes, so no real display is needed.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SetGameFolder(dir.path());
        WriteSheet(dir / "ach/lst.bmp");
        testing::WriteFile(dir / "ach/lst.ach", ListText(kFiveEntries));
        SurfaceSettings settings;
        settings.width = 800;
        settings.height = 600;
        // A software renderer with a headless surface lets DrawList run without a GPU.
        settings.driver = "software";
        settings.headless = true;
        surface = std::make_unique<Surface>(settings);
        ASSERT_TRUE(surface->Initialize()) << surface->LastError();
        popups = std::make_unique<TMessageHandler>(*surface);
        achievements = std::make_unique<TAchievementSystem>(*surface, *popups);
    }

    void TearDown() override
    {
        // The achievement system and the popup handler hold references to the surface, so they are
        // released before it.
        achievements.reset();
        popups.reset();
        surface.reset();
    }

    std::vector<bool> Flags() const
    {
        std::vector<bool> flags;
        for (const TAchievement& achievement : achievements->Achievements())
            flags.push_back(achievement.Unlocked);
        return flags;
    }

    // Unlock popups go to the handler's left-centre list.
    const std::vector<TMessageRecord>& Popups() const { return popups->MsgList(mpLeftCenter); }

    testing::TempDir dir;
    std::unique_ptr<Surface> surface;
    std::unique_ptr<TMessageHandler> popups;
    std::unique_ptr<TAchievementSystem> achievements;
};

TEST_F(AchievementSystemTest, SetupReadsEntriesInFileOrderAndCutsIconsFromTheSheet)
{
    achievements->Setup("ach\\lst.ach");
    const auto& list = achievements->Achievements();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].Title, "First steps");
    EXPECT_EQ(list[0].Description, "Did it.");
    // Setup hands the title back re-encoded as this two-byte sequence, not as the byte the file
    // holds.
    EXPECT_EQ(list[4].Title, "\xC3\x9C"
                             "ber");
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(list[i].Unlocked);
        ASSERT_EQ(list[i].Icon.Width(), 64);
        ASSERT_EQ(list[i].Icon.Height(), 64);
        // Matching colours at opposite corners show that the cut covers exactly the entry's
        // square.
        EXPECT_EQ(list[i].Icon.PixelAt(0, 0), SheetColor(kFiveEntries[i].sheetIndex));
        EXPECT_EQ(list[i].Icon.PixelAt(63, 63), SheetColor(kFiveEntries[i].sheetIndex));
    }
    EXPECT_EQ(achievements->UnlockCount(), 0);
}

TEST_F(AchievementSystemTest, UnlockAnnouncesEachEntryOnceWithARunningNumber)
{
    achievements->Setup("ach\\lst.ach");
    // The repeat, the same entry named by a differently cased title, indices -1 and 5 outside the
    // five entries, and an unknown title all leave a single popup.
    achievements->Unlock(2);
    achievements->Unlock(2);
    achievements->Unlock("collector");
    achievements->Unlock(-1);
    achievements->Unlock(5);
    achievements->Unlock("Nobody has this");
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(achievements->UnlockCount(), 1);

    achievements->Unlock(0);
    achievements->Unlock(1);
    ASSERT_EQ(Popups().size(), 3u);
    // The number counts unlocks in order, not list position: Collector, the third entry, is #1.
    EXPECT_EQ(Popups()[0].Text, "Achievement unlocked:\r\n#1 - Collector");
    EXPECT_EQ(Popups()[1].Text, "Achievement unlocked:\r\n#2 - First steps");
    EXPECT_EQ(Popups()[2].Text, "Achievement unlocked:\r\n#3 - Explorer");
    // Inner size 200 x 64 with the 64-pixel icon inside the frame.
    EXPECT_EQ(Popups()[2].Width, 218);
    EXPECT_EQ(Popups()[2].Height, 82);
    EXPECT_EQ(achievements->UnlockCount(), 3);
    EXPECT_EQ(Flags(), (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(AchievementSystemTest, UnlockByTitleIgnoresCaseAndTakesTheLastMatch)
{
    const struct {
        const char* title;
        std::vector<bool> flags;
    } cases[] = {
        {"first STEPS", {true, false, false, false, false}},
        {"explorer", {false, false, false, true, false}},
        {"Explorer", {false, false, false, true, false}},
        {"\xC3\xBC"
         "BER",
         {false, false, false, false, true}},
        {"Explorer ", {false, false, false, false, false}},
        {"", {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Setup runs again for each case and resets every flag to locked.
        achievements->Setup("ach\\lst.ach");
        achievements->Unlock(std::string_view(c.title));
        EXPECT_EQ(Flags(), c.flags);
    }
}

TEST_F(AchievementSystemTest, SaveWritesEveryFlagAndLoadRestoresThem)
{
    achievements->Setup("ach\\lst.ach");
    const StringList locked = achievements->Save();
    ASSERT_GE(locked.size(), 3u);
    // Save starts with an empty line, then one section per entry numbered from 1, each with its
    // Unlocked value.
    EXPECT_EQ((StringList{locked[0], locked[1], locked[2]}), (StringList{"", "[1]", "Unlocked=false"}));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(getConfigValue(locked, std::to_string(i), "Unlocked"), "false") << i;

    // Indices 1 and 4 are the second and fifth entries, so sections [2] and [5] become true.
    achievements->Unlock(1);
    achievements->Unlock(4);
    const StringList saved = achievements->Save();
    const char* expected[] = {"false", "true", "false", "false", "true"};
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(getConfigValue(saved, std::to_string(i), "Unlocked"), expected[i - 1]) << i;

    // A second system shares the same popup handler, so the popup count shows whether Load adds
    // popups.
    TAchievementSystem restored(*surface, *popups);
    restored.Setup("ach\\lst.ach");
    const size_t popupsBefore = Popups().size();
    restored.Load(saved);
    EXPECT_EQ(restored.UnlockCount(), 2);
    EXPECT_TRUE(restored.Achievements()[1].Unlocked);
    EXPECT_TRUE(restored.Achievements()[4].Unlocked);
    EXPECT_EQ(restored.Save(), saved);
    EXPECT_EQ(Popups().size(), popupsBefore) << "loading shows no popups";

    // The next unlock after loading continues the count.
    restored.Unlock(0);
    EXPECT_EQ(Popups().back().Text, "Achievement unlocked:\r\n#3 - First steps");
}

TEST_F(AchievementSystemTest, LoadUnlocksOnlyTrueInAnyCaseAndReplacesEveryFlag)
{
    achievements->Setup("ach\\lst.ach");
    achievements->Unlock(0);
    achievements->Unlock(2);
    // Only "true", in any case, unlocks; "1" and "yes" do not, and a section without Unlocked
    // stays locked, even for entries unlocked before the Load.
    achievements->Load({"[1]", "Unlocked=1", "[2]", "Unlocked=TRUE", "[3]", "Unlocked=yes", "[4]",
                        "Unlocked=tRuE", "[5]", "Locked=true"});
    EXPECT_EQ(Flags(), (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(achievements->UnlockCount(), 2);

    // A save with no sections relocks everything and resets the count.
    achievements->Load({"##"});
    EXPECT_EQ(Flags(), (std::vector<bool>(5, false)));
    EXPECT_EQ(achievements->UnlockCount(), 0);
}

TEST_F(AchievementSystemTest, ListWithoutAchievementsSavesNothingAndNeedsNoSheet)
{
    std::filesystem::remove(dir / "ach/lst.bmp");
    testing::WriteFile(dir / "ach/lst.ach", "[main]\r\nCount=0\r\n");
    // With Count=0, Setup succeeds even though the sheet is gone.
    achievements->Setup("ach\\lst.ach");
    EXPECT_TRUE(achievements->Achievements().empty());
    EXPECT_TRUE(achievements->Save().empty());
    achievements->Load({"##"});
    achievements->Unlock(0);
    achievements->Unlock("Underachiever");
    EXPECT_EQ(achievements->UnlockCount(), 0);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(AchievementSystemTest, HallOfFameColumnsFollowTheContainerWidth)
{
    achievements->Setup("ach\\lst.ach");
    achievements->Unlock(0);
    const struct {
        int displayWidth;
        int pictureWidth;
    } cases[] = {{0, 150}, {100, 150}, {299, 150}, {300, 300}, {450, 450}, {460, 450}, {600, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.displayWidth);
        const Bitmap picture = achievements->DrawList(c.displayWidth);
        EXPECT_EQ(picture.Width(), c.pictureWidth);
        EXPECT_EQ(picture.TransparentColor(), MakeColor(255, 255, 255));
        // Separators between columns only.
        for (int x = 150; x < c.pictureWidth; x += 150)
            EXPECT_EQ(picture.PixelAt(x, 0), kBlack) << "separator at " << x;
    }
}

TEST_F(AchievementSystemTest, HallOfFameLaysOutUnlockedCardsInRows)
{
    achievements->Setup("ach\\lst.ach");
    for (int i = 0; i < 5; ++i)
        achievements->Unlock(i);
    const Bitmap picture = achievements->DrawList(450);
    ASSERT_EQ(picture.Width(), 450);

    // The second row starts below a black line across the picture; column 0 holds no text at
    // x = 0, so the first black pixel there is that line.
    int line = -1;
    for (int y = 0; y < picture.Height() && line < 0; ++y) {
        if (picture.PixelAt(0, y) == kBlack)
            line = y;
    }
    // The first row holds a 64-pixel icon, so the line must lie below it.
    ASSERT_GT(line, 64);
    const int secondRow = line + 1;
    const int cardHeight = secondRow - 2; // the first row starts at y = 1 and is followed by one pixel
    EXPECT_EQ(picture.Height(), secondRow + cardHeight);
    // The row line spans the full width, across the column separators.
    for (int x : {0, 75, 149, 151, 449})
        EXPECT_EQ(picture.PixelAt(x, line), kBlack) << x;
    // The column separators run from the top edge to the bottom edge, through the row line.
    for (int y : {0, 1, line, picture.Height() - 1}) {
        EXPECT_EQ(picture.PixelAt(150, y), kBlack) << y;
        EXPECT_EQ(picture.PixelAt(300, y), kBlack) << y;
    }
    EXPECT_EQ(picture.PixelAt(0, 0), kWhite);

    // Icons are centred on their cards (x = 43 .. 106) at each row's top, in list order.
    const struct {
        int column;
        int top;
        int sheetIndex;
    } icons[] = {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {0, secondRow, 3}, {1, secondRow, 4}};
    for (const auto& icon : icons) {
        SCOPED_TRACE(::testing::Message() << icon.column << "," << icon.top);
        // 43 = (150 - 64) / 2, which centres the icon in its card.
        const int left = icon.column * 150 + 43;
        EXPECT_EQ(picture.PixelAt(left, icon.top), SheetColor(icon.sheetIndex));
        EXPECT_EQ(picture.PixelAt(left + 63, icon.top + 63), SheetColor(icon.sheetIndex));
        EXPECT_EQ(picture.PixelAt(left - 1, icon.top), kWhite);
        EXPECT_EQ(picture.PixelAt(left + 64, icon.top), kWhite);
    }
    // The second row's third cell stays empty.
    for (int y = secondRow; y < picture.Height(); y += 5)
        EXPECT_EQ(picture.PixelAt(375, y), kWhite) << y;
}

TEST_F(AchievementSystemTest, NothingUnlockedShowsTheUnderachieverCard)
{
    achievements->Setup("ach\\lst.ach");
    const Bitmap empty = achievements->DrawList(450);
    // Nothing unlocked still draws a single 150-wide card.
    EXPECT_EQ(empty.Width(), 150);
    EXPECT_GT(empty.Height(), 64);

    Bitmap icon(64, 64);
    icon.Fill(Rgba{10, 200, 10, 255});
    // The default icon is written after the first draw; the next DrawList finds it and draws it in
    // the same card.
    icon.SavePng(dir / "ach/default.png");
    const Bitmap withIcon = achievements->DrawList(450);
    EXPECT_EQ(withIcon.Width(), 150);
    EXPECT_EQ(withIcon.Height(), empty.Height());
    // Here the icon starts at y = 0 and is centred at x = 43 to 106.
    EXPECT_EQ(withIcon.PixelAt(43, 0), (Rgba{10, 200, 10, 255}));
    EXPECT_EQ(withIcon.PixelAt(106, 63), (Rgba{10, 200, 10, 255}));
    EXPECT_EQ(withIcon.PixelAt(42, 0), kWhite);
}

TEST_F(AchievementSystemTest, MissingListEndsTheGameWithItsMessage)
{
    std::filesystem::remove(dir / "ach/lst.ach");
    try {
        achievements->Setup("ach\\lst.ach");
        // If Setup returns instead of throwing, this records a failure.
        FAIL() << "Setup returned";
    } catch (const FatalError& error) {
        EXPECT_STREQ(
            error.what(),
            "The achievement list does not seem to be where it is supposed to be. Since playing without "
            "achievements would be boring, the game will now exit.");
    }
}

TEST_F(AchievementSystemTest, MissingSheetOrMalformedNumberIsALoadErrorNamingTheProblem)
{
    const struct {
        std::string list;
        bool removeSheet;
        const char* expected;
    } cases[] = {
        {ListText(kFiveEntries), true, "lst.bmp"},
        {"[main]\r\nCount=five\r\n", false, "Count"},
        {"[main]\r\nCount=-1\r\n", false, "Count"},
        {"[main]\r\nCount=2\r\n[1]\r\nTitle=A\r\nPosX=0\r\nPosY=0\r\n", false, "[2]"},
        {"[main]\r\nCount=1\r\n[1]\r\nTitle=A\r\nPosX=1.5\r\nPosY=0\r\n", false, "PosX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        testing::WriteFile(dir / "ach/lst.ach", c.list);
        if (c.removeSheet)
            std::filesystem::remove(dir / "ach/lst.bmp");
        try {
            achievements->Setup("ach\\lst.ach");
            ADD_FAILURE() << "Setup accepted the list";
        } catch (const LoadError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
        // Rewritten after each case, so a case that removed the sheet does not affect the next
        // one.
        WriteSheet(dir / "ach/lst.bmp");
    }
}

} // namespace
} // namespace kelvane
