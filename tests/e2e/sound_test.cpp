// The game's sound end to end: the real program, headless, mixing in game time, records what a
// player would hear ("record", "sound FILE") on a copy of the demo game.

#include "common/sound_file.h"
#include "game_runner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace kelvane {
namespace {

using testing::GameCopy;

// The samples of a stereo 16-bit WAV the game wrote (a 44-byte header, as EncodeWav writes).
std::vector<int16_t> ReadWavSamples(const std::filesystem::path& file)
{
    const std::string bytes = testing::ReadFile(file);
    EXPECT_EQ(SoundFileProblem(bytes), "");
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

// Root mean square over stereo frames [from, to) at 44100 Hz, both sides.
double Loudness(const std::vector<int16_t>& samples, double fromSeconds, double toSeconds)
{
    const auto from = static_cast<size_t>(fromSeconds * 44100) * 2;
    const auto to = std::min(samples.size(), static_cast<size_t>(toSeconds * 44100) * 2);
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

void WriteConfig(GameCopy& game, const std::string& text)
{
    testing::WriteFile(game.folder / "config.ini", "[ad2dsetup]\nresolution=1024x768x32\n" + text);
}

TEST(GameSound, TheHarbourSoundsOfMusicRainAndSeaFadingInAndMuteSilencesIt)
{
    GameCopy game;
    WriteConfig(game, "[devmode]\nenabled=1\nlevel=2\n");
    const testing::RunResult run = game.Run("record\nwait 3\nsound harbour.wav\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<int16_t> harbour = ReadWavSamples(game.folder / "harbour.wav");
    ASSERT_GE(harbour.size(), static_cast<size_t>(2.9 * 44100 * 2));
    // The music and the ambience fade in over the first second and a half, then play on.
    EXPECT_LT(Loudness(harbour, 0, 0.1), Loudness(harbour, 2, 3) / 3);
    EXPECT_GT(Loudness(harbour, 2, 3), 500);

    GameCopy muted;
    WriteConfig(muted, "[devmode]\nenabled=1\nlevel=2\n[sound]\nmute=1\n");
    const testing::RunResult silent = muted.Run("record\nwait 3\nsound harbour.wav\n");
    ASSERT_EQ(silent.status, 0) << silent.output;
    EXPECT_EQ(Loudness(ReadWavSamples(muted.folder / "harbour.wav"), 0, 3), 0);
}

// Footsteps must be heard over the music and the storm: the same seconds of the harbour are
// recorded standing and walking (the mix runs in game time, so both are the same sound but for
// what walking adds), and each step's window is compared with the mix under it.
TEST(GameSound, FootstepsStandOutOfTheMix)
{
    GameCopy standing;
    WriteConfig(standing, "[devmode]\nenabled=1\nlevel=2\n");
    const testing::RunResult still = standing.Run("wait 2\nrecord\nwait 2\nsound mix.wav\n");
    ASSERT_EQ(still.status, 0) << still.output;
    GameCopy walking;
    WriteConfig(walking, "[devmode]\nenabled=1\nlevel=2\n");
    const testing::RunResult walked = walking.Run("wait 2\nrecord\ndown D\nwait 2\nup D\nsound walk.wav\n");
    ASSERT_EQ(walked.status, 0) << walked.output;
    const std::vector<int16_t> mix = ReadWavSamples(standing.folder / "mix.wav");
    const std::vector<int16_t> walk = ReadWavSamples(walking.folder / "walk.wav");
    ASSERT_EQ(mix.size(), walk.size());
    std::vector<int16_t> steps(walk.size());
    for (size_t i = 0; i < walk.size(); ++i)
        steps[i] = static_cast<int16_t>(std::clamp(walk[i] - mix[i], -32768, 32767));
    // 20 ms windows; the loudest ones of the steps alone are the steps.
    struct Window {
        double steps, mix;
    };
    std::vector<Window> windows;
    for (double t = 0; t + 0.02 <= 2; t += 0.02)
        windows.push_back({Loudness(steps, t, t + 0.02), Loudness(mix, t, t + 0.02)});
    std::sort(windows.begin(), windows.end(),
              [](const Window& a, const Window& b) { return a.steps > b.steps; });
    ASSERT_GT(windows.front().steps, 0) << "no footstep heard at all";
    // Walking 2 s at 100 pixels a second, a step every 34 pixels: five steps at least.
    for (size_t i = 0; i < 5; ++i) {
        const double decibels = 20 * std::log10(windows[i].steps / std::max(windows[i].mix, 1.0));
        EXPECT_GE(decibels, 6) << "step window " << i << " lies only " << decibels << " dB above the mix";
    }
}

// An author in development mode is told which file and why; a player hears silence there and
// the game goes on.
TEST(GameSound, ADamagedSoundFileIsNamedInDevelopmentModeAndSilentForPlayers)
{
    GameCopy author;
    WriteConfig(author, "[devmode]\nenabled=1\nlevel=2\n");
    testing::WriteFile(author.folder / "snd" / "harbour.ogg", "OggS but nothing more");
    const testing::RunResult told = author.Run("wait 1\n");
    EXPECT_EQ(told.status, 0) << told.output;
    EXPECT_NE(told.output.find("snd\\harbour.ogg"), std::string::npos) << told.output;

    GameCopy player;
    WriteConfig(player, "");
    std::filesystem::remove(player.folder / "snd" / "night.ogg");
    const testing::RunResult quiet = player.Run("record\nwait 1\nsound start.wav\n");
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("night.ogg"), std::string::npos) << quiet.output;
    EXPECT_EQ(Loudness(ReadWavSamples(player.folder / "start.wav"), 0, 1), 0);
}

} // namespace
} // namespace kelvane
