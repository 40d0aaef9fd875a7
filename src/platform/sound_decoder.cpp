/*
 * Turns a sound file held in memory into a SoundClip of 16-bit stereo samples at a requested rate.
 * DecodeSound chooses Ogg Vorbis by the "OggS" signature and otherwise WAV; each decoder fills a
 * SourcePcm with the file's own format, channels and rate and returns a problem text that is empty
 * on success. Convert then brings the bytes to 16 bits with an SDL audio stream and passes the
 * frames to ResampleToStereo. Sounds longer than kMaxSoundSeconds are refused, by declared length
 * where the format gives one and by decoded size as data grows; any failure gives a null clip with
 * a message naming the file.
 */
#include "platform/sound_decoder.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace kelvane {

namespace {

// PCM as a file holds it, before conversion to the mixer's format.
struct SourcePcm {
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 0;
    int rate = 0;
    // Interleaved samples in the format, channel count and rate above.
    std::vector<uint8_t> bytes;
};

// Reads an Ogg Vorbis stream held in memory through vorbisfile's callbacks.
struct MemoryReader {
    std::string_view bytes;
    size_t position = 0;

    // fread-like callback for vorbisfile: it copies what is left, up to size × count bytes, and
    // returns whole items, 0 at the end; size 0 returns 0 rather than dividing by zero.
    static size_t Read(void* into, size_t size, size_t count, void* self)
    {
        auto& reader = *static_cast<MemoryReader*>(self);
        const size_t wanted = size * count;
        const size_t taken = std::min(wanted, reader.bytes.size() - reader.position);
        std::memcpy(into, reader.bytes.data() + reader.position, taken);
        reader.position += taken;
        return size == 0 ? 0 : taken / size;
    }
    // Positions before 0 or past the end are refused with -1; the end itself is allowed.
    static int Seek(void* self, ogg_int64_t offset, int whence)
    {
        auto& reader = *static_cast<MemoryReader*>(self);
        const auto size = static_cast<ogg_int64_t>(reader.bytes.size());
        ogg_int64_t target = offset;
        if (whence == SEEK_CUR)
            target += static_cast<ogg_int64_t>(reader.position);
        else if (whence == SEEK_END)
            target += size;
        if (target < 0 || target > size)
            return -1;
        reader.position = static_cast<size_t>(target);
        return 0;
    }
    static long Tell(void* self) { return static_cast<long>(static_cast<MemoryReader*>(self)->position); }
};

constexpr double kLongest = static_cast<double>(kMaxSoundSeconds);

// Whether a source of these frames at its rate lasts longer than the game plays.
bool TooLong(double sourceFrames, int sourceRate)
{
    // A rate of zero or less counts as too long, so the division never uses it; 441000 frames at
    // 22050 Hz last 20 seconds.
    return sourceRate <= 0 || sourceFrames / sourceRate > kLongest;
}

std::string TooLongProblem()
{
    return "it lasts longer than the " + std::to_string(kMaxSoundSeconds) + " seconds the game plays";
}

std::string DecodeVorbis(std::string_view Bytes, SourcePcm& pcm)
{
    MemoryReader reader{Bytes};
    OggVorbis_File file;
    // No close callback: the reader only views bytes the caller owns.
    const ov_callbacks callbacks{&MemoryReader::Read, &MemoryReader::Seek, nullptr, &MemoryReader::Tell};
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0)
        return "it is not a whole Ogg Vorbis file";
    const vorbis_info* info = ov_info(&file, -1);
    std::string problem;
    // Only 1 to 8 channels and a positive rate are accepted.
    if (!info || info->channels < 1 || info->channels > 8 || info->rate <= 0) {
        problem = "its Ogg Vorbis header declares no usable channels or rate";
    } else {
        pcm.channels = info->channels;
        pcm.rate = static_cast<int>(info->rate);
        const ogg_int64_t declared = ov_pcm_total(&file, -1);
        // ov_pcm_total gives frames per channel, or a negative value when unknown; only a positive
        // total is checked here.
        if (declared > 0 && TooLong(static_cast<double>(declared), pcm.rate))
            problem = TooLongProblem();
    }
    // Whatever the header declares, the decoded length is bounded as it grows.
    const size_t limit =
        problem.empty() ? static_cast<size_t>(kLongest * pcm.rate) * static_cast<size_t>(pcm.channels) * 2
                        : 0;
    char block[16384];
    int section = 0;
    while (problem.empty()) {
        // Host byte order, 2-byte words and signed samples make the output AUDIO_S16SYS; section
        // receives the logical stream being read.
        const long read =
            ov_read(&file, block, sizeof block, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
        // 0 is the end of the stream; a negative value is a decoding error.
        if (read == 0)
            break;
        if (read < 0) {
            problem = "its Ogg Vorbis data is damaged";
            break;
        }
        const vorbis_info* now = ov_info(&file, section);
        // A chained stream whose sections change format is refused, since SourcePcm holds one
        // format.
        if (!now || now->channels != pcm.channels || now->rate != pcm.rate) {
            problem = "its Ogg Vorbis sections change channels or rate";
            break;
        }
        pcm.bytes.insert(pcm.bytes.end(), block, block + read);
        // Checked after appending, so the buffer can pass the limit by up to one block before the
        // loop stops.
        if (pcm.bytes.size() > limit)
            problem = TooLongProblem();
    }
    // Reached on every path after a successful open.
    ov_clear(&file);
    pcm.format = AUDIO_S16SYS;
    return problem;
}

std::string DecodeWav(std::string_view Bytes, SourcePcm& pcm)
{
    SDL_AudioSpec header{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* source = SDL_RWFromConstMem(Bytes.data(), static_cast<int>(Bytes.size()));
    // freesrc 1 makes SDL close the RWops whether loading succeeds or not.
    if (!SDL_LoadWAV_RW(source, 1, &header, &buffer, &length))
        return std::string("it is not a WAV file the game reads (") + SDL_GetError() + ")";
    pcm.format = header.format;
    pcm.channels = header.channels;
    pcm.rate = header.freq;
    // Frames are bytes divided by bytes per sample times channels: 176400 bytes of 16-bit stereo
    // give 44100 frames. The channel count is raised to at least 1 so the divisor is never zero.
    const double frames = static_cast<double>(length) /
                          (SDL_AUDIO_BITSIZE(header.format) / 8 * std::max<int>(header.channels, 1));
    std::string problem;
    if (TooLong(frames, header.freq))
        problem = TooLongProblem();
    else
        pcm.bytes.assign(buffer, buffer + length);
    SDL_FreeWAV(buffer);
    return problem;
}

// Brings the samples to 16 bits with SDL's converter (rate and channels as they are), then to
// stereo at SampleRate with the mixer's band-limited resampler: SDL's rate conversion leaves the
// images of a 22 kHz source above its band, heard as hiss.
std::string Convert(const SourcePcm& pcm, int SampleRate, std::vector<int16_t>& out)
{
    // Nothing decoded leaves out empty and reports no problem; DecodeSound then calls the file
    // soundless.
    if (pcm.bytes.empty())
        return {};
    const auto channels = static_cast<Uint8>(pcm.channels);
    // Input and output share rate and channels; only the sample format changes here.
    SDL_AudioStream* stream =
        SDL_NewAudioStream(pcm.format, channels, pcm.rate, AUDIO_S16SYS, channels, pcm.rate);
    if (!stream)
        return std::string("its sound format cannot be converted (") + SDL_GetError() + ")";
    std::string problem;
    std::vector<int16_t> samples;
    // The flush makes the stream's last buffered samples available to read.
    if (SDL_AudioStreamPut(stream, pcm.bytes.data(), static_cast<int>(pcm.bytes.size())) != 0 ||
        SDL_AudioStreamFlush(stream) != 0) {
        problem = std::string("its sound cannot be converted (") + SDL_GetError() + ")";
    } else {
        // Available and Get count bytes, so two bytes make one int16_t sample; the vector is then
        // cut to what Get returned.
        samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
        const int got = samples.empty() ? 0
                                        : SDL_AudioStreamGet(stream, samples.data(),
                                                             static_cast<int>(samples.size() * 2));
        samples.resize(static_cast<size_t>(std::max(got, 0)) / sizeof(int16_t));
    }
    SDL_FreeAudioStream(stream);
    if (problem.empty()) {
        // Interleaved samples divided by channels give frames: 8820 stereo samples are 4410
        // frames.
        const size_t frames = samples.size() / pcm.channels;
        out = ResampleToStereo(samples.data(), frames, pcm.channels, pcm.rate, SampleRate).samples;
    }
    return problem;
}

} // namespace

DecodedSound DecodeSound(std::string_view Bytes, const std::string& Name, int SampleRate)
{
    SourcePcm pcm;
    // Input shorter than four bytes gives a shorter view that cannot match, so it takes the WAV
    // path.
    std::string problem = Bytes.substr(0, 4) == "OggS" ? DecodeVorbis(Bytes, pcm) : DecodeWav(Bytes, pcm);
    auto clip = std::make_shared<SoundClip>();
    // Conversion runs only after a clean decode, into the clip's own samples.
    if (problem.empty())
        problem = Convert(pcm, SampleRate, clip->samples);
    // A clip that decoded cleanly but holds no frames gets its own message.
    if (problem.empty() && clip->Frames() == 0)
        return {nullptr, "the sound file " + Name + " holds no sound"};
    if (!problem.empty())
        return {nullptr, "the sound file " + Name + " cannot be played: " + problem};
    return {std::move(clip), {}};
}

} // namespace kelvane
