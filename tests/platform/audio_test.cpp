// The mixer's arithmetic (pan, volumes, fades, loops, mute) and Audio in game time: frames add
// up to the exact time, an effect is heard from the frame it starts in, music cross-fades and
// stays when asked for again, and files that cannot play are told once and stay silent.

#include "common/files.h"
#include "common/sound_file.h"
#include "platform/audio.h"
#include "platform/mixer.h"
#include "platform/sound_decoder.h"
#include "support/test_support.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>

namespace kelvane {
namespace {

constexpr int kRate = 44100;

std::shared_ptr<const SoundClip> Constant(int16_t left, int16_t right, size_t frames)
{
    auto clip = std::make_shared<SoundClip>();
    for (size_t i = 0; i < frames; ++i) {
        clip->samples.push_back(left);
        clip->samples.push_back(right);
    }
    return clip;
}

std::vector<int16_t> MixFrames(Mixer& mixer, size_t frames)
{
    std::vector<int16_t> out(frames * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(Mixer, PanAndGainTurnDownTheFarSideOnly)
{
    struct Case {
        double gain, pan;
        int left, right;
    };
    const Case cases[] = {
        {1, 0, 10000, 10000},  {1, -1, 10000, 0},    {1, 1, 0, 10000},
        {1, 0.5, 5000, 10000}, {0.5, 0, 5000, 5000}, {0.5, -0.5, 5000, 2500},
    };
    for (const Case& c : cases) {
        Mixer mixer(1000);
        mixer.Play(Constant(10000, 10000, 100), VoiceSettings{.gain = c.gain, .pan = c.pan});
        const std::vector<int16_t> out = MixFrames(mixer, 10);
        EXPECT_EQ(out[18], c.left) << "gain " << c.gain << " pan " << c.pan;
        EXPECT_EQ(out[19], c.right) << "gain " << c.gain << " pan " << c.pan;
    }
}

// Voices are looked up by id among others that ended before them; a moved gain glides over the
// ramp and then holds, mid-block, for exactly the voice it was asked for.
TEST(Mixer, AGainChangeReachesOnlyItsVoiceAfterTheRampAmongVoicesThatEnded)
{
    Mixer mixer(1000);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 5; ++i)
        voices.push_back(mixer.Play(Constant(static_cast<int16_t>(100 << i), 0, i % 2 ? 5 : 500), {}));
    EXPECT_EQ(MixFrames(mixer, 10)[0], 100 + 200 + 400 + 800 + 1600);
    EXPECT_FALSE(mixer.Playing(voices[1]));
    EXPECT_FALSE(mixer.Playing(voices[3]));

    mixer.SetGainAndPan(voices[2], 0, 0);
    mixer.SetGainAndPan(voices[3], 0, 0); // ended: changes nothing
    const std::vector<int16_t> out = MixFrames(mixer, 40);
    EXPECT_GT(out[0], 100 + 1600);      // still gliding down
    EXPECT_EQ(out[2 * 25], 100 + 1600); // 20 ms at 1000 frames a second: down and holding
    EXPECT_EQ(out[2 * 39], 100 + 1600);
}

TEST(Mixer, BusVolumesScaleTheirVoicesAndMuteSilencesWhileTimeGoesOn)
{
    Mixer mixer(1000);
    mixer.SetBusVolume(SoundBus::Music, 0.5);
    mixer.SetBusVolume(SoundBus::Effects, 0.25);
    mixer.Play(Constant(8000, 8000, 20), VoiceSettings{.bus = SoundBus::Music});
    const VoiceId effect = mixer.Play(Constant(4000, 4000, 20), VoiceSettings{});
    EXPECT_EQ(MixFrames(mixer, 1)[0], 4000 + 1000);

    mixer.SetMuted(true);
    for (const int16_t sample : MixFrames(mixer, 10))
        EXPECT_EQ(sample, 0);
    EXPECT_TRUE(mixer.Playing(effect));
    mixer.SetMuted(false);
    // The muted frames were played, silently: the 20-frame clips end 9 frames later.
    MixFrames(mixer, 9);
    EXPECT_FALSE(mixer.Playing(effect));
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(Mixer, FadesRiseAndFallOverTheirTimeAndAFadedOutVoiceEnds)
{
    Mixer mixer(1000);
    const VoiceId voice =
        mixer.Play(Constant(10000, 10000, 5000), VoiceSettings{.loop = true, .fadeIn = 0.1});
    const std::vector<int16_t> rising = MixFrames(mixer, 200);
    EXPECT_LT(rising[0], 200);
    EXPECT_NEAR(rising[2 * 49], 5000, 200);
    EXPECT_EQ(rising[2 * 150], 10000);

    mixer.Stop(voice, 0.05);
    const std::vector<int16_t> falling = MixFrames(mixer, 60);
    EXPECT_NEAR(falling[2 * 24], 5000, 300);
    EXPECT_EQ(falling[2 * 55], 0);
    EXPECT_FALSE(mixer.Playing(voice));
}

TEST(Mixer, LoopsWrapAndOneShotsEndWithTheirIdsNeverReused)
{
    Mixer mixer(1000);
    auto clip = std::make_shared<SoundClip>(SoundClip{{100, 100, 200, 200, 300, 300}});
    const VoiceId looped = mixer.Play(clip, VoiceSettings{.loop = true});
    const VoiceId once = mixer.Play(clip, VoiceSettings{});
    const std::vector<int16_t> out = MixFrames(mixer, 7);
    const int expected[] = {200, 400, 600, 100, 200, 300, 100};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(out[2 * i], expected[i]) << "frame " << i;
    EXPECT_TRUE(mixer.Playing(looped));
    EXPECT_FALSE(mixer.Playing(once));
    const VoiceId next = mixer.Play(clip, VoiceSettings{});
    EXPECT_NE(next, once);
    EXPECT_NE(next, looped);
    mixer.Stop(once, 0); // a stale id changes nothing
    EXPECT_TRUE(mixer.Playing(next));
    EXPECT_EQ(mixer.Play(nullptr, {}), NoVoice);
}

// Share of a signal's energy at or above Hz, from a Hann-windowed spectrum of Count frames of
// the left channel starting at From (a plain DFT: the test wants certainty, not speed).
double EnergyShareAbove(const SoundClip& clip, int rate, double hz, size_t from, size_t count)
{
    double above = 0;
    double total = 0;
    for (size_t bin = 1; bin < count / 2; ++bin) {
        double re = 0;
        double im = 0;
        for (size_t i = 0; i < count; ++i) {
            const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / count);
            const double x = clip.samples[(from + i) * 2] * window;
            const double phase = 2 * std::numbers::pi * static_cast<double>(bin * i) / count;
            re += x * std::cos(phase);
            im -= x * std::sin(phase);
        }
        const double power = re * re + im * im;
        total += power;
        if (static_cast<double>(bin) * rate / count >= hz)
            above += power;
    }
    return total > 0 ? above / total : 0;
}

// A 22.05 kHz source played at 44.1 kHz: no image of its band above it (the hiss a sample-and-
// hold or linear converter leaves), its band kept at its level, and a seamless loop kept seamless.
TEST(Resampling, AHalfRateSourceKeepsItsBandAndGainsNothingAboveIt)
{
    constexpr int kIn = 22050;
    constexpr int kOut = 44100;
    // White noise: every frequency of the source's band at once.
    std::vector<int16_t> noise(kIn);
    uint32_t seed = 12345;
    for (int16_t& sample : noise) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<int16_t>(static_cast<int32_t>(seed >> 16) - 32768) / 4;
    }
    const SoundClip upsampled = ResampleToStereo(noise.data(), noise.size(), 1, kIn, kOut);
    ASSERT_EQ(upsampled.Frames(), noise.size() * 2);
    // Above the source's band, past the filter's skirt, nothing is left.
    EXPECT_LT(EnergyShareAbove(upsampled, kOut, 11800, 4000, 2048), 1e-4);
    EXPECT_EQ(upsampled.samples[200], upsampled.samples[201]) << "mono plays on both sides";

    // A 5 kHz tone keeps its amplitude.
    std::vector<int16_t> tone(kIn);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(std::lrint(10000 * std::sin(2 * std::numbers::pi * 5000 * i / kIn)));
    const SoundClip played = ResampleToStereo(tone.data(), tone.size(), 1, kIn, kOut);
    int peak = 0;
    for (size_t i = 2000; i < 6000; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(played.samples[i * 2])));
    EXPECT_NEAR(peak, 10000, 150);
    // The loop's seam: the last frame runs into the first as inside the sound. 5 kHz at 22050
    // fits a whole number of periods into a second, so the wrap is smooth.
    const double step = 10000 * 2 * std::numbers::pi * 5000 / kOut;
    EXPECT_LT(std::abs(played.samples[0] - played.samples[(played.Frames() - 1) * 2]), step * 1.1);

