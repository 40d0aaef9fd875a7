/*
 * Connects one level folder's level manager to the window and to a game controller. The
 * constructor fills the level's event slots. Keys are turned into classic keys and, like mouse
 * input, reach the manager only while input is allowed. Each frame first syncs the controller's
 * walking key, then updates the manager. PadInput and SyncPadWalking map controller events onto
 * the same classic keys, sharing FPadWalkKey and FPadRunning so that a key the controller pressed
 * is let go again. Save, Load and TakeOver move the manager's state as string lists, and Inspect
 * reads its variables, items, texts and area entities for a playtest.
 */
#include "game/levels/adventure_levels.h"

#include "game/adventure/player_sprite.h"
#include "game/adventure/sprite_list.h"
#include "game/adventure/uber_sprite.h"
#include "game/levels/key_bindings.h"
#include "platform/surface.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kelvane {

bool TCAdventureLevel::InputAllowed() const
{
    // With no inputAllowed callback in the context, input is taken at any time.
    return !FContext.inputAllowed || FContext.inputAllowed();
}

TCAdventureLevel::TCAdventureLevel(LevelContext Context, const std::string& Folder)
    : FContext(std::move(Context)), FParent(FContext.surface)
{
    // The level manager and its dialogs know the actions by their classic keys.
    KeyDown = [this](int key, ShiftState shift) {
        // A classic key whose action was bound to another key translates to 0 and is dropped here;
        // without bindings the raw key goes on unchanged.
        const int classic = FContext.keys ? FContext.keys->Translate(key) : key;
        if (classic != 0 && InputAllowed())
            LevelMgr->KeyDownJack(classic, shift);
    };
    KeyUp = [this](int key, ShiftState shift) {
        const int classic = FContext.keys ? FContext.keys->Translate(key) : key;
        if (classic != 0 && InputAllowed())
            LevelMgr->KeyUpJack(classic, shift);
    };
    MouseDown = [this](MouseButton button, ShiftState shift, int x, int y) {
        if (InputAllowed())
            LevelMgr->MouseDownJack(button, shift, x, y);
    };
    MouseMove = [this](ShiftState shift, int x, int y) {
        if (InputAllowed())
            LevelMgr->MouseMoveJack(shift, x, y);
    };
    MouseUp = [this](MouseButton button, ShiftState shift, int x, int y) {
        if (InputAllowed())
            LevelMgr->MouseUpJack(button, shift, x, y);
    };
    Pad = [this](const InputEvent& event) { PadInput(event); };
    OnFrameUpdate = [this](double TimeGap) {
        // A stick held through the pause walks on when the game goes on.
        SyncPadWalking();
        // Syncing first means a walking key released or pressed during the pause is settled before
        // this frame moves the player.
        LevelMgr->Update(TimeGap);
    };
    OnFrameDraw = [this] { LevelMgr->Draw(); };

    FParent.ShowCursor(true);
    // Resuming wins over a development start area: Load decides where a resumed game starts.
    const bool startElsewhere = !FContext.resuming && !FContext.startArea.empty();
    // Both a resumed level and one entered elsewhere are built without entering the default area,
    // since Load or EnterStartArea enters one right after.
    LevelMgr = std::make_unique<TCLevelManager>(
        FParent, FContext.achievements, FContext.popups, FContext.quiz, Folder,
        FContext.resuming || startElsewhere ? TCLevelManager::AreaEntry::Later
                                            : TCLevelManager::AreaEntry::Now,
        FContext.audio);
    LevelMgr->OnFinish = FContext.endLevel;
    LevelMgr->ShowInteractionHints = FContext.interactionHints;
    LevelMgr->TextSpeedOption = FContext.textSpeed;
    LevelMgr->Voice = FContext.speech;
    LevelMgr->Access = FContext.textAccess;
    LevelMgr->SetVarValue("PlayerName", FContext.playerName);
    if (startElsewhere)
        EnterStartArea();
}

