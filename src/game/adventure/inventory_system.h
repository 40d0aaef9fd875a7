#pragma once
// The item bar of an adventure level: the items the level knows ("Inv.rec" in the level
// folder), which of them the player holds, a row of slots along the bottom edge of the screen
// with paging arrows, a name label for the slot under the mouse, and a popup for every gain or
// loss. Scripts give, take and test items by ID; the held flags live in the save section "INV".
//
// Sections:
//   [Items]     TCInventoryItem, HasItem, SetItem
//   [Drawing]   Draw, the layout the bar was given
//   [Input]     MouseMoveJack, MouseDownJack (the bar never takes keys); a controller's focus
//   [Saving]    Save, Load

#include "common/key_value.h"
#include "common/rect.h"
#include "game/adventure/overlay_interfaces.h"
#include "platform/input.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class Font;
class Image;
class Speech;
class Surface;
class TMessageHandler;

struct TCInventoryItem {
    std::string ID;       // used by scripts and shown to the player; compared ignoring case
    int PatternIndex = 0; // tile of the icon sheet, in reading order from 0
};

class TCInventorySystem : public InventoryOverlay {
public:
    // What SlotHighlight and SlotAt report besides a slot number.
    static constexpr int kNothing = -1;
    static constexpr int kLeftArrow = -2;
    static constexpr int kRightArrow = -3;

    // Reads ItemFile (a path relative to the game folder, e.g. "lvl\3\Inv.rec") and the four
    // pictures it names under "gfx\", and lays out the bar. A missing file gives an inventory
    // without items; a missing picture leaves that image empty. A picture that exists but
    // cannot be read, a picture name that leaves the game folder, or an item count the file
    // cannot hold throws LoadError. Parent and MsgHook must outlive the inventory.
    TCInventorySystem(Surface& AParent, TMessageHandler& MsgHook, std::string_view ItemFile);
    ~TCInventorySystem() override;
    TCInventorySystem(const TCInventorySystem&) = delete;
    TCInventorySystem& operator=(const TCInventorySystem&) = delete;

    // -----------------------------------------------------------------------------------------
    // [Items]
    // Both address the LAST definition whose ID equals ID ignoring case; an unknown ID is
    // never held and cannot be given.

    bool HasItem(std::string_view ID) const override;
    std::vector<std::string> HeldItems() const override;
    // Gives (Has true) or takes the item; a change, and only a change, shows a popup.
    void SetItem(std::string_view ID, bool Has) override;

    const std::vector<TCInventoryItem>& Items() const { return FItems; }

    // -----------------------------------------------------------------------------------------
    // [Drawing]

    // Draws the bar along the bottom edge; called every frame.
    void Draw() override;

    int SlotCount() const { return FSlotCount; }
    int OffsetX() const { return FOffsetX; }
    int OffsetY() const { return FOffsetY; }
    // 0 or negative: slot n shows the held item number n - ItemOffset.
    int ItemOffset() const { return FItemOffset; }
    int SlotHighlight() const { return FSlotHighlight; }
    // The index in Items() of the item slot n shows, or -1 when the slot is empty.
    int ItemAt(int n) const;
    // Screen rectangle of slot n, or of kLeftArrow / kRightArrow; (-1, -1, -1, -1) otherwise.
    Rect SlotRect(int n) const;
    // The arrow or slot under the point (arrows first), or kNothing.
    int SlotAt(int X, int Y) const;

    // -----------------------------------------------------------------------------------------
    // [Input] Surface pixels.

    void MouseMoveJack(int X, int Y) override;
    // Left button on an arrow pages the row by one item; anything else does nothing.
    void MouseDownJack(int X, int Y, MouseButton Button, ShiftState Shift) override;

    // The focus is SlotHighlight itself, so a focused slot shows its item's name as one under
    // the mouse does; it is framed besides, to be seen from the sofa.
    void SetFocus(bool On) override;
    bool Focused() const override { return FFocused; }
    void MoveFocus(int Step) override;
    // On an arrow, pages as a click does; on a slot nothing more happens (a click on a slot
    // does nothing either: the name it shows is all there is).
    void ActivateFocus() override;
    void SetVoice(Speech* Voice) override { FVoice = Voice; }

    // -----------------------------------------------------------------------------------------
    // [Saving]

    // Writes section "INV": "Count", and "ID<i>" and "Has<i>" ("1" held, "0" not) per item.
    void Save(StringList& SL) override;
    // Reads the flags of section "INV", each to the item of its saved ID (saves without IDs: by
    // position); items the save does not name keep their flags. A section without a decimal
    // "Count" throws LoadError and changes nothing.
    void Load(const StringList& SL) override;

private:
    std::vector<int> OwnedItems() const;
    int FindItem(std::string_view ID) const;
    // What a left click on the slot or arrow does.
    void Click(int Target);
    // Says what the highlight is on when that changed: the item's name, an empty slot, an arrow.
    void SayHighlight();

    Surface& FParent;
    TMessageHandler& FMsgSys;
    std::vector<TCInventoryItem> FItems;
    std::vector<bool> FUnlocked; // parallel to FItems
    std::unique_ptr<Image> LeftArrow;
    std::unique_ptr<Image> RightArrow;
    std::unique_ptr<Image> Slot;
    std::unique_ptr<Image> Icons;
    std::unique_ptr<Font> MsgFont;   // the popups
    std::unique_ptr<Font> LabelFont; // the name label over the bar
    int FItemOffset = 0;
    int FSlotHighlight = kNothing;
    bool FFocused = false;
    int FSlotCount = 0;
    int FOffsetX = 0;
    int FOffsetY = 0;
    Speech* FVoice = nullptr;
    std::string FSaidHighlight;
};

} // namespace kelvane
