#include "platform/speech_synth.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <mutex>
#include <vector>

namespace kelvane {

namespace {

constexpr const char* kLibraryFile = "libespeak-ng.so.1";

// The library's entry points, looked up once. The library keeps a single synthesizer for the
// whole process (one voice, one callback), so it is opened and initialised once and never
// closed; each SpeechSynth sets its own voice and rate before it speaks.
struct Entry {
    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_SetSynthCallback) setCallback = nullptr;
    decltype(&espeak_SetVoiceByName) setVoice = nullptr;
    decltype(&espeak_SetParameter) setParameter = nullptr;
    decltype(&espeak_Synth) synth = nullptr;
    int rate = 0;          // samples per second of what the library makes
    std::string problem;   // why it cannot be used; empty when it can
    std::string voice;     // the voice set last
    int wordsPerMinute = 0; // the rate set last
    std::mutex lock;       // one utterance at a time
};

template <typename Function>
bool Resolve(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

// The samples of the utterance being made (user data of espeak_Synth).
int Collect(short* samples, int count, espeak_EVENT* events)
{
    if (samples && count > 0 && events) {
        auto* out = static_cast<std::vector<int16_t>*>(events->user_data);
        out->insert(out->end(), samples, samples + count);
    }
    return 0; // go on
}

Entry& SharedLibrary()
{
    static Entry entry;
    static std::once_flag opened;
    std::call_once(opened, [] {
        void* handle = dlopen(kLibraryFile, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            entry.problem = std::string("the speech library espeak-ng is not installed (") + dlerror() + ")";
            return;
        }
        if (!Resolve(handle, "espeak_Initialize", entry.initialize) ||
            !Resolve(handle, "espeak_SetSynthCallback", entry.setCallback) ||
            !Resolve(handle, "espeak_SetVoiceByName", entry.setVoice) ||
            !Resolve(handle, "espeak_SetParameter", entry.setParameter) ||
            !Resolve(handle, "espeak_Synth", entry.synth)) {
            entry.problem = "the speech library espeak-ng is too old (a function is missing)";
            return;
        }
        // DONT_EXIT: without its voice data the library would otherwise end the program.
        entry.rate = entry.initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (entry.rate <= 0) {
            entry.problem = "the speech library espeak-ng found no voice data (package espeak-ng-data)";
            return;
        }
        entry.setCallback(&Collect);
    });
    return entry;
}

// Mono at From samples per second to interleaved stereo at To, by linear interpolation.
std::vector<int16_t> ToStereo(const std::vector<int16_t>& mono, int From, int To)
{
    std::vector<int16_t> stereo;
    if (mono.empty())
        return stereo;
    const double step = static_cast<double>(From) / To;
    const auto frames = static_cast<size_t>(std::floor((mono.size() - 1) / step)) + 1;
    stereo.resize(frames * 2);
    for (size_t frame = 0; frame < frames; ++frame) {
        const double at = frame * step;
        const auto index = static_cast<size_t>(at);
        const size_t next = std::min(index + 1, mono.size() - 1);
        const double value = mono[index] + (mono[next] - mono[index]) * (at - static_cast<double>(index));
        stereo[frame * 2] = stereo[frame * 2 + 1] = static_cast<int16_t>(std::lrint(value));
    }
    return stereo;
}

} // namespace

struct SpeechSynth::Voice {
    std::string voice;
    int wordsPerMinute = espeakRATE_NORMAL;
};

SpeechSynth::SpeechSynth(const SpeechSynthSettings& Settings) : sampleRate_(Settings.sampleRate)
{
    Entry& entry = SharedLibrary();
    if (!entry.problem.empty()) {
        problem_ = entry.problem;
        return;
    }
    std::lock_guard guard(entry.lock);
    if (entry.setVoice(Settings.voice.c_str()) != EE_OK) {
        problem_ = "the speech library espeak-ng has no voice \"" + Settings.voice + "\"";
        // The voice that was set before (if any) stays in force for the others.
        if (!entry.voice.empty())
            entry.setVoice(entry.voice.c_str());
        return;
    }
    entry.voice = Settings.voice;
    entry.wordsPerMinute = 0;
    library_ = std::make_unique<Voice>(Voice{
        .voice = Settings.voice,
        .wordsPerMinute = std::clamp(Settings.wordsPerMinute, espeakRATE_MINIMUM, espeakRATE_MAXIMUM),
    });
}

SpeechSynth::~SpeechSynth() = default;

std::shared_ptr<const SoundClip> SpeechSynth::Synthesize(std::string_view Text)
{
    if (!library_ || Text.empty())
        return nullptr;
    Entry& entry = SharedLibrary();
    std::vector<int16_t> mono;
    {
        std::lock_guard guard(entry.lock);
        if (entry.voice != library_->voice) {
            entry.setVoice(library_->voice.c_str());
            entry.voice = library_->voice;
        }
        if (entry.wordsPerMinute != library_->wordsPerMinute) {
            entry.setParameter(espeakRATE, library_->wordsPerMinute, 0);
            entry.wordsPerMinute = library_->wordsPerMinute;
        }
        const std::string text(Text);
        entry.synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &mono);
    }
    auto clip = std::make_shared<SoundClip>();
    clip->samples = ToStereo(mono, entry.rate, sampleRate_);
    if (clip->Frames() == 0)
        return nullptr;
    return clip;
}

} // namespace kelvane
