#pragma once
// The adventure levels of the level sequence: TLV2 plays "lvl\2", TCLV any other level folder.
// Each owns one level manager, forwards the frame and (while the game runs and the quiz is not
// shown) the window's input to it, and stores the player's name in the level variable
// "PlayerName".

#include "game/adventure/level_manager.h"
#include "game/levels/level.h"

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

    std::unique_ptr<TCLevelManager> LevelMgr;

protected:
    // Plays the level folder Folder ("lvl\<n>") on the context's surface and services.
    TCAdventureLevel(LevelContext Context, const std::string& Folder);

    LevelContext FContext;
    Surface& FParent;

private:
    bool InputAllowed() const;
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