    // Down to a slower rate: highs above its Nyquist frequency do not fold back.
    const SoundClip down = ResampleToStereo(upsampled.samples.data(), upsampled.Frames(), 2, kOut, 16000);
    EXPECT_LT(EnergyShareAbove(down, 16000, 7900, 2000, 2048), 1e-3);
}

// ---------------------------------------------------------------------------------------------
// Audio in game time, on files in a scratch game folder.

class GameTimeAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = GameFolder();
        std::filesystem::create_directories(folder_ / "snd");
        SetGameFolder(folder_.path());
        audio_ = std::make_unique<Audio>(AudioSettings{.output = AudioOutput::GameTime, .sampleRate = kRate});
        ASSERT_FALSE(audio_->Silent()) << audio_->SilenceReason();
        audio_->OnProblem = [this](const std::string& message) { problems_.push_back(message); };
    }
    void TearDown() override
    {
        audio_.reset();
        SetGameFolder(previous_);
    }

    // A WAV of one value, frames long, under snd\.
    void WriteConstant(const std::string& name, int16_t value, size_t frames, int channels = 2,
                       int rate = kRate)
    {
        testing::WriteFile(
            folder_ / "snd" / name,
            EncodeWav(std::vector<int16_t>(frames * static_cast<size_t>(channels), value), channels, rate));
    }

    // Mean of the left channel over frames [from, to) of a capture.
    static double MeanLeft(const std::vector<int16_t>& capture, size_t from, size_t to)
    {
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += capture[2 * i];
        return sum / static_cast<double>(to - from);
    }

    testing::TempDir folder_;
    std::filesystem::path previous_;
    std::unique_ptr<Audio> audio_;
    std::vector<std::string> problems_;
};

