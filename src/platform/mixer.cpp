#include "platform/mixer.h"

#include "common/fatal_error.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

// A gain or pan change is spread over this long, so that a sound that follows its source
// does not click at every step.
constexpr double kRampSeconds = 0.02;

double Clamp01(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

double ClampPan(double value)
{
    return std::isfinite(value) ? std::clamp(value, -1.0, 1.0) : 0.0;
}

// Moves value toward target by at most step.
double Approach(double value, double target, double step)
{
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}

} // namespace

Mixer::Mixer(int SampleRate) : sampleRate_(SampleRate)
{
    KELVANE_ASSERT(SampleRate > 0);
}

Mixer::Voice* Mixer::Find(VoiceId Id)
{
    for (auto& voice : voices_) {
        if (voice.id == Id)
            return &voice;
    }
    return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId Id) const
{
    for (const auto& voice : voices_) {
        if (voice.id == Id)
            return &voice;
    }
    return nullptr;
}

VoiceId Mixer::Play(std::shared_ptr<const SoundClip> Clip, const VoiceSettings& Settings)
{
    if (!Clip || Clip->Frames() == 0)
        return NoVoice;
    Voice voice;
    voice.id = nextId_++;
    voice.clip = std::move(Clip);
    voice.bus = Settings.bus;
    voice.loop = Settings.loop;
    voice.gain = voice.targetGain = Clamp01(Settings.gain);
    voice.pan = voice.targetPan = ClampPan(Settings.pan);
    if (Settings.fadeIn > 0) {
        voice.fade = 0;
        voice.fadeStep = 1.0 / (Settings.fadeIn * sampleRate_);
    }
    voices_.push_back(std::move(voice));
    return voices_.back().id;
}

void Mixer::SetGainAndPan(VoiceId Id, double Gain, double Pan)
{
    if (Mixer::Voice* voice = Find(Id)) {
        voice->targetGain = Clamp01(Gain);
        voice->targetPan = ClampPan(Pan);
    }
}

void Mixer::Stop(VoiceId Id, double FadeSeconds)
{
    Mixer::Voice* voice = Find(Id);
    if (!voice)
        return;
    if (!(FadeSeconds > 0)) {
        voices_.erase(voices_.begin() + (voice - voices_.data()));
        return;
    }
    voice->stopping = true;
    // From wherever the envelope is now (a voice still fading in fades out from there).
    voice->fadeStep = -1.0 / (FadeSeconds * sampleRate_);
}

bool Mixer::Playing(VoiceId Id) const
{
    return Find(Id) != nullptr;
}

void Mixer::SetBusVolume(SoundBus Bus, double Volume)
{
    switch (Bus) {
    case SoundBus::Music:
        musicVolume_ = Clamp01(Volume);
        break;
    case SoundBus::Effects:
        effectsVolume_ = Clamp01(Volume);
        break;
    case SoundBus::Voice:
        voiceVolume_ = Clamp01(Volume);
        break;
    }
}

double Mixer::BusVolume(SoundBus Bus) const
{
    return BusLevel(Bus);
}

double Mixer::BusLevel(SoundBus Bus) const
{
    switch (Bus) {
    case SoundBus::Music:
        return musicVolume_;
    case SoundBus::Voice:
        return voiceVolume_;
    case SoundBus::Effects:
        break;
    }
    return effectsVolume_;
}

void Mixer::Mix(int16_t* Out, size_t Frames)
{
    accumulator_.assign(Frames * 2, 0.0f);
    const double rampStep = 1.0 / (kRampSeconds * sampleRate_);
    for (Voice& voice : voices_) {
        const std::vector<int16_t>& samples = voice.clip->samples;
        const size_t length = voice.clip->Frames();
        const double bus = BusLevel(voice.bus);
        for (size_t frame = 0; frame < Frames; ++frame) {
            if (voice.position >= length) {
                if (!voice.loop)
                    break;
                voice.position = 0;
            }
            voice.gain = Approach(voice.gain, voice.targetGain, rampStep);
            voice.pan = Approach(voice.pan, voice.targetPan, rampStep);
            if (voice.fadeStep != 0) {
                voice.fade = std::clamp(voice.fade + voice.fadeStep, 0.0, 1.0);
                if (voice.fade == 1.0 && voice.fadeStep > 0)
                    voice.fadeStep = 0;
            }
            // Balance: the far side is turned down, the near side keeps its level, so a centred
            // sound plays exactly as recorded.
            const double level = voice.gain * voice.fade * bus;
            const double left = level * std::min(1.0, 1.0 - voice.pan);
            const double right = level * std::min(1.0, 1.0 + voice.pan);
            accumulator_[frame * 2] += static_cast<float>(samples[voice.position * 2] * left);
            accumulator_[frame * 2 + 1] += static_cast<float>(samples[voice.position * 2 + 1] * right);
            ++voice.position;
            if (voice.stopping && voice.fade <= 0)
                break;
        }
    }
    std::erase_if(voices_, [](const Voice& voice) {
        return (voice.stopping && voice.fade <= 0) || (!voice.loop && voice.position >= voice.clip->Frames());
    });
    for (size_t i = 0; i < Frames * 2; ++i) {
        const float value = muted_ ? 0.0f : std::clamp(accumulator_[i], -32768.0f, 32767.0f);
        Out[i] = static_cast<int16_t>(std::lrint(value));
    }
}

} // namespace kelvane
