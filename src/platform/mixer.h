#pragma once
// Mixer: the game's own sound mixing, in game time. It holds the voices that play (music and
// effects), each with its gain, pan, loop and fade, and mixes them on request into stereo
// samples. Nothing here knows of a device: Audio (audio.h) decodes the files, asks for one
// frame's worth of samples per frame and hands them to the sound card or keeps them for a test.
// Mixing in game time rather than in the device's own clock is what lets a headless run, and a
// test, hear exactly what a player hears at a given frame.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kelvane {

// A decoded sound: interleaved stereo 16-bit samples at the mixer's rate.
struct SoundClip {
    std::vector<int16_t> samples; // left, right, left, right, ...
    size_t Frames() const { return samples.size() / 2; }
};

// A sound of Channels interleaved channels at RateIn, brought to stereo at RateOut (a mono
// sound plays on both sides; of more channels, the first two are kept). A rate change goes
// through a windowed-sinc low-pass interpolator whose passband ends just below the lower of the
// two rates' Nyquist frequencies, so neither the source's spectral images (upsampling) nor
// folded-back highs (downsampling) reach the output. The sound is taken as one period of a
// loop at its ends, so a seamless loop stays seamless.
SoundClip ResampleToStereo(const int16_t* Samples, size_t Frames, int Channels, int RateIn, int RateOut);

// The volume controls a player has: music, the game's voice, and everything else.
enum class SoundBus { Music, Effects, Voice };

struct VoiceSettings {
    SoundBus bus = SoundBus::Effects;
    double gain = 1;   // 0 … 1
    double pan = 0;    // -1 left … 0 centre … 1 right
    bool loop = false; // from the end back to the start until stopped
    double fadeIn = 0; // seconds from silence to full gain
};

// A playing voice. Ids are never reused, so an id kept after its voice ended addresses nothing.
using VoiceId = uint64_t;
inline constexpr VoiceId NoVoice = 0;

class Mixer {
public:
    // SampleRate: frames per second of the clips and of the mixed output.
    explicit Mixer(int SampleRate);

    int SampleRate() const { return sampleRate_; }

    // Starts a clip; an empty clip or a null one plays nothing and gives NoVoice.
    VoiceId Play(std::shared_ptr<const SoundClip> Clip, const VoiceSettings& Settings);
    // Moves a voice's gain and pan (a positioned sound as its source or the listener moves).
    // The change is spread over a few milliseconds so that it does not click.
    void SetGainAndPan(VoiceId Id, double Gain, double Pan);
    // Fades a voice out over FadeSeconds (0: at once) and then drops it.
    void Stop(VoiceId Id, double FadeSeconds);
    bool Playing(VoiceId Id) const;
    size_t VoiceCount() const { return voices_.size(); }

    // 0 … 1 for each bus; Muted silences the output while every voice goes on in time.
    void SetBusVolume(SoundBus Bus, double Volume);
    double BusVolume(SoundBus Bus) const;
    void SetMuted(bool Muted) { muted_ = Muted; }
    bool Muted() const { return muted_; }

    // Mixes Frames stereo frames into Out (2 × Frames samples, overwritten) and advances every
    // voice by that much; voices that ended are dropped.
    void Mix(int16_t* Out, size_t Frames);

private:
    struct Voice {
        VoiceId id = NoVoice;
        std::shared_ptr<const SoundClip> clip;
        SoundBus bus = SoundBus::Effects;
        size_t position = 0; // next frame of the clip
        bool loop = false;
        double gain = 1;       // what the voice plays at now
        double targetGain = 1; // where SetGainAndPan wants it
        double pan = 0;
        double targetPan = 0;
        double fade = 1;       // envelope, 0 … 1
        double fadeStep = 0;   // per frame; negative while fading out
        bool stopping = false; // ends when the fade reaches 0
    };

    Voice* Find(VoiceId Id);
    const Voice* Find(VoiceId Id) const;

    int sampleRate_;
    VoiceId nextId_ = 1;
    std::vector<Voice> voices_;
    std::vector<float> accumulator_; // reused between calls
    double BusLevel(SoundBus Bus) const;

    double musicVolume_ = 1;
    double effectsVolume_ = 1;
    double voiceVolume_ = 1;
    bool muted_ = false;
};

} // namespace kelvane