TEST_F(GameTimeAudio, FramesOfAnyLengthAddUpToTheExactTime)
{
    for (int i = 0; i < 60; ++i)
        audio_->Advance(1.0 / 60);
    audio_->Advance(0.05);
    audio_->Advance(0.05);
    EXPECT_EQ(audio_->FramesMixed(), static_cast<uint64_t>(kRate + kRate / 10));
}

TEST_F(GameTimeAudio, AnEffectIsHeardFromTheFrameItStartsInAndAMonoFileIsConverted)
{
    WriteConstant("knock.wav", 6000, 11025, 1, 22050); // half a second, mono, half the rate
    audio_->StartCapture();
    for (int frame = 0; frame < 60; ++frame) {
        if (frame == 30)
            audio_->PlayEffect("snd\\knock.wav");
        audio_->Advance(1.0 / 60);
    }
    const std::vector<int16_t> capture = audio_->TakeCapture();
    const size_t perFrame = kRate / 60;
    ASSERT_EQ(capture.size(), 60 * perFrame * 2);
    EXPECT_EQ(MeanLeft(capture, 0, 30 * perFrame), 0);
    EXPECT_NEAR(MeanLeft(capture, 30 * perFrame + 100, 31 * perFrame), 6000, 60);
    EXPECT_NEAR(capture[2 * (30 * perFrame + 100) + 1], 6000, 60); // both sides
    EXPECT_TRUE(problems_.empty());
}

