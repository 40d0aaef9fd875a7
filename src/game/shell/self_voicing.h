#pragma once
// Self-voicing and larger text as the shell sets them up: the player's settings from
// config.ini, the two keys of the voice, what the pause menu's focus sounds like, and the
// speech log of the headless runner.
//
//   [access]
//   SelfVoicing=0|1     the game reads out what appears on screen
//   VoiceName=en        an espeak-ng voice
//   VoiceRate=175       words per minute (80 … 450)
//   TextScale=1|2       the terminals' and dialogs' glyphs at twice their size
//   HighContrast=0|1    dialogs and notices in black on solid white
//   [keys]
//   voice=F8            turns the voice on and off
//   repeat=Shift+F8     says the last line again
//   [sound]
//   voice=100           the voice's volume in percent

#include "platform/input.h"
#include "platform/speech.h"
#include "terminals/text_access.h"
#include "terminals/text_terminal.h"

#include <string>
#include <vector>

namespace kelvane {

class Gui;
class GuiComponent;
class GuiForm;
class IniFile;

// A key with the modifiers that must be held with it ("Shift+F8").
struct KeyChord {
    int key = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool Matches(int Key, ShiftState Shift) const;
    std::string Name() const;
};

// "F8", "Shift+F8", "Ctrl+Alt+V"; nullopt when a part names no key or modifier.
std::optional<KeyChord> ParseKeyChord(std::string_view text);

struct AccessSettings {
    SpeechSettings speech;
    TextAccess text;
    KeyChord voiceKey{.key = key::Function(8)};
    KeyChord repeatKey{.key = key::Function(8), .shift = true};
};

// Reads [access] and the two keys of [keys]; values that cannot be used are listed in problems
// (naming config.ini, the section, the key and the value) and keep their defaults.
AccessSettings ReadAccessSettings(const IniFile& config, std::vector<std::string>* problems);

// How a menu control sounds: its caption, its kind, and its value ("Mute all sound, check box,
// not checked"; "Music, slider, 70 percent"). A slider without a caption takes the caption of
// the label on its row.
std::string DescribeControl(const GuiComponent& control);

// Says the menu's page when another comes to the front and its focused control whenever the
// focus or its value changes. Call once per frame while the menu may be open.
class MenuNarrator {
public:
    void Follow(Gui& gui, bool open, Speech& speech);

private:
    const GuiForm* page_ = nullptr;
    const GuiComponent* focused_ = nullptr;
    std::string said_;
};

// The speech log as text: one utterance a line, its game time in seconds first ("12.350 Text").
std::string SpeechLogText(const std::vector<Speech::Utterance>& log);

} // namespace kelvane
