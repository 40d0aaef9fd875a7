// The game's voice: espeak-ng makes real speech into our mixer at the voice volume, and Speech
// decides what is heard when: in order, higher priority first, a channel's newest state only,
// the last line again on request, and nothing at all while the voice is off.

#include "platform/audio.h"
#include "platform/speech.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kelvane {
namespace {

// Returns the root mean square of the samples, 0 for an empty vector so there is no division by
// zero. It serves as a loudness threshold: 300 means audible speech, 0 means silence.
double Energy(const std::vector<int16_t>& samples)
{
    double sum = 0;
    for (int16_t sample : samples)
        sum += static_cast<double>(sample) * sample;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Returns the texts recorded in the speech log, in the order they were heard.
std::vector<std::string> Texts(const Speech& speech)
{
    std::vector<std::string> texts;
    for (const Speech::Utterance& utterance : speech.Log())
        texts.push_back(utterance.text);
    return texts;
}

class SpeechTest : public ::testing::Test {
protected:
    // Skips the whole suite when the synthesizer can't start, naming the reason. StartLog must run
    // before any Say so that Log records each utterance.
    void SetUp() override
    {
        if (!SpeechSynth({}).Available())
            GTEST_SKIP() << "espeak-ng is not installed: " << SpeechSynth({}).Problem();
        speech.StartLog();
    }

    // Runs the clock in frames of 1/60 s.
    void Run(double seconds)
    {
        // Audio is advanced before speech in each frame. Because t accumulates a float step, a run
        // can take one frame more than seconds × 60.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            audio.Advance(1.0 / 60);
            speech.Advance(1.0 / 60);
        }
    }

    // GameTime output means audio only moves when Advance is called, so the tests control its
    // timing exactly.
    Audio audio{AudioSettings{.output = AudioOutput::GameTime}};
    // A fast 300 words per minute keeps each line short, so a few seconds of Run hear it to its
    // end.
    Speech speech{audio, SpeechSettings{.enabled = true, .wordsPerMinute = 300}};
};

TEST(SpeechSynthTest, MakesAudibleStereoSpeechAndNothingForNothing)
{
    SpeechSynth synth(SpeechSynthSettings{.sampleRate = 44100});
    if (!synth.Available())
        GTEST_SKIP() << synth.Problem();
    std::shared_ptr<const SoundClip> clip = synth.Synthesize("The lighthouse is dark.");
    ASSERT_TRUE(clip);
    // Frames divided by the sample rate gives the clip length in seconds; a short sentence must
    // fall between half a second and five.
    const double seconds = static_cast<double>(clip->Frames()) / 44100;
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 5.0);
    EXPECT_GT(Energy(clip->samples), 300);
    // Empty text gives no clip rather than a silent one.
    EXPECT_EQ(synth.Synthesize(""), nullptr);
    // A faster rate says the same words in less time.
    SpeechSynth fast(SpeechSynthSettings{.wordsPerMinute = 400, .sampleRate = 44100});
    EXPECT_LT(fast.Synthesize("The lighthouse is dark.")->Frames(), clip->Frames());
}

TEST(SpeechSynthTest, AnUnknownVoiceIsAProblemInWords)
{
    SpeechSynth synth(SpeechSynthSettings{.voice = "no-such-voice"});
    EXPECT_FALSE(synth.Available());
    EXPECT_NE(synth.Problem().find("no-such-voice"), std::string::npos) << synth.Problem();
}

TEST_F(SpeechTest, UtterancesWithoutAChannelAreHeardInOrderEachToItsEnd)
{
    speech.Say("First line.");
    speech.Say("Second line.");
    // 0.02 s is about two frames, enough for the first line to start but too little for it to end.
    Run(0.02);
    EXPECT_EQ(speech.Current(), "First line.");
    Run(6);
    EXPECT_EQ(Texts(speech), (std::vector<std::string>{"First line.", "Second line."}));
    // The second began when the first had been heard, not at once.
    EXPECT_GT(speech.Log()[1].time, speech.Log()[0].time + 0.3);
    EXPECT_FALSE(speech.Speaking());
}