TEST_F(GameTimeAudio, MusicCrossFadesToANewTrackAndGoesOnWhenNamedAgain)
{
    WriteConstant("calm.wav", 8000, kRate);
    WriteConstant("storm.wav", -8000, kRate);
    audio_->PlayMusic("snd\\calm.wav", 0);
    audio_->Advance(0.5);
    audio_->StartCapture();
    audio_->PlayMusic("snd\\storm.wav", 1.0);
    audio_->Advance(1.0);
    audio_->PlayMusic("snd\\storm.wav", 1.0);
    audio_->Advance(0.5);
    const std::vector<int16_t> capture = audio_->TakeCapture();
    EXPECT_NEAR(MeanLeft(capture, 0, 100), 8000, 200);
    EXPECT_NEAR(MeanLeft(capture, kRate / 2 - 50, kRate / 2 + 50), 0, 200);
    EXPECT_NEAR(MeanLeft(capture, kRate - 100, kRate), -8000, 200);
    // Named again: no second fade-in, the track plays on at full level.
    EXPECT_NEAR(MeanLeft(capture, kRate, kRate + kRate / 2), -8000, 1);
    EXPECT_EQ(audio_->Music(), "snd\\storm.wav");

    audio_->StartCapture();
    audio_->PlayMusic("", 0.25);
    audio_->Advance(0.5);
    const std::vector<int16_t> after = audio_->TakeCapture();
    EXPECT_EQ(MeanLeft(after, kRate / 4 + 10, kRate / 2), 0);
}

TEST_F(GameTimeAudio, VolumesAndMuteApplyToTheirBus)
{
    WriteConstant("tone.wav", 10000, kRate);
    audio_->SetVolumes(SoundVolumes{.music = 0.5, .effects = 0.2});
    audio_->PlayMusic("snd\\tone.wav", 0);
    audio_->PlayEffect("snd\\tone.wav");
    audio_->StartCapture();
    audio_->Advance(0.1);
    audio_->SetVolumes(SoundVolumes{.music = 0.5, .effects = 0.2, .muted = true});
    audio_->Advance(0.1);
    const std::vector<int16_t> capture = audio_->TakeCapture();
    const size_t tenth = kRate / 10;
    EXPECT_NEAR(MeanLeft(capture, 2000, tenth), 7000, 1);
    for (size_t i = tenth * 2; i < capture.size(); ++i)
        ASSERT_EQ(capture[i], 0) << "sample " << i << " while muted";
}

// Ogg Vorbis: the demo's own loops.
TEST_F(GameTimeAudio, OggVorbisFilesDecodeAndPlay)
{
    for (const char* name : {"rain.ogg", "night.ogg"}) {
        SCOPED_TRACE(name);
        std::filesystem::copy_file(testing::DataPath(std::string("snd/") + name), folder_ / "snd" / name,
                                   std::filesystem::copy_options::overwrite_existing);
        audio_->StartCapture();
        EXPECT_NE(audio_->PlayEffect(std::string("snd\\") + name), NoVoice);
        audio_->Advance(0.5);
        const std::vector<int16_t> capture = audio_->TakeCapture();
        double energy = 0;
        for (const int16_t sample : capture)
            energy += static_cast<double>(sample) * sample;
        EXPECT_GT(std::sqrt(energy / static_cast<double>(capture.size())), 100);
    }
    EXPECT_TRUE(problems_.empty());
}

TEST_F(GameTimeAudio, FilesThatCannotPlayAreToldOnceByNameAndStaySilent)
{
    testing::WriteFile(folder_ / "snd" / "noise.wav", "RIFF\x10\0\0\0WAVEfmt garbage");
    testing::WriteFile(folder_ / "snd" / "empty.ogg", "");
    testing::WriteFile(folder_ / "snd" / "text.ogg", "this is not a sound");
    std::string cut = EncodeWav(std::vector<int16_t>(1000, 500), 1, 22050);
    testing::WriteFile(folder_ / "snd" / "cut.wav", cut.substr(0, 30));
    for (const char* name : {"snd\\missing.wav", "snd\\noise.wav", "snd\\empty.ogg", "snd\\text.ogg",
                             "snd\\cut.wav", "..\\outside.wav"}) {
        problems_.clear();
        EXPECT_EQ(audio_->PlayEffect(name), NoVoice) << name;
        audio_->PlayMusic(name, 0.5);
        audio_->Advance(0.1);
        ASSERT_EQ(problems_.size(), 1u) << name;
        const std::string file = std::string(name).substr(name[0] == '.' ? 0 : 4);
        EXPECT_NE(problems_[0].find(file.substr(file.find_last_of('\\') + 1)), std::string::npos)
            << problems_[0];
        EXPECT_FALSE(audio_->Problem(name).empty());
        audio_->PlayMusic("", 0);
    }
}

} // namespace
} // namespace kelvane

