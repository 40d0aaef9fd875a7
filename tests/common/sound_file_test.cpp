// The structural check of sound files that the whole-game check uses.

#include "common/sound_file.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

// An Ogg Vorbis file as far as the check reads one: the identification header on the first page
// (rate and channels), and a last page whose granule position counts the stream's sample frames.
std::string OggFile(uint32_t rate, int channels, uint64_t frames)
{
    std::string ogg(27, '\0');
    ogg.replace(0, 4, "OggS");
    ogg[26] = 1;
    ogg += '\x1e';
    std::string id(30, '\0');
    id[0] = 1;
    id.replace(1, 6, "vorbis");
    id[11] = static_cast<char>(channels);
    for (int i = 0; i < 4; ++i)
        id[12 + i] = static_cast<char>((rate >> (8 * i)) & 0xFF);
    std::string last(27, '\0');
    last.replace(0, 4, "OggS");
    for (int i = 0; i < 8; ++i)
        last[6 + i] = static_cast<char>((frames >> (8 * i)) & 0xFF);
    return ogg + id + last;
}

// A WAV whose format chunk declares channels and rate over the given number of data bytes.
std::string WavDeclaring(int channels, int rate, size_t dataBytes)
{
    std::string wav = EncodeWav(std::vector<int16_t>(dataBytes / 2, 1), 1, 8000);
    wav[22] = static_cast<char>(channels & 0xFF);
    wav[23] = static_cast<char>((channels >> 8) & 0xFF);
    for (int i = 0; i < 4; ++i)
        wav[24 + i] = static_cast<char>((static_cast<uint32_t>(rate) >> (8 * i)) & 0xFF);
    return wav;
}

TEST(SoundFile, WholeWavAndOggHeadersPassAndDamagedOnesSayWhy)
{
    const std::string wav = EncodeWav(std::vector<int16_t>(100, 1), 1, 22050);
    const std::string ogg = OggFile(22050, 1, 22050);
    struct Case {
        std::string bytes;
        const char* problem; // part of the message; empty: no problem
    };
    const Case cases[] = {
        {wav, ""},
        {ogg, ""},
        {"", "empty"},
        {"hello world", "neither"},
        {wav.substr(0, 60), "cut short"},
        {wav.substr(0, 30), "format chunk"},
        {"RIFF\4\0\0\0AVI ", "no RIFF WAVE"},
        {ogg.substr(0, 40), "cut short"},
        {ogg.substr(0, 58), "ends after its first Ogg page"},
        {ogg.substr(0, ogg.size() - 15), "last Ogg page is cut short"},
        {std::string(ogg).replace(29, 6, "theora"), "no Vorbis"},
        // What the decoder would stretch into memory without end.
        {WavDeclaring(1, 1, 1000), "a rate of 1 Hz"},
        {WavDeclaring(65535, 8000, 1000), "65535 channels"},
        {WavDeclaring(1, 1000, 2 * 1000 * 601), "lasts 601 seconds"},
        {WavDeclaring(1, 1000, 2 * 1000 * 600), ""},
        {OggFile(44100, 2, uint64_t{44100} * 3600), "lasts 3600 seconds"},
        {OggFile(44100, 2, uint64_t{44100} * 36000), "lasts 36000 seconds"},
        {OggFile(44100, 2, 0), "holds no sound"},
        {OggFile(44100, 255, 100), "255 channels"},
    };
    for (const Case& c : cases) {
        const std::string problem = SoundFileProblem(c.bytes);
        if (std::string(c.problem).empty())
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << "got: " << problem;
    }
}

} // namespace
} // namespace kelvane
