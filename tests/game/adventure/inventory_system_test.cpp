/*
 * Tests the inventory bar: reading its item file, laying arrows and slots along the bottom edge,
 * paging, hover and controller focus, gain and loss popups, save and load, and drawing. The
 * fixture writes pictures and an item file into a temporary game folder and builds a
 * TCInventorySystem on an 800 x 600 headless surface, with a TMessageHandler that receives its
 * popups. Tests observe the result through query methods such as SlotAt, ItemAt and ItemOffset,
 * through the popup list, and through pixels read back from the surface after a drawn frame.
 */
#include "common/fatal_error.h"
#include "common/files.h"
#include "common/key_value.h"
#include "game/adventure/inventory_system.h"
#include "game/overlays/message_handler.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/render_test_support.h"
#include "platform/surface.h"
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using testing::MakeHeadlessSurface;
using testing::Solid;
using testing::WritePicture;

// Distinct solid colours let a pixel read tell the background, an arrow and a slot apart; the
// faded checks scale these channels by an alpha of 200.
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kArrowColor{200, 40, 40, 255};
constexpr Rgba kSlotColor{100, 100, 100, 255};

// Icon k of the 4 x 4 sheet of 48 x 48 tiles.
Rgba IconColor(int k)
{
    // Red rises and blue falls by 15 per index, so each of the 16 icons has its own colour; k = 15
    // gives red 225 and blue 25, still within a byte.
    return Rgba{static_cast<uint8_t>(15 * k), 180, static_cast<uint8_t>(250 - 15 * k), 255};
}

// Items item0 ... item12 with icons 0 ... 12, then 'key' and 'KEY'.
std::string ItemFile()
{
    // count=15 covers the 13 looped items plus "key" and "KEY"; W and H give the 48-pixel icon
    // tile, matching the sheet written in SetUp.
    std::string text = "[main]\r\ncount=15\r\nslot=slot.png\r\nleft=left.png\r\nright=right.png\r\n"
                       "icons=icons.png\r\nW=48\r\nH=48\r\n";
    for (int i = 0; i < 13; ++i)
        text += "[" + std::to_string(i) + "]\r\nID=item" + std::to_string(i) + "\r\nI=" + std::to_string(i) +
                "\r\n";
    // These two IDs differ only in case, and TheLastDefinitionOfAnIdWins relies on index 14 being
    // the definition that answers.
    text += "[13]\r\nID=key\r\nI=13\r\n[14]\r\nID=KEY\r\nI=14\r\n";
    return text;
}

// 800 x 600, arrows 32 x 48, slots 64 x 64: eleven slots from x = 48, the band from y = 536.
class InventorySystemTest : public ::testing::Test {
protected:
    // The game folder is set before the inventory is built, because the inventory opens
    // "lvl\\3\\Inv.rec" and its pictures relative to that folder. The popup handler must exist
    // first as well, since the inventory takes it by reference.
    void SetUp() override
    {
        surface = MakeHeadlessSurface(800, 600);
        SetGameFolder(dir.path());
        std::filesystem::create_directories(dir / "gfx");
        std::filesystem::create_directories(dir / "lvl/3");
        WritePicture(dir / "gfx/left.png", 32, 48, Solid(kArrowColor));
        WritePicture(dir / "gfx/right.png", 32, 48, Solid(kArrowColor));
        WritePicture(dir / "gfx/slot.png", 64, 64, Solid(kSlotColor));
        // Each pixel takes the colour of its 48 x 48 tile, numbered row by row: pixel (100, 60)
        // lies in row 1, column 2, so it gets icon 6.
        WritePicture(dir / "gfx/icons.png", 192, 192,
                     [](int x, int y) { return IconColor((y / 48) * 4 + x / 48); });
        testing::WriteFile(dir / "lvl/3/Inv.rec", ItemFile());
        popups = std::make_unique<TMessageHandler>(*surface);
        inventory = std::make_unique<TCInventorySystem>(*surface, *popups, "lvl\\3\\Inv.rec");
    }

    // Marks item0 up to item(count-1) as held; each gain posts a popup.
    void HoldFirst(int count)
    {
        for (int i = 0; i < count; ++i)
            inventory->SetItem("item" + std::to_string(i), true);
    }

