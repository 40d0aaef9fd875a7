// What the game's voice says on each kind of screen (level 1's terminal, a dialog and its
// choice, a popup, the quiz, the pause menu's focus, what F would reach), checked in the speech
// log of headless runs; and that the voice is heard in the captured sound, and only when on.

#include "common/strings.h"
#include "e2e/game_runner.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>

namespace kelvane {
namespace {

struct Said {
    double time = 0;
    std::string text;
};

std::vector<Said> ReadSpeech(const std::filesystem::path& file)
{
    std::vector<Said> said;
    std::istringstream in(testing::ReadFile(file));
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        if (space != std::string::npos)
            said.push_back({std::stod(line.substr(0, space)), line.substr(space + 1)});
    }
    return said;
}

// Level 2's start in development mode: the harbour, Maren a few steps away.
constexpr const char* kLevelTwo = "[devmode]\nenabled=1\nlevel=2\n";
constexpr const char* kToMaren = "frames 30\ndown W\nwait 1\nup W\ndown D\nwait 4\nup D\n";

TEST(VoiceScreens, EachScreenSaysWhatItShows)
{
    struct Screen {
        const char* name;
        std::string commands; // run after the screen before; the log is read after them
        std::vector<std::string> heard; // each part of what was said since the screen before
    };
    const std::vector<Screen> levelOne = {
        {"terminal", "wait 12\n", {"A storm howls over Kelvane Point.", "Before we begin, traveller: what is your name?"}},
        {"the line sent", "type Morgan\npress Return\nwait 3\n", {"Morgan", "Welcome, Morgan."}},
    };
    const std::vector<Screen> levelTwo = {
        {"area and interaction target", kToMaren, {"The harbour", "Maren"}},
        {"dialog line", "press F\nwait 4\n", {"Maren: Ahoy"}},
        {"dialog choice",
         "press Space\nwait 4\npress Space\nwait 2\npress Space\nwait 3\npress Space\nwait 2\n",
         {"Yay, you have a choice: 1. Of course I will help. 2. The lamp comes first."}},
        {"popup", "press 1\nwait 3\n", {"There's a new question waiting for you"}},
        {"quiz", "press Space\nwait 3\ndown Ctrl\npress Q\nup Ctrl\nwait 1\n", {"Type the answer and press Return."}},
        {"menu focus", "press Escape\nwait 1\npress Escape\nwait 1\n", {"Paused. Resume, button"}},
        {"menu focus moved", "press Down\nwait 1\n", {"Options, button"}},
        {"menu page", "press Return\nwait 1\n", {"Options. "}},
        {"menu value", "press Down\nwait 1\npress Return\nwait 1\n", {"Use the desktop resolution, check box, checked"}},
    };
    for (const auto& [config, screens] :
         {std::pair{std::string(), levelOne}, std::pair{std::string(kLevelTwo), levelTwo}}) {
        testing::GameCopy game;
        testing::WriteFile(game.folder / "config.ini", config + "[access]\nSelfVoicing=1\nVoiceRate=400\n");
        std::string script = "record\n";
        for (size_t n = 0; n < screens.size(); ++n)
            script += screens[n].commands + "speech screen-" + std::to_string(n) + ".txt\n";
        testing::RunResult result = game.Run(script);
        ASSERT_EQ(result.status, 0) << result.output;
        size_t before = 0;
        for (size_t n = 0; n < screens.size(); ++n) {
            SCOPED_TRACE(screens[n].name);
            const std::vector<Said> said = ReadSpeech(game.folder / ("screen-" + std::to_string(n) + ".txt"));
            std::string heard;
            for (size_t i = before; i < said.size(); ++i)
                heard += said[i].text + "\n";
            for (const std::string& part : screens[n].heard)
                EXPECT_NE(heard.find(part), std::string::npos) << "not said: " << part << "\nsaid:\n" << heard;
            EXPECT_FALSE(heard.empty());
            before = said.size();
        }
    }
}

TEST(VoiceScreens, TheQuizSaysItsQuestionAndHowToAnswerIt)
{
    testing::GameCopy game;
    testing::WriteFile(game.folder / "config.ini", std::string(kLevelTwo) + "[access]\nSelfVoicing=1\n");
    // Level 1 opened questions in the game before; here the notice board opens one.
    testing::RunResult result =
        game.Run(std::string(kToMaren) + "down S\nwait 1\nup S\ndown D\nwait 2\nup D\npress F\nwait 4\npress Space\n"
                 "record\ndown Ctrl\npress Q\nup Ctrl\nwait 1\nspeech quiz.txt\n");
    ASSERT_EQ(result.status, 0) << result.output;
    const std::vector<Said> said = ReadSpeech(game.folder / "quiz.txt");
    ASSERT_FALSE(said.empty());
    // A question answered by typing says so; one with answers to pick numbers them.
    const std::string& text = said.back().text;
    if (text.find("Type the answer and press Return.") != std::string::npos)
        return;
    for (const char* part : {"1: ", "2: ", "3: ", "4: "})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

double Energy(const std::vector<int16_t>& samples, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

TEST(VoiceScreens, ADialogLineIsHeardInTheCaptureOnlyWithTheVoiceOn)
{
    for (const bool voice : {true, false}) {
        SCOPED_TRACE(voice ? "voice on" : "voice off");
        testing::GameCopy game;
        // Music and effects silent: whatever is heard is the voice.
        testing::WriteFile(game.folder / "config.ini", std::string(kLevelTwo) +
                                                           "[sound]\nmusic=0\neffects=0\n[access]\nSelfVoicing=" +
                                                           (voice ? "1" : "0") + "\n");
        testing::RunResult result =
            game.Run(std::string(kToMaren) + "wait 3\nrecord\npress F\nwait 3\nspeech line.txt\nsound line.wav\n");
        ASSERT_EQ(result.status, 0) << result.output;
        const std::string wav = testing::ReadFile(game.folder / "line.wav");
        ASSERT_GT(wav.size(), 44u);
        std::vector<int16_t> samples((wav.size() - 44) / 2);
        std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
        if (!voice) {
            EXPECT_EQ(Energy(samples, 0, samples.size()), 0);
            continue;
        }
        const std::vector<Said> said = ReadSpeech(game.folder / "line.txt");
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].text.rfind("Maren: Ahoy", 0), 0u) << said[0].text;
        // Both the log and the capture count from "record": a second of the line from where it
        // began (stereo, 44100 frames a second) is heard, and nothing before it (the log's
        // milliseconds are rounded, so "before" ends a few milliseconds early).
        const auto start = static_cast<size_t>(said[0].time * 44100) * 2;
        ASSERT_GT(start, 441u);
        EXPECT_EQ(Energy(samples, 0, start - 441), 0);
        EXPECT_GT(Energy(samples, start, start + 44100 * 2), 500);
    }
}

} // namespace
} // namespace kelvane
