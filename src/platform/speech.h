#pragma once
// Speech: the game's own voice, which reads out what appears on screen for players who cannot
// see it (self-voicing). Callers say what appeared and how much it matters; Speech keeps one
// utterance playing at a time, a queue of what waits, and the line said last for a repeat.
//
// What matters more cuts off what matters less: an utterance stops the one playing and drops
// the waiting ones of lower priority. An utterance on a channel (the focus of a menu, the thing
// in front of the player) also replaces what that channel said before, so only the newest
// state is heard; utterances without a channel wait their turn.
//
// Utterances are made by SpeechSynth and mixed by Audio on the voice bus, in game time: a
// headless run hears them exactly as a player does, and the log tells when each one began.
//
// Sections: [lifecycle] [saying] [frame] [log]

#include "platform/audio.h"
#include "platform/speech_synth.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

enum class SpeechPriority { Hint = 0, Story = 1, Interface = 2 };

struct SpeechStyle {
    SpeechPriority priority = SpeechPriority::Story;
    // Non-empty: this utterance replaces what the same channel said before and is still heard.
    std::string_view channel;
};

// The player's settings (config.ini [access] SelfVoicing, [speech] voice and rate).
struct SpeechSettings {
    bool enabled = false;
    std::string voice = "en";
    int wordsPerMinute = 175;
};

class Speech {
public:
    // -----------------------------------------------------------------------------------------
    // [lifecycle]

    // Sound is borrowed and must outlive the speech. Nothing is synthesised, and the library
    // not even opened, until the voice is first enabled.
    Speech(Audio& Sound, SpeechSettings Settings);
    ~Speech();
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    bool Enabled() const { return settings_.enabled; }
    // Turning the voice on says "Voice on"; turning it off says "Voice off" and then nothing
    // more. Where the voice cannot be made the game goes on silently: Problem says why, and
    // OnProblem is told once.
    void SetEnabled(bool Enabled);
    const SpeechSettings& Settings() const { return settings_; }
    // Why the voice cannot be heard although enabled; empty when it can (or was never enabled).
    const std::string& Problem() const { return problem_; }
    std::function<void(const std::string& message)> OnProblem;

    // -----------------------------------------------------------------------------------------
    // [saying]

    // Says Text (UTF-8; line breaks and runs of spaces are read as one space). Nothing happens
    // while the voice is off or for a text with nothing to say.
    void Say(std::string_view Text, SpeechStyle Style = {});
    // Says the last utterance again, before anything else.
    void Repeat();
    // Stops what is heard and drops what waits.
    void Silence();
    // The same for one channel only (what it showed has gone from the screen).
    void Silence(std::string_view Channel);
    // The utterance heard now, or empty.
    const std::string& Current() const;
    bool Speaking() const { return current_.has_value(); }

    // -----------------------------------------------------------------------------------------
    // [frame]

    // Seconds of game time that were mixed (call once per frame after Audio::Advance); the next
    // utterance starts when the one before has been heard to its end.
    void Advance(double Seconds);
    // Game time in seconds since the speech was made.
    double Clock() const { return clock_; }

    // -----------------------------------------------------------------------------------------
    // [log]

    struct Utterance {
        double time = 0; // seconds of game time from StartLog to when it began to be heard
        std::string text;
    };
    // Keeps every utterance that begins from now on (the headless runner's "record").
    void StartLog();
    const std::vector<Utterance>& Log() const { return log_; }

private:
    struct Pending {
        std::string text;
        SpeechPriority priority = SpeechPriority::Story;
        std::string channel;
    };
    struct Playing {
        Pending what;
        VoiceId voice = NoVoice;
        double end = 0; // game time when it has been heard
    };

    bool OpenSynth();
    void StartNext();
    void StopCurrent();

    Audio& sound_;
    SpeechSettings settings_;
    std::unique_ptr<SpeechSynth> synth_;
    std::string problem_;
    bool problemTold_ = false;
    std::vector<Pending> queue_;
    std::optional<Playing> current_;
    std::string last_;
    double clock_ = 0;
    bool logging_ = false;
    double logStart_ = 0;
    std::vector<Utterance> log_;
};

// Text as one spoken line: line breaks and runs of blanks become one space, the ends are
// trimmed.
std::string SpokenText(std::string_view Text);

// Parts read as sentences: the non-empty ones joined, each closed with a full stop unless it
// already ends in a mark of its own ("Yes?", "Choose:").
std::string Sentences(std::initializer_list<std::string_view> Parts);
std::string Sentences(const std::vector<std::string>& Parts);

} // namespace kelvane
