#include "platform/audio.h"

#include "common/fatal_error.h"
#include "common/files.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <vorbis/vorbisfile.h>

namespace kelvane {

namespace {

// The card's queue is kept between these, in seconds: enough that a slow frame does not run it
// dry, little enough that a sound starts with its frame to the eye.
constexpr double kQueueLow = 0.06;
constexpr double kQueueTarget = 0.1;
constexpr double kQueueHigh = 0.3;

// Samples per call of the card's thread; small, as the game's queue does the buffering.
constexpr int kDeviceChunk = 1024;

struct DecodedSound {
    std::vector<int16_t> samples; // interleaved
    int channels = 0;
    int rate = 0;
};

bool ReadFileBytes(const std::filesystem::path& file, std::string& bytes)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// An Ogg Vorbis stream in memory, read by libvorbisfile through these callbacks.
struct MemoryStream {
    const std::string* bytes = nullptr;
    size_t position = 0;
};

size_t ReadMemory(void* out, size_t size, size_t count, void* source)
{
    auto& stream = *static_cast<MemoryStream*>(source);
    const size_t wanted = size * count;
    const size_t available = std::min(wanted, stream.bytes->size() - stream.position);
    std::memcpy(out, stream.bytes->data() + stream.position, available);
    stream.position += available;
    return size > 0 ? available / size : 0;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence)
{
    auto& stream = *static_cast<MemoryStream*>(source);
    const auto size = static_cast<ogg_int64_t>(stream.bytes->size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(stream.position);
    else if (whence == SEEK_END)
        base = size;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > size)
        return -1;
    stream.position = static_cast<size_t>(target);
    return 0;
}

long TellMemory(void* source)
{
    return static_cast<long>(static_cast<MemoryStream*>(source)->position);
}

std::optional<DecodedSound> DecodeVorbis(const std::string& bytes, std::string& why)
{
    MemoryStream stream{&bytes, 0};
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    OggVorbis_File file;
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) {
        why = "not a readable Ogg Vorbis stream";
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(&file, -1);
    DecodedSound sound;
    sound.channels = info ? info->channels : 0;
    sound.rate = info ? static_cast<int>(info->rate) : 0;
    if (sound.channels <= 0 || sound.rate <= 0) {
        ov_clear(&file);
        why = "no channels or no sample rate";
        return std::nullopt;
    }
    char buffer[8192];
    int section = 0;
    for (;;) {
        const long got = ov_read(&file, buffer, sizeof buffer, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
        if (got == 0)
            break;
        if (got == OV_HOLE)
            continue; // a gap in the data, which the decoder has stepped over
        if (got < 0) {
            ov_clear(&file);
            why = "the Vorbis stream is damaged";
            return std::nullopt;
        }
        // One rate and channel count per file: a chained stream that changes them is not played.
        const vorbis_info* now = ov_info(&file, section);
        if (!now || now->channels != sound.channels || now->rate != sound.rate) {
            ov_clear(&file);
            why = "the stream changes its format part way";
            return std::nullopt;
        }
        const size_t count = static_cast<size_t>(got) / sizeof(int16_t);
        const size_t at = sound.samples.size();
        sound.samples.resize(at + count);
        std::memcpy(sound.samples.data() + at, buffer, count * sizeof(int16_t));
    }
    ov_clear(&file);
    sound.samples.resize(sound.samples.size() / static_cast<size_t>(sound.channels) *
                         static_cast<size_t>(sound.channels));
    return sound;
}

// Any WAV SDL reads, as 16-bit samples at its own rate and channel count.
std::optional<DecodedSound> DecodeWav(const std::string& bytes, std::string& why)
{
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        why = "the file is too large";
        return std::nullopt;
    }
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &spec, &buffer,
                        &length)) {
        why = SDL_GetError();
        return std::nullopt;
    }
    DecodedSound sound;
    sound.channels = spec.channels;
    sound.rate = spec.freq;
    SDL_AudioCVT convert;
    // The same rate and channels: only the sample format changes, nothing is resampled here.
    const int needed = SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                         spec.channels, spec.freq);
    if (needed < 0 || spec.channels == 0 || spec.freq <= 0) {
        SDL_FreeWAV(buffer);
        why = needed < 0 ? SDL_GetError() : "no channels or no sample rate";
        return std::nullopt;
    }
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(convert.len_mult, 1)));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    size_t converted = length;
    if (needed > 0) {
        convert.buf = work.data();
        convert.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&convert) != 0) {
            why = SDL_GetError();
            return std::nullopt;
        }
        converted = static_cast<size_t>(convert.len_cvt);
    }
    const size_t frames = converted / sizeof(int16_t) / static_cast<size_t>(sound.channels);
    sound.samples.resize(frames * static_cast<size_t>(sound.channels));
    std::memcpy(sound.samples.data(), work.data(), sound.samples.size() * sizeof(int16_t));
    return sound;
}

} // namespace

// -------------------------------------------------------------------------------------------------
// [lifecycle]

Audio::Audio(AudioSettings Settings) : settings_(Settings), mixer_(Settings.sampleRate)
{
    if (settings_.output == AudioOutput::GameTime)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        silenceReason_ = std::string("the sound system did not start (") + SDL_GetError() + ")";
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudioDevice(settings_.sampleRate, AUDIO_S16SYS, 2, kDeviceChunk, nullptr, 0) != 0) {
        silenceReason_ = std::string("no sound device could be opened (") + Mix_GetError() + ")";
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    if (settings_.output == AudioOutput::Device)
        Mix_HookMusic(&Audio::DeviceCallback, this);
}

Audio::~Audio()
{
    if (!open_)
        return;
    // After this the card's thread no longer calls back into this object.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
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
    if (!std::filesystem::is_regular_file(path, ignored)) {
        Problem = "the sound file " + File + " does not exist";
        return nullptr;
    }
    // Decoded at the file's own rate and brought to the mixer's by our resampler: SDL's
    // converter leaves the images of a 22 kHz source above its band, heard as hiss.
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) {
        Problem = "the sound file " + File + " cannot be read";
        return nullptr;
    }
    std::string why;
    const std::optional<DecodedSound> decoded =
        bytes.starts_with("OggS") ? DecodeVorbis(bytes, why) : DecodeWav(bytes, why);
    if (!decoded) {
        Problem = "the sound file " + File + " cannot be played (" + why + ")";
        return nullptr;
    }
    auto clip = std::make_shared<SoundClip>(ResampleToStereo(decoded->samples.data(),
                                                             decoded->samples.size() /
                                                                 static_cast<size_t>(decoded->channels),
                                                             decoded->channels, decoded->rate, mixer_.SampleRate()));
    if (clip->Frames() == 0) {
        Problem = "the sound file " + File + " holds no sound";
        return nullptr;
    }
    return clip;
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
