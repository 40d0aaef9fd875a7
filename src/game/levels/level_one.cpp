#include "game/levels/level_one.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/strings.h"
#include "common/text_encoding.h"
#include "game/levels/level_one_pad.h"
#include "game/levels/terminal_screen.h"
#include "game/overlays/achievement_system.h"
#include "game/overlays/quiz_overlay.h"
#include "levelformat/level_files.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/speech.h"
#include "platform/surface.h"
#include "terminals/text_access.h"
#include "terminals/input_terminal.h"
#include "textadventure/interpreter.h"

#include <utility>

namespace kelvane {

namespace {

constexpr int kScreenMargin = 50; // pixels on every side
constexpr double kCharDelay = 0.01;
constexpr double kLineDelay = 0.5;
// Seconds of the cross-fade into level 1's music.
constexpr double kMusicFade = 1.5;

} // namespace

void TLV1::PlayMusic()
{
    if (!FContext.audio)
        return;
    // The text adventure's file has no place for music, so a small file beside it names it.
    StringList lines;
    std::string music;
    std::error_code ignored;
    const std::filesystem::path file = ResolveGamePath(LevelOneSoundFile);
    if (std::filesystem::is_regular_file(file, ignored)) {
        std::string error;
        if (!ReadTextFile(file, lines, &error))
            throw LoadError(LevelOneSoundFile, "", "", error);
        music = ReadSoundName(lines, "Music", LevelOneSoundFile);
    }
    FContext.audio->PlayMusic(music.empty() ? std::string() : "snd\\" + music, kMusicFade);
}

TLV1::TLV1(LevelContext Context) : FContext(std::move(Context)), FParent(FContext.surface)
{
    KeyDown = [this](int key, ShiftState shift) { TLV1KeyDown(key, shift); };
    KeyPress = [this](const std::string& key) { TLV1KeyPress(key); };
    OnFrameUpdate = [this](double timeGap) { TLV1FrameUpdate(timeGap); };
    OnFrameDraw = [this] { TLV1FrameDraw(); };

    FParent.ShowCursor(false);
    PlayMusic();

    Terminal = std::make_unique<TInputTerminal>(FParent);
    Terminal->SetFont(kFontName);
    Terminal->SetDisplayRect(
        {kScreenMargin, kScreenMargin, FParent.Width() - kScreenMargin, FParent.Height() - kScreenMargin});
    ApplyTextSpeed();

    Screen = std::make_unique<TerminalScreen>(*Terminal, FContext.speech);
    Adventure = std::make_unique<TTAInterpreter>(kAdventureFile);
    // Assigned before the adventure starts, so one whose initial actions finish it still ends.
    Adventure->SetOnFinish([this] { AdventureFinished(); });

    // The achievements and the quiz outlive every level.
    TAchievementSystem* achievements = FContext.achievements;
    QuizOverlay* quiz = FContext.quiz;
    Adventure->Connect(
        Screen.get(),
        [achievements](const std::string& title) {
            if (achievements)
                achievements->Unlock(std::string_view(title));
        },
        [quiz](int question) {
            if (quiz)
                quiz->Activate(question);
        },
        // A resumed game shows its saved screen instead: the welcome and the initial actions
        // (their quiz notices, their achievements) were seen before.
        FContext.resuming ? TTAInterpreter::Start::Later : TTAInterpreter::Start::Now);
    FStarted = !FContext.resuming;

    const Rect terminalArea = Terminal->DisplayRect();
    PadInput = std::make_unique<LevelOnePad>(LevelOnePadHost{
        .surface = FParent,
        .terminal = *Terminal,
        .adventure = *Adventure,
        .terminalArea = terminalArea,
        .acceptsInput = [this] { return AcceptsKeys() && !Terminal->Busy(); },
        .enter = [this] { TLV1KeyDown(key::Return, {}); },
    });
    // Paused or under the quiz, the controller is the menu's or the quiz's alone.
    Pad = [this](const InputEvent& event) {
        if (AcceptsKeys())
            PadInput->HandlePad(event);
    };
    TakesStart = [this] { return AcceptsKeys() && PadInput->WantsStart(); };

    BadList = {"shit", "piss", "bitch", "cunt", "asshole", "whore", "dick", "fuck", "retard", "ass", "arse"};
}

TLV1::~TLV1()
{
    PadInput.reset();
    BadList.clear();
    Screen.reset();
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
    const bool restored = Adventure->Load(Save);
    if (!restored && !FStarted)
        Adventure->StartAdventure();
    FStarted = true;
}

void TLV1::TakeOver(TLevel& /*Previous*/)
{
    Load(StringList{});
}

LevelInspection TLV1::Inspect()
{
    LevelInspection inspection;
    for (const TTAValue& value : Adventure->Vars())
        inspection.variables.emplace_back(value.Name, value.Value);
    inspection.texts = Terminal->VisibleRows();
    return inspection;
}

bool TLV1::AcceptsKeys() const
{
    return !FContext.inputAllowed || FContext.inputAllowed();
}

void TLV1::TLV1KeyDown(int Key, ShiftState /*Shift*/)
{
    if (!AcceptsKeys() || Terminal->Busy() || Ending())
        return;
    if (Key == key::Backspace) {
        Terminal->InputDel();
    } else if (Key == key::Return) {
        // An empty line is no command: it changes nothing, not even the screen, unless the
        // adventure waits for an answer or for the player to go on.
        if (Terminal->Input().empty() && !Adventure->WaitingForInput() && !Adventure->WaitingToClear())
            return;
        const std::string line = Terminal->Enter();
        // After whatever of the output is still to be heard: a player who typed ahead loses
        // nothing of it.
        if (FContext.speech)
            FContext.speech->Say(line);
        CheckBadWords(line);
        // The adventure may finish here; the level then ends after this handler returns.
        Adventure->Interpret(line);
    }
}

void TLV1::TLV1KeyPress(const std::string& Key)
{
    if (!AcceptsKeys() || Terminal->Busy() || Ending())
        return;
    Terminal->InputAdd(Key);
}

void TLV1::ApplyTextSpeed()
{
    const double scale = FContext.textSpeed ? TextDelayScale(*FContext.textSpeed) : 1.0;
    Terminal->CharDelay = kCharDelay * scale;
    Terminal->LineDelay = kLineDelay * scale;
    Terminal->SetGlyphScale(FContext.textAccess ? FContext.textAccess->scale : 1);
}

void TLV1::TLV1FrameUpdate(double TimeGap)
{
    // The option may change in the pause menu; the next letter follows it.
    ApplyTextSpeed();
    PadInput->Update();
    if (FHolding) {
        FEndHold -= TimeGap;
        if (FEndHold <= 0) {
            FHolding = false;
            FEnded = true;
            // Only recorded: the level is replaced once this frame's update is over.
            if (FContext.endLevel)
                FContext.endLevel();
        }
        return;
    }
    if (FEnded)
        return;
    Terminal->Update(TimeGap);
}

void TLV1::TLV1FrameDraw()
{
    Terminal->Draw();
    PadInput->Draw();
}

void TLV1::CheckBadWords(const std::string& Line)
{
    for (const std::string& word : BadList) {
        // A plain substring test: "ass" is found in "Password" too.
        if (FindIgnoreCase(Line, word) == std::string_view::npos)
            continue;
        if (FContext.achievements)
            FContext.achievements->Unlock(std::string_view(kBadWordAchievement));
        BadList.clear();
        return;
    }
}

void TLV1::AdventureFinished()
{
    if (FContext.setPlayerName)
        FContext.setPlayerName(Adventure->PlayerName());
    // The closing words stay on screen for a while of game time first: counted in frames, a
    // fast machine would show them for a blink.
    if (Ending())
        return;
    FHolding = true;
    FEndHold = kEndHoldSeconds;
}

} // namespace kelvane
