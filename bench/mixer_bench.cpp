// One game frame of sound in an area with many ambient sound objects in hearing range: every
// object moves its voice's gain and pan (the player walks), then the frame's samples are mixed,
// at 60 frames a second. Beside it, the yardstick: the same clips summed at a fixed gain with no
// envelope, ramp or pan, the least any mixer must do. Nothing here asserts a time.

#include "platform/mixer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr size_t kFramesPerGameFrame = kRate / 60;

// A second of a different tone for each object, so that no two voices share their samples.
std::vector<std::shared_ptr<const kelvane::SoundClip>> MakeClips(int count)
{
    std::vector<std::shared_ptr<const kelvane::SoundClip>> clips;
    for (int i = 0; i < count; ++i) {
        auto clip = std::make_shared<kelvane::SoundClip>();
        clip->samples.resize(kRate * 2);
        for (size_t frame = 0; frame < kRate; ++frame) {
            const auto value = static_cast<int16_t>(8000 * std::sin(frame * (0.01 + i * 0.0003)));
            clip->samples[frame * 2] = value;
            clip->samples[frame * 2 + 1] = value;
        }
        clips.push_back(std::move(clip));
    }
    return clips;
}

void AmbientObjectsFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const auto clips = MakeClips(count);
    kelvane::Mixer mixer(kRate);
    std::vector<kelvane::VoiceId> voices;
    for (int i = 0; i < count; ++i)
        voices.push_back(mixer.Play(clips[i], {.gain = 0.5, .loop = true, .fadeIn = 0.5}));
    std::vector<int16_t> out(kFramesPerGameFrame * 2);
    long frame = 0;
    for (auto _ : state) {
        // The player walks to and fro: every object's distance, and so its gain and pan, changes.
        const double walk = std::sin(static_cast<double>(frame++) * 0.02);
        for (int i = 0; i < count; ++i)
            mixer.SetGainAndPan(voices[i], 0.3 + 0.2 * walk * (i % 3) / 2, walk * ((i % 5) - 2) / 2);
        mixer.Mix(out.data(), kFramesPerGameFrame);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(AmbientObjectsFrame)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void YardstickPlainSum(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const auto clips = MakeClips(count);
    std::vector<float> sum(kFramesPerGameFrame * 2);
    std::vector<int16_t> out(kFramesPerGameFrame * 2);
    size_t position = 0;
    for (auto _ : state) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (const auto& clip : clips) {
            const int16_t* samples = clip->samples.data() + position * 2;
            for (size_t i = 0; i < kFramesPerGameFrame * 2; ++i)
                sum[i] += static_cast<float>(samples[i]) * 0.5f;
        }
        for (size_t i = 0; i < sum.size(); ++i)
            out[i] = static_cast<int16_t>(std::lrint(std::clamp(sum[i], -32768.0f, 32767.0f)));
        position = (position + kFramesPerGameFrame) % (kRate - kFramesPerGameFrame);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(YardstickPlainSum)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
