#include "game/shell/pause_menu.h"

#include "common/ini_file.h"
#include "common/numbers.h"
#include "platform/audio.h"
#include "platform/gui.h"
#include "platform/image.h"
#include "platform/surface.h"

#include <algorithm>

namespace kelvane {

namespace {

constexpr const char* kSkinFile = "gui\\sunna.axs";
constexpr const char* kCursorFile = "gui\\cursors.xml";
constexpr const char* kMenuFile = "gui\\menu.axg";

// The Hall of Fame picture starts this far from its form's top-left corner: below the title bar,
// where the menu file places "AchievementContainer".
constexpr int kPictureOffsetX = 4;
constexpr int kPictureOffsetY = 30;

bool ReadConfigBool(const IniFile& config, const char* section, const char* key, bool fallback)
{
    // Booleans are read as integers: true when not zero, the default when missing or unreadable.
    return config.ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

int ReadPercent(const IniFile& config, const char* key, double fallback)
{
    const int fallbackPercent = RoundedInt(fallback * 100);
    return std::clamp(config.ReadInteger("sound", key, fallbackPercent), 0, 100);
}

} // namespace

SoundVolumes ReadSoundVolumes(const IniFile& config)
{
    const SoundVolumes defaults;
    return SoundVolumes{
        .music = ReadPercent(config, "music", defaults.music) / 100.0,
        .effects = ReadPercent(config, "effects", defaults.effects) / 100.0,
        .muted = ReadConfigBool(config, "sound", "mute", defaults.muted),
    };
}

PauseMenu::PauseMenu(PauseMenuHost host) : host_(std::move(host))
{
}

PauseMenu::~PauseMenu() = default;

void PauseMenu::SetupGui()
{
    auto gui = std::make_unique<Gui>(host_.surface);
    gui->LoadSkin(kSkinFile);
    gui->LoadCursors(kCursorFile);
    gui->LoadComponents(kMenuFile);
    gui_ = std::move(gui);

    const double surfaceWidth = host_.surface.Width();
    const double surfaceHeight = host_.surface.Height();
    for (const char* name : {"MainForm", "AchievementForm", "OptionsForm"}) {
        GuiForm& form = gui_->FindForm(name);
        form.SetPosition(RoundedInt(surfaceWidth / 2 - form.Width() / 2.0),
                         RoundedInt(surfaceHeight / 2 - form.Height() / 2.0));
    }
    gui_->FindForm("AchievementForm").Hide();
    gui_->FindForm("OptionsForm").Hide();

    gui_->FindButton("ResumeBtn").OnClick = Clicking(&PauseMenu::GuiResumeBtnClick);
    gui_->FindButton("AchievementBtn").OnClick = Clicking(&PauseMenu::GuiAchievementBtnClick);
    gui_->FindButton("OptionBtn").OnClick = Clicking(&PauseMenu::GuiOptionBtnClick);
    gui_->FindButton("ExitBtn").OnClick = [this] { GuiExitBtnClick(); };
    gui_->FindLabel("ResLabel").Hide();
    if (GuiComponent* keys = gui_->Find("KeysLabel"); keys && keys->Kind() == GuiKind::Label) {
        std::string text = "Keys: ";
        for (size_t i = 0; i < host_.keyBindings.size(); ++i)
            text += (i == 0 ? "" : ", ") + host_.keyBindings[i];
        keys->SetCaption(text + ".");
    }
    gui_->FindButton("ResBtn").OnClick = Clicking(&PauseMenu::GuiResBtnClick);
    SetupSoundControls();

    {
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

    GuiScrollBar& scrollBar = gui_->FindScrollBar("AchievementScrollBar");
    scrollBar.SetEnabled(false);
    scrollBar.OnChange = [this] { GuiAchievementScrollBarChange(); };
    // Checked here so a menu file without it fails at start-up, not when the page opens.
    gui_->FindContainer("AchievementContainer");

    achievementList_ = std::make_unique<Image>(host_.surface, "AchievementList");
}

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

void PauseMenu::Draw(double TimeGap)
{
    if (!gui_)
        return;
    gui_->Frame(TimeGap);
    DrawAchievementList();
}

void PauseMenu::GuiResumeBtnClick()
{
    if (!MenuOpen())
        return;
    host_.isRunning = true;
}

void PauseMenu::GuiOptionBtnClick()
{
    if (!MenuOpen())
        return;
    GuiForm& form = gui_->FindForm("OptionsForm");
    form.Show();
    form.BringToFront();
}

void PauseMenu::GuiAchievementBtnClick()
{
    if (!MenuOpen())
        return;
    if (host_.renderHallOfFame) {
        const Bitmap picture = host_.renderHallOfFame(gui_->FindContainer("AchievementContainer").Width());
        picture.UploadTo(*achievementList_);
    }
    GuiForm& form = gui_->FindForm("AchievementForm");
    form.Show();
    form.BringToFront();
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
    if (!MenuOpen() || !StoreCheckBox("FPSCheckBox", "options", "FPS"))
        return;
    host_.ShowFPS = ReadConfigBool(IniFile(host_.configFile), "options", "FPS", false);
}

void PauseMenu::GuiCurresCheckBoxClick()
{
    if (!MenuOpen() || !StoreCheckBox("CurresCheckBox", "ad2dsetup", "curres"))
        return;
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
    host_.surface.SetProperty("vsync",
                              ReadConfigBool(IniFile(host_.configFile), "ad2dsetup", "vsync", false));
}

void PauseMenu::GuiAACheckBoxClick()
{
    if (!MenuOpen())
        return;
    StoreCheckBox("AACheckBox", "ad2dsetup", "antialias");
}

void PauseMenu::GuiExitBtnClick()
{
    if (!MenuOpen())
        return;
    if (host_.closeWindow)
        host_.closeWindow();
}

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
        if (host_.soundNote.empty())
            note->Hide();
    }
}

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
        config.WriteString("sound", "mute", volumes.muted ? "1" : "0");
    }
    // Heard at once either way; stored when the file can be written (the next start then
    // begins with them).
    config.Save();
    if (host_.audio) {
        host_.audio->SetVolumes(volumes);
        PlayClick();
    }
}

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

bool PauseMenu::WriteConfigBool(const char* section, const char* key, bool value)
{
    IniFile config(host_.configFile);
    config.WriteString(section, key, value ? "1" : "0");
    return config.Save();
}

bool PauseMenu::StoreCheckBox(const char* boxName, const char* section, const char* key)
{
    GuiCheckBox& box = gui_->FindCheckBox(boxName);
    if (WriteConfigBool(section, key, box.Checked()))
        return true;
    box.SetChecked(!box.Checked());
    return false;
}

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
