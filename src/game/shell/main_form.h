#pragma once
// TForm1: the game's one window and everything that lives as long as it: the drawing surface,
// the frame counter, the pause menu, popups, achievements, the quiz and the save manager that
// owns the current level. Levels and overlays reach it through Form1().
//
// Sections:
//   [Start and stop]  FormCreate, LoadIni, FormClose; destruction frees in reverse order
//   [Frame loop]      RenderLoop, DrawFPS
//   [Input]           SetupLevel, HandleEvent (the GUI first, then the form, then the level);
//                     game controllers

#include "common/ini_file.h"
#include "game/levels/key_bindings.h"
#include "game/levels/level.h"
#include "game/shell/self_voicing.h"
#include "platform/audio.h"
#include "platform/gamepad.h"
#include "platform/input.h"
#include "platform/surface.h"
#include "terminals/text_terminal.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvane {

class EndingScreen;
class Audio;
class Font;
class Image;
class PauseMenu;
class PerfCounter;
class QuizOverlay;
class TAchievementSystem;
class TMessageHandler;
class TSaveManager;

// Thrown out of FormCreate when the player cancels the setup dialog.
struct SetupCancelled {};

// A game started at a given place for a playtest or a recording: it neither reads nor writes
// the player's save.
struct GameStart {
    int level = 1;
    std::string area;  // the area's ID; empty: the level's default
    std::string spawn; // the spawn point's ID; empty: the area's default
};

// How the program was started (command line).
struct GameOptions {
    std::filesystem::path gameFolder; // holds gfx\, lvl\, fnt\ ...
    // Where config.ini and sav\ are kept; empty: in the game folder.
    std::filesystem::path configFolder;
    std::filesystem::path saveFolder;
    bool headless = false; // no window on screen, no setup dialog
    // The window's caption: the game's own name; empty: the framework's caption.
    std::string caption;
    // Fixed frame time in seconds for every frame; unset: measured by the frame counter.
    std::optional<double> step;
    std::optional<GameStart> start;
};

class TForm1 {
public:
    explicit TForm1(GameOptions options);
    // Frees, each only if it exists: the save manager (and with it the level), the quiz, the
    // achievements, the popups, the Hall of Fame image, the pause menu, the frame counter, the
    // surface.
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // -----------------------------------------------------------------------------------------
    // [Start and stop]

    // Start-up in its fixed order: surface, configuration, renderer, services, achievements,
    // caption, then the save manager resumes or starts a game (a level is bound afterwards).
    void FormCreate();
    // Reads config.ini, running the setup dialog when it is missing or asked for, and prepares
    // the surface's settings. A damaged file is deleted and reported (fatal); one that cannot
    // be read or written is reported with the reason (fatal) and left as it is.
    void LoadIni();
    // The window is closing: the save file is written. Afterwards IsOpen() is false.
    void FormClose();
    bool IsOpen() const { return open_; }

    // The renderer setup dialog, bound to the open configuration; returns false when
    // cancelled (the program then ends without a message: FormCreate throws SetupCancelled).
    std::function<bool(IniFile& config)> RunSetupDialog;
    // Shows a problem the player should know of that does not end the game (a save that
    // could not be written). Message box in a window, stderr when headless.
    std::function<void(const std::string& message)> ReportMessage;

    std::filesystem::path ConfigPath() const;
    // The folder "sav" that holds the save file.
    std::filesystem::path SaveFolder() const;

    // -----------------------------------------------------------------------------------------
    // [Frame loop]

    // One frame. Returns the frame time handed to the level, in seconds (0 when skipped).
    double RenderLoop();
    void DrawFPS();

    // -----------------------------------------------------------------------------------------
    // [Input]

    // Binds the level's event slots (empty slots clear the handlers).
    void SetupLevel(TLevel* Level);
    // Routes one input event: the pause menu's GUI sees it first, then the form's own
    // handlers (Escape, the quiz), then the bound level handler. A quit event closes the form.
    void HandleEvent(const InputEvent& event);
    // Sees every input event before it is routed (a recording of the session); may be empty.
    std::function<void(const InputEvent& event)> ObserveInput;
    // Alt+Enter: full screen at the desktop's resolution or a window again, kept in config.ini.
    void ToggleFullScreen();
    // Every event the window system has for the game now (keys, mouse, controllers plugged in
    // or out and their buttons and sticks), handled in order.
    void HandleWindowEvents();

    // -----------------------------------------------------------------------------------------
    // [New game and the end]

    // A new game from level 1, started once the running handler has returned: the levels'
    // progress and the quiz start afresh, the achievements stay.
    void RequestNewGame();
    // The game was beaten: the ending is shown until the player leaves (a key or a click),
    // which closes the window without saving again.
    void ShowEnding(const std::string& text);
    bool EndingShown() const { return ending_ != nullptr; }
    const EndingScreen* Ending() const { return ending_.get(); }