TEST_F(SpeechTest, PriorityAndChannelsDecideWhatIsCutOff)
{
    // Each utterance is followed by a tenth of a second of game time, unless it comes in the
    // same frame as the next one.
    struct Said {
        std::string text;
        SpeechStyle style;
        bool sameFrame = false;
    };
    struct Case {
        const char* name;
        std::vector<Said> said;
        std::vector<std::string> heard;
    };
    // story is the default style with no channel; hint and menu differ in priority, and each names
    // its own channel.
    const SpeechStyle hint{.priority = SpeechPriority::Hint, .channel = "target"};
    const SpeechStyle story{};
    const SpeechStyle menu{.priority = SpeechPriority::Interface, .channel = "focus"};
    const std::vector<Case> cases = {
        {"a higher priority cuts in and drops what waits below it",
         {{"Story one.", story}, {"Story two.", story}, {"Resume, button.", menu}},
         {"Story one.", "Resume, button."}},
        {"a lower priority waits its turn",
         {{"Story one.", story}, {"Maren.", hint}},
         {"Story one.", "Maren."}},
        {"a channel cuts off what it said before",
         {{"Resume, button.", menu}, {"Options, button.", menu}},
         {"Resume, button.", "Options, button."}},
        {"what one frame says on a channel is heard as its last state",
         {{"Resume, button.", menu, true}, {"Options, button.", menu, true}, {"Hall of Fame, button.", menu}},
         {"Hall of Fame, button."}},
        {"a channel does not touch another one of the same priority",
         {{"Maren.", hint}, {"Harbour.", {.priority = SpeechPriority::Hint, .channel = "area"}}},
         {"Maren.", "Harbour."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Silence and a new log between cases, so nothing queued in one case is heard in the next.
        speech.Silence();
        speech.StartLog();
        for (const Said& said : c.said) {
            speech.Say(said.text, said.style);
            // A sameFrame utterance skips the tenth of a second, so the next Say arrives in the
            // same frame.
            if (!said.sameFrame)
                Run(0.1);
        }
        // Eight seconds lets every queued line finish before the log is compared.
        Run(8);
        EXPECT_EQ(Texts(speech), c.heard);
    }
}

TEST_F(SpeechTest, RepeatSaysTheLastLineAgainAndTheVoiceOffSaysNothing)
{
    speech.Say("The door is locked.");
    Run(3);
    speech.Repeat();
    Run(3);
    speech.SetEnabled(false);
    speech.Say("Not heard.");
    speech.Repeat();
    Run(3);
    // Switching the voice off is itself announced with "Voice off"; the Say and the Repeat made
    // while it is off are not heard.
    EXPECT_EQ(Texts(speech), (std::vector<std::string>{"The door is locked.", "The door is locked.", "Voice off"}));
    speech.SetEnabled(true);
    Run(0.02);
    // Switching the voice back on announces "Voice on" at once.
    EXPECT_EQ(speech.Current(), "Voice on");
}

TEST_F(SpeechTest, SpeechIsMixedOnTheVoiceBusInGameTime)
{
    audio.StartCapture();
    speech.Say("Hello there, keeper.");
    Run(1);
    const std::vector<int16_t> loud = audio.TakeCapture();
    EXPECT_GT(Energy(loud), 300);

    speech.Silence();
    // With the voice volume at 0 the capture is exactly silent, which shows that speech is mixed
    // on the voice bus.
    audio.SetVolumes(SoundVolumes{.voice = 0});
    audio.StartCapture();
    speech.Say("Hello there, keeper.");
    Run(1);
    EXPECT_EQ(Energy(audio.TakeCapture()), 0);
}

TEST(SpokenTextTest, LineBreaksAndRunsOfBlanksAreOneSpace)
{
    // Leading and trailing blanks go, and each run of spaces, tabs and line breaks becomes one
    // space; blanks alone give "".
    EXPECT_EQ(SpokenText("  Achievement unlocked:\r\n#1 -  First Steps \n"), "Achievement unlocked: #1 - First Steps");
    EXPECT_EQ(SpokenText(" \r\n\t"), "");
}

} // namespace
} // namespace kelvane
