/*
 * Builds the pause menu from its skin, cursor and component files, then wires each button, check
 * box and slider to a handler that writes config.ini through IniFile and then changes the host's
 * state (isRunning, ShowFPS, the surface's settings, the audio volumes). SetupGui must run first:
 * HandleEvent, Draw and the focus methods return early while gui_ is null. After that, HandleEvent
 * passes events to the Gui, and Draw each frame refreshes the controls list, runs the Gui and
 * draws the Hall of Fame picture. Every click handler checks MenuOpen() first. A check box whose
 * setting cannot be saved is flipped back, and a text speed that cannot be saved is not applied.
 */
#include "game/shell/pause_menu.h"

#include "common/ini_file.h"
#include "common/numbers.h"
#include "platform/audio.h"
#include "platform/gui.h"
#include "platform/image.h"
#include "platform/surface.h"
#include "terminals/text_terminal.h"

#include <algorithm>

namespace kelvane {

namespace {

// SetupGui loads these three in this order (skin, cursors, then the component layout), with paths
// relative to the working folder.
constexpr const char* kSkinFile = "gui\\sunna.axs";
constexpr const char* kCursorFile = "gui\\cursors.xml";
constexpr const char* kMenuFile = "gui\\menu.axg";

// The Hall of Fame picture starts this far from its form's top-left corner: below the title bar,
// where the menu file places "AchievementContainer".
constexpr int kPictureOffsetX = 4;
constexpr int kPictureOffsetY = 30;

// Each of the three speeds gets its own caption; AsDesigned and any value outside the enum fall
// through to "as written".
std::string TextSpeedCaption(TextSpeed speed)
{
    switch (speed) {
    case TextSpeed::Fast:
        return "Text speed: fast";
    case TextSpeed::Instant:
        return "Text speed: instant";
    case TextSpeed::AsDesigned:
        break;
    }
    return "Text speed: as written";
}

bool ReadConfigBool(const IniFile& config, const char* section, const char* key, bool fallback)
{
    // Booleans are read as integers: true when not zero, the default when missing or unreadable.
    return config.ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

// The fallback fraction is turned into a percent before the read, and the stored value is clamped.
// For example, a fallback of 0.8 gives a default of 80, a stored 150 reads as 100 and a stored -5
// reads as 0.
int ReadPercent(const IniFile& config, const char* key, double fallback)
{
    const int fallbackPercent = RoundedInt(fallback * 100);
    return std::clamp(config.ReadInteger("sound", key, fallbackPercent), 0, 100);
}

} // namespace

// Each volume is stored in [sound] as a whole percent and divided by 100 here, so a stored 65
// becomes 0.65. Missing keys take SoundVolumes' own defaults, and any non-zero "mute" means muted.
SoundVolumes ReadSoundVolumes(const IniFile& config)
{
    const SoundVolumes defaults;
    return SoundVolumes{
        .music = ReadPercent(config, "music", defaults.music) / 100.0,
        .effects = ReadPercent(config, "effects", defaults.effects) / 100.0,
        .voice = ReadPercent(config, "voice", defaults.voice) / 100.0,
        .muted = ReadConfigBool(config, "sound", "mute", defaults.muted),
    };
}

PauseMenu::PauseMenu(PauseMenuHost host) : host_(std::move(host))
{
}

PauseMenu::~PauseMenu() = default;

// The steps run in this order for a reason. Captions are set before labels are sized, labels are
// sized before LayOutOptionsPage, and that layout must finish before the forms are centred,
// because it sets OptionsForm's height.
void PauseMenu::SetupGui()
{
    auto gui = std::make_unique<Gui>(host_.surface);
    gui->LoadSkin(kSkinFile);
    gui->LoadCursors(kCursorFile);
    gui->LoadComponents(kMenuFile);
    // gui_ is set only after all three files have loaded, so HandleEvent and Draw keep returning
    // early until then.
    gui_ = std::move(gui);

    const double surfaceWidth = host_.surface.Width();
    const double surfaceHeight = host_.surface.Height();
    // These two controls are hidden before the layout runs, so the options page closes up around
    // them and a section left empty loses its heading.
    if (!host_.showInteractionHints)
        if (GuiComponent* hints = gui_->Find("HintsCheckBox"))
            hints->Hide();
    if (!host_.textSpeed)
        if (GuiComponent* speed = gui_->Find("TextSpeedBtn"))
            speed->Hide();
    // Only MainForm stays visible. The sub-pages open later through ShowPage.
    gui_->FindForm("AchievementForm").Hide();
    gui_->FindForm("OptionsForm").Hide();

    gui_->FindButton("ResumeBtn").OnClick = Clicking(&PauseMenu::GuiResumeBtnClick);
    gui_->FindButton("AchievementBtn").OnClick = Clicking(&PauseMenu::GuiAchievementBtnClick);
    gui_->FindButton("OptionBtn").OnClick = Clicking(&PauseMenu::GuiOptionBtnClick);
    // This is a plain lambda rather than Clicking, so no click sound is played as the window
    // closes.
    gui_->FindButton("ExitBtn").OnClick = [this] { GuiExitBtnClick(); };
    // The notice stays hidden until GuiResBtnClick has stored the setup request.
    gui_->FindLabel("ResLabel").Hide();
    ShowControls();
    gui_->FindButton("ResBtn").OnClick = Clicking(&PauseMenu::GuiResBtnClick);
    SetupSoundControls();
    SetupAccessControls();
    // Laid out once every caption is known: a label is as tall as its wrapped words.
    for (const char* name : {"KeysLabel", "OptionsNote"})
        if (GuiComponent* label = gui_->Find(name); label && label->Kind() == GuiKind::Label)
            label->SetSize(label->Width(), gui_->CaptionHeight(*label));
    LayOutOptionsPage();
    for (const char* name : {"MainForm", "AchievementForm", "OptionsForm"}) {
        GuiForm& form = gui_->FindForm(name);
        // A form is centred on the surface. For example, an 800x600 surface and a 300x200 form
        // give a position of (250, 200).
        form.SetPosition(RoundedInt(surfaceWidth / 2 - form.Width() / 2.0),
                         RoundedInt(surfaceHeight / 2 - form.Height() / 2.0));
    }
    // New game is offered only when the host can start one and all four components exist with the
    // right kinds. Otherwise only the button is hidden, so a menu file without the confirm page
    // still loads.
    if (OffersNewGame()) {
        GuiForm& ask = gui_->FindForm("NewGameForm");
        ask.SetPosition(RoundedInt(surfaceWidth / 2 - ask.Width() / 2.0),
                        RoundedInt(surfaceHeight / 2 - ask.Height() / 2.0));
        ask.Hide();
        gui_->FindButton("NewGameBtn").OnClick = Clicking(&PauseMenu::GuiNewGameBtnClick);
        gui_->FindButton("NewGameYesBtn").OnClick = Clicking(&PauseMenu::GuiNewGameYesBtnClick);
        gui_->FindButton("NewGameNoBtn").OnClick = Clicking(&PauseMenu::GuiNewGameNoBtnClick);
    } else if (GuiComponent* button = gui_->Find("NewGameBtn")) {
        button->Hide();
    }

    {
        // The display check boxes start from the stored values; antialias shows checked when its
        // key is missing, and the others show unchecked.
        const IniFile config(host_.configFile);
        gui_->FindCheckBox("FPSCheckBox").SetChecked(host_.ShowFPS);
        gui_->FindCheckBox("CurresCheckBox").SetChecked(ReadConfigBool(config, "ad2dsetup", "curres", false));
        gui_->FindCheckBox("VSyncCheckBox").SetChecked(ReadConfigBool(config, "ad2dsetup", "vsync", false));
        gui_->FindCheckBox("FullscreenCheckBox")
            .SetChecked(ReadConfigBool(config, "ad2dsetup", "fullscreen", false));
        gui_->FindCheckBox("AACheckBox").SetChecked(ReadConfigBool(config, "ad2dsetup", "antialias", true));
    }

    gui_->FindCheckBox("FPSCheckBox").OnClick = Clicking(&PauseMenu::GuiFPSCheckBoxClick);
    gui_->FindCheckBox("CurresCheckBox").OnClick = Clicking(&PauseMenu::GuiCurresCheckBoxClick);
    gui_->FindCheckBox("FullscreenCheckBox").OnClick = Clicking(&PauseMenu::GuiFullscreenCheckBoxClick);
    gui_->FindCheckBox("VSyncCheckBox").OnClick = Clicking(&PauseMenu::GuiVSyncCheckBoxClick);
    gui_->FindCheckBox("AACheckBox").OnClick = Clicking(&PauseMenu::GuiAACheckBoxClick);
    // The Kind() check guards the static_cast below, and the button is wired only when the host
    // provides a text speed to change.
    if (GuiComponent* speed = gui_->Find("TextSpeedBtn"); speed && speed->Kind() == GuiKind::Button) {
        if (host_.textSpeed) {
            static_cast<GuiButton*>(speed)->OnClick = Clicking(&PauseMenu::GuiTextSpeedBtnClick);
            speed->SetCaption(TextSpeedCaption(*host_.textSpeed));
        } else {
            speed->Hide();
        }
    }
    if (GuiComponent* hints = gui_->Find("HintsCheckBox"); hints && hints->Kind() == GuiKind::CheckBox) {
        if (host_.showInteractionHints) {
            static_cast<GuiCheckBox*>(hints)->SetChecked(*host_.showInteractionHints);
            static_cast<GuiCheckBox*>(hints)->OnClick = Clicking(&PauseMenu::GuiHintsCheckBoxClick);
        } else {
            hints->Hide();
        }
    }

    // The scroll bar starts disabled; GuiAchievementBtnClick turns it on only when the picture is
    // taller than its container.
    GuiScrollBar& scrollBar = gui_->FindScrollBar("AchievementScrollBar");
    scrollBar.SetEnabled(false);
    scrollBar.OnChange = [this] { GuiAchievementScrollBarChange(); };
    // Checked here so a menu file without it fails at start-up, not when the page opens.
    gui_->FindContainer("AchievementContainer");

    // This image holds the Hall of Fame picture, refilled on each visit to the achievements page
    // and drawn by DrawAchievementList.
    achievementList_ = std::make_unique<Image>(host_.surface, "AchievementList");
}

// Mouse moves always reach the Gui, so it keeps tracking the pointer, but they count as consumed
// only while the menu is open. Any other event arriving while the menu is closed cancels the Gui's
// held press and is left for the game.
bool PauseMenu::HandleEvent(const InputEvent& event)
{
    if (!gui_)
        return false;
    if (event.type == InputEventType::MouseMove) {
        const bool consumed = gui_->HandleEvent(event);
        return MenuOpen() && consumed;
    }
    if (!MenuOpen()) {
        gui_->CancelPress();
        return false;
    }
    return gui_->HandleEvent(event);
}

// With a controller in use, the label shows the pad captions. Otherwise the key bindings are
// joined with commas, for example {"Up: W", "Jump: Space"} gives "Keys: Up: W, Jump: Space.", and
// each key problem is added on a line of its own.
void PauseMenu::ShowControls()
{
    GuiComponent* keys = gui_->Find("KeysLabel");
    if (!keys || keys->Kind() != GuiKind::Label)
        return;
    if (host_.surface.PadInUse()) {
        keys->SetCaption(kPadControls);
        return;
    }
    std::string text = "Keys: ";
    for (size_t i = 0; i < host_.keyBindings.size(); ++i)
        text += (i == 0 ? "" : ", ") + host_.keyBindings[i];
    text += ".";
    for (const std::string& problem : host_.keyProblems)
        text += "\r\n" + problem;
    // What went wrong with the keys is read whole: the label is laid out as tall as its words.
    keys->SetCaption(text);
}

void PauseMenu::Draw(double TimeGap)
{
    if (!gui_)
        return;
    // The list names the keys or the controller's buttons, whichever the player used last.
    ShowControls();
    // The Gui is drawn first and the achievement picture over it; DrawAchievementList ends by
    // drawing the cursor so it stays on top.
    gui_->Frame(TimeGap);
    DrawAchievementList();
}

// The focus is cleared and then moved one step down, so it starts again from the front page's
// first entry rather than from where it was.
void PauseMenu::ShowFocus()
{
    if (!gui_ || !MenuOpen())
        return;
    gui_->SetFocus(nullptr);
    gui_->MoveFocus(Direction::Down);
}

void PauseMenu::MoveFocus(Direction direction)
{
    if (gui_ && MenuOpen())
        gui_->MoveFocus(direction);
}

void PauseMenu::ActivateFocus()
{
    if (!gui_ || !MenuOpen())
        return;
    // A page opened by the click takes the focus, as it is what the player looks at now.
    const GuiForm* front = gui_->FrontForm();
    // MenuOpen() is checked again after activation because the entry may have been Resume, which
    // closes the menu.
    gui_->ActivateFocus();
    if (MenuOpen() && gui_->FrontForm() != front)
        gui_->MoveFocus(Direction::Down);
}

// On the main page, or with no page in front, Back resumes the game. Otherwise it hides the front
// page, runs that page's OnClose, and puts the focus on the first entry of the page now in front.
void PauseMenu::Back()
{
    if (!gui_ || !MenuOpen())
        return;
    GuiForm* front = gui_->FrontForm();
    if (front == nullptr || front->Name() == "MainForm") {
        GuiResumeBtnClick();
        return;
    }
    front->Hide();
    if (front->OnClose)
        front->OnClose();
    ShowFocus();
}

void PauseMenu::GuiResumeBtnClick()
{
    if (!MenuOpen())
        return;
    // Resuming only sets the host's isRunning flag; nothing else is changed here.
    host_.isRunning = true;
}

void PauseMenu::ShowPage(const char* name)
{
    GuiForm& form = gui_->FindForm(name);
    form.Show();
    form.BringToFront();
}

void PauseMenu::GuiOptionBtnClick()
{
    if (MenuOpen())
        ShowPage("OptionsForm");
}

void PauseMenu::GuiAchievementBtnClick()
{
    if (!MenuOpen())
        return;
    // The picture is rendered at the container's width on each visit; without a renderer, the last
    // uploaded picture stays.
    if (host_.renderHallOfFame) {
        const Bitmap picture = host_.renderHallOfFame(gui_->FindContainer("AchievementContainer").Width());
        picture.UploadTo(*achievementList_);
    }
    // A scroll bar only where there is something to scroll.
    GuiScrollBar& scrollBar = gui_->FindScrollBar("AchievementScrollBar");
    const bool scrolls = achievementList_->Height() > gui_->FindContainer("AchievementContainer").Height();
    scrollBar.SetVisible(scrolls);
    scrollBar.SetEnabled(scrolls);
    ShowPage("AchievementForm");
}

void PauseMenu::GuiResBtnClick()
{
    if (!MenuOpen())
        return;
    // The notice promises the dialog, so it shows only once that request is stored.
    if (WriteConfigBool("options", "ShowSetup", true))
        gui_->FindLabel("ResLabel").Show();
}

void PauseMenu::GuiFPSCheckBoxClick()
{
    // The value is read back from the file just saved rather than taken from the box, so ShowFPS
    // always matches what is stored. A failed save leaves it as it was.
    if (!MenuOpen() || !StoreCheckBox("FPSCheckBox", "options", "FPS"))
        return;
    host_.ShowFPS = ReadConfigBool(IniFile(host_.configFile), "options", "FPS", false);
}

void PauseMenu::GuiHintsCheckBoxClick()
{
    if (!MenuOpen() || !host_.showInteractionHints ||
        !StoreCheckBox("HintsCheckBox", "options", "InteractionHints"))
        return;
    *host_.showInteractionHints =
        ReadConfigBool(IniFile(host_.configFile), "options", "InteractionHints", true);
}

void PauseMenu::GuiTextSpeedBtnClick()
{
    if (!MenuOpen() || !host_.textSpeed)
        return;
    // The speed cycles 0, 1, 2, 0 (as designed, fast, instant, as designed). The new value is
    // applied and captioned only once the file is saved; if the save fails, nothing changes and no
    // message is shown.
    const int next = (static_cast<int>(*host_.textSpeed) + 1) % 3;
    IniFile config(host_.configFile);
    config.WriteInteger("options", "TextSpeed", next);
    std::string error;
    if (!config.readError().empty() || !config.Save(&error))
        return;
    *host_.textSpeed = static_cast<TextSpeed>(next);
    gui_->FindButton("TextSpeedBtn").SetCaption(TextSpeedCaption(*host_.textSpeed));
}

void PauseMenu::GuiCurresCheckBoxClick()
{
    if (!MenuOpen() || !StoreCheckBox("CurresCheckBox", "ad2dsetup", "curres"))
        return;
    // Both display check boxes only change the surface's stored mode (see ApplyDisplayMode);
    // nothing changes on screen now.
    ApplyDisplayMode();
}

void PauseMenu::GuiFullscreenCheckBoxClick()
{
    if (!MenuOpen() || !StoreCheckBox("FullscreenCheckBox", "ad2dsetup", "fullscreen"))
        return;
    ApplyDisplayMode();
}

void PauseMenu::GuiVSyncCheckBoxClick()
{
    if (!MenuOpen() || !StoreCheckBox("VSyncCheckBox", "ad2dsetup", "vsync"))
        return;
    // Unlike the display mode, vsync is set on the running surface at once, from the value just
    // stored.
    host_.surface.SetProperty("vsync",
                              ReadConfigBool(IniFile(host_.configFile), "ad2dsetup", "vsync", false));
}

void PauseMenu::GuiAACheckBoxClick()
{
    if (!MenuOpen())
        return;
    // Antialiasing is only stored here; no surface setting is changed.
    StoreCheckBox("AACheckBox", "ad2dsetup", "antialias");
}

void PauseMenu::GuiExitBtnClick()
{
    if (!MenuOpen())
        return;
    if (host_.closeWindow)
        host_.closeWindow();
}

// The layout works in two passes. First, a heading (a label whose name ends in "Section") stays
// visible only if some control before the next heading is visible. Then the visible controls are
// stacked from the top. For example, a heading 16 tall at y 36 moves y to 54, a check box 20 tall
// at 54 moves it to 80, a slider beside it shares row 54, and the next heading adds 12, landing at
// 92.
void PauseMenu::LayOutOptionsPage()
{
    constexpr int kTop = 36; // below the title bar
    constexpr int kSectionGap = 12;
    constexpr int kEntryGap = 6;
    constexpr int kBottom = 14;
    GuiForm& form = gui_->FindForm("OptionsForm");
    const auto isHeading = [](const GuiComponent& component) {
        return component.Kind() == GuiKind::Label && component.Name().ends_with("Section");
    };
    const auto& children = form.Children();
    for (size_t i = 0; i < children.size(); ++i) {
        if (!isHeading(*children[i]))
            continue;
        bool filled = false;
        for (size_t j = i + 1; j < children.size() && !isHeading(*children[j]); ++j)
            filled = filled || children[j]->Visible();
        children[i]->SetVisible(filled);
    }
    // An entry that starts right of the one before it (a slider beside its label) shares its row;
    // a heading placed right of the first heading starts a column of its own, so the page fits
    // small screens.
    int y = kTop;
    int bottom = kTop;
    int rowTop = kTop;
    int columnLeft = -1;
    const GuiComponent* previous = nullptr;
    for (const auto& child : children) {
        if (!child->Visible())
            continue;
        const bool heading = isHeading(*child);
        // A heading further right than every earlier heading starts a new column at the top.
        // previous is cleared so that heading gets no section gap.
        if (heading && columnLeft >= 0 && child->Left() > columnLeft) {
            y = kTop;
            previous = nullptr;
        }
        if (heading)
            columnLeft = std::max(columnLeft, child->Left());
        if (!heading && previous && !isHeading(*previous) &&
            child->Left() >= previous->Left() + previous->Width()) {
            child->SetPosition(child->Left(), rowTop);
            y = std::max(y, rowTop + child->Height() + kEntryGap);
        } else {
            if (heading && previous)
                y += kSectionGap;
            rowTop = y;
            child->SetPosition(child->Left(), y);
            y += child->Height() + (heading ? 2 : kEntryGap);
        }
        bottom = std::max(bottom, y);
        previous = child.get();
    }
    // The form's height comes from the lowest point reached in any column, plus the bottom margin.
    form.SetSize(form.Width(), bottom + kBottom);
}

bool PauseMenu::OffersNewGame() const
{
    // Checking both existence and kind here means the FindForm and FindButton calls in SetupGui
    // cannot fail on these names.
    const auto is = [this](const char* name, GuiKind kind) {
        const GuiComponent* component = gui_->Find(name);
        return component != nullptr && component->Kind() == kind;
    };
    return host_.startNewGame && is("NewGameBtn", GuiKind::Button) && is("NewGameForm", GuiKind::Form) &&
           is("NewGameYesBtn", GuiKind::Button) && is("NewGameNoBtn", GuiKind::Button);
}

void PauseMenu::GuiNewGameBtnClick()
{
    if (MenuOpen())
        ShowPage("NewGameForm");
}

void PauseMenu::GuiNewGameYesBtnClick()
{
    if (!MenuOpen())
        return;
    // The menu is left as a fresh start finds it: closed, no page open.
    for (const char* page : {"NewGameForm", "OptionsForm", "AchievementForm"})
        gui_->FindForm(page).Hide();
    // The menu is closed before the host is asked to start the new game.
    host_.isRunning = true;
    host_.startNewGame();
}

void PauseMenu::GuiNewGameNoBtnClick()
{
    if (!MenuOpen())
        return;
    gui_->FindForm("NewGameForm").Hide();
}

// Each volume control is optional. The sliders start at the stored percent, so 0.65 puts a slider
// at 65. The note is sized to its words and hidden when the host gives no text.
void PauseMenu::SetupSoundControls()
{
    const SoundVolumes volumes = ReadSoundVolumes(IniFile(host_.configFile));
    const auto bar = [this](const char* name) -> GuiScrollBar* {
        GuiComponent* component = gui_->Find(name);
        return component && component->Kind() == GuiKind::ScrollBar ? static_cast<GuiScrollBar*>(component)
                                                                    : nullptr;
    };
    if (GuiScrollBar* music = bar("MusicVolumeBar")) {
        music->SetPosition(RoundedInt(volumes.music * 100));
        music->OnChange = [this] { GuiSoundChange(); };
    }
    if (GuiScrollBar* effects = bar("EffectsVolumeBar")) {
        effects->SetPosition(RoundedInt(volumes.effects * 100));
        effects->OnChange = [this] { GuiSoundChange(); };
    }
    if (GuiComponent* mute = gui_->Find("MuteCheckBox"); mute && mute->Kind() == GuiKind::CheckBox) {
        auto& box = static_cast<GuiCheckBox&>(*mute);
        box.SetChecked(volumes.muted);
        box.OnClick = [this] { GuiSoundChange(); };
    }
    if (GuiComponent* note = gui_->Find("SoundNote"); note && note->Kind() == GuiKind::Label) {
        note->SetCaption(host_.soundNote);
        // As tall as its wrapped words, so none is cut off at the bottom.
        note->SetSize(note->Width(), gui_->CaptionHeight(*note));
        if (host_.soundNote.empty())
            note->Hide();
    }
    ShowVolumeValues();
}

void PauseMenu::ShowVolumeValues()
{
    // Each slider says its value beside it, as a player reads a volume.
    for (const auto& [barName, valueName] : {std::pair{"MusicVolumeBar", "MusicVolumeValue"},
                                             std::pair{"EffectsVolumeBar", "EffectsVolumeValue"}}) {
        GuiComponent* bar = gui_->Find(barName);
        GuiComponent* value = gui_->Find(valueName);
        if (bar && value && bar->Kind() == GuiKind::ScrollBar && value->Kind() == GuiKind::Label)
            value->SetCaption(std::to_string(static_cast<GuiScrollBar&>(*bar).Position()) + " %");
    }
}

// The volumes start from the stored values, so the voice volume and any control missing from the
// menu keep what the file holds. Only the controls present are written.
void PauseMenu::GuiSoundChange()
{
    if (!MenuOpen())
        return;
    IniFile config(host_.configFile);
    SoundVolumes volumes = ReadSoundVolumes(config);
    if (GuiComponent* music = gui_->Find("MusicVolumeBar"); music && music->Kind() == GuiKind::ScrollBar) {
        const int percent = static_cast<GuiScrollBar&>(*music).Position();
        config.WriteInteger("sound", "music", percent);
        volumes.music = percent / 100.0;
    }
    if (GuiComponent* effects = gui_->Find("EffectsVolumeBar");
        effects && effects->Kind() == GuiKind::ScrollBar) {
        const int percent = static_cast<GuiScrollBar&>(*effects).Position();
        config.WriteInteger("sound", "effects", percent);
        volumes.effects = percent / 100.0;
    }
    if (GuiComponent* mute = gui_->Find("MuteCheckBox"); mute && mute->Kind() == GuiKind::CheckBox) {
        volumes.muted = static_cast<GuiCheckBox&>(*mute).Checked();
        // Mute is written as the string "1" or "0"; ReadConfigBool reads it back as an integer.
        config.WriteString("sound", "mute", volumes.muted ? "1" : "0");
    }
    ShowVolumeValues();
    // Heard at once either way; stored when the file can be written (the next start then
    // begins with them).
    config.Save();
    if (host_.audio) {
        host_.audio->SetVolumes(volumes);
        // The click is played after SetVolumes, so it is heard at the new volume, or not at all
        // when muted.
        PlayClick();
    }
}

// The wrapper plays the click before the handler runs. PlayClick checks MenuOpen() itself, so a
// click that arrives while the menu is closed is silent.
std::function<void()> PauseMenu::Clicking(void (PauseMenu::*Handler)())
{
    return [this, Handler] {
        PlayClick();
        (this->*Handler)();
    };
}

void PauseMenu::PlayClick()
{
    if (MenuOpen() && host_.audio)
        host_.audio->PlayInterfaceSound(InterfaceSound::Click);
}

void PauseMenu::GuiAchievementScrollBarChange()
{
    // Nothing to do: DrawAchievementList places the picture from the bar's position every frame.
}

namespace {
constexpr Rgba kHallOfFamePage{246, 240, 225, 255};
} // namespace

// The picture scrolls inside the container. For example, with a container height ch of 200, a
// picture height ih of 500 and the bar at 40, p is 0.4 and the source top is round(300 × 0.4) =
// 120. Rows 120 to 320 are then drawn 30 below the form's top, centred across the container.
void PauseMenu::DrawAchievementList()
{
    if (!gui_)
        return;
    const GuiForm& form = gui_->FindForm("AchievementForm");
    if (!form.Visible())
        return;
    const Rect formBounds = form.ScreenBounds();
    const double fx = formBounds.Left;
    const double fy = formBounds.Top;
    const GuiContainer& container = gui_->FindContainer("AchievementContainer");
    const int ch = container.Height();
    const int iw = achievementList_->Width();
    const int ih = achievementList_->Height();
    const double p = gui_->FindScrollBar("AchievementScrollBar").Position() / 100.0;

    if (!achievementList_->IsEmpty()) {
        Rect source;
        if (ih < ch) {
            source = Rect{0, 0, iw, ih};
        } else {
            const int top = RoundedInt((ih - ch) * p);
            source = Rect{0, top, iw, top + ch};
        }
        const int left = RoundedInt(fx + kPictureOffsetX + container.Width() / 2.0 - iw / 2.0);
        // A picture shorter than the container is drawn whole, moved down by the free height times
        // the bar's position.
        const int top = ch < ih ? static_cast<int>(fy) + kPictureOffsetY
                                : RoundedInt((ch - ih) * p + fy + kPictureOffsetY);
        const Rect dest = Rect::FromSize(left, top, source.Width(), source.Height());
        // The cards are dark text whose white ground is transparent: they need a light page
        // under them to be read on the menu's dark form.
        host_.surface.FillRect(dest, kHallOfFamePage);
        achievementList_->DrawPart(source, dest, 255);
    }
    gui_->DrawCursor();
}

// Stores true as "1" and false as "0", and returns whether the file was saved.
bool PauseMenu::WriteConfigBool(const char* section, const char* key, bool value)
{
    IniFile config(host_.configFile);
    config.WriteString(section, key, value ? "1" : "0");
    return config.Save();
}

// When the save fails, the box's state is flipped back, so it shows what the file still holds, and
// the caller skips applying the setting.
bool PauseMenu::StoreCheckBox(const char* boxName, const char* section, const char* key)
{
    GuiCheckBox& box = gui_->FindCheckBox(boxName);
    if (WriteConfigBool(section, key, box.Checked()))
        return true;
    box.SetChecked(!box.Checked());
    return false;
}

// curres wins over fullscreen, and with neither set the mode is windowed.
void PauseMenu::ApplyDisplayMode()
{
    const IniFile config(host_.configFile);
    DisplayMode mode = DisplayMode::Windowed;
    if (ReadConfigBool(config, "ad2dsetup", "curres", false))
        mode = DisplayMode::DesktopFullScreen;
    else if (ReadConfigBool(config, "ad2dsetup", "fullscreen", false))
        mode = DisplayMode::FullScreen;
    // The surface takes the mode at its next (re)initialisation, as the menu's note says.
    host_.surface.Settings().mode = mode;
}

} // namespace kelvane
