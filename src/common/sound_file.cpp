/*
 * Writes 16-bit PCM samples as a WAV file and checks bytes meant to be a sound before the game
 * plays them. SoundFileProblem picks WAV or Ogg Vorbis by the first four bytes and returns a
 * phrase naming the first problem found, or an empty string when there is none. Both formats check
 * channels, rate and length against the same limits through RateProblem and LengthProblem.
 */
#include "common/sound_file.h"

#include <cstring>

namespace kelvane {

namespace {

void PutLittle(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads size bytes at offset as a little-endian number, e.g. 44 AC 00 00 gives 0xAC44 = 44100; the
// caller must already have checked that offset + size lies within bytes.
uint32_t Little(std::string_view bytes, size_t offset, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<size_t>(i)]);
    return value;
}

std::string RateProblem(uint64_t channels, uint64_t rate)
{
    if (channels > kMaxSoundChannels)
        return "it declares " + std::to_string(channels) + " channels; the game plays at most " +
               std::to_string(kMaxSoundChannels);
    if (rate < kMinSoundRate || rate > kMaxSoundRate)
        return "it declares a rate of " + std::to_string(rate) + " Hz; the game plays " +
               std::to_string(kMinSoundRate) + " to " + std::to_string(kMaxSoundRate) + " Hz";
    return {};
}

std::string LengthProblem(uint64_t frames, uint64_t rate)
{
    // The limit is compared in frames, so nothing is divided until a message is built; rate is
    // nonzero here because both callers reject a zero rate first.
    if (frames > kMaxSoundSeconds * rate)
        return "it lasts " + std::to_string(frames / rate) + " seconds; the game plays sounds of at most " +
               std::to_string(kMaxSoundSeconds) + " seconds";
    return {};
}

std::string WavProblem(std::string_view bytes)
{
    if (bytes.size() < 12 || bytes.substr(8, 4) != "WAVE")
        return "it starts like a WAV file but is no RIFF WAVE file";
    bool format = false;
    uint64_t frameBytes = 0;
    uint64_t wavRate = 0;
    // Chunks follow the 12-byte RIFF header, each with an 8-byte head (a four-character id and a
    // little-endian size) and then its body.
    size_t offset = 12;
    while (offset + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(offset, 4);
        const uint32_t size = Little(bytes, offset + 4, 4);
        const size_t body = offset + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > bytes.size())
                return "its format chunk is cut short";
            const uint32_t encoding = Little(bytes, body, 2);
            const uint32_t channels = Little(bytes, body + 2, 2);
            const uint32_t rate = Little(bytes, body + 4, 4);
            const uint32_t bits = Little(bytes, body + 14, 2);
            if (encoding != 1 && encoding != 3 && encoding != 0xFFFE)
                return "its samples are encoded in a way the game does not play (format " +
                       std::to_string(encoding) + ")";
            if (channels == 0 || rate == 0 || bits == 0)
                return "its format chunk names no channels, rate or sample size";
            if (std::string problem = RateProblem(channels, rate); !problem.empty())
                return problem;
            if (bits > 64)
                return "its samples declare " + std::to_string(bits) + " bits";
            // Bytes per frame: channels times bytes per sample rounded up, e.g. 2 channels of 24
            // bits give 2 * 3 = 6.
            frameBytes = channels * ((bits + 7) / 8);
            wavRate = rate;
            format = true;
        } else if (id == "data") {
            if (!format)
                return "its sound data comes before its format chunk";
            if (size == 0)
                return "it holds no sound";
            if (body + size > bytes.size())
                return "it is cut short: its data chunk declares " + std::to_string(size) + " bytes, " +
                       std::to_string(bytes.size() - body) + " are there";
            // The data chunk ends the scan: its size divided by frameBytes is the frame count,
            // e.g. 176400 bytes of 16-bit stereo give 44100 frames, one second at 44100 Hz.
            return LengthProblem(size / frameBytes, wavRate);
        }
        // A body of odd size is followed by one pad byte, which size & 1 steps over; chunks other
        // than fmt and data are skipped this way.
        offset = body + size + (size & 1);
    }
    return format ? "it has no data chunk" : "it has no format chunk";
}

std::string OggProblem(std::string_view bytes)
{
    // The first page carries the Vorbis identification header: packet type 1, "vorbis".
    if (bytes.size() < 27)
        return "it is cut short within its first Ogg page";
    // Byte 26 of an Ogg page header is its segment count, and a table of that many bytes follows,
    // so the first packet starts at 27 + segments.
    const size_t segments = static_cast<unsigned char>(bytes[26]);
    const size_t packet = 27 + segments;
    if (bytes.size() < packet + 30)
        return "it is cut short within its first Ogg page";
    if (bytes[packet] != 1 || bytes.substr(packet + 1, 6) != "vorbis")
        return "it is an Ogg file but holds no Vorbis sound";
    const uint32_t channels = static_cast<unsigned char>(bytes[packet + 11]);
    const uint32_t rate = Little(bytes, packet + 12, 4);
    if (channels == 0 || rate == 0)
        return "its Vorbis header names no channels or rate";
    if (std::string problem = RateProblem(channels, rate); !problem.empty())
        return problem;
    if (bytes.find("OggS", packet) == std::string_view::npos)
        return "it ends after its first Ogg page";
    // The last page's granule position is the number of sample frames of the whole stream, so
    // the length is known without decoding a sample.
    const size_t last = bytes.rfind("OggS");
    // The last "OggS" in the bytes is taken as the last page; its 8-byte granule position at
    // offset 6 is read low word first.
    if (last + 14 > bytes.size())
        return "its last Ogg page is cut short";
    const uint64_t frames = uint64_t{Little(bytes, last + 10, 4)} << 32 | Little(bytes, last + 6, 4);
    if (frames == 0)
        return "it holds no sound";
    if (frames == ~uint64_t{0})
        return {}; // a page that ends no packet: the length is not told
    return LengthProblem(frames, rate);
}

} // namespace

std::string EncodeWav(const std::vector<int16_t>& Samples, int Channels, int SampleRate)
{
    // Two bytes per sample, counting the samples of all channels; the RIFF size 36 + dataBytes
    // counts everything after the first 8 bytes of the 44-byte header.
    const auto dataBytes = static_cast<uint32_t>(Samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    PutLittle(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLittle(out, 16, 4);
    PutLittle(out, 1, 2); // PCM
    PutLittle(out, static_cast<uint32_t>(Channels), 2);
    PutLittle(out, static_cast<uint32_t>(SampleRate), 4);
    // Byte rate and block align follow from 16-bit samples, e.g. 22050 Hz stereo gives 88200 bytes
    // a second and 4 bytes a frame.
    PutLittle(out, static_cast<uint32_t>(SampleRate * Channels * 2), 4);
    PutLittle(out, static_cast<uint32_t>(Channels * 2), 2);
    PutLittle(out, 16, 2);
    out += "data";
    PutLittle(out, dataBytes, 4);
    for (const int16_t sample : Samples)
        PutLittle(out, static_cast<uint16_t>(sample), 2);
    return out;
}

std::string SoundFileProblem(std::string_view Bytes)
{
    if (Bytes.empty())
        return "it is empty";
    if (Bytes.substr(0, 4) == "RIFF")
        return WavProblem(Bytes);
    if (Bytes.substr(0, 4) == "OggS")
        return OggProblem(Bytes);
    return "it is neither a WAV nor an Ogg Vorbis file";
}

} // namespace kelvane
