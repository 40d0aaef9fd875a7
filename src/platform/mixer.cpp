#include "platform/mixer.h"

#include "common/fatal_error.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <utility>
#include <vector>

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

// The interpolation kernel: half-width in taps of the slower rate, and its table's resolution.
constexpr int kKernelHalfWidth = 24;
constexpr int kKernelSteps = 512; // table points per tap
// The passband ends at this fraction of the lower Nyquist frequency; the window's skirt lies
// between it and the Nyquist frequency.
constexpr double kPassband = 0.9;

double Sinc(double x)
{
    if (x == 0)
        return 1;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

// Blackman window over [-1, 1].
double Window(double x)
{
    if (x <= -1 || x >= 1)
        return 0;
    const double phase = std::numbers::pi * (x + 1);
    return 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase);
}

} // namespace

SoundClip ResampleToStereo(const int16_t* Samples, size_t Frames, int Channels, int RateIn, int RateOut)
{
    KELVANE_ASSERT(Channels > 0 && RateIn > 0 && RateOut > 0);
    SoundClip clip;
    if (Frames == 0)
        return clip;
    const auto channel = [&](size_t frame, int side) {
        return static_cast<double>(Samples[frame * static_cast<size_t>(Channels) +
                                           static_cast<size_t>(std::min(side, Channels - 1))]);
    };
    if (RateIn == RateOut) {
        clip.samples.resize(Frames * 2);
        for (size_t f = 0; f < Frames; ++f)
            for (int side = 0; side < 2; ++side)
                clip.samples[f * 2 + static_cast<size_t>(side)] = static_cast<int16_t>(channel(f, side));
        return clip;
    }

    // Cutoff in cycles per input sample; when the output is slower, its Nyquist frequency rules
    // and the kernel widens with it.
    const double ratio = static_cast<double>(RateOut) / RateIn;
    const double scale = std::min(1.0, ratio);
    const double cutoff = 0.5 * scale * kPassband;
    const double halfWidth = kKernelHalfWidth / scale; // in input samples
    const int reach = static_cast<int>(std::ceil(halfWidth));
    // The kernel sampled finely once; taps between table points are interpolated.
    const auto tableSize = static_cast<size_t>(reach * kKernelSteps + 2);
    std::vector<double> table(tableSize);
    for (size_t i = 0; i < tableSize; ++i) {
        const double x = static_cast<double>(i) / kKernelSteps;
        table[i] = 2 * cutoff * Sinc(2 * cutoff * x) * Window(x / halfWidth);
    }
    const auto kernel = [&](double x) {
        const double at = std::abs(x) * kKernelSteps;
        const auto i = static_cast<size_t>(at);
        if (i + 1 >= tableSize)
            return 0.0;
        const double fraction = at - static_cast<double>(i);
        return table[i] + (table[i + 1] - table[i]) * fraction;
    };

    // Output frame n lies at input position n × RateIn / RateOut, so the fractions repeat every
    // RateOut / gcd frames: each of those phases gets its taps once.
    const int64_t step = RateIn / std::gcd(RateIn, RateOut);
    const int64_t phases = RateOut / std::gcd(RateIn, RateOut);
    const int taps = 2 * reach;
    std::vector<double> weights;
    const bool tabled = phases <= 4096;
    if (tabled) {
        weights.resize(static_cast<size_t>(phases * taps));
        for (int64_t phase = 0; phase < phases; ++phase) {
            const double fraction = static_cast<double>(phase * step % phases) / static_cast<double>(phases);
            for (int t = 0; t < taps; ++t)
                weights[static_cast<size_t>(phase * taps + t)] = kernel(fraction - (t - reach + 1));
        }
    }

    // Each side once, padded at both ends with the sound's other end (one period of a loop), so
    // every output frame is a plain dot product of the taps with neighbouring samples.
    const auto length = static_cast<int64_t>(Frames);
    std::vector<float> sides[2];
    for (int side = 0; side < 2; ++side) {
        sides[side].resize(static_cast<size_t>(length + 2 * reach));
        for (int64_t k = -reach; k < length + reach; ++k)
            sides[side][static_cast<size_t>(k + reach)] =
                static_cast<float>(channel(static_cast<size_t>(((k % length) + length) % length), side));
    }

    const auto outFrames = static_cast<size_t>(std::llround(static_cast<double>(Frames) * ratio));
    clip.samples.resize(outFrames * 2);
    std::vector<double> own(static_cast<size_t>(taps));
    for (size_t out = 0; out < outFrames; ++out) {
        const auto n = static_cast<int64_t>(out);
        // Exact in integers: the frame at or before the position, and the phase of the fraction.
        const int64_t centre = n * step / phases;
        const double* w = nullptr;
        if (tabled) {
            w = &weights[static_cast<size_t>((n % phases) * taps)];
        } else {
            const double fraction = static_cast<double>(n * step % phases) / static_cast<double>(phases);
            for (int t = 0; t < taps; ++t)
                own[static_cast<size_t>(t)] = kernel(fraction - (t - reach + 1));
            w = own.data();
        }
        // The first tap's sample, in the padded sides.
        const auto first = static_cast<size_t>(centre - reach + 1 + reach);
        const float* left = sides[0].data() + first;
        const float* right = sides[1].data() + first;
        double sumLeft = 0;
        double sumRight = 0;
        for (int t = 0; t < taps; ++t) {
            sumLeft += w[t] * left[t];
            sumRight += w[t] * right[t];
        }
        clip.samples[out * 2] = static_cast<int16_t>(std::lrint(std::clamp(sumLeft, -32768.0, 32767.0)));
        clip.samples[out * 2 + 1] = static_cast<int16_t>(std::lrint(std::clamp(sumRight, -32768.0, 32767.0)));
    }
    return clip;
}