    // Moves the mouse before pressing, as a real click would, so the hover state matches the click
    // position.
    void Click(int x, int y, MouseButton button = MouseButton::Left)
    {
        inventory->MouseMoveJack(x, y);
        inventory->MouseDownJack(x, y, button, {});
    }

    // Draws only the inventory into a fresh scene and flips, so that PixelAt reads a complete
    // frame.
    void DrawFrame()
    {
        surface->Clear({});
        surface->BeginScene();
        inventory->Draw();
        surface->EndScene();
        surface->Flip();
    }

    // Collects the text of each popup at the left-centre position, where the inventory posts its
    // gain and loss messages.
    std::vector<std::string> PopupTexts() const
    {
        std::vector<std::string> texts;
        for (const TMessageRecord& record : popups->MsgList(mpLeftCenter))
            texts.push_back(record.Text);
        return texts;
    }

    // Members are destroyed in reverse order: the inventory goes before the popups and surface it
    // refers to, and the temporary folder goes last.
    testing::TempDir dir;
    std::unique_ptr<Surface> surface;
    std::unique_ptr<TMessageHandler> popups;
    std::unique_ptr<TCInventorySystem> inventory;
};

// Item 14 is "KEY": entries whose IDs differ only in case are all kept, in file order.
TEST_F(InventorySystemTest, ReadsTheItemsInFileOrderNoneHeld)
{
    const auto& items = inventory->Items();
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(items[0].ID, "item0");
    EXPECT_EQ(items[12].PatternIndex, 12);
    EXPECT_EQ(items[14].ID, "KEY");
    for (const TCInventoryItem& item : items)
        EXPECT_FALSE(inventory->HasItem(item.ID));
    EXPECT_EQ(inventory->ItemOffset(), 0);
    EXPECT_EQ(inventory->SlotHighlight(), TCInventorySystem::kNothing);
}

// offsetX is the margin left on each side, offsetY the top of the band, and slotTop the top of the
// slots inside that band.
struct LayoutCase {
    int screenWidth;
    int arrowWidth;
    int arrowHeight;
    int slotWidth;
    int slotCount;
    int offsetX;
    int offsetY;
    int slotTop;
};

// For 800 wide with 32-pixel arrows: (800 - 64) / 64 = 11 slots, leaving 32 pixels, or 16 on each
// side. The band top is 600 - 64 = 536. With 71-pixel arrows the band starts at 529, and the slots
// at 529 + 7 / 2, which is 532.
TEST(InventoryLayoutTest, TheBarIsCentredAlongTheBottomEdge)
{
    const std::vector<LayoutCase> cases = {
        // (800 - 64) div 64 = 11 slots, 32 pixels left over.
        {800, 32, 48, 64, 11, 16, 536, 536},
        // 33 left over: half of it, 16.5, rounds to the even 16.
        {801, 32, 48, 64, 11, 16, 536, 536},
        // 35 left over: 17.5 rounds to 18.
        {803, 32, 48, 64, 11, 18, 536, 536},
        {800, 32, 48, 60, 12, 8, 536, 536},
        // Arrows taller than the slots make the band; the slots sit in its middle.
        {800, 32, 71, 64, 11, 16, 529, 532},
        // No room for a slot.
        {100, 40, 48, 64, 0, 10, 536, 0},
    };
    // One folder serves every case: the pictures are rewritten for each one, and Inv.rec has no
    // count, so it defines no items.
    testing::TempDir dir;
    SetGameFolder(dir.path());
    std::filesystem::create_directories(dir / "gfx");
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "screen " << c.screenWidth << ", arrows " << c.arrowWidth << "x"
                                          << c.arrowHeight << ", slots " << c.slotWidth);
        auto surface = MakeHeadlessSurface(c.screenWidth, 600);
        TMessageHandler popups(*surface);
        WritePicture(dir / "gfx/l.png", c.arrowWidth, c.arrowHeight, Solid(kArrowColor));
        WritePicture(dir / "gfx/r.png", c.arrowWidth, c.arrowHeight, Solid(kArrowColor));
        WritePicture(dir / "gfx/s.png", c.slotWidth, 64, Solid(kSlotColor));
        testing::WriteFile(dir / "Inv.rec", "[main]\nslot=s.png\nleft=l.png\nright=r.png\n");
        TCInventorySystem inventory(*surface, popups, "Inv.rec");

        EXPECT_EQ(inventory.SlotCount(), c.slotCount);
        EXPECT_EQ(inventory.OffsetX(), c.offsetX);
        EXPECT_EQ(inventory.OffsetY(), c.offsetY);
        // Both arrows reach the bottom of the screen (600) whatever the band height.
        EXPECT_EQ(inventory.SlotRect(TCInventorySystem::kLeftArrow),
                  (Rect{c.offsetX, c.offsetY, c.offsetX + c.arrowWidth, 600}));
        // The right arrow mirrors the left one: 800 - 16 - 32 = 752.
        const int rightLeft = c.screenWidth - c.offsetX - c.arrowWidth;
        EXPECT_EQ(inventory.SlotRect(TCInventorySystem::kRightArrow),
                  (Rect{rightLeft, c.offsetY, c.screenWidth - c.offsetX, 600}));
        if (c.slotCount > 0) {
            const int firstLeft = c.offsetX + c.arrowWidth;
            EXPECT_EQ(inventory.SlotRect(0),
                      (Rect{firstLeft, c.slotTop, firstLeft + c.slotWidth, c.slotTop + 64}));
            const int lastLeft = firstLeft + (c.slotCount - 1) * c.slotWidth;
            EXPECT_EQ(inventory.SlotRect(c.slotCount - 1),
                      (Rect{lastLeft, c.slotTop, lastLeft + c.slotWidth, c.slotTop + 64}));
        }
        // An index past the last slot, or below zero, gives a rectangle of all -1.
        EXPECT_EQ(inventory.SlotRect(c.slotCount), (Rect{-1, -1, -1, -1}));
        EXPECT_EQ(inventory.SlotRect(-1), (Rect{-1, -1, -1, -1}));
    }
}

