/*
 * Reads the accessibility options and key chords from config.ini, and turns GUI controls into
 * spoken descriptions. ReadChoice and ReadChord check each value and fall back to a default,
 * adding a readable problem line for each bad entry. DescribeControl builds a control's text from
 * its caption, or the caption of the label beside it, plus its kind and state. MenuNarrator keeps
 * the last page, focus and description it spoke, so it speaks only when one of them changes.
 */
#include "game/shell/self_voicing.h"

#include "common/ini_file.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "platform/gui.h"

#include <cstdio>
#include <cstdlib>

namespace kelvane {

namespace {

// Every menu utterance is sent on this one channel by Follow.
constexpr std::string_view kMenuChannel = "menu";

// Absent text gives nullopt with no problem. Text that is not one of the allowed numbers also
// gives nullopt, but adds a problem that lists the choices, so the caller's value_or default
// applies; with {1, 2} and "3" it reads "it must be 1 or 2".
std::optional<int> ReadChoice(const IniFile& config, const char* key, std::initializer_list<int> allowed,
                              std::vector<std::string>* problems)
{
    const std::string text = config.ReadString("access", key, "");
    if (text.empty())
        return std::nullopt;
    const std::optional<int32_t> value = ParseInt32(text);
    for (int candidate : allowed) {
        if (value && *value == candidate)
            return candidate;
    }
    if (problems) {
        std::string choices;
        for (int candidate : allowed)
            choices += (choices.empty() ? "" : " or ") + std::to_string(candidate);
        problems->push_back("config.ini, [access] " + std::string(key) + "=" + text + ": it must be " + choices +
                            "; the default is used.");
    }
    return std::nullopt;
}

// An empty value keeps the fallback silently; text ParseKeyChord rejects keeps it too and records
// a problem naming the fallback chord.
KeyChord ReadChord(const IniFile& config, const char* key, KeyChord fallback, std::vector<std::string>* problems)
{
    const std::string text = config.ReadString("keys", key, "");
    if (text.empty())
        return fallback;
    if (std::optional<KeyChord> chord = ParseKeyChord(text))
        return *chord;
    if (problems)
        problems->push_back("config.ini, [keys] " + std::string(key) + "=" + text + ": there is no key of that name; " +
                            fallback.Name() + " is used.");
    return fallback;
}

// The label on the same row as Control and left of it, nearest first; null when none.
const GuiComponent* RowLabel(const GuiComponent& control)
{
    const GuiComponent* parent = control.Parent();
    if (!parent)
        return nullptr;
    const GuiComponent* nearest = nullptr;
    for (const auto& sibling : parent->Children()) {
        if (sibling->Kind() != GuiKind::Label || !sibling->IsShowing() || sibling->Caption().empty())
            continue;
        // Rows overlap when the vertical spans intersect: a control spanning 10..30 and a label
        // spanning 25..35 share a row. Of the labels to the left, the one with the largest Left,
        // the closest, wins.
        const bool sameRow = sibling->Top() < control.Top() + control.Height() &&
                             control.Top() < sibling->Top() + sibling->Height();
        if (sameRow && sibling->Left() < control.Left() && (!nearest || sibling->Left() > nearest->Left()))
            nearest = sibling.get();
    }
    return nearest;
}

} // namespace

bool KeyChord::Matches(int Key, ShiftState Shift) const
{
    // Modifiers must match exactly, so a chord without Ctrl does not match while Ctrl is held.
    return Key == key && Shift.shift == shift && Shift.ctrl == ctrl && Shift.alt == alt;
}

std::string KeyChord::Name() const
{
    // Modifiers always come in the order Ctrl, Alt, Shift, whatever order the config used.
    return std::string(ctrl ? "Ctrl+" : "") + (alt ? "Alt+" : "") + (shift ? "Shift+" : "") + KeyName(key);
}

std::optional<KeyChord> ParseKeyChord(std::string_view text)
{
    KeyChord chord;
    // Every part but the last must name a modifier and the last names the key: "Ctrl+Shift+F5"
    // sets ctrl and shift with key F5. An unknown modifier or key name rejects the whole chord.
    std::vector<std::string> parts = SplitString("+", std::string(text), 0);
    if (parts.empty())
        return std::nullopt;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string_view part = Trim(parts[i]);
        if (EqualsIgnoreCase(part, "Shift"))
            chord.shift = true;
        else if (EqualsIgnoreCase(part, "Ctrl"))
            chord.ctrl = true;
        else if (EqualsIgnoreCase(part, "Alt"))
            chord.alt = true;
        else
            return std::nullopt;
    }
    const std::optional<int> key = KeyCodeFromName(Trim(parts.back()));
    if (!key)
        return std::nullopt;
    chord.key = *key;
    return chord;
}

