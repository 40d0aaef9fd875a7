/*
 * Holds an adventure level's item definitions and draws them as a bar of paging arrows and slots
 * along the bottom of the screen. The constructor reads the item file and the four pictures, then
 * fixes the layout: the slot count and the offsets used by SlotRect, SlotAt and Draw. FItems and
 * FUnlocked are parallel. The held items are rebuilt from the flags on every call, and FItemOffset
 * (zero or negative) shifts which held item each slot shows. Mouse moves and controller focus both
 * write FSlotHighlight, which Draw, SayHighlight and ActivateFocus read. Save and Load store the
 * held flags under "INV".
 */
#include "game/adventure/inventory_system.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/ini_file.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "game/overlays/message_handler.h"
#include "levelformat/data_model.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/speech.h"
#include "platform/surface.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace kelvane {

namespace {

// Opacity used by DrawAlpha for the highlighted slot or arrow.
constexpr uint8_t kHighlightAlpha = 200;
constexpr Rgba kFocusFrame{255, 196, 64, 255};
constexpr Rgba kLabelFill{200, 255, 200, 200};
constexpr Rgba kBlack{0, 0, 0, 255};

// Loads "gfx\" + Name into Picture when that file exists; the picture's own transparency is
// kept and no colour is keyed out.
void LoadOptionalPicture(Image& picture, const std::string& name, const std::string& itemFile)
{
    // An empty name leaves the picture empty, so its width and height of zero drop out of the
    // layout below.
    if (name.empty())
        return;
    const std::filesystem::path file = ResolveDataPath("gfx\\" + name, itemFile);
    std::error_code ignored;
    // A missing file, or a failing check that only sets the ignored error code, leaves the picture
    // empty instead of throwing.
    if (std::filesystem::is_regular_file(file, ignored))
        picture.LoadFromFile(file);
}

} // namespace

TCInventorySystem::TCInventorySystem(Surface& AParent, TMessageHandler& MsgHook, std::string_view ItemFile)
    : FParent(AParent), FMsgSys(MsgHook)
{
    const std::string itemFile(ItemFile);
    const IniFile ini = IniFile::ReadRequired(ResolveGamePath(ItemFile), ItemFile);

    // Items 0 .. count-1; a missing section is an item with the defaults. The bound keeps a
    // mistyped count from sizing the lists beyond anything a level could show.
    const int count = ini.ReadInteger("main", "count", 0);
    if (count < 0 || count > kMaxInventoryItems)
        throw LoadError(itemFile, "main", "count",
                        "the item count " + std::to_string(count) + " is not between 0 and " +
                            std::to_string(kMaxInventoryItems));

    Slot = std::make_unique<Image>(AParent, "slot");
    LeftArrow = std::make_unique<Image>(AParent, "left");
    RightArrow = std::make_unique<Image>(AParent, "right");
    Icons = std::make_unique<Image>(AParent, "icons");
    LoadOptionalPicture(*Slot, ini.ReadString("main", "slot"), itemFile);
    LoadOptionalPicture(*LeftArrow, ini.ReadString("main", "left"), itemFile);
    LoadOptionalPicture(*RightArrow, ini.ReadString("main", "right"), itemFile);
    LoadOptionalPicture(*Icons, ini.ReadString("main", "icons"), itemFile);
    // The icon sheet is cut into W by H tiles, 64 by 64 when the file names no size; an empty
    // sheet gets no pattern size.
    if (!Icons->IsEmpty())
        Icons->SetPatternSize(ini.ReadInteger("main", "W", 64), ini.ReadInteger("main", "H", 64));

    FItems.resize(static_cast<size_t>(count));
    // Sized with FItems so every index into one is valid in the other; no item is held at load.
    FUnlocked.assign(static_cast<size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        const std::string section = std::to_string(i);
        FItems[static_cast<size_t>(i)].ID = ini.ReadString(section, "ID");
        FItems[static_cast<size_t>(i)].PatternIndex = ini.ReadInteger(section, "I", 0);
    }

    FItemOffset = 0;
    FSlotHighlight = kNothing;

    const int W = FParent.Width();
    const int H = FParent.Height();
    const int arrows = LeftArrow->Width() + RightArrow->Width();
    // Level data always brings a slot picture; without one (or when the arrows fill the
    // screen) the bar simply has no slots.
    FSlotCount = Slot->Width() > 0 ? std::max((W - arrows) / Slot->Width(), 0) : 0;
    // Centres the row. Example: W 800, arrows 40 + 40, slot 64: FSlotCount = 720 / 64 = 11 and
    // FOffsetX = (720 - 704) / 2 = 8.
    FOffsetX = RoundedInt((W - arrows - FSlotCount * Slot->Width()) / 2.0);
    // The band reaches from FOffsetY to the bottom edge and is as tall as the tallest of the three
    // pictures.
    FOffsetY = H - std::max({LeftArrow->Height(), RightArrow->Height(), Slot->Height()});

    FontSettings message;
    message.family = "Times New Roman";
    MsgFont = std::make_unique<Font>(message);
    FontSettings label;
    label.family = "Calibri";
    label.size = 12;
    label.color = kBlack;
    LabelFont = std::make_unique<Font>(label);
}

