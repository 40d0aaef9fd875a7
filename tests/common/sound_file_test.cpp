// The structural check of sound files that the whole-game check uses.

#include "common/sound_file.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(SoundFile, WholeWavAndOggHeadersPassAndDamagedOnesSayWhy)
{
    const std::string wav = EncodeWav(std::vector<int16_t>(100, 1), 1, 22050);
    std::string ogg(27, '\0');
    ogg.replace(0, 4, "OggS");
    ogg[26] = 1;
    ogg += '\x1e';
    std::string id(30, '\0');
    id[0] = 1;
    id.replace(1, 6, "vorbis");
    id[11] = 1;
    id[12] = '\x22';
    id[13] = '\x56';
    ogg += id + "OggS";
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
        {ogg.substr(0, ogg.size() - 4), "ends after its first Ogg page"},
        {std::string(ogg).replace(29, 6, "theora"), "no Vorbis"},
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
