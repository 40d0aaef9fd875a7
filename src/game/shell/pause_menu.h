#pragma once
// The pause menu: resume, an options page whose check boxes and sliders edit config.ini, the
// Hall of Fame page, a request for the renderer setup dialog at the next start, a new game, and
// exit. The main form owns
// one PauseMenu, builds it with SetupGui after the surface is initialised, feeds it every input
// event and draws it while the game is paused.

#include "platform/audio.h"
#include "platform/bitmap.h"
#include "platform/input.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvane {

class Gui;
class Speech;
struct TextAccess;
enum class TextSpeed;
class Image;
class IniFile;
class Surface;

// The player's sound settings from config.ini [sound]: "music" and "effects" in percent (0 to
// 100), "mute" 0 or 1. Missing or malformed values give the defaults, out-of-range ones are
// clamped.
SoundVolumes ReadSoundVolumes(const IniFile& config);

// What the menu borrows from the main form; everything must outlive the menu.
struct PauseMenuHost {
    // False while the menu is open (the game is paused).
    bool& isRunning;
    bool& ShowFPS;
    Surface& surface;
    // Absolute path of config.ini; every write opens, writes and closes it.
    std::filesystem::path configFile;
    // The Hall of Fame picture for a display width in pixels (the achievement system's list).
    std::function<Bitmap(int width)> renderHallOfFame;
    // Closes the main window the way the player does (the save file is written).
    std::function<void()> closeWindow;
    // The "Show interaction hints" option ([options] "InteractionHints", "HintsCheckBox"), read
    // by the levels every frame; null: the menu does not offer it.
    bool* showInteractionHints = nullptr;
    // The "Text speed" option ([options] "TextSpeed", the button "TextSpeedBtn" that steps
    // through the speeds); null: not offered.
    TextSpeed* textSpeed = nullptr;
    // Starts a new game from the first level once the click has been handled (achievements
    // stay); empty: the menu offers no new game.
    std::function<void()> startNewGame;
    // The keys of the game's actions, one line each, for the options page ("KeysLabel"; a menu
    // file without that label simply does not show them).
    std::vector<std::string> keyBindings;
    // What went wrong with config.ini's [keys] (a key bound twice, a name that is no key),
    // shown under the keys.
    std::vector<std::string> keyProblems;
    // Where the sliders and the mute box take effect and the buttons click; null: no sound.
    Audio* audio = nullptr;
    // The voice ("VoiceCheckBox", "VoiceVolumeBar") and the reading options ("TextScaleCheckBox",
    // "ContrastCheckBox", kept in config.ini [access]); null: not offered.
    Speech* speech = nullptr;
    TextAccess* textAccess = nullptr;
    // Shown on the options page ("SoundNote") when the game has no sound, saying why.
    std::string soundNote;
};

class PauseMenu {
public:
    // The options page's list of controls while the player uses a game controller.
    static constexpr const char* kPadControls =
        "Controller: stick or D-pad walks, A uses and goes on, B held runs, X and Y answer, LB or RB "
        "items, Start pauses, Back quiz.";

    explicit PauseMenu(PauseMenuHost host);
    ~PauseMenu();
    PauseMenu(const PauseMenu&) = delete;
    PauseMenu& operator=(const PauseMenu&) = delete;

    // Loads "gui\sunna.axs", "gui\cursors.xml" and "gui\menu.axg" (relative to the game
    // folder), centres the forms, attaches the handlers and sets the check boxes from the
    // configuration. Throws LoadError naming the file and the problem.
    void SetupGui();

    // One input event. The GUI sees every mouse move, so hover and cursor stay current; clicks
    // and the wheel reach it only while the menu is open, because a menu that is not drawn must
    // not change anything. Returns true when the menu consumed the event (never while the game
    // runs).
    bool HandleEvent(const InputEvent& event);

    // The frame loop's call while the menu is open: sizes, updates and draws the GUI with its
    // hint and cursor (TimeGap in seconds), then the Hall of Fame picture.
    void Draw(double TimeGap);

    // A game controller in the open menu (nothing happens while the game runs). The focus moves
    // over whatever controls the front page has, so entries a menu file adds are reached too.
    // ShowFocus puts it on the front page's first control (the menu was opened from the
    // controller, or a page closed); MoveFocus steps it; ActivateFocus clicks the focused control;
    // Back closes the page in front of the main one, or on the main one resumes the game.
    void ShowFocus();
    void MoveFocus(Direction direction);
    void ActivateFocus();
    void Back();

    void GuiResumeBtnClick();
    void GuiOptionBtnClick();
    void GuiAchievementBtnClick();
    void GuiResBtnClick();
    void GuiFPSCheckBoxClick();
    void GuiCurresCheckBoxClick();
    void GuiFullscreenCheckBoxClick();
    void GuiVSyncCheckBoxClick();
    void GuiAACheckBoxClick();
    void GuiHintsCheckBoxClick();
    void GuiTextSpeedBtnClick();
    void GuiExitBtnClick();
    // "New game" asks first ("NewGameForm"); only its "NewGameYesBtn" starts one. A menu file
    // without these components offers no new game.
    void GuiNewGameBtnClick();
    void GuiNewGameYesBtnClick();
    void GuiNewGameNoBtnClick();
    // The sound settings: "MusicVolumeBar", "EffectsVolumeBar", "MuteCheckBox" (each optional in
    // the menu file); stored in config.ini and applied at once.
    void GuiSoundChange();
    void GuiAchievementScrollBarChange();
    // Draws the visible part of the Hall of Fame picture over its page, then the cursor again.
    void DrawAchievementList();
    // The options page's list of controls, for the keyboard or the controller.
    void ShowControls();

    // Valid after SetupGui.
    Gui& GetGui() { return *gui_; }
    bool HasGui() const { return gui_ != nullptr; }
    // The voice's box follows the voice when its key turned it on or off.
    void SyncAccessControls();
    // The Hall of Fame picture as last rendered (empty before the first render).
    Image& AchievementList() { return *achievementList_; }

private:
    bool MenuOpen() const { return !host_.isRunning; }
    bool OffersNewGame() const;
    // Stacks the options page's components in the order its file lists them, under labels
    // named "...Section" (display, controls, text, sound), and fits the page's height to
    // them; a section with nothing shown in it is left out. Entries added to the file under a
    // section take their place without coordinates of their own.
    void LayOutOptionsPage();
    void ShowPage(const char* name);
    // Writes one boolean key of config.ini; false (and nothing written) when it cannot be saved.
    bool WriteConfigBool(const char* section, const char* key, bool value);
    // A check box click: stores its state under the key, or puts the box back when the value
    // could not be stored, so the box always shows what config.ini holds.
    bool StoreCheckBox(const char* boxName, const char* section, const char* key);
    void ApplyDisplayMode();
    void SetupSoundControls();
    void ShowVolumeValues();
    // The voice and reading options (pause_menu_access.cpp).
    void SetupAccessControls();
    void GuiVoiceCheckBoxClick();
    void GuiVoiceVolumeChange();
    void GuiTextScaleCheckBoxClick();
    void GuiContrastCheckBoxClick();
    // The interface click of a button or box, while the menu is open.
    void PlayClick();
    // A click handler that clicks, then runs Handler.
    std::function<void()> Clicking(void (PauseMenu::*Handler)());

    PauseMenuHost host_;
    std::unique_ptr<Gui> gui_;
    std::unique_ptr<Image> achievementList_;
};

} // namespace kelvane