void TCAdventureLevel::EnterStartArea()
{
    // An area named without a spawn point is entered at its first one. A name that leads
    // nowhere is the author's slip: it is named, and the level starts where it always does
    // rather than somewhere off the floor.
    const std::vector<TCAreaRecord>& areas = LevelMgr->Level.Areas;
    const auto area = std::find_if(areas.begin(), areas.end(), [&](const TCAreaRecord& record) {
        return record.ID == FContext.startArea;
    });
    std::string problem;
    int spawn = -1;
    if (area == areas.end()) {
        problem = "has no area \"" + FContext.startArea + "\"";
    } else if (FContext.startSpawn.empty()) {
        // Without a named spawn point the area's first one (index 0) is used; an area with none is
        // a problem like an unknown name.
        spawn = area->SpawnPoints.empty() ? -1 : 0;
        if (spawn < 0)
            problem = "has no spawn point in the area \"" + FContext.startArea + "\"";
    } else {
        const auto found =
            std::find_if(area->SpawnPoints.begin(), area->SpawnPoints.end(),
                         [&](const TCSpawnPoint& point) { return point.ID == FContext.startSpawn; });
        if (found == area->SpawnPoints.end())
            problem = "has no spawn point \"" + FContext.startSpawn + "\" in the area \"" +
                      FContext.startArea + "\"";
        else
            spawn = static_cast<int>(found - area->SpawnPoints.begin());
    }
    if (!problem.empty()) {
        std::fprintf(
            stderr,
            "tessary: [devmode] in config.ini: the level %s; it starts at its default area and spawn "
            "point.\n",
            problem.c_str());
        // The manager was built with AreaEntry::Later, so without this Start the level would enter
        // no area at all.
        LevelMgr->Start();
        return;
    }
    LevelMgr->ChangeArea(static_cast<int>(area - areas.begin()), spawn);
}

bool TCAdventureLevel::ItemBarFocused() const
{
    // A level without an inventory never has the item bar focused.
    return LevelMgr->Inventory && LevelMgr->Inventory->Focused();
}

namespace {

// Maps a stick or D-pad direction to its classic walking key; Direction::None gives 0, meaning no
// walking key is held.
int WalkingKey(Direction direction)
{
    switch (direction) {
    case Direction::Up:
        return key::Letter('W');
    case Direction::Left:
        return key::Letter('A');
    case Direction::Down:
        return key::Letter('S');
    case Direction::Right:
        return key::Letter('D');
    case Direction::None:
        break;
    }
    return 0;
}

} // namespace

void TCAdventureLevel::SyncPadWalking()
{
    const bool allowed = InputAllowed();
    // While input is not allowed or the item bar has the focus, the wanted key is 0, which lets
    // the current walking key go and stops the player.
    const int wanted = allowed && !ItemBarFocused() ? WalkingKey(FPadDirections.Held()) : 0;
    // Unchanged direction sends nothing, so a held stick is not pressed again on every frame.
    if (wanted == FPadWalkKey)
        return;
    // Letting go is always right, also while paused: a stick released during the pause must
    // not leave the player walking afterwards.
    if (FPadWalkKey != 0)
        LevelMgr->KeyUpJack(FPadWalkKey, {});
    FPadWalkKey = wanted;
    if (wanted != 0)
        LevelMgr->KeyDownJack(wanted, {});
}

void TCAdventureLevel::PadInput(const InputEvent& event)
{
    // Every event is fed, even while input is not allowed, so the held direction stays known;
    // TakeStep gives the single steps used to move the item bar's focus.
    FPadDirections.Feed(event);
    const Direction step = FPadDirections.TakeStep();
    const bool down = event.type == InputEventType::PadButtonDown;
    const bool allowed = InputAllowed();

    // B held runs; letting go (or pulling the controller out) always stops it.
    const bool runButton =
        (event.type == InputEventType::PadButtonDown || event.type == InputEventType::PadButtonUp) &&
        event.padButton == PadButton::B;
    // The run key is let go before the input check below, so releasing B or removing the
    // controller stops running even while paused.
    if (FPadRunning && ((runButton && !down) || event.type == InputEventType::PadRemoved)) {
        FPadRunning = false;
        LevelMgr->KeyUpJack(key::Shift, {});
    }

    // The overlay's handler returns whether it took the event; when it did, nothing else here sees
    // it.
    if (allowed && LevelMgr->OverlayPadJack(event)) {
        // The open puzzle has the controller; the player stands still meanwhile.
    } else if (allowed && ItemBarFocused()) {
        InventoryOverlay& bar = *LevelMgr->Inventory;
        if (step == Direction::Left)
            bar.MoveFocus(-1);
        else if (step == Direction::Right)
            bar.MoveFocus(1);
        // Buttons act only on the press; the release of A, B or the shoulders does nothing in the
        // item bar.
        if (down) {
            switch (event.padButton) {
            case PadButton::A:
                bar.ActivateFocus();
                break;
            case PadButton::B:
            case PadButton::LeftShoulder:
            case PadButton::RightShoulder:
                bar.SetFocus(false);
                break;
            default:
                break;
            }
        }
    } else if (allowed && down) {
        switch (event.padButton) {
        case PadButton::A:
            // One button talks and goes on: F would start the talk again once the last line
            // is confirmed, so while a line or choice waits it is Space alone.
            LevelMgr->KeyDownJack(
                LevelMgr->DlgSys && LevelMgr->DlgSys->Showing() ? key::Space : key::Letter('F'), {});
            break;
        case PadButton::X:
            LevelMgr->KeyDownJack(key::Digit(1), {});
            break;
        case PadButton::Y:
            LevelMgr->KeyDownJack(key::Digit(2), {});
            break;
        case PadButton::B:
            FPadRunning = true;
            LevelMgr->KeyDownJack(key::Shift, {});
            break;
        case PadButton::LeftShoulder:
        case PadButton::RightShoulder:
            if (LevelMgr->Inventory)
                LevelMgr->Inventory->SetFocus(true);
            break;
        default:
            break;
        }
    }
    // Runs after every event so a change of focus counts at once, e.g. LB focusing the item bar
    // lets the walking key go.
    SyncPadWalking();
}

