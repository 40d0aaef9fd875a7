// The options page's voice and reading options: "VoiceCheckBox" ([access] SelfVoicing),
// "VoiceVolumeBar" ([sound] voice), "TextScaleCheckBox" ([access] TextScale 2 or 1) and
// "ContrastCheckBox" ([access] HighContrast). Each is optional in the menu file, and hidden
// when the main form offers no voice or reading options.

#include "common/ini_file.h"
#include "common/numbers.h"
#include "game/shell/pause_menu.h"
#include "platform/gui.h"
#include "platform/speech.h"
#include "terminals/text_access.h"

namespace kelvane {

namespace {

// Looks a component up by name and returns it as Kind only when its reported kind matches, so a
// missing name or a name that the menu file gives to another kind of control both give null
// instead of a wrong cast.
template <typename Kind>
Kind* FindKind(Gui& gui, const char* name, GuiKind kind)
{
    GuiComponent* component = gui.Find(name);
    return component && component->Kind() == kind ? static_cast<Kind*>(component) : nullptr;
}

} // namespace

void PauseMenu::SetupAccessControls()
{
    GuiCheckBox* voice = FindKind<GuiCheckBox>(*gui_, "VoiceCheckBox", GuiKind::CheckBox);
    GuiScrollBar* volume = FindKind<GuiScrollBar>(*gui_, "VoiceVolumeBar", GuiKind::ScrollBar);
    if (host_.speech) {
        if (voice)
            voice->OnClick = Clicking(&PauseMenu::GuiVoiceCheckBoxClick);
        if (volume) {
            // The stored voice volume is scaled by 100 and rounded to a whole slider position, so
            // 0.755 gives 76.
            volume->SetPosition(RoundedInt(ReadSoundVolumes(IniFile(host_.configFile)).voice * 100));
            volume->OnChange = [this] { GuiVoiceVolumeChange(); };
        }
    } else {
        // Without a voice these are hidden by name, whatever their kind, so the volume label goes
        // with the box and the slider.
        for (const char* name : {"VoiceCheckBox", "VoiceVolumeBar", "VoiceVolumeLabel"})
            if (GuiComponent* component = gui_->Find(name))
                component->Hide();
    }
    GuiCheckBox* scale = FindKind<GuiCheckBox>(*gui_, "TextScaleCheckBox", GuiKind::CheckBox);
    GuiCheckBox* contrast = FindKind<GuiCheckBox>(*gui_, "ContrastCheckBox", GuiKind::CheckBox);
    // The reading boxes are hidden together when the host offers no reading options; a box the
    // file lacks stays null and is skipped.
    for (GuiCheckBox* box : {scale, contrast})
        if (box && !host_.textAccess)
            box->Hide();
    if (host_.textAccess) {
        if (scale)
            scale->OnClick = Clicking(&PauseMenu::GuiTextScaleCheckBoxClick);
        if (contrast)
            contrast->OnClick = Clicking(&PauseMenu::GuiContrastCheckBoxClick);
    }
    // Runs last, after the handlers are attached, so the boxes show the voice and reading state
    // from the first time the page opens.
    SyncAccessControls();
}

// Sets the boxes from the live speech and reading state, not from config.ini, and does nothing
// while the GUI does not exist yet.
void PauseMenu::SyncAccessControls()
{
    if (!gui_)
        return;
    if (GuiCheckBox* voice = FindKind<GuiCheckBox>(*gui_, "VoiceCheckBox", GuiKind::CheckBox); voice && host_.speech)
        voice->SetChecked(host_.speech->Enabled());
    // Without reading options their boxes are hidden, so there is nothing to set.
    if (!host_.textAccess)
        return;
    if (GuiCheckBox* scale = FindKind<GuiCheckBox>(*gui_, "TextScaleCheckBox", GuiKind::CheckBox))
        scale->SetChecked(host_.textAccess->scale == 2);
    if (GuiCheckBox* contrast = FindKind<GuiCheckBox>(*gui_, "ContrastCheckBox", GuiKind::CheckBox))
        contrast->SetChecked(host_.textAccess->highContrast);
}

void PauseMenu::GuiVoiceCheckBoxClick()
{
    // StoreCheckBox comes last, so nothing is written while the menu is closed or when there is no
    // voice; when it fails it has already put the box back, and the voice keeps its state.
    if (!MenuOpen() || !host_.speech || !StoreCheckBox("VoiceCheckBox", "access", "SelfVoicing"))
        return;
    host_.speech->SetEnabled(gui_->FindCheckBox("VoiceCheckBox").Checked());
}

void PauseMenu::GuiVoiceVolumeChange()
{
    if (!MenuOpen())
        return;
    IniFile config(host_.configFile);
    // The slider position is written as it stands; ReadSoundVolumes below reads it back with its
    // usual defaults and clamping.
    config.WriteInteger("sound", "voice", gui_->FindScrollBar("VoiceVolumeBar").Position());
    // Heard at once either way; stored when the file can be written.
    config.Save();
    if (host_.audio)
        host_.audio->SetVolumes(ReadSoundVolumes(config));
}

// Not StoreCheckBox, because this key holds 2 or 1 rather than a boolean.
void PauseMenu::GuiTextScaleCheckBoxClick()
{
    if (!MenuOpen() || !host_.textAccess)
        return;
    GuiCheckBox& box = gui_->FindCheckBox("TextScaleCheckBox");
    IniFile config(host_.configFile);
    config.WriteInteger("access", "TextScale", box.Checked() ? 2 : 1);
    // A config that could not be read is never saved over it; either failure flips the box back so
    // that it matches the file, and the scale is left unchanged.
    if (!config.readError().empty() || !config.Save()) {
        box.SetChecked(!box.Checked());
        return;
    }
    host_.textAccess->scale = box.Checked() ? 2 : 1;
}

void PauseMenu::GuiContrastCheckBoxClick()
{
    // The same order as the voice box: the contrast changes only after StoreCheckBox has saved the
    // new state.
    if (!MenuOpen() || !host_.textAccess || !StoreCheckBox("ContrastCheckBox", "access", "HighContrast"))
        return;
    host_.textAccess->highContrast = gui_->FindCheckBox("ContrastCheckBox").Checked();
}

} // namespace kelvane
