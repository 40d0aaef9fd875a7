#pragma once
// The renderer setup dialog: a small window of its own, drawn with the Gui, where the player
// picks the render driver, the resolution, full screen or the desktop's current resolution,
// vertical sync and smooth scaling. OK stores the choice in the [ad2dsetup] section of
// config.ini and applies it to the game's surface; Cancel, Escape and closing the window
// change nothing.
//
// ExecuteSetupDialog is the whole modal dialog. SetupDialog is its logic on a given surface,
// driven by input events, so tests can play it without a user.

#include "common/rect.h"
#include "platform/gamepad.h"
#include "platform/input.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kelvane {

class Gui;
class Image;
class IniFile;
class Surface;

struct SetupDialogOptions {
    std::string title;
    // Shown at the top when the file exists (a PNG, BMP or JPEG).
    std::filesystem::path picture;
    // A skin file for the Gui, as a path relative to the game folder ("gui\sunna.axs"); the
    // built-in theme when empty.
    std::string skinFile;
};

// What the player chose.
struct SetupChoice {
    int width = 1024;
    int height = 768;
    std::string driver = "auto";
    bool fullscreen = false;
    bool curres = false;
    bool vsync = false;
    bool antialias = true;
};

class SetupDialog {
public:
    enum class State { Open, Accepted, Cancelled };

    // The size the dialog's window needs, in pixels.
    static Size WindowSize(const SetupDialogOptions& options);

    // Builds the dialog on an initialised surface of WindowSize(options), preset from the
    // values Config holds. Config must outlive the dialog; it is written (and saved) on OK.
    SetupDialog(Surface& surface, IniFile& config, SetupDialogOptions options);
    ~SetupDialog();
    SetupDialog(const SetupDialog&) = delete;
    SetupDialog& operator=(const SetupDialog&) = delete;

    // One input event: the Gui first; Return is OK, Escape and a window-close request cancel.
    // A game controller works it too: the stick or D-pad moves the focus, A clicks it, LB and
    // RB turn the focused list, Start is OK and B cancels.
    // OK writes the keys and saves config.ini; a file that cannot be saved throws LoadError.
    void HandleEvent(const InputEvent& event);
    void HandleEvents(const std::vector<InputEvent>& events);
    State GetState() const { return state_; }

    // The choice as the controls show it now.
    SetupChoice Choice() const;

    // Draws one frame of the dialog and shows it (Frame time in seconds, for hints).
    void DrawFrame(double seconds);
    // Polls the window's events and draws until the dialog is closed; true on OK.
    bool Run();

    // The dialog's components (named "SetupForm", "DriverList", "ResolutionList",
    // "FullscreenCheck", "CurresCheck", "VSyncCheck", "AntialiasCheck", "OkBtn", "CancelBtn").
    Gui& GetGui() { return *gui_; }

private:
    void Accept();
    void Cancel();
    void UpdateEnabledStates();
    bool HandlePad(const InputEvent& event);

    Surface& surface_;
    IniFile& config_;
    SetupDialogOptions options_;
    std::unique_ptr<Gui> gui_;
    std::unique_ptr<Image> picture_;
    Rect pictureArea_;
    std::vector<Size> resolutions_;
    State state_ = State::Open;
    PadDirections padSteps_;
};

// Opens the dialog in its own window and runs it until the player closes it. On OK the
// [ad2dsetup] keys are written to Config and saved, and the choice becomes Target's settings
// (size, colour depth 32, display mode, driver, vsync, antialias); returns false on Cancel.
// Throws LoadError when the dialog's window cannot be opened or config.ini cannot be saved.
bool ExecuteSetupDialog(IniFile& config, Surface& target, const SetupDialogOptions& options);

// The choice Config holds, as the dialog would be preset from it; values that do not parse
// give the defaults of a first start.
SetupChoice StoredSetupChoice(const IniFile& config);

// Writes the [ad2dsetup] keys of a choice into Config (without saving it).
void WriteSetupChoice(const SetupChoice& choice, IniFile& config);

// Applies a choice to a surface's settings (before its Initialize).
void ApplySetupChoice(const SetupChoice& choice, Surface& target);

} // namespace kelvane