namespace kelvane {
namespace {

// ---------------------------------------------------------------------------------------------
// Decoding, without a device.

TEST(SoundDecoder, GameTimeAudioOpensNoDeviceAndStillDecodes)
{
    Audio audio(AudioSettings{.output = AudioOutput::GameTime, .sampleRate = kRate});
    EXPECT_FALSE(audio.Silent());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    const DecodedSound decoded = DecodeSound(EncodeWav({1000, -1000, 1000, -1000}, 2, kRate), "x.wav", kRate);
    ASSERT_NE(decoded.clip, nullptr) << decoded.problem;
    EXPECT_EQ(decoded.clip->Frames(), 2u);
}

// What a small file declares bounds nothing by itself: each case would decode to hundreds of
// megabytes, or to nothing.
TEST(SoundDecoder, SoundsLongerThanTheGamePlaysOrWithoutSamplesAreRefusedByName)
{
    const struct {
        const char* what;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"a thousand frames at one hertz", EncodeWav(std::vector<int16_t>(1000, 100), 1, 1),
         "longer than the 600 seconds"},
        {"eleven minutes at 1000 Hz", EncodeWav(std::vector<int16_t>(660'000, 0), 1, 1000),
         "longer than the 600 seconds"},
        {"no samples", EncodeWav({}, 2, kRate), "holds no sound"},
        {"an Ogg page of nothing", std::string("OggS") + std::string(200, '\0'),
         "not a whole Ogg Vorbis file"},
    };
    for (const auto& c : cases) {
        const DecodedSound decoded = DecodeSound(c.bytes, "snd\\bad.wav", kRate);
        EXPECT_EQ(decoded.clip, nullptr) << c.what;
        EXPECT_NE(decoded.problem.find("snd\\bad.wav"), std::string::npos)
            << c.what << ": " << decoded.problem;
        EXPECT_NE(decoded.problem.find(c.problem), std::string::npos) << c.what << ": " << decoded.problem;
    }
}

// The strength of Frequency in the left channel (Goertzel), relative to a full-scale sine.
double Strength(const std::vector<int16_t>& stereo, double Frequency, int Rate)
{
    const size_t frames = stereo.size() / 2;
    const double w = 2 * std::acos(-1.0) * Frequency / Rate;
    double s1 = 0;
    double s2 = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double s0 = stereo[i * 2] / 32768.0 + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2)) /
           (static_cast<double>(frames) / 2);
}

// Upsampling 22.05 kHz mono to the mixer's rate must not leave the mirror image of a tone above
// the source's band, which a player hears as hiss.
TEST(SoundDecoder, UpsampledToneLeavesNoImageAboveTheSourceBand)
{
    constexpr int kSource = 22050;
    std::vector<int16_t> tone(kSource / 2);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(
            16000 * std::sin(2 * std::acos(-1.0) * 5000 * static_cast<double>(i) / kSource));
    const DecodedSound decoded = DecodeSound(EncodeWav(tone, 1, kSource), "tone.wav", kRate);
    ASSERT_NE(decoded.clip, nullptr) << decoded.problem;
    const double wanted = Strength(decoded.clip->samples, 5000, kRate);
    const double image = Strength(decoded.clip->samples, kSource - 5000, kRate);
    EXPECT_GT(wanted, 0.4);
    EXPECT_LT(image, wanted / 100) << "the image at 17.05 kHz is only " << 20 * std::log10(wanted / image)
                                   << " dB down";
}

} // namespace
} // namespace kelvane
