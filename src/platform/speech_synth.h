#pragma once
// SpeechSynth: text to speech through the espeak-ng library, as sound clips for our own mixer.
//
// The library is used in its synchronous mode: a call to Synthesize returns the whole utterance
// as samples, and nothing is played by the library itself. So speech is mixed in game time like
// every other sound, follows the player's voice volume and is heard in a headless capture.
//
// The library is opened at run time, not linked: a system without it (or without its voice
// data) runs the game silently, and Problem says why.

#include "platform/mixer.h"

#include <memory>
#include <string>
#include <string_view>

namespace kelvane {

struct SpeechSynthSettings {
    std::string voice = "en"; // an espeak-ng voice name ("en-us", "de", …)
    int wordsPerMinute = 175; // kept within what the library takes (80 … 450)
    int sampleRate = 44100;   // of the clips made, the mixer's rate
};

class SpeechSynth {
public:
    // Opens the library and the voice; never throws. The library holds one voice for the whole
    // process, so only one synthesizer should exist at a time.
    explicit SpeechSynth(const SpeechSynthSettings& Settings);
    ~SpeechSynth();
    SpeechSynth(const SpeechSynth&) = delete;
    SpeechSynth& operator=(const SpeechSynth&) = delete;

    bool Available() const { return library_ != nullptr; }
    // Why nothing can be said, in words for the player; empty when Available.
    const std::string& Problem() const { return problem_; }

    // The spoken Text (UTF-8) as a stereo clip at the settings' rate; null when unavailable or
    // when the text holds nothing to say.
    std::shared_ptr<const SoundClip> Synthesize(std::string_view Text);

private:
    // The voice and rate this synthesizer speaks with; null when it cannot speak.
    struct Voice;
    std::unique_ptr<Voice> library_;
    std::string problem_;
    int sampleRate_;
};

} // namespace kelvane