StringList TCAdventureLevel::Save()
{
    StringList list;
    LevelMgr->Save(list);
    return list;
}

void TCAdventureLevel::Load(const StringList& Save)
{
    // A save without this level's state (a missing entry, or the "##" written for an empty
    // one) leaves the freshly started level as it is.
    const bool nothingSaved = Save.empty() || (Save.size() == 1 && Save.front() == "##");
    if (!nothingSaved)
        LevelMgr->Load(Save);
    else
        LevelMgr->Start();
}

void TCAdventureLevel::TakeOver(TLevel& Previous)
{
    // A previous level of another kind falls back to the base TakeOver, which loads that level's
    // saved lines.
    auto* previous = dynamic_cast<TCAdventureLevel*>(&Previous);
    if (!previous) {
        TLevel::TakeOver(Previous);
        return;
    }
    // The plan compares the previous manager's state with this freshly loaded level and is passed
    // to Load together with the previous state.
    const TCLevelManager::ReloadPlan plan = previous->LevelMgr->PlanReload(LevelMgr->Level);
    StringList state;
    previous->LevelMgr->Save(state);
    LevelMgr->Load(state, &plan);
}

LevelInspection TCAdventureLevel::Inspect()
{
    LevelInspection inspection;
    const TCLevelManager& manager = *LevelMgr;
    for (const TCValue& value : manager.Level.Values)
        inspection.variables.emplace_back(value.Name, value.Value);
    if (manager.Inventory)
        inspection.items = manager.Inventory->HeldItems();
    if (manager.DlgSys)
        inspection.texts = manager.DlgSys->ShownText();
    const auto area = static_cast<size_t>(manager.CurrentArea);
    // CurrentArea is checked for negative values and the list size before it indexes, so no area
    // leaves the area and entities empty.
    if (manager.CurrentArea >= 0 && area < manager.Level.Areas.size()) {
        inspection.area = manager.Level.Areas[area].ID;
        for (const TCObjectRecord& object : manager.Level.Areas[area].Objects) {
            // Objects without an ID cannot be looked up in the sprite list and are left out.
            if (object.ID.empty())
                continue;
            const Sprite* entity = manager.SpriteList ? manager.SpriteList->Sprite(object.ID) : nullptr;
            // No sprite under the ID means a script removed it (Gone); otherwise its Visible flag
            // chooses Shown or Hidden.
            inspection.entities.emplace_back(object.ID, !entity ? LevelInspection::Presence::Gone
                                                        : entity->Visible
                                                            ? LevelInspection::Presence::Shown
                                                            : LevelInspection::Presence::Hidden);
        }
    }
    // F reaches nothing while a script holds the player.
    if (manager.Player && manager.Player->canMove())
        if (const TCUberSprite* target = manager.Player->InteractTarget())
            inspection.reachable = target->ID();
    return inspection;
}

TLV2::TLV2(LevelContext Context) : TCAdventureLevel(std::move(Context), "lvl\\2")
{
}

TCLV::TCLV(LevelContext Context, const std::string& Path) : TCAdventureLevel(std::move(Context), Path)
{
}

} // namespace kelvane