TCInventorySystem::~TCInventorySystem() = default;

// ---------------------------------------------------------------------------------------------
// Items

int TCInventorySystem::FindItem(std::string_view ID) const
{
    // Scans backwards, so of duplicate IDs the last one wins; returns -1 when no ID matches.
    for (int i = static_cast<int>(FItems.size()) - 1; i >= 0; --i)
        if (EqualsIgnoreCase(FItems[static_cast<size_t>(i)].ID, ID))
            return i;
    return -1;
}

bool TCInventorySystem::HasItem(std::string_view ID) const
{
    const int index = FindItem(ID);
    return index >= 0 && FUnlocked[static_cast<size_t>(index)];
}

void TCInventorySystem::SetItem(std::string_view ID, bool Has)
{
    const int index = FindItem(ID);
    // An unknown ID or an unchanged flag returns early, so repeated gives or takes show no popup.
    if (index < 0 || FUnlocked[static_cast<size_t>(index)] == Has)
        return;
    FUnlocked[static_cast<size_t>(index)] = Has;
    const std::string text =
        (Has ? "You got an item:\r\n" : "You lost an item:\r\n") + FItems[static_cast<size_t>(index)].ID;
    FMsgSys.DisplayMessage(text, *MsgFont, 200, 40, mpLeftCenter, nullptr,
                           Has ? InterfaceSound::Item : InterfaceSound::Popup);
}

std::vector<int> TCInventorySystem::OwnedItems() const
{
    std::vector<int> owned;
    // Held items keep definition order, not the order they were gained.
    for (size_t i = 0; i < FUnlocked.size(); ++i)
        if (FUnlocked[i])
            owned.push_back(static_cast<int>(i));
    return owned;
}

std::vector<std::string> TCInventorySystem::HeldItems() const
{
    std::vector<std::string> held;
    for (int index : OwnedItems())
        held.push_back(FItems[static_cast<size_t>(index)].ID);
    return held;
}

int TCInventorySystem::ItemAt(int n) const
{
    const std::vector<int> owned = OwnedItems();
    // Example: with FItemOffset -2, slot 0 shows owned[2] and slot 1 shows owned[3].
    const int k = n - FItemOffset;
    return k >= 0 && k < static_cast<int>(owned.size()) ? owned[static_cast<size_t>(k)] : -1;
}

// ---------------------------------------------------------------------------------------------
// Layout

Rect TCInventorySystem::SlotRect(int n) const
{
    const int W = FParent.Width();
    const int H = FParent.Height();
    if (n >= 0 && n < FSlotCount) {
        const int left = FOffsetX + LeftArrow->Width() + n * Slot->Width();
        // Centres the slot picture vertically in the band.
        const int top = FOffsetY + (H - FOffsetY - Slot->Height()) / 2;
        return Rect{left, top, left + Slot->Width(), top + Slot->Height()};
    }
    if (n == kLeftArrow)
        return Rect{FOffsetX, FOffsetY, FOffsetX + LeftArrow->Width(), H};
    if (n == kRightArrow)
        return Rect{W - FOffsetX - RightArrow->Width(), FOffsetY, W - FOffsetX, H};
    return Rect{-1, -1, -1, -1};
}