Mixer::Mixer(int SampleRate) : sampleRate_(SampleRate)
{
    KELVANE_ASSERT(SampleRate > 0);
}

// Voices are appended with rising ids and removed in place, so the list stays sorted by id and
// an area full of positioned sounds, each moved every frame, is found by halving.
Mixer::Voice* Mixer::Find(VoiceId Id)
{
    return const_cast<Voice*>(std::as_const(*this).Find(Id));
}

const Mixer::Voice* Mixer::Find(VoiceId Id) const
{
    const auto found = std::lower_bound(voices_.begin(), voices_.end(), Id,
                                        [](const Voice& voice, VoiceId id) { return voice.id < id; });
    return found != voices_.end() && found->id == Id ? &*found : nullptr;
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
        for (size_t frame = 0; frame < Frames;) {
            if (voice.position >= length) {
                if (!voice.loop)
                    break;
                voice.position = 0;
            }
            // Balance: the far side is turned down, the near side keeps its level, so a centred
            // sound plays exactly as recorded.
            const auto balance = [&](double& left, double& right) {
                const double level = voice.gain * voice.fade * bus;
                left = level * std::min(1.0, 1.0 - voice.pan);
                right = level * std::min(1.0, 1.0 + voice.pan);
            };
            double left;
            double right;
            if (voice.gain == voice.targetGain && voice.pan == voice.targetPan && voice.fadeStep == 0) {
                // Nothing moves: the rest of the block (or of the clip) at one level, in a loop the
                // compiler can vectorise. Most voices spend most frames here.
                balance(left, right);
                const size_t run = std::min(Frames - frame, length - voice.position);
                const int16_t* in = samples.data() + voice.position * 2;
                float* out = accumulator_.data() + frame * 2;
                for (size_t i = 0; i < run; ++i) {
                    out[i * 2] += static_cast<float>(in[i * 2] * left);
                    out[i * 2 + 1] += static_cast<float>(in[i * 2 + 1] * right);
                }
                frame += run;
                voice.position += run;
                continue;
            }
            voice.gain = Approach(voice.gain, voice.targetGain, rampStep);
            voice.pan = Approach(voice.pan, voice.targetPan, rampStep);
            if (voice.fadeStep != 0) {
                voice.fade = std::clamp(voice.fade + voice.fadeStep, 0.0, 1.0);
                if (voice.fade == 1.0 && voice.fadeStep > 0)
                    voice.fadeStep = 0;
            }
            balance(left, right);
            accumulator_[frame * 2] += static_cast<float>(samples[voice.position * 2] * left);
            accumulator_[frame * 2 + 1] += static_cast<float>(samples[voice.position * 2 + 1] * right);
            ++voice.position;
            ++frame;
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
