#include "platform/audio.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/sound_file.h"
#include "platform/sound_decoder.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace kelvane {

namespace {

// The card's queue is kept between these, in seconds: enough that a slow frame does not run it
// dry, little enough that a sound starts with its frame to the eye.
constexpr double kQueueLow = 0.06;
constexpr double kQueueTarget = 0.1;
constexpr double kQueueHigh = 0.3;

// Samples per call of the card's thread; small, as the game's queue does the buffering.
constexpr int kDeviceChunk = 1024;

} // namespace

// -------------------------------------------------------------------------------------------------
// [lifecycle]

Audio::Audio(AudioSettings Settings) : settings_(Settings), mixer_(Settings.sampleRate)
{
    // Game time needs no device: the mixer is driven by frames and decoding needs none either,
    // so a headless run neither starts nor waits for a sound thread.
    if (settings_.output == AudioOutput::GameTime) {
        open_ = true;
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        silenceReason_ = std::string("the sound system did not start (") + SDL_GetError() + ")";
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = settings_.sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceChunk;
    wanted.callback = &Audio::DeviceCallback;
    wanted.userdata = this;
    // No changes allowed: SDL converts to whatever the card takes, so the queue is in our format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        silenceReason_ = std::string("no sound device could be opened (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    SDL_PauseAudioDevice(device_, 0);
}

Audio::~Audio()
{
    if (device_ == 0)
        return;
    // After this the card's thread no longer calls back into this object.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// -------------------------------------------------------------------------------------------------
// [playing]

std::shared_ptr<const SoundClip> Audio::Decode(const std::string& File, std::string& Problem) const
{
    std::filesystem::path path;
    try {
        path = ResolveDataPath(File, File);
    } catch (const LoadError&) {
        Problem = "the sound file name " + File + " leads out of the game folder";
        return nullptr;
    }
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        Problem = "the sound file " + File + " does not exist";
        return nullptr;
    }
    std::string bytes;
    std::string reason;
    if (!ReadDataFile(path, bytes, reason)) {
        Problem = "the sound file " + File + " cannot be read: " + reason;
        return nullptr;
    }
    // What the headers declare is bounded first, as the whole-game check bounds it.
    if (reason = SoundFileProblem(bytes); !reason.empty()) {
        Problem = "the sound file " + File + " cannot be played: " + reason;
        return nullptr;
    }
    DecodedSound decoded = DecodeSound(bytes, File, mixer_.SampleRate());
    Problem = std::move(decoded.problem);
    return std::move(decoded.clip);
}

std::shared_ptr<const SoundClip> Audio::Clip(std::string_view File)
{
    if (!open_ || File.empty())
        return nullptr;
    if (const auto known = clips_.find(File); known != clips_.end())
        return known->second;
    std::string problem;
    std::shared_ptr<const SoundClip> clip = Decode(std::string(File), problem);
    clips_.emplace(std::string(File), clip);
    if (!clip) {
        problems_.emplace(std::string(File), problem);
        if (OnProblem)
            OnProblem(problem);
    }
    return clip;
}

std::string Audio::Problem(std::string_view File)
{
    if (!open_)
        return {};
    if (!Clip(File)) {
        const auto problem = problems_.find(File);
        return problem != problems_.end() ? problem->second : std::string();
    }
    return {};
}

VoiceId Audio::PlayEffect(std::string_view File, VoiceSettings Settings)
{
    return mixer_.Play(Clip(File), Settings);
}

void Audio::PlayInterfaceSound(InterfaceSound Sound)
{
    if (!open_)
        return;
    const std::string file = std::string("snd\\") + InterfaceSoundFiles[static_cast<size_t>(Sound)];
    if (!clips_.contains(file)) {
        std::error_code ignored;
        if (!std::filesystem::exists(ResolveGamePath(file), ignored)) {
            clips_.emplace(file, nullptr);
            return;
        }
    }
    PlayEffect(file);
}

VoiceId Audio::PlayClip(std::shared_ptr<const SoundClip> Clip, VoiceSettings Settings)
{
    if (!open_)
        return NoVoice;
    return mixer_.Play(std::move(Clip), Settings);
}

void Audio::SetGainAndPan(VoiceId Id, double Gain, double Pan)
{
    mixer_.SetGainAndPan(Id, Gain, Pan);
}

void Audio::StopVoice(VoiceId Id, double FadeSeconds)
{
    mixer_.Stop(Id, FadeSeconds);
}

bool Audio::Playing(VoiceId Id) const
{
    return mixer_.Playing(Id);
}

void Audio::PlayMusic(std::string_view File, double FadeSeconds)
{
    if (File == music_ && (File.empty() || mixer_.Playing(musicVoice_)))
        return;
    mixer_.Stop(musicVoice_, FadeSeconds);
    music_ = std::string(File);
    musicVoice_ =
        mixer_.Play(Clip(File), VoiceSettings{.bus = SoundBus::Music, .loop = true, .fadeIn = FadeSeconds});
}

// -------------------------------------------------------------------------------------------------
// [volumes]

void Audio::SetVolumes(const SoundVolumes& Volumes)
{
    volumes_ = Volumes;
    mixer_.SetBusVolume(SoundBus::Music, Volumes.music);
    mixer_.SetBusVolume(SoundBus::Effects, Volumes.effects);
    mixer_.SetBusVolume(SoundBus::Voice, Volumes.voice);
    mixer_.SetMuted(Volumes.muted);
}

// -------------------------------------------------------------------------------------------------
// [frame and capture]

void Audio::Advance(double Seconds)
{
    if (!open_ || !(Seconds > 0))
        return;
    carry_ += Seconds * mixer_.SampleRate();
    const auto frames = static_cast<size_t>(carry_);
    carry_ -= static_cast<double>(frames);
    block_.resize(frames * 2);
    mixer_.Mix(block_.data(), frames);
    framesMixed_ += frames;
    if (capturing_)
        capture_.insert(capture_.end(), block_.begin(), block_.end());
    if (settings_.output == AudioOutput::Device)
        Feed(block_.data(), frames);
}

void Audio::Feed(const int16_t* Samples, size_t Frames)
{
    const double rate = mixer_.SampleRate();
    size_t queued;
    {
        std::lock_guard lock(queueLock_);
        if (queueStart_ > 0 && queueStart_ * 2 > queue_.size()) {
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queueStart_));
            queueStart_ = 0;
        }
        queue_.insert(queue_.end(), Samples, Samples + Frames * 2);
        queued = (queue_.size() - queueStart_) / 2;
        // Frames that come faster than the card plays them (the game's clock runs ahead of the
        // card's) are dropped from the front, so the sound never lags far behind the picture.
        const auto high = static_cast<size_t>(kQueueHigh * rate);
        if (queued > high) {
            queueStart_ += (queued - static_cast<size_t>(kQueueTarget * rate)) * 2;
            queued = (queue_.size() - queueStart_) / 2;
        }
    }
    // A queue that ran low (a slow frame, the first frames) is topped up by mixing ahead.
    if (queued < static_cast<size_t>(kQueueLow * rate)) {
        const size_t extra = static_cast<size_t>(kQueueTarget * rate) - queued;
        std::vector<int16_t> more(extra * 2);
        mixer_.Mix(more.data(), extra);
        framesMixed_ += extra;
        std::lock_guard lock(queueLock_);
        queue_.insert(queue_.end(), more.begin(), more.end());
    }
}

void Audio::DeviceCallback(void* Self, uint8_t* Stream, int Length)
{
    auto& audio = *static_cast<Audio*>(Self);
    const size_t wanted = static_cast<size_t>(Length) / sizeof(int16_t);
    std::lock_guard lock(audio.queueLock_);
    const size_t available = std::min(wanted, audio.queue_.size() - audio.queueStart_);
    std::memcpy(Stream, audio.queue_.data() + audio.queueStart_, available * sizeof(int16_t));
    std::memset(Stream + available * sizeof(int16_t), 0, (wanted - available) * sizeof(int16_t));
    audio.queueStart_ += available;
}

void Audio::StartCapture()
{
    capturing_ = true;
    capture_.clear();
}

std::vector<int16_t> Audio::TakeCapture()
{
    capturing_ = false;
    return std::move(capture_);
}

} // namespace kelvane