AccessSettings ReadAccessSettings(const IniFile& config, std::vector<std::string>* problems)
{
    AccessSettings settings;
    // A missing or invalid SelfVoicing leaves speech off.
    settings.speech.enabled = ReadChoice(config, "SelfVoicing", {0, 1}, problems).value_or(0) == 1;
    const std::string voice = config.ReadString("access", "VoiceName", "");
    if (!voice.empty())
        settings.speech.voice = voice;
    const std::string rate = config.ReadString("access", "VoiceRate", "");
    if (!rate.empty()) {
        const std::optional<int32_t> wordsPerMinute = ParseInt32(rate);
        // A rate that is not a number, or lies outside 80 to 450, leaves wordsPerMinute as
        // AccessSettings sets it.
        if (wordsPerMinute && *wordsPerMinute >= 80 && *wordsPerMinute <= 450)
            settings.speech.wordsPerMinute = *wordsPerMinute;
        else if (problems)
            problems->push_back("config.ini, [access] VoiceRate=" + rate +
                                ": it must be a number of words per minute from 80 to 450; 175 is used.");
    }
    settings.text.scale = ReadChoice(config, "TextScale", {1, 2}, problems).value_or(1);
    settings.text.highContrast = ReadChoice(config, "HighContrast", {0, 1}, problems).value_or(0) == 1;
    // The defaults the chords fall back to are the ones AccessSettings already holds.
    settings.voiceKey = ReadChord(config, "voice", settings.voiceKey, problems);
    settings.repeatKey = ReadChord(config, "repeat", settings.repeatKey, problems);
    return settings;
}

std::string DescribeControl(const GuiComponent& control)
{
    std::string caption = control.Caption();
    // An uncaptioned control borrows its row label: a "Volume" label beside a slider at 40 gives
    // "Volume, slider, 40 percent".
    if (caption.empty())
        if (const GuiComponent* label = RowLabel(control))
            caption = label->Caption();
    std::string text = caption.empty() ? std::string() : caption + ", ";
    switch (control.Kind()) {
    case GuiKind::Button:
        text += "button";
        break;
    case GuiKind::CheckBox:
        text += static_cast<const GuiCheckBox&>(control).Checked() ? "check box, checked" : "check box, not checked";
        break;
    case GuiKind::ScrollBar:
        // A scroll bar wider than it is tall is spoken as a slider.
        text += (control.Width() > control.Height() ? "slider, " : "scroll bar, ") +
                std::to_string(static_cast<const GuiScrollBar&>(control).Position()) + " percent";
        break;
    case GuiKind::ListBox: {
        const auto& list = static_cast<const GuiListBox&>(control);
        text += "list";
        // A negative index means nothing is selected, and only "list" is said.
        if (list.SelectedIndex() >= 0)
            text += ", " + list.Items()[static_cast<size_t>(list.SelectedIndex())];
        break;
    }
    default:
        text += GuiKindName(control.Kind());
        break;
    }
    if (!control.IsEffectivelyEnabled())
        text += ", unavailable";
    return text;
}

void MenuNarrator::Follow(Gui& gui, bool open, Speech& speech)
{
    // Closing forgets everything, so the next opening names the page again.
    if (!open) {
        page_ = nullptr;
        focused_ = nullptr;
        said_.clear();
        return;
    }
    const GuiForm* page = gui.FrontForm();
    const GuiComponent* focused = gui.Focused();
    const std::string control = focused ? DescribeControl(*focused) : std::string();
    // The description is compared too, so toggling the focused check box is spoken even though
    // page and focus stay the same.
    if (page == page_ && focused == focused_ && control == said_)
        return;
    std::string text = control;
    // A new page is named first, with the question or note it shows when it has no focus yet.
    if (page != page_ && page)
        text = page->Caption() + (control.empty() ? "" : ". " + control);
    page_ = page;
    focused_ = focused;
    said_ = control;
    speech.Say(text, {.priority = SpeechPriority::Interface, .channel = kMenuChannel});
}

std::string SpeechLogText(const std::vector<Speech::Utterance>& log)
{
    std::string text;
    char time[32];
    for (const Speech::Utterance& utterance : log) {
        // Each line is the time to three decimals, a space, the text and a newline.
        std::snprintf(time, sizeof time, "%.3f ", utterance.time);
        text += time + utterance.text + "\n";
    }
    return text;
}

} // namespace kelvane
