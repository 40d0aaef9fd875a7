#include "game/shell/main_form.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "game/overlays/achievement_system.h"
#include "game/overlays/message_handler.h"
#include "game/overlays/quiz_master.h"
#include "game/overlays/quiz_overlay.h"
#include "game/shell/ending_screen.h"
#include "game/shell/pause_menu.h"
#include "game/shell/save_manager.h"
#include "platform/font.h"
#include "platform/perf_counter.h"

#include <cstdio>
#include <filesystem>

namespace kelvane {

namespace {

TForm1* gForm1 = nullptr;

constexpr const char* kCaption = "Kelvane Game FrameWork Test";

std::string CaptionOf(const GameOptions& options)
{
    return options.caption.empty() ? kCaption : options.caption;
}
// Seconds of the cross-fade from the last level's music into the ending's.
constexpr double kEndingMusicFade = 2.0;
constexpr const char* kDamagedConfig =
    "The configuration file seems to be damaged or inaccessible. Please restart the program.";

// Thrown inside LoadIni's guard for a value that cannot be used.
struct MalformedConfig {};

// Windows reads booleans of an INI file as integers: anything but 0 is true.
bool ReadFlag(const IniFile& config, std::string_view section, std::string_view key, bool fallback)
{
    return config.ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

// The next start then finds no configuration and shows the setup dialog.
[[noreturn]] void DiscardDamagedConfig(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    ShowFatalError(kDamagedConfig);
}

int ParseResolutionPart(std::string_view text)
{
    auto value = ParseInt32(text);
    if (!value)
        throw MalformedConfig{};
    return *value;
}

} // namespace

TForm1& Form1()
{
    KELVANE_ASSERT(gForm1 != nullptr);
    return *gForm1;
}

bool HasForm1()
{
    return gForm1 != nullptr;
}

TForm1::TForm1(GameOptions options) : options_(std::move(options))
{
    KELVANE_ASSERT(gForm1 == nullptr);
    gForm1 = this;
}

TForm1::~TForm1()
{
    SaveMgr.reset();
    ending_.reset();
    Quiz.reset();
    AchievementSys.reset();
    MsgSys.reset();
    Menu.reset();
    Voice.reset();
    Sound.reset();
    fpsFont_.reset();
    PerfMon.reset();
    Pads.reset();
    Engine.reset();
    gForm1 = nullptr;
}

std::filesystem::path TForm1::ConfigPath() const
{
    const std::filesystem::path& folder =
        options_.configFolder.empty() ? options_.gameFolder : options_.configFolder;
    return std::filesystem::absolute(folder / "config.ini");
}

std::filesystem::path TForm1::SaveFolder() const
{
    const std::filesystem::path& folder =
        options_.saveFolder.empty() ? options_.gameFolder : options_.saveFolder;
    return std::filesystem::absolute(folder / "sav");
}

// -------------------------------------------------------------------------------------------------
// Start and stop

void TForm1::FormCreate()
{
    SetupEngine();
    SetupVariables();
    AchievementSys->Setup("ach\\lst.ach");
    Engine->SetCaption(CaptionOf(options_));
    SaveMgr = std::make_unique<TSaveManager>(*this);
    SaveMgr->StartAt = options_.start;
    SaveMgr->ReportError = [this](const std::string& message) { ReportProblem(message); };
    SaveMgr->OnGameFinished = [this](const std::string& text) { ShowEnding(text); };
    SaveMgr->Load();
}

void TForm1::SetupEngine()
{
    Engine = std::make_unique<Surface>(
        SurfaceSettings{.caption = CaptionOf(options_), .headless = options_.headless});
    PerfMon = std::make_unique<PerfCounter>();
    LoadIni();
    ApplyDesignSize();
    if (!Engine->Initialize())
        ShowFatalError(Engine->LastError());
    // A system without controller support plays on with keys and mouse; it is said once, on
    // stderr, since it is nothing the player can act on in the game.
    Pads = std::make_unique<Gamepads>(GamepadSettings{.withoutFocus = options_.headless});
    if (!Pads->Available())
        std::fprintf(stderr, "%s\n", Pads->Error().c_str());
    SetupSound();
    SetupVoice();

    Menu = std::make_unique<PauseMenu>(PauseMenuHost{
        .isRunning = isRunning,
        .ShowFPS = ShowFPS,
        .surface = *Engine,
        .configFile = ConfigPath(),
        .renderHallOfFame = [this](int width) { return AchievementSys->DrawList(width); },
        .closeWindow = [this] { FormClose(); },
        .showInteractionHints = &ShowInteractionHints,
        .textSpeed = &TextSpeedOption,
        .startNewGame = [this] { RequestNewGame(); },
        .keyBindings = DescribeKeys(),
        .keyProblems = KeyProblems,
        .audio = Sound.get(),
        .speech = Voice.get(),
        .textAccess = &Access.text,
        .soundNote = Sound->Silent() ? "No sound: " + Sound->SilenceReason() + "." : std::string(),
    });
    Menu->SetupGui();

    MsgSys = std::make_unique<TMessageHandler>(*Engine);
    MsgSys->Sounds = Sound.get();
    MsgSys->Voice = Voice.get();
    MsgSys->Access = &Access.text;
    AchievementSys = std::make_unique<TAchievementSystem>(*Engine, *MsgSys);
    Quiz = MakeQuiz();
}

std::unique_ptr<QuizOverlay> TForm1::MakeQuiz()
{
    auto quiz = std::make_unique<TCQuizMaster>(*Engine, *MsgSys, "q\\q.q");
    quiz->Voice = Voice.get();
    return quiz;
}

void TForm1::ApplyDesignSize()
{
    // A game drawn for one size ("game.ini" [game] DesignWidth, DesignHeight) is drawn at it on
    // any screen and scaled; without them the picture is the chosen resolution, as it always was.
    const std::filesystem::path file = ResolveGamePath("game.ini");
    const IniFile declaration(file);
    const std::string width = declaration.ReadString("game", "DesignWidth");
    const std::string height = declaration.ReadString("game", "DesignHeight");
    if (width.empty() && height.empty())
        return;
    const std::optional<int32_t> w = ParseInt32(width);
    const std::optional<int32_t> h = ParseInt32(height);
    constexpr int32_t kLargest = 16384;
    if (!w || !h || *w <= 0 || *h <= 0 || *w > kLargest || *h > kLargest)
        ShowFatalError("The design size in \"" + file.string() + "\" ([game] DesignWidth=" + width +
                       ", DesignHeight=" + height + ") must be two whole numbers from 1 to " +
                       std::to_string(kLargest) + ".");
    SurfaceSettings& settings = Engine->Settings();
    settings.designWidth = *w;
    settings.designHeight = *h;
    settings.wholeScaling = !SmoothScaling;
}

void TForm1::SetupSound()
{
    // A headless run mixes in game time and keeps nothing, so it sounds (to a capture) exactly
    // as the same frames would to a player.
    Sound = std::make_unique<Audio>(
        AudioSettings{.output = options_.headless ? AudioOutput::GameTime : AudioOutput::Device});
    if (Sound->Silent())
        std::fprintf(stderr, "tessary: no sound: %s. The game runs silently.\n",
                     Sound->SilenceReason().c_str());
    Sound->SetVolumes(volumes_);
    // Players hear silence where a sound cannot play; an author in development mode is told
    // which file and why.
    if (devMode_)
        Sound->OnProblem = [this](const std::string& message) { ReportProblem("Sound: " + message + "."); };
}

void TForm1::SetupVariables()
{
    isRunning = true;
    PlayerName.clear();
}

void TForm1::LoadIni()
{
    const std::filesystem::path path = ConfigPath();
    // A file that could not be read or written is left exactly as it is: it may hold the
    // player's settings and [devmode], and nothing here knows it to be damaged.
    // Starting again changes nothing while the file stays as it is, so the message says what
    // the player can do about it.
    const auto inaccessible = [](std::string reason) {
        if (!reason.ends_with('.'))
            reason += '.';
        ShowFatalError("The configuration file cannot be used: " + reason +
                       "\r\n\r\nIt was left as it is, as it may hold your settings. Make it a file you "
                       "may read and write, or move it away to start with new settings; then start the "
                       "game again.");
    };
    try {
        IniFile config(path);
        if (!config.readError().empty())
            inaccessible(config.readError());
        const bool firstStart = !config.exists();
        if (firstStart || ReadFlag(config, "options", "ShowSetup", false)) {
            if (!RunSetupDialog(config))
                throw SetupCancelled{};
            if (firstStart)
                config.WriteInteger("options", "FPS", 0);
            config.WriteInteger("options", "ShowSetup", 0);
            std::string error;
            if (!config.Save(&error))
                inaccessible(error);
            // The dialog's choice reaches the surface the same way a later start reads it.
            config = IniFile(path);
            if (!config.readError().empty())
                inaccessible(config.readError());
        }
        ApplyStoredSettings(config);
        // Said once on stderr and kept for the options page, where the keys in force are
        // listed: the game plays on with them, so no message box stops the start.
        KeyProblems.clear();
        Keys = KeyBindings::FromConfig(config, &KeyProblems);
        Access = ReadAccessSettings(config, &KeyProblems);
        for (const std::string& problem : KeyProblems)
            std::fprintf(stderr, "tessary: %s\n", problem.c_str());
    } catch (const MalformedConfig&) {
        DiscardDamagedConfig(path);
    } catch (const std::filesystem::filesystem_error& error) {
        inaccessible(error.what());
    }
}

void TForm1::ApplyStoredSettings(const IniFile& config)
{
    SurfaceSettings& settings = Engine->Settings();
    std::vector<std::string> parts =
        SplitString("x", config.ReadString("ad2dsetup", "resolution", "1024x768x32"), 0);
    if (parts.size() != 3)
        throw MalformedConfig{};
    settings.width = ParseResolutionPart(parts[0]);
    settings.height = ParseResolutionPart(parts[1]);
    int bits = ParseResolutionPart(parts[2]);
    if (settings.width <= 0 || settings.height <= 0)
        throw MalformedConfig{};
    if (bits == 16 || bits == 32)
        settings.bits = bits;

    if (ReadFlag(config, "ad2dsetup", "curres", false))
        settings.mode = DisplayMode::DesktopFullScreen;
    else if (ReadFlag(config, "ad2dsetup", "fullscreen", false))
        settings.mode = DisplayMode::FullScreen;
    else
        settings.mode = DisplayMode::Windowed;
    if (options_.headless)
        settings.mode = DisplayMode::Windowed;

    settings.driver = config.ReadString("ad2dsetup", "plugin", std::string(kDefaultRendererName));
    Engine->SetProperty("vsync", ReadFlag(config, "ad2dsetup", "vsync", false));
    // The choice made in the setup dialog is applied at every start, antialiasing included.
    Engine->SetProperty("antialias", ReadFlag(config, "ad2dsetup", "antialias", true));
    ShowFPS = ReadFlag(config, "options", "FPS", false);
    ShowInteractionHints = ReadFlag(config, "options", "InteractionHints", true);
    SmoothScaling = ReadFlag(config, "options", "SmoothScaling", false);
    const int speed = config.ReadInteger("options", "TextSpeed", 0);
    TextSpeedOption = speed == 1 ? TextSpeed::Fast : speed == 2 ? TextSpeed::Instant : TextSpeed::AsDesigned;
    volumes_ = ReadSoundVolumes(config);
    devMode_ = ReadFlag(config, "devmode", "enabled", false);
}

void TForm1::FormClose()
{
    if (!open_)
        return;
    open_ = false;
    if (SaveMgr) {
        std::string error;
        if (!SaveMgr->Save(&error))
            ReportProblem(error);
    }
}

void TForm1::ReportProblem(const std::string& message)
{
    if (Voice)
        Voice->Say(message, {.priority = SpeechPriority::Interface});
    if (ReportMessage)
        ReportMessage(message);
}

// -------------------------------------------------------------------------------------------------
// Frame loop

bool TForm1::QuizVisible() const
{
    return Quiz && Quiz->Visible();
}

double TForm1::RenderLoop()
{
    if (!Engine || !Engine->CanDraw())
        return 0;

    double TimeGap;
    PerfMon->Calculate();
    if (options_.step)
        TimeGap = std::min(*options_.step, PerfCounter::kMaxTimeGap / 1000.0);
    else
        TimeGap = PerfMon->TimeGap() / 1000.0;

    Engine->Clear(Rgba{0, 0, 0, 255});
    if (ending_) {
        // Nothing of the game runs any more but the popups (the last achievement's among them).
        ending_->Update(TimeGap);
        if (MsgSys)
            MsgSys->Update(TimeGap);
        // The ending is heard as it is read: its sound and voice go on.
        if (Sound)
            Sound->Advance(TimeGap);
        FollowVoice(TimeGap);
        Engine->BeginScene();
        ending_->Draw();
        if (MsgSys)
            MsgSys->Draw();
        DrawFPS();
        Engine->EndScene();
        Engine->Flip();
        return TimeGap;
    }
    if (Quiz)
        Quiz->Update(TimeGap);
    if (isRunning) {
        if (MsgSys)
            MsgSys->Update(TimeGap);
        if (!QuizVisible() && FrameUpdate)
            FrameUpdate(TimeGap);
    }
    // A level that finished during its update is replaced before anything is drawn, so the
    // new level draws in this very frame.
    ProcessPending();
    // What this frame started is heard from this frame on.
    if (Sound)
        Sound->Advance(TimeGap);
    FollowVoice(TimeGap);
    if (ending_) {
        Engine->BeginScene();
        ending_->Draw();
        Engine->EndScene();
        Engine->Flip();
        return TimeGap;
    }

    Engine->BeginScene();
    if (FrameDraw)
        FrameDraw();
    if (Quiz)
        Quiz->Draw();
    if (MsgSys)
        MsgSys->Draw();
    if (!isRunning && Menu) {
        Menu->Draw(TimeGap);
    }
    DrawFPS();
    Engine->EndScene();
    Engine->Flip();
    return TimeGap;
}

void TForm1::DrawFPS()
{
    if (!ShowFPS || !PerfMon)
        return;
    if (!fpsFont_)
        fpsFont_ = std::make_unique<Font>(
            FontSettings{.family = "Calibri", .size = 12, .color = Rgba{255, 255, 255, 255}});
    fpsFont_->TextOut(*Engine, 5, 5, "FPS: " + std::to_string(PerfMon->FPS()));
}

// -------------------------------------------------------------------------------------------------
// Input

void TForm1::SetupLevel(TLevel* Level)
{
    keyDown_ = Level ? Level->KeyDown : nullptr;
    keyUp_ = Level ? Level->KeyUp : nullptr;
    keyPress_ = Level ? Level->KeyPress : nullptr;
    mouseDown_ = Level ? Level->MouseDown : nullptr;
    mouseUp_ = Level ? Level->MouseUp : nullptr;
    mouseMove_ = Level ? Level->MouseMove : nullptr;
    mouseWheelDown_ = Level ? Level->MouseWheelDown : nullptr;
    mouseWheelUp_ = Level ? Level->MouseWheelUp : nullptr;
    pad_ = Level ? Level->Pad : nullptr;
    takesStart_ = Level ? Level->TakesStart : nullptr;
    FrameUpdate = Level ? Level->OnFrameUpdate : nullptr;
    FrameDraw = Level ? Level->OnFrameDraw : nullptr;
}

void TForm1::HandleEvent(const InputEvent& event)
{
    if (ObserveInput)
        ObserveInput(event);
    if (event.type == InputEventType::Quit) {
        FormClose();
        return;
    }
    // Prompts name the keys or the controller's buttons, whichever the player used last.
    if (const std::optional<InputDevice> device = DeviceUsedBy(event); device && Engine)
        Engine->NoteInputDevice(*device);
    if (VoiceKeyDown(event))
        return;
    if (ending_) {
        HandleEndingEvent(event);
        return;
    }
    // The menu's GUI sees everything first; its handlers act only while the menu is open. What
    // it consumed goes no further: the click on "Resume" that lets the game run again must not
    // also land on the level under the button.
    if (Menu && Menu->HandleEvent(event)) {
        ProcessPending();
        return;
    }
    if (!open_)
        return;

    // Handlers are copied before the call: a level that ends itself inside its handler must
    // not have its own handler object destroyed under it.
    switch (event.type) {
    case InputEventType::KeyDown:
        if (event.key == key::Return && event.shift.alt) {
            // Alt+Enter belongs to the window alone: level 1 must not take it for Enter.
            ToggleFullScreen();
            break;
        }
        FormKeyDown(event.key, event.shift);
        if (auto handler = keyDown_)
            handler(event.key, event.shift);
        break;
    case InputEventType::KeyUp:
        if (auto handler = keyUp_)
            handler(event.key, event.shift);
        break;
    case InputEventType::Character:
        FormKeyPress(event.text);
        if (auto handler = keyPress_)
            handler(event.text);
        break;
    case InputEventType::MouseDown:
        FormMouseDown(event.button, event.shift, event.x, event.y);
        if (auto handler = mouseDown_)
            handler(event.button, event.shift, event.x, event.y);
        break;
    case InputEventType::MouseUp:
        if (auto handler = mouseUp_)
            handler(event.button, event.shift, event.x, event.y);
        break;
    case InputEventType::MouseMove:
        FormMouseMove(event.shift, event.x, event.y);
        if (auto handler = mouseMove_)
            handler(event.shift, event.x, event.y);
        break;
    case InputEventType::MouseWheel:
        FormMouseWheel(event.shift, event.x, event.y, event.wheelDelta);
        if (event.wheelDelta < 0) {
            if (auto handler = mouseWheelDown_)
                handler(event.shift, event.x, event.y);
        } else if (event.wheelDelta > 0) {
            if (auto handler = mouseWheelUp_)
                handler(event.shift, event.x, event.y);
        }
        break;
    case InputEventType::PadAdded:
    case InputEventType::PadRemoved:
    case InputEventType::PadButtonDown:
    case InputEventType::PadButtonUp:
    case InputEventType::PadStick:
        if (!FormPadEvent(event)) {
            if (auto handler = pad_)
                handler(event);
        }
        break;
    case InputEventType::Quit:
        break;
    }
    ProcessPending();
}

void TForm1::HandleEndingEvent(const InputEvent& event)
{
    switch (event.type) {
    case InputEventType::KeyDown:
        if (event.key == key::Return && event.shift.alt) {
            ToggleFullScreen();
            break;
        }
        // Modifiers alone (the Ctrl of a shortcut, a held Shift) do not leave.
        if (event.key == key::Shift || event.key == key::Ctrl || event.key == key::Alt)
            break;
        [[fallthrough]];
    case InputEventType::MouseDown:
    case InputEventType::PadButtonDown:
        if (ending_->CanLeave())
            FormClose();
        break;
    default:
        break;
    }
}

void TForm1::RequestNewGame()
{
    newGameRequested_ = true;
}

void TForm1::ProcessPending()
{
    if (newGameRequested_ && SaveMgr) {
        newGameRequested_ = false;
        // The quiz belongs to the story and starts again with it; the level that borrows it
        // goes first. The Hall of Fame is the player's, across games.
        SaveMgr->DestroyLevel();
        if (Quiz && MsgSys)
            Quiz = MakeQuiz();
        isRunning = true;
        SaveMgr->New();
    }
    if (SaveMgr)
        SaveMgr->ProcessPending();
}

void TForm1::HandleWindowEvents()
{
    for (const InputEvent& event : PollEvents(Engine.get(), Pads.get())) {
        HandleEvent(event);
        if (!open_)
            return;
    }
}

bool TForm1::FormPadEvent(const InputEvent& event)
{
    // The quiz's own controls (its answers, its help, the keyboard of a typed answer) come
    // before the form's Back and B.
    if (QuizVisible() && Quiz->PadJack(event))
        return true;
    menuSteps_.Feed(event);
    const Direction step = menuSteps_.TakeStep();
    if (event.type != InputEventType::PadButtonDown) {
        if (!isRunning && !QuizVisible() && Menu && step != Direction::None)
            Menu->MoveFocus(step);
        return false;
    }
    // Pause and quiz go the way of the player's keys for them, so they behave exactly alike.
    const int pauseKey = Keys.Key(GameAction::Pause);
    switch (event.padButton) {
    case PadButton::Start: {
        // Level 1 enters a typed line with Start; on an empty line it pauses as everywhere.
        if (isRunning && !QuizVisible()) {
            if (auto takesStart = takesStart_; takesStart && takesStart())
                return false;
        }
        const bool wasRunning = isRunning;
        FormKeyDown(pauseKey, {});
        if (wasRunning && !isRunning && Menu)
            Menu->ShowFocus();
        return true;
    }
    case PadButton::Back:
        if (QuizVisible())
            FormKeyDown(pauseKey, {});
        else if (isRunning)
            FormKeyDown(Keys.Key(GameAction::Quiz), ShiftState{.ctrl = true});
        return true;
    case PadButton::B:
        if (QuizVisible()) {
            FormKeyDown(pauseKey, {});
            return true;
        }
        break;
    default:
        break;
    }
    if (isRunning || QuizVisible() || !Menu)
        return false;
    if (step != Direction::None)
        Menu->MoveFocus(step);
    if (event.padButton == PadButton::A) {
        Menu->ActivateFocus();
        return true;
    }
    if (event.padButton == PadButton::B) {
        Menu->Back();
        return true;
    }
    return false;
}

void TForm1::ShowEnding(const std::string& text)
{
    isRunning = true;
    std::string summary;
    if (AchievementSys && !AchievementSys->Achievements().empty())
        summary = "Achievements: " + std::to_string(AchievementSys->UnlockCount()) + " of " +
                  std::to_string(AchievementSys->Achievements().size());
    ending_ = std::make_unique<EndingScreen>(*Engine, EndingSettings{.text = text, .summary = summary});
    // A game's own ending music ("snd\ending.ogg" or ".wav", beside its ending picture) takes
    // over from the last level's; without one, what played goes on.
    if (Sound) {
        for (const char* file : {"snd\\ending.ogg", "snd\\ending.wav"}) {
            std::error_code ignored;
            if (std::filesystem::is_regular_file(ResolveGamePath(file), ignored)) {
                Sound->PlayMusic(file, kEndingMusicFade);
                break;
            }
        }
    }
    if (Voice)
        Voice->Say(Sentences({text, summary, EndingScreen::kLeaveHint}),
                   {.priority = SpeechPriority::Interface, .channel = "ending"});
}

void TForm1::FormKeyDown(int key, ShiftState shift)
{
    // Pause and quiz by the player's keys; every other key reaches the quiz as pressed, so a
    // typed answer still ends with Return whatever the dialogs use.
    const int classic = Keys.Translate(key);
    const bool bound = classic == key::Escape || classic == key::Letter('Q');
    if (classic == key::Escape && !QuizVisible())
        isRunning = !isRunning;
    // Development mode: F5 reads the current level again from disk (once this event is done).
    if (key == key::Function(5) && SaveMgr)
        SaveMgr->RequestReload();
    if (Quiz)
        Quiz->KeyDownJack(bound ? classic : key, shift);
}

void TForm1::ToggleFullScreen()
{
    if (!Engine)
        return;
    // Where the window cannot change, the game plays on in it as it was and the next start
    // opens the same way; the reason goes to stderr rather than a box over the game.
    if (!Engine->SetFullScreen(!Engine->IsFullScreen())) {
        if (!Engine->LastError().empty())
            std::fprintf(stderr, "tessary: %s\n", Engine->LastError().c_str());
        return;
    }
    // The next start opens the way the player left it.
    IniFile config(ConfigPath());
    if (!config.readError().empty()) {
        ReportProblem(config.readError());
        return;
    }
    config.WriteString("ad2dsetup", "curres", Engine->IsFullScreen() ? "1" : "0");
    std::string error;
    if (!config.Save(&error))
        ReportProblem("The full screen setting could not be kept: " + error);
}

void TForm1::FormKeyPress(const std::string& character)
{
    if (QuizVisible())
        Quiz->KeyPressJack(character);
}

void TForm1::FormMouseDown(MouseButton button, ShiftState shift, int x, int y)
{
    if (QuizVisible())
        Quiz->MouseDownJack(button, shift, x, y);
}

void TForm1::FormMouseMove(ShiftState shift, int x, int y)
{
    if (QuizVisible())
        Quiz->MouseMoveJack(shift, x, y);
}

void TForm1::FormMouseWheel(ShiftState shift, int x, int y, int wheelDelta)
{
    if (QuizVisible())
        Quiz->MouseWheelJack(shift, x, y, wheelDelta);
}

} // namespace kelvane