int TCInventorySystem::SlotAt(int X, int Y) const
{
    // Arrows are tested first, so they win wherever they overlap a slot.
    if (SlotRect(kRightArrow).Contains(X, Y))
        return kRightArrow;
    if (SlotRect(kLeftArrow).Contains(X, Y))
        return kLeftArrow;
    for (int n = 0; n < FSlotCount; ++n)
        if (SlotRect(n).Contains(X, Y))
            return n;
    return kNothing;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TCInventorySystem::Draw()
{
    const int H = FParent.Height();
    // Elements not under the mouse are centred vertically in the band at their own size.
    const auto centredTop = [&](const Image& picture) {
        return FOffsetY + (H - FOffsetY - picture.Height()) / 2;
    };

    int x = FOffsetX;
    if (FSlotHighlight == kLeftArrow)
        LeftArrow->DrawAlpha(SlotRect(kLeftArrow), 0, kHighlightAlpha);
    else
        LeftArrow->Draw(x, centredTop(*LeftArrow));
    x += LeftArrow->Width();

    const std::vector<int> owned = OwnedItems();
    for (int n = 0; n < FSlotCount; ++n) {
        const int top = centredTop(*Slot);
        if (FSlotHighlight == n)
            Slot->DrawAlpha(SlotRect(n), 0, kHighlightAlpha);
        else
            Slot->Draw(x, top);

        const int k = n - FItemOffset;
        if (k >= 0 && k < static_cast<int>(owned.size())) {
            const TCInventoryItem& item = FItems[static_cast<size_t>(owned[static_cast<size_t>(k)])];
            // The icon tile is drawn at the slot's top-left corner.
            Icons->Draw(x, top, item.PatternIndex);
            if (FSlotHighlight == n) {
                const Rect slot = SlotRect(n);
                const double centre = slot.Left + (slot.Right - slot.Left) / 2.0;
                const int tw = LabelFont->TextWidth(item.ID);
                const int th = LabelFont->TextHeight(item.ID);
                Rect label;
                // The label is centred on the slot with 2 px padding and ends 3 px above the band.
                // Example: centre 100 and tw 40 give Left 78 and Right 122.
                label.Left = RoundedInt(centre - tw / 2.0) - 2;
                label.Right = label.Left + tw + 4;
                label.Bottom = FOffsetY - 3;
                label.Top = label.Bottom - th - 4;
                FParent.FillRect(label, kLabelFill);
                FParent.DrawRectOutline(label, kBlack, 1);
                LabelFont->TextOut(FParent, label.Left + 2, label.Top + 2, item.ID);
            }
        }
        x += Slot->Width();
    }

    if (FSlotHighlight == kRightArrow)
        RightArrow->DrawAlpha(SlotRect(kRightArrow), 0, kHighlightAlpha);
    else
        RightArrow->Draw(x, centredTop(*RightArrow));

    // The frame is drawn only under controller focus; a mouse highlight shows without it.
    if (FFocused && FSlotHighlight != kNothing)
        FParent.DrawRectOutline(SlotRect(FSlotHighlight), kFocusFrame, 3);
}

// ---------------------------------------------------------------------------------------------
// Input

void TCInventorySystem::MouseMoveJack(int X, int Y)
{
    // While focused, the mouse does not move the highlight, but a change made elsewhere is still
    // spoken.
    if (!FFocused)
        FSlotHighlight = SlotAt(X, Y);
    SayHighlight();
}

void TCInventorySystem::MouseDownJack(int X, int Y, MouseButton Button, ShiftState /*Shift*/)
{
    if (Button == MouseButton::Left)
        Click(SlotAt(X, Y));
}

void TCInventorySystem::SetFocus(bool On)
{
    FFocused = On;
    // Focus starts on slot 0, or on the left arrow when the bar has no slots.
    FSlotHighlight = On ? (FSlotCount > 0 ? 0 : kLeftArrow) : kNothing;
    SayHighlight();
}

void TCInventorySystem::MoveFocus(int Step)
{
    if (!FFocused)
        return;
    // Along the bar from left to right: the left arrow, the slots, the right arrow.
    const auto place = [this](int slot) {
        return slot == kLeftArrow ? 0 : slot == kRightArrow ? FSlotCount + 1 : slot + 1;
    };
    // Positions are left arrow 0, slot n at n + 1 and right arrow at FSlotCount + 1, and steps
    // clamp without wrapping. Example: FSlotCount 3 with slot 2 highlighted is place 3; Step +1
    // gives 4, the right arrow.
    const int target = std::clamp(place(FSlotHighlight) + Step, 0, FSlotCount + 1);
    FSlotHighlight = target == 0 ? kLeftArrow : target == FSlotCount + 1 ? kRightArrow : target - 1;
    SayHighlight();
}

void TCInventorySystem::ActivateFocus()
{
    if (FFocused)
        Click(FSlotHighlight);
    SayHighlight();
}

void TCInventorySystem::SayHighlight()
{
    std::string text;
    if (FSlotHighlight == kLeftArrow) {
        text = "Earlier items";
    } else if (FSlotHighlight == kRightArrow) {
        text = "Later items";
    } else if (FSlotHighlight != kNothing) {
        const int item = ItemAt(FSlotHighlight);
        text = item >= 0 ? FItems[static_cast<size_t>(item)].ID : "Empty slot";
    }
    // Repeats are not spoken. The last text is stored even without a voice, and the empty text for
    // kNothing is stored too, so returning to the same target later speaks it again.
    if (text == FSaidHighlight)
        return;
    FSaidHighlight = text;
    if (FVoice && !text.empty())
        FVoice->Say(text, {.priority = SpeechPriority::Hint, .channel = "inventory"});
}

void TCInventorySystem::Click(int Target)
{
    switch (Target) {
    case kLeftArrow:
        // Back toward the first held items, but never so far that slot 0 is empty.
        ++FItemOffset;
        if (ItemAt(0) == -1)
            --FItemOffset;
        break;
    case kRightArrow:
        // On by one item, but never so far that the last slot is empty.
        --FItemOffset;
        if (ItemAt(FSlotCount - 1) == -1)
            ++FItemOffset;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Saving

void TCInventorySystem::Save(StringList& SL)
{
    // Count is the number of defined items, not of held ones.
    writeConfigValue(SL, "INV", "Count", std::to_string(FItems.size()));
    for (size_t i = 0; i < FItems.size(); ++i) {
        writeConfigValue(SL, "INV", "ID" + std::to_string(i), FItems[i].ID);
        writeConfigValue(SL, "INV", "Has" + std::to_string(i), FUnlocked[i] ? "1" : "0");
    }
}

void TCInventorySystem::Load(const StringList& SL)
{
    const std::string countText = getConfigValue(SL, "INV", "Count");
    const std::optional<int32_t> count = ParseInt32(countText);
    // A count that does not parse throws before any flag is touched. A negative count reads
    // nothing.
    if (!count)
        throw LoadError("save data", "INV", "Count", "\"" + countText + "\" is not a decimal number");
    // Saved items name their ID, so an "Inv.rec" reordered or grown since (an author's edit
    // reloaded, a patched game) still gives each item its own flag; older saves go by position.
    // Every item takes a line of the save, which bounds a damaged count.
    const auto read = static_cast<int32_t>(std::min<int64_t>(*count, static_cast<int64_t>(SL.size())));
    for (int32_t i = 0; i < read; ++i) {
        const std::string id = getConfigValue(SL, "INV", "ID" + std::to_string(i));
        // A saved entry without an ID maps by position when that index exists here; a saved ID
        // unknown to this level is skipped.
        const int item = id.empty() ? (i < static_cast<int32_t>(FItems.size()) ? i : -1) : FindItem(id);
        if (item >= 0)
            FUnlocked[static_cast<size_t>(item)] =
                getConfigValue(SL, "INV", "Has" + std::to_string(i)) == "1";
    }
}

} // namespace kelvane
