// The main form's voice: made after the sound, its keys, and what the pause menu says.

#include "game/overlays/quiz_overlay.h"
#include "game/shell/main_form.h"
#include "game/shell/pause_menu.h"
#include "common/ini_file.h"
#include "platform/gui.h"

#include <cstdio>

namespace kelvane {

void TForm1::SetupVoice()
{
    SpeechSettings settings = Access.speech;
    settings.enabled = false;
    Voice = std::make_unique<Speech>(*Sound, settings);
    // Nothing the player can change in the game: said once, on stderr, the first time the voice
    // is wanted, and the game goes on without it.
    Voice->OnProblem = [](const std::string& message) {
        std::fprintf(stderr, "tessary: no voice: %s. The game runs without it.\n", message.c_str());
    };
    Voice->SetEnabled(Access.speech.enabled);
}

std::vector<std::string> TForm1::DescribeKeys() const
{
    std::vector<std::string> lines = Keys.Describe();
    lines.push_back("Voice on or off: " + Access.voiceKey.Name());
    lines.push_back("Say again: " + Access.repeatKey.Name());
    return lines;
}

bool TForm1::VoiceKeyDown(const InputEvent& event)
{
    if (event.type != InputEventType::KeyDown || !Voice)
        return false;
    if (Access.repeatKey.Matches(event.key, event.shift)) {
        Voice->Repeat();
        return true;
    }
    if (Access.voiceKey.Matches(event.key, event.shift)) {
        Voice->SetEnabled(!Voice->Enabled());
        Access.speech.enabled = Voice->Enabled();
        if (Menu)
            Menu->SyncAccessControls();
        IniFile config(ConfigPath());
        config.WriteInteger("access", "SelfVoicing", Voice->Enabled() ? 1 : 0);
        std::string error;
        if (!config.readError().empty() || !config.Save(&error))
            ReportProblem("The voice setting could not be kept: " + (error.empty() ? config.readError() : error));
        return true;
    }
    // A player who cannot see the menu walks it with the arrow keys and takes the focused
    // entry with Return or Space, hearing each one as the focus reaches it.
    if (isRunning || !Menu || !Voice->Enabled() || (Quiz && Quiz->Visible()) || event.shift.alt)
        return false;
    switch (event.key) {
    case key::Up:
        Menu->MoveFocus(Direction::Up);
        return true;
    case key::Down:
    case key::Tab:
        Menu->MoveFocus(Direction::Down);
        return true;
    case key::Left:
        Menu->MoveFocus(Direction::Left);
        return true;
    case key::Right:
        Menu->MoveFocus(Direction::Right);
        return true;
    case key::Return:
    case key::Space:
        Menu->ActivateFocus();
        ProcessPending();
        return true;
    default:
        return false;
    }
}

void TForm1::FollowVoice(double TimeGap)
{
    if (!Voice)
        return;
    if (Menu && Menu->HasGui()) {
        const bool open = !isRunning && !ending_ && !(Quiz && Quiz->Visible()) && Voice->Enabled();
        // The menu opened by a key shows its focus at once while the voice is on: the first
        // entry is what is heard.
        if (open && !menuVoiced_ && !Menu->GetGui().FocusShown())
            Menu->ShowFocus();
        menuVoiced_ = open;
        menuNarrator_.Follow(Menu->GetGui(), open, *Voice);
    }
    Voice->Advance(TimeGap);
}

} // namespace kelvane
