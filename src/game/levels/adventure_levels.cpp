#include "game/levels/adventure_levels.h"

#include "game/levels/key_bindings.h"
#include "platform/surface.h"

#include <utility>

namespace kelvane {

bool TCAdventureLevel::InputAllowed() const
{
    return !FContext.inputAllowed || FContext.inputAllowed();
}

TCAdventureLevel::TCAdventureLevel(LevelContext Context, const std::string& Folder)
    : FContext(std::move(Context)), FParent(FContext.surface)
{
    // The level manager and its dialogs know the actions by their classic keys.
    KeyDown = [this](int key, ShiftState shift) {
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
    OnFrameUpdate = [this](double TimeGap) { LevelMgr->Update(TimeGap); };
    OnFrameDraw = [this] { LevelMgr->Draw(); };

    FParent.ShowCursor(true);
    const bool startElsewhere = !FContext.resuming && !FContext.startArea.empty();
    LevelMgr = std::make_unique<TCLevelManager>(
        FParent, FContext.achievements, FContext.popups, FContext.quiz, Folder,
        FContext.resuming || startElsewhere ? TCLevelManager::AreaEntry::Later
                                            : TCLevelManager::AreaEntry::Now);
    LevelMgr->OnFinish = FContext.endLevel;
    LevelMgr->SetVarValue("PlayerName", FContext.playerName);
    if (startElsewhere)
        LevelMgr->ChangeArea(FContext.startArea, FContext.startSpawn);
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

TLV2::TLV2(LevelContext Context) : TCAdventureLevel(std::move(Context), "lvl\\2")
{
}

TCLV::TCLV(LevelContext Context, const std::string& Path) : TCAdventureLevel(std::move(Context), Path)
{
}

} // namespace kelvane
