// The demo played by ear: the same inputs as the playthrough, with the game's voice on. Before
// every input that needs something the player was told, the speech log must hold it: every line
// on level 1's screen before each typed command, a dialog line before each SPACE, the choice
// with its numbers before its answer, and the name of what F reaches before each F. The voice
// runs at its fastest, so that it keeps up with inputs made for reading players.

#include "common/key_value.h"
#include "common/strings.h"
#include "e2e/game_runner.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace kelvane {
namespace {

// What the voice said up to a point: the texts in order, as the log file holds them.
std::vector<std::string> Spoken(const std::filesystem::path& file)
{
    std::vector<std::string> texts;
    std::istringstream in(testing::ReadFile(file));
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        if (space != std::string::npos)
            texts.push_back(line.substr(space + 1));
    }
    return texts;
}

// Line breaks and runs of blanks read as one space, as the voice says them.
std::string OneLine(const std::string& text)
{
    std::string result;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\r' || c == '\n' || c == '\t';
        if (blank && (result.empty() || result.back() == ' '))
            continue;
        result += blank ? ' ' : c;
    }
    while (!result.empty() && result.back() == ' ')
        result.pop_back();
    return result;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(VoicePlaythrough, EveryTextAPlayerNeedsIsSpokenBeforeTheInputThatNeedsIt)
{
    testing::GameCopy game;
    testing::WriteFile(game.folder / "config.ini", "[access]\nSelfVoicing=1\nVoiceRate=450\n");

    // Level 1: before each typed command, the speech so far and the screen as it stands.
    const std::filesystem::path tools = KELVANE_TOOLS_DIR;
    int typed = 0;
    std::string script = "record\n";
    const std::string levelOne = testing::TypedWalkthrough(tools / "make-demo-adventure" / "WALKTHROUGH.txt");
    std::istringstream one(levelOne);
    for (std::string line; std::getline(one, line);) {
        if (line.rfind("type ", 0) == 0) {
            script += "speech heard-" + std::to_string(typed) + ".txt\nstate screen-" + std::to_string(typed) + ".txt\n";
            ++typed;
        }
        script += line + "\n";
    }

    // Levels 2 and 3: before each SPACE, answer and F.
    struct Input {
        std::string command;
        std::string log;
    };
    std::vector<Input> inputs;
    std::istringstream levels(testing::ReadFile(tools / "make-demo-levels" / "WALKTHROUGH.txt"));
    for (std::string line; std::getline(levels, line);) {
        if (line == "press Space" || line == "press 1" || line == "press F") {
            inputs.push_back({line, "input-" + std::to_string(inputs.size()) + ".txt"});
            script += "speech " + inputs.back().log + "\n";
        }
        script += line + "\n";
    }
    script += "wait 2\nspeech ending.txt\npress Space\n";

    testing::RunResult result = game.Run(script);
    ASSERT_EQ(result.status, 0) << result.output;
    ASSERT_GT(typed, 10);

    for (int n = 0; n < typed; ++n) {
        SCOPED_TRACE("before typed command " + std::to_string(n));
        const std::vector<std::string> spoken = Spoken(game.folder / ("heard-" + std::to_string(n) + ".txt"));
        StringList screen;
        for (const auto& [section, lines] : testing::ReadState(game.folder / ("screen-" + std::to_string(n) + ".txt")))
            if (section == "lvl")
                screen = lines;
        int shown = 0;
        for (int i = 0;; ++i) {
            const std::string key = std::to_string(i) + "=";
            const auto line = std::find_if(screen.begin(), screen.end(), [&](const std::string& l) {
                return l.rfind(key, 0) == 0;
            });
            if (line == screen.end())
                break;
            const std::string text = OneLine(line->substr(key.size()));
            // The player's own commands are echoed with a prompt; empty lines say nothing.
            if (text.empty() || text[0] == '>')
                continue;
            ++shown;
            EXPECT_TRUE(Contains(spoken, text)) << "not said: " << text;
        }
        EXPECT_GT(shown, 0);
    }

    const std::vector<std::string> targets = {"Maren",           "the notice board", "the rope",
                                              "the chart table", "the boat",         "the crate",
                                              "the oil can",     "Maren",            "the lighthouse door",
                                              "the store cupboard", "the great lamp"};
    size_t heardBefore = 0; // utterances heard before the previous input of levels 2 and 3
    size_t targetIndex = 0;
    size_t lastF = 0;
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.command + " (" + input.log + ")");
        const std::vector<std::string> spoken = Spoken(game.folder / input.log);
        const std::vector<std::string> since(spoken.begin() + static_cast<std::ptrdiff_t>(heardBefore), spoken.end());
        if (input.command == "press F") {
            ASSERT_LT(targetIndex, targets.size());
            const std::vector<std::string> sinceF(spoken.begin() + static_cast<std::ptrdiff_t>(lastF), spoken.end());
            EXPECT_TRUE(Contains(sinceF, targets[targetIndex])) << "not said: " << targets[targetIndex];
            ++targetIndex;
            lastF = spoken.size();
        } else if (input.command == "press 1") {
            ASSERT_FALSE(since.empty());
            EXPECT_EQ(since.back().rfind("Yay, you have a choice: 1. ", 0), 0u) << since.back();
            EXPECT_NE(since.back().find(" 2. "), std::string::npos) << since.back();
        } else {
            // A line of the dialog, with its speaker, since the conversation began.
            const std::vector<std::string> sinceF(spoken.begin() + static_cast<std::ptrdiff_t>(lastF), spoken.end());
            EXPECT_TRUE(std::any_of(sinceF.begin(), sinceF.end(), [](const std::string& text) {
                const size_t colon = text.find(": ");
                return colon != std::string::npos && colon < 20;
            })) << "no dialog line said";
        }
        heardBefore = spoken.size();
    }
    EXPECT_EQ(targetIndex, targets.size());

    const std::vector<std::string> ending = Spoken(game.folder / "ending.txt");
    ASSERT_FALSE(ending.empty());
    EXPECT_NE(ending.back().find("Press any key to leave the game."), std::string::npos) << ending.back();
    for (const char* area : {"The harbour", "The boat shed", "The foot of the lighthouse", "The lamp room"})
        EXPECT_TRUE(Contains(ending, area)) << area;
}

} // namespace
} // namespace kelvane
