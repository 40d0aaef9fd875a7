#include "game/adventure/adventure_levels.h"

#include "game/overlays/quiz_overlay.h"
#include "game/shell/main_form.h"
#include "platform/surface.h"

namespace kelvane {

namespace {

// Input reaches the level only while the game runs (no pause menu) and the quiz is hidden.
bool InputAllowed()
{
    const TForm1& form = Form1();
    return form.isRunning && !(form.Quiz && form.Quiz->Visible());
}

} // namespace

TCAdventureLevel::TCAdventureLevel(Surface& AAdDraw, const std::string& Folder) : FParent(AAdDraw)
{
    KeyDown = [this](int key, ShiftState shift) {
        if (InputAllowed())
            LevelMgr->KeyDownJack(key, shift);
    };
    KeyUp = [this](int key, ShiftState shift) {
        if (InputAllowed())
            LevelMgr->KeyUpJack(key, shift);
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
    TForm1& form = Form1();
    LevelMgr = std::make_unique<TCLevelManager>(FParent, form.AchievementSys.get(), form.MsgSys.get(),
                                                form.Quiz.get(), Folder);
    LevelMgr->SetVarValue("PlayerName", form.PlayerName);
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
}

TLV2::TLV2(Surface& AAdDraw) : TCAdventureLevel(AAdDraw, "lvl\\2")
{
}

TCLV::TCLV(Surface& AAdDraw, const std::string& Path) : TCAdventureLevel(AAdDraw, Path)
{
}

} // namespace kelvane