// With the fixture layout, the left arrow spans x 16 to 47, slot n spans 48 + 64n to 111 + 64n,
// and the right arrow spans 752 to 783, all from y 536 to 599. The case coordinates probe the
// inclusive edges of each.
TEST_F(InventorySystemTest, SlotAtFindsArrowsAndSlotsAtTheirEdges)
{
    struct Case {
        int x, y, expected;
    };
    const std::vector<Case> cases = {
        {16, 599, TCInventorySystem::kLeftArrow},
        {47, 536, TCInventorySystem::kLeftArrow},
        {48, 536, 0},
        {111, 599, 0},
        {112, 550, 1},
        {751, 550, 10},
        {752, 550, TCInventorySystem::kRightArrow},
        {783, 599, TCInventorySystem::kRightArrow},
        {784, 550, TCInventorySystem::kNothing},
        {15, 550, TCInventorySystem::kNothing},
        {400, 535, TCInventorySystem::kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(inventory->SlotAt(c.x, c.y), c.expected);
        // Hovering sets the highlight to the same index that SlotAt returns.
        inventory->MouseMoveJack(c.x, c.y);
        EXPECT_EQ(inventory->SlotHighlight(), c.expected);
    }
}

// With 13 held items and 11 slots, the offset can only run from 0 down to -2. The left arrow
// raises it, the right arrow lowers it, and each stops at its end.
TEST_F(InventorySystemTest, TheArrowsPageOneItemAtATimeAndStopAtTheEnds)
{
    struct Step {
        char arrow; // 'L', 'R', or 'r' for the right arrow clicked with the right button
        int offset;
    };
    const int left = 30;
    const int right = 770;
    HoldFirst(13);
    const std::vector<Step> steps = {{'L', 0},  {'R', -1}, {'R', -2}, {'R', -2},
                                     {'r', -2}, {'L', -1}, {'L', 0},  {'L', 0}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        if (steps[i].arrow == 'L')
            Click(left, 570);
        else
            Click(right, 570, steps[i].arrow == 'R' ? MouseButton::Left : MouseButton::Right);
        EXPECT_EQ(inventory->ItemOffset(), steps[i].offset);
    }
    // The offset is back at 0 here; two clicks on the right arrow bring it to -2, so slot 0 shows
    // item 2 and slot 10 shows item 12.
    Click(right, 570);
    Click(right, 570);
    EXPECT_EQ(inventory->ItemAt(0), 2);
    EXPECT_EQ(inventory->ItemAt(10), 12);
    EXPECT_EQ(inventory->ItemAt(11), -1);

    // Losing items does not move the row; the slots past the held ones are just empty.
    inventory->SetItem("item12", false);
    // With 12 items held the offset stays at -2, so slot 10 now holds nothing.
    EXPECT_EQ(inventory->ItemOffset(), -2);
    EXPECT_EQ(inventory->ItemAt(10), -1);
}

// Three items fit within eleven slots, so neither arrow changes the offset.
TEST_F(InventorySystemTest, FewerItemsThanSlotsDoNotPage)
{
    HoldFirst(3);
    Click(770, 570);
    EXPECT_EQ(inventory->ItemOffset(), 0);
    Click(30, 570);
    EXPECT_EQ(inventory->ItemOffset(), 0);
    Click(60, 570); // a slot: nothing
    EXPECT_EQ(inventory->ItemOffset(), 0);
}

// ItemAt returns the item's index in the file, ordered by definition rather than by the order in
// which items were gained.
TEST_F(InventorySystemTest, SlotsShowHeldItemsInDefinitionOrder)
{
    inventory->SetItem("item5", true);
    inventory->SetItem("item2", true);
    EXPECT_EQ(inventory->ItemAt(0), 2);
    EXPECT_EQ(inventory->ItemAt(1), 5);
    EXPECT_EQ(inventory->ItemAt(2), -1);
    EXPECT_EQ(inventory->ItemAt(-1), -1);
}

// IDs match without regard to case, and only item 14 becomes held; HasItem answers for both
// spellings through that same entry.
TEST_F(InventorySystemTest, TheLastDefinitionOfAnIdWins)
{
    inventory->SetItem("Key", true);
    EXPECT_TRUE(inventory->HasItem("key"));
    EXPECT_TRUE(inventory->HasItem("KEY"));
    EXPECT_EQ(inventory->ItemAt(0), 14);
    EXPECT_EQ(inventory->ItemAt(1), -1);
    inventory->SetItem("kEy", false);
    EXPECT_FALSE(inventory->HasItem("key"));
    EXPECT_EQ(inventory->ItemAt(0), -1);
}

// Of the six calls, only the first gain and the first loss change anything. A repeated gain, the
// loss of an item not held, and an unknown ID all post nothing and add nothing.
TEST_F(InventorySystemTest, EveryChangeAndOnlyAChangeShowsAPopup)
{
    inventory->SetItem("ITEM3", true);
    inventory->SetItem("item3", true);
    inventory->SetItem("item4", false);
    inventory->SetItem("lamp", true);
    EXPECT_FALSE(inventory->HasItem("lamp"));
    inventory->SetItem("item3", false);
    inventory->SetItem("item3", false);
    EXPECT_EQ(PopupTexts(),
              (std::vector<std::string>{"You got an item:\r\nitem3", "You lost an item:\r\nitem3"}));
    // The popup's inner size is 200 x 40 (its frame adds 18 each way), at the left centre.
    const TMessageRecord& first = popups->MsgList(mpLeftCenter).front();
    // 200 inner width plus 18 for the frame gives 218.
    EXPECT_EQ(first.Width, 218);
    EXPECT_GE(first.Height, 58);
    ASSERT_NE(first.Font, nullptr);
    EXPECT_EQ(first.Font->Family(), "Times New Roman");
}

// Save adds an INV section and keeps the sections already in the list. Count gives the total
// number of items, and HasN gives 0 or 1 for each index.
TEST_F(InventorySystemTest, SaveAndLoadRestoreExactlyTheHeldFlags)
{
    inventory->SetItem("item1", true);
    inventory->SetItem("item7", true);
    inventory->SetItem("KEY", true);
    StringList saved{"[other]", "x=1"};
    inventory->Save(saved);
    EXPECT_EQ(getConfigValue(saved, "INV", "Count"), "15");
    EXPECT_EQ(getConfigValue(saved, "INV", "Has0"), "0");
    EXPECT_EQ(getConfigValue(saved, "INV", "Has1"), "1");
    EXPECT_EQ(getConfigValue(saved, "INV", "Has14"), "1");
    EXPECT_EQ(getConfigValue(saved, "other", "x"), "1");

    // The second inventory gains item0 first (one popup), then Load sets it back to not held. The
    // expected total of four is three gains from the first inventory plus this one.
    TCInventorySystem resumed(*surface, *popups, "lvl\\3\\Inv.rec");
    resumed.SetItem("item0", true);
    resumed.Load(saved);
    for (const TCInventoryItem& item : inventory->Items())
        EXPECT_EQ(resumed.HasItem(item.ID), inventory->HasItem(item.ID)) << item.ID;
    // Loading shows no popups beyond the one of the gain above.
    EXPECT_EQ(popups->MsgList(mpLeftCenter).size(), 4u);
}

// Count=3 means only Has0 to Has2 are read, so Has3 is ignored and item5 keeps its state.
TEST_F(InventorySystemTest, ASaveWithFewerItemsLeavesTheExtraItemsAsTheyAre)
{
    inventory->SetItem("item0", true);
    inventory->SetItem("item5", true);
    inventory->Load(StringList{"[INV]", "Count=3", "Has0=0", "Has1=1", "Has2=1", "Has3=1"});
    EXPECT_FALSE(inventory->HasItem("item0"));
    EXPECT_TRUE(inventory->HasItem("item1"));
    EXPECT_TRUE(inventory->HasItem("item2"));
    EXPECT_FALSE(inventory->HasItem("item3"));
    EXPECT_TRUE(inventory->HasItem("item5"));
}

// Neither a list without an INV section nor a count that is no number may touch the held flags;
// item0 stays held after each failed load.
TEST_F(InventorySystemTest, ASaveWithoutANumericCountIsALoadErrorAndChangesNothing)
{
    inventory->SetItem("item0", true);
    for (const StringList& saved : {StringList{}, StringList{"[INV]", "Count=many", "Has0=0"}}) {
        EXPECT_THROW(inventory->Load(saved), LoadError);
        EXPECT_TRUE(inventory->HasItem("item0"));
    }
}

// Slot 1 spans x 112 to 175 from y 536. Offset 10 lands in its icon and offset 55 lands outside
// it, on the slot picture. Point (144, 530), above the slot's centre, is where the label appears.
TEST_F(InventorySystemTest, TheMouseOverASlotShowsTheItemsNameAboveTheBar)
{
    HoldFirst(2);
    DrawFrame();
    EXPECT_EQ(surface->PixelAt(112 + 55, 536 + 55), kSlotColor);
    EXPECT_EQ(surface->PixelAt(112 + 10, 536 + 10), IconColor(1));
    EXPECT_EQ(surface->PixelAt(144, 530), kBlack) << "no label without the mouse";

    inventory->MouseMoveJack(140, 560); // slot 1, item1
    ASSERT_EQ(inventory->SlotHighlight(), 1);
    DrawFrame();
    // Writes the frame to the temporary folder for a person to look at; the test only checks that
    // saving succeeds.
    ASSERT_TRUE(surface->SaveScreenshot(std::filesystem::temp_directory_path() / "kelvane_inventory.png"));

    // The slot under the mouse is slightly transparent; its icon is not.
    const Rgba faded = surface->PixelAt(112 + 55, 536 + 55);
    // The hovered slot is drawn at alpha 200 over black, so its red of 100 becomes about 78.
    EXPECT_NEAR(faded.r, 100 * 200 / 255, 2);
    EXPECT_EQ(surface->PixelAt(112 + 10, 536 + 10), IconColor(1));
    // Slot 0 is not hovered and keeps its full colour.
    EXPECT_EQ(surface->PixelAt(48 + 55, 536 + 55), kSlotColor);

    // Measures "item1" in Calibri 12 to find the label box: centred on 144 (slot 1's middle) with
    // 2 pixels of padding, its bottom 3 pixels above the band at 533, and its height the text
    // height plus 4.
    FontSettings labelFont;
    labelFont.family = "Calibri";
    labelFont.size = 12;
    Font font(labelFont);
    const int tw = font.TextWidth("item1");
    const int th = font.TextHeight("item1");
    const int labelLeft = static_cast<int>(std::nearbyint(144 - tw / 2.0)) - 2;
    const int labelBottom = 536 - 3;
    const int labelTop = labelBottom - th - 4;
    EXPECT_EQ(surface->PixelAt(labelLeft, labelBottom - 2), kBlack) << "left outline";
    EXPECT_EQ(surface->PixelAt(labelLeft + tw + 3, labelBottom - 2), kBlack) << "right outline";
    EXPECT_EQ(surface->PixelAt(labelLeft + 5, labelTop), kBlack) << "top outline";
    EXPECT_EQ(surface->PixelAt(labelLeft + 5, labelBottom - 1), kBlack) << "bottom outline";
    EXPECT_EQ(surface->PixelAt(labelLeft + 5, labelBottom), kBlack) << "nothing below the label";
    // The fill is drawn at alpha 200 over black, so its channels of 200, 255 and 200 become about
    // 156, 200 and 156.
    const Rgba fill = surface->PixelAt(labelLeft + 1, labelBottom - 2);
    EXPECT_NEAR(fill.r, 200 * 200 / 255, 2);
    EXPECT_NEAR(fill.g, 255 * 200 / 255, 2);
    EXPECT_NEAR(fill.b, 200 * 200 / 255, 2);

    // An empty slot under the mouse gets no label.
    inventory->MouseMoveJack(200, 560);
    // x 200 lies in slot 2, which holds no item, so no label is drawn.
    DrawFrame();
    EXPECT_EQ(surface->PixelAt(labelLeft + 1, labelBottom - 2), kBlack);
}

// The 48-pixel arrow leaves 8 pixels above and below it in the 64-pixel band, so y 540 is still
// black.
TEST_F(InventorySystemTest, AnArrowUnderTheMouseIsStretchedOverTheBand)
{
    DrawFrame();
    // Unhighlighted, the 48 pixel arrow sits in the middle of the 64 pixel band.
    EXPECT_EQ(surface->PixelAt(30, 540), kBlack);
    EXPECT_EQ(surface->PixelAt(30, 560), kArrowColor);
    inventory->MouseMoveJack(30, 560);
    DrawFrame();
    // When hovered, the arrow reaches the band top and is drawn at alpha 200, so its red of 200
    // becomes about 156.
    const Rgba top = surface->PixelAt(30, 537);
    EXPECT_NEAR(top.r, 200 * 200 / 255, 2);
    EXPECT_EQ(surface->PixelAt(770, 560), kArrowColor);
}

TEST_F(InventorySystemTest, AControllersFocusStepsAlongTheBarPagesAtTheArrowsAndIsFramed)
{
    // MoveFocus does nothing before SetFocus. SetFocus(true) starts the focus on slot 0, and later
    // mouse moves leave it there.
    HoldFirst(13);
    inventory->MoveFocus(1); // no focus yet: nothing moves
    EXPECT_EQ(inventory->SlotHighlight(), TCInventorySystem::kNothing);
    inventory->SetFocus(true);
    ASSERT_TRUE(inventory->Focused());
    EXPECT_EQ(inventory->SlotHighlight(), 0);
    inventory->MouseMoveJack(300, 560); // the mouse does not take the focus away
    EXPECT_EQ(inventory->SlotHighlight(), 0);

    // From slot 0 left to the arrow and no further; right across all eleven slots to the other
    // arrow and no further.
    struct Step {
        int step;
        int highlight;
    };
    // Stepping left from slot 0 stops at the left arrow; ten steps right from slot 0 reach slot
    // 10; one more reaches the right arrow, which then holds.
    const Step steps[] = {
        {-1, TCInventorySystem::kLeftArrow}, {-1, TCInventorySystem::kLeftArrow}, {1, 0}, {10, 10},
        {1, TCInventorySystem::kRightArrow}, {1, TCInventorySystem::kRightArrow}};
    for (const Step& step : steps) {
        inventory->MoveFocus(step.step);
        EXPECT_EQ(inventory->SlotHighlight(), step.highlight) << step.step;
    }
    // Activating an arrow pages as its click does; a slot does nothing.
    inventory->ActivateFocus();
    inventory->ActivateFocus();
    inventory->ActivateFocus();
    EXPECT_EQ(inventory->ItemOffset(), -2);
    inventory->MoveFocus(-1);
    inventory->ActivateFocus();
    EXPECT_EQ(inventory->ItemOffset(), -2);

    // The focused slot shows its item's name like the mouse does, framed besides.
    DrawFrame();
    // The orange frame is checked just inside slot 10's left edge and just above its bottom edge.
    const Rgba frame{255, 196, 64, 255};
    const Rect slot = inventory->SlotRect(10);
    EXPECT_EQ(surface->PixelAt(slot.Left + 1, slot.Top + 30), frame);
    EXPECT_EQ(surface->PixelAt(slot.Left + 10, slot.Bottom - 2), frame);

    // Dropping the focus clears both the highlight and the frame, and the mouse controls the
    // highlight again.
    inventory->SetFocus(false);
    EXPECT_EQ(inventory->SlotHighlight(), TCInventorySystem::kNothing);
    DrawFrame();
    EXPECT_NE(surface->PixelAt(slot.Left + 1, slot.Top + 30), frame);
    inventory->MouseMoveJack(30, 560);
    EXPECT_EQ(inventory->SlotHighlight(), TCInventorySystem::kLeftArrow);
}

TEST_F(InventorySystemTest, AMissingItemFileGivesAnEmptyInventory)
{
    // A missing file gives no items and no slots. Setting an unknown item posts no popup, clicks
    // and drawing go through without any effect checked, and Save writes Count=0.
    TCInventorySystem empty(*surface, *popups, "lvl\\9\\Inv.rec");
    EXPECT_TRUE(empty.Items().empty());
    EXPECT_EQ(empty.SlotCount(), 0);
    EXPECT_FALSE(empty.HasItem("item0"));
    empty.SetItem("item0", true);
    empty.MouseMoveJack(400, 599);
    empty.MouseDownJack(400, 599, MouseButton::Left, {});
    surface->Clear({});
    surface->BeginScene();
    empty.Draw();
    surface->EndScene();
    EXPECT_TRUE(PopupTexts().empty());
    StringList saved;
    empty.Save(saved);
    EXPECT_EQ(getConfigValue(saved, "INV", "Count"), "0");
}

// Items 0 .. count-1 are read, a missing section giving an item with the defaults; only a count
// no inventory could hold is an error, and it names the file and the key.
TEST_F(InventorySystemTest, TheCountSaysHowManyItemsThereAreWithinASaneBound)
{
    // count=7 with only sections 0 to 4 yields seven items; items 5 and 6 get an empty ID, and
    // "4px" falls back to pattern 0.
    testing::WriteFile(dir / "lvl/3/Inv.rec",
                       "[main]\r\ncount=7\r\n[0]\r\nID=a\r\n[1]\r\nID=b\r\n[2]\r\nID=c\r\n[3]\r\nID=d\r\n"
                       "[4]\r\nID=e\r\nI=4px\r\n");
    const TCInventorySystem seven(*surface, *popups, "lvl\\3\\Inv.rec");
    ASSERT_EQ(seven.Items().size(), 7u);
    EXPECT_EQ(seven.Items()[4].ID, "e");
    EXPECT_EQ(seven.Items()[4].PatternIndex, 0) << "a value that is no integer gives the default";
    EXPECT_EQ(seven.Items()[6].ID, "");

    // Both an oversized count and a negative one are refused. The error keeps the file path as it
    // was given and the key "count".
    for (const char* count : {"2000000000", "-1"}) {
        SCOPED_TRACE(count);
        testing::WriteFile(dir / "lvl/3/Inv.rec",
                           std::string("[main]\r\ncount=") + count + "\r\n[0]\r\nID=a\r\n");
        try {
            TCInventorySystem refused(*surface, *popups, "lvl\\3\\Inv.rec");
            FAIL() << "no error";
        } catch (const LoadError& error) {
            EXPECT_EQ(error.file(), "lvl\\3\\Inv.rec");
            EXPECT_EQ(error.key(), "count");
        }
    }
}

TEST_F(InventorySystemTest, APictureNameLeavingTheGameFolderIsALoadError)
{
    testing::WriteFile(dir / "lvl/3/Inv.rec", "[main]\r\nslot=..\\..\\slot.png\r\n");
    EXPECT_THROW(TCInventorySystem(*surface, *popups, "lvl\\3\\Inv.rec"), LoadError);
}

} // namespace
} // namespace kelvane