    // -----------------------------------------------------------------------------------------
    // Fields other parts of the game read.

    bool ShowFPS = false;
    // [options] "InteractionHints": a marker over what F would reach now; on unless turned off.
    bool ShowInteractionHints = true;
    // [options] "SmoothScaling": a game with a design size fills the screen scaled smoothly
    // instead of by whole-number factors.
    bool SmoothScaling = false;
    // [options] "TextSpeed": 0 as designed, 1 fast, 2 instant.
    TextSpeed TextSpeedOption = TextSpeed::AsDesigned;
    // Read from config.ini's [keys] at start, with what was wrong there in plain words.
    KeyBindings Keys;
    std::vector<std::string> KeyProblems;
    // [access]: the voice, larger text, high contrast, and the voice's two keys.
    AccessSettings Access;
    bool isRunning = true;
    std::string PlayerName;
    const GameOptions& Options() const { return options_; }

    std::unique_ptr<Surface> Engine;
    // The game controllers; made with the surface (null before FormCreate).
    std::unique_ptr<Gamepads> Pads;
    std::unique_ptr<PerfCounter> PerfMon;
    std::unique_ptr<PauseMenu> Menu;
    // The game's sound; silent (never null after FormCreate) when no device opened.
    std::unique_ptr<Audio> Sound;
    // The game's voice (self-voicing); made with the sound, never null after FormCreate, quiet
    // while the player has it off.
    std::unique_ptr<Speech> Voice;
    std::unique_ptr<TMessageHandler> MsgSys;
    std::unique_ptr<TAchievementSystem> AchievementSys;
    std::unique_ptr<QuizOverlay> Quiz;
    std::unique_ptr<TSaveManager> SaveMgr;

    TFrameUpdateEvent FrameUpdate;
    TFrameDrawEvent FrameDraw;

private:
    void SetupEngine();
    void SetupVariables();
    void ApplyStoredSettings(const IniFile& config);
    bool QuizVisible() const;
    void FormKeyDown(int key, ShiftState shift);
    void FormKeyPress(const std::string& character);
    void FormMouseDown(MouseButton button, ShiftState shift, int x, int y);
    void FormMouseMove(ShiftState shift, int x, int y);
    void FormMouseWheel(ShiftState shift, int x, int y, int wheelDelta);
    // Start pauses and goes on, Back opens the quiz, B or Back close it; while the menu is open
    // the stick or D-pad moves its focus, A activates and B backs out. True when the event was
    // the form's alone (the level must not act on it too).
    bool FormPadEvent(const InputEvent& event);
    void ReportProblem(const std::string& message);
    // Carries out what a handler asked for that changes the level: a new game, a level's end.
    void ProcessPending();
    void HandleEndingEvent(const InputEvent& event);

    void SetupSound();
    void ApplyDesignSize();
    // The quiz, heard through the voice.
    std::unique_ptr<QuizOverlay> MakeQuiz();
    // The voice's part of the form (main_form_voice.cpp): made after the sound; its keys (on,
    // off, repeat, and the menu's focus by arrow keys while the voice is on), true when the
    // event was theirs alone; once per frame, what the menu shows now and the voice's clock.
    void SetupVoice();
    bool VoiceKeyDown(const InputEvent& event);
    // The keys in force for the options page: the game's actions, then the voice's two.
    std::vector<std::string> DescribeKeys() const;
    void FollowVoice(double TimeGap);

    GameOptions options_;
    bool open_ = true;
    bool newGameRequested_ = false;
    // Read by LoadIni: the player's volumes, and whether sound problems are shown ([devmode]).
    SoundVolumes volumes_;
    bool devMode_ = false;
    std::unique_ptr<Font> fpsFont_;
    std::unique_ptr<EndingScreen> ending_;

    // The bound level's input handlers (SetupLevel copies them here).
    TKeyEvent keyDown_;
    TKeyEvent keyUp_;
    TKeyPressEvent keyPress_;
    TMouseEvent mouseDown_;
    TMouseEvent mouseUp_;
    TMouseMoveEvent mouseMove_;
    TMouseWheelUpDownEvent mouseWheelDown_;
    TMouseWheelUpDownEvent mouseWheelUp_;
    TPadEvent pad_;
    std::function<bool()> takesStart_;
    // The controllers' directions as steps of the menu's focus.
    PadDirections menuSteps_;
    MenuNarrator menuNarrator_;
    bool menuVoiced_ = false; // the menu was open and heard in the last frame
};

// The one main form; valid between its construction and its destruction.
TForm1& Form1();
bool HasForm1();

} // namespace kelvane
