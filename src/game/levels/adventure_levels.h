#pragma once
// The adventure levels of the level sequence: TLV2 plays "lvl\2", TCLV any other level folder.
// Each owns one level manager, forwards the frame and (while the game runs and the quiz is not
// shown) the window's input to it, and stores the player's name in the level variable
// "PlayerName".
//
// A game controller plays as the keys do, through the classic keys the level manager knows:
// the left stick or the D-pad walks (W A S D), A talks or uses (F) or, while a line or a choice
// is shown, goes on (Space), X and Y answer a choice (1, 2), B held runs (Shift). LB or RB puts
// the focus on the item bar, where the stick or D-pad moves it, A pages at an arrow, and B, LB
// or RB give it back to walking.

#include "game/adventure/level_manager.h"
#include "game/levels/level.h"
#include "platform/gamepad.h"

#include <memory>
#include <string>

namespace kelvane {

// What TLV2 and TCLV share: everything but the folder.
class TCAdventureLevel : public TLevel {
public:
    StringList Save() override;
    void Load(const StringList& Save) override;
    // Keeps the player's place, the variables, the items and what the entities were doing,
    // except what the edited files changed (TCLevelManager::PlanReload).
    void TakeOver(TLevel& Previous) override;
    LevelInspection Inspect() override;

    std::unique_ptr<TCLevelManager> LevelMgr;

protected:
    // Plays the level folder Folder ("lvl\<n>") on the context's surface and services.
    TCAdventureLevel(LevelContext Context, const std::string& Folder);

    LevelContext FContext;
    Surface& FParent;

private:
    // Development mode: enters the context's start area at its start spawn point (or the
    // area's first one); one that does not exist is named on stderr and the level's defaults
    // are used.
    void EnterStartArea();
    bool InputAllowed() const;
    void PadInput(const InputEvent& event);
    bool ItemBarFocused() const;
    // Presses or lets go the walking key the controller's direction asks for now: none while
    // the level may take no input or the item bar has the focus.
    void SyncPadWalking();

    PadDirections FPadDirections;
    int FPadWalkKey = 0; // the classic walking key the controller holds down, 0 for none
    bool FPadRunning = false;
};

class TLV2 : public TCAdventureLevel {
public:
    explicit TLV2(LevelContext Context);
};

class TCLV : public TCAdventureLevel {
public:
    // Path: the level folder ("lvl\<n>"); whether it exists is the caller's question.
    TCLV(LevelContext Context, const std::string& Path);
};

} // namespace kelvane
