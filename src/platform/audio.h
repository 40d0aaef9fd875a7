#pragma once
// Audio: the game's sound. It opens the sound card through SDL, decodes sound files (Ogg
// Vorbis and WAV) by game path, plays effects and one music track at a time through a Mixer,
// and advances that mixer in game time: Advance(seconds) mixes exactly that much, once per
// frame.
//
// Two outputs: Device hands what was mixed to the sound card (a short queue that the card's
// thread drains); GameTime opens no device at all (decoding works as always) and keeps nothing
// but what a capture asks for, for headless runs and tests. A device that does not
// open leaves the game silent: every call then does nothing, and SilenceReason says why.
//
// Sections: [lifecycle] [playing] [volumes] [frame and capture]

#include "common/sound_file.h"
#include "platform/mixer.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

enum class AudioOutput { Device, GameTime };

struct AudioSettings {
    AudioOutput output = AudioOutput::Device;
    int sampleRate = 44100;
};

// The player's settings (config.ini [sound]).
struct SoundVolumes {
    double music = 0.7;   // 0 … 1
    double effects = 0.8; // 0 … 1
    double voice = 1.0;   // 0 … 1, the game's own voice (self-voicing)
    bool muted = false;
};

class Audio {
public:
    // -----------------------------------------------------------------------------------------
    // [lifecycle]

    // Opens the output; never throws. One Audio at a time may use the Device output (the
    // sound card has one stream for it).
    explicit Audio(AudioSettings Settings);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // No output could be opened: nothing will be heard.
    bool Silent() const { return !open_; }
    // Why, in words for the player; empty when not silent.
    const std::string& SilenceReason() const { return silenceReason_; }

    // A sound file that cannot be played (missing, damaged) is told here once, naming the file;
    // the game plays silence in its place either way. Empty: not told.
    std::function<void(const std::string& message)> OnProblem;

    // -----------------------------------------------------------------------------------------
    // [playing]
    // File names are game paths ("snd\door.wav"). Each file is decoded once and kept.

    // Plays an effect (or a loop, see VoiceSettings::loop); NoVoice when it cannot play.
    VoiceId PlayEffect(std::string_view File, VoiceSettings Settings = {});
    // One of the game's own sounds at the effects volume; a game without its file is silent
    // there, and nothing is told (a file that is there but cannot play is told as always).
    void PlayInterfaceSound(InterfaceSound Sound);
    // Plays a clip made elsewhere (speech); NoVoice when silent or empty.
    VoiceId PlayClip(std::shared_ptr<const SoundClip> Clip, VoiceSettings Settings);
    void SetGainAndPan(VoiceId Id, double Gain, double Pan);
    void StopVoice(VoiceId Id, double FadeSeconds);
    bool Playing(VoiceId Id) const;

    // Makes File the music, looped, cross-fading over FadeSeconds from what played before. The
    // track that already plays goes on undisturbed; an empty File fades the music out.
    void PlayMusic(std::string_view File, double FadeSeconds);
    // The track that plays now (as PlayMusic was given it), or empty.
    const std::string& Music() const { return music_; }

    // Whether File can be decoded; the problem in words otherwise (an empty string when it can).
    std::string Problem(std::string_view File);

    // -----------------------------------------------------------------------------------------
    // [volumes]

    void SetVolumes(const SoundVolumes& Volumes);
    const SoundVolumes& Volumes() const { return volumes_; }

    // -----------------------------------------------------------------------------------------
    // [frame and capture]

    // Mixes Seconds of sound (the frame time) and hands it on. Fractions of a sample carry over
    // to the next call, so frames of any length add up to the exact time.
    void Advance(double Seconds);
    // Keeps everything mixed from now on (stereo, interleaved) until TakeCapture.
    void StartCapture();
    std::vector<int16_t> TakeCapture();
    int SampleRate() const { return mixer_.SampleRate(); }
    // The frames mixed so far, in all.
    uint64_t FramesMixed() const { return framesMixed_; }

private:
    std::shared_ptr<const SoundClip> Clip(std::string_view File);
    std::shared_ptr<const SoundClip> Decode(const std::string& File, std::string& Problem) const;
    void Feed(const int16_t* Samples, size_t Frames);
    static void DeviceCallback(void* Self, uint8_t* Stream, int Length);

    AudioSettings settings_;
    bool open_ = false;
    uint32_t device_ = 0; // SDL's id of the open card (Device output), 0: none
    std::string silenceReason_;
    Mixer mixer_;
    SoundVolumes volumes_;
    std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> clips_; // null: cannot play
    std::map<std::string, std::string, std::less<>> problems_;
    std::string music_;
    VoiceId musicVoice_ = NoVoice;
    double carry_ = 0; // frames owed to the next Advance
    uint64_t framesMixed_ = 0;
    std::vector<int16_t> block_;
    bool capturing_ = false;
    std::vector<int16_t> capture_;

    // What the card's thread drains (Device output only); guarded by queueLock_.
    std::mutex queueLock_;
    std::vector<int16_t> queue_;
    size_t queueStart_ = 0;
};

} // namespace kelvane
