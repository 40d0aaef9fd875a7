#include "textadventure/level_one.h"

#include "common/strings.h"
#include "game/overlays/achievement_system.h"
#include "game/overlays/quiz_master.h"
#include "game/overlays/quiz_overlay.h"
#include "game/shell/main_form.h"
#include "game/shell/save_manager.h"
#include "platform/input.h"
#include "platform/surface.h"
#include "textadventure/input_terminal.h"
#include "textadventure/interpreter.h"

namespace kelvane {

namespace {

constexpr int kScreenMargin = 50; // pixels on every side
constexpr double kCharDelay = 0.01;
constexpr double kLineDelay = 0.5;

} // namespace

TLV1::TLV1(Surface& AAdDraw) : FParent(AAdDraw)
{
    KeyDown = [this](int key, ShiftState shift) { TLV1KeyDown(key, shift); };
    KeyPress = [this](const std::string& key) { TLV1KeyPress(key); };
    OnFrameUpdate = [this](double timeGap) { TLV1FrameUpdate(timeGap); };
    OnFrameDraw = [this] { TLV1FrameDraw(); };

    FParent.ShowCursor(false);

    Terminal = std::make_unique<TInputTerminal>(FParent);
    Terminal->SetFont(kFontName);
    Terminal->SetDisplayRect(
        {kScreenMargin, kScreenMargin, FParent.Width() - kScreenMargin, FParent.Height() - kScreenMargin});
    Terminal->CharDelay = kCharDelay;
    Terminal->LineDelay = kLineDelay;

    Adventure = std::make_unique<TTAInterpreter>(kAdventureFile);
    // Assigned before the adventure starts, so one whose initial actions finish it still ends.
    Adventure->SetOnFinish([this] { AdventureFinished(); });

    // The form's achievements and quiz outlive every level (the form frees its save manager,
    // and with it the level, first).
    TAchievementSystem* achievements = Form1().AchievementSys.get();
    TCQuizMaster* quiz = dynamic_cast<TCQuizMaster*>(Form1().Quiz.get());
    Adventure->Connect(
        Terminal.get(),
        [achievements](const std::string& title) {
            if (achievements)
                achievements->Unlock(std::string_view(title));
        },
        [quiz](int question) {
            if (quiz)
                quiz->Activate(question);
        });

    BadList = {"shit", "piss", "bitch", "cunt", "asshole", "whore", "dick", "fuck", "retard", "ass", "arse"};
}

TLV1::~TLV1()
{
    BadList.clear();
    Terminal.reset();
    Adventure.reset();
}

StringList TLV1::Save()
{
    StringList list;
    Adventure->Save(list);
    return list;
}

void TLV1::Load(const StringList& Save)
{
    Adventure->Load(Save);
}

bool TLV1::AcceptsKeys() const
{
    const TForm1& form = Form1();
    return form.isRunning && !(form.Quiz && form.Quiz->Visible());
}

void TLV1::TLV1KeyDown(int Key, ShiftState /*Shift*/)
{
    if (!AcceptsKeys() || Terminal->Busy())
        return;
    if (Key == key::Backspace) {
        Terminal->InputDel();
    } else if (Key == key::Return) {
        const std::string line = Terminal->Enter();
        CheckBadWords(line);
        // The adventure may finish here; the level then ends after this handler returns.
        Adventure->Interpret(line);
    }
}

void TLV1::TLV1KeyPress(const std::string& Key)
{
    if (!AcceptsKeys() || Terminal->Busy())
        return;
    Terminal->InputAdd(Key);
}

void TLV1::TLV1FrameUpdate(double TimeGap)
{
    Terminal->Update(TimeGap);
}

void TLV1::TLV1FrameDraw()
{
    Terminal->Draw();
}

void TLV1::CheckBadWords(const std::string& Line)
{
    for (const std::string& word : BadList) {
        // A plain substring test: "ass" is found in "Password" too.
        if (FindIgnoreCase(Line, word) == std::string_view::npos)
            continue;
        if (Form1().AchievementSys)
            Form1().AchievementSys->Unlock(std::string_view(kBadWordAchievement));
        BadList.clear();
        return;
    }
}

void TLV1::AdventureFinished()
{
    Form1().PlayerName = Adventure->PlayerName();
    // Only recorded: the save manager replaces this level once the running handler returned.
    if (Form1().SaveMgr)
        Form1().SaveMgr->EndLevel();
}

} // namespace kelvane
