// The demo game's level 1 adventure played through the real interpreter on a terminal set up as
// level 1 sets it up (typing delays included): the walkthrough that the end-to-end test types
// wins it, every command on the way is understood, and the help, hint and error answers work.

#include "common/files.h"
#include "game/levels/terminal_screen.h"
#include "platform/surface.h"
#include "support/test_support.h"
#include "terminals/input_terminal.h"
#include "textadventure/adventure_test_support.h"
#include "textadventure/format/kta_file.h"
#include "textadventure/format/text_conventions.h"
#include "textadventure/interpreter.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// Beside the tool that writes the adventure; the end-to-end test types the same file.
std::vector<std::string> ReadWalkthrough()
{
    const std::filesystem::path file =
        std::filesystem::path(KELVANE_TOOLS_DIR) / "make-demo-adventure" / "WALKTHROUGH.txt";
    std::ifstream in(file);
    EXPECT_TRUE(in) << "cannot read " << file;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class DemoWalkthroughTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFolder = GameFolder();
        SetGameFolder(testing::DataPath(""));
        const TextAdventureLoadResult file = LoadTextAdventure(testing::DataPath("lvl/1/Intro.kta"));
        ASSERT_EQ(file.status, TextAdventureLoadStatus::Loaded) << file.error;
        document = file.document;

        surface = std::make_unique<Surface>(SurfaceSettings{.width = 800, .height = 600, .headless = true});
        ASSERT_TRUE(surface->Initialize()) << surface->LastError();
        terminal = std::make_unique<TInputTerminal>(*surface);
        terminal->SetFont("Lucida Console");
        terminal->SetDisplayRect({50, 50, 750, 550});
        terminal->CharDelay = 0.01;
        terminal->LineDelay = 0.5;

        interpreter = std::make_unique<TTAInterpreter>("lvl\\1\\Intro.kta");
        interpreter->SetOnFinish([this] { ++finishes; });
        screen = std::make_unique<TerminalScreen>(*terminal);
        interpreter->Connect(
            screen.get(), [this](const std::string& title) { achievements.push_back(title); },
            [this](int question) { questions.push_back(question); });
        TypeOut();
    }

    void TearDown() override
    {
        interpreter.reset();
        screen.reset();
        terminal.reset();
        surface.reset();
        SetGameFolder(previousFolder);
    }

    // Frames of 10 ms until typing has ended and nothing waits for it.
    void TypeOut()
    {
        for (int frame = 0; frame < 100000 && (terminal->Busy() || interpreter->WaitingToClear()); ++frame)
            terminal->Update(0.01);
        ASSERT_FALSE(terminal->Busy());
    }

    // Types the line and presses Return as a player would, and returns the lines the answer
    // added (the whole screen when it was cleared).
    StringList Enter(const std::string& line)
    {
        terminal->InputAdd(line);
        const std::string entered = terminal->Enter();
        EXPECT_EQ(entered, line) << "the terminal's font lacks a character of the line";
        const int before = terminal->Text().Count();
        interpreter->Interpret(entered);
        TypeOut();
        const StringList& lines = terminal->Text().Lines();
        const int from = terminal->Text().Count() >= before ? before : 0;
        StringList answer(lines.begin() + from, lines.end());
        // The typed-out answer ends with the empty line the next echo takes over.
        answer.erase(std::remove(answer.begin(), answer.end(), ""), answer.end());
        return answer;
    }

    // The answers for input that was not understood, as they would be printed now.
    std::set<std::string> ErrorLines() const
    {
        std::set<std::string> lines;
        for (const StringList& message : document.ErrorMsgs)
            for (const std::string& line : message)
                lines.insert(SubstituteVars(line, interpreter->Vars()));
        for (const TTAKeyword& keyword : document.Keywords)
            for (const std::string& line : keyword.ErrorMsg)
                lines.insert(SubstituteVars(line, interpreter->Vars()));
        return lines;
    }

    std::filesystem::path previousFolder;
    testing::RecordingSleeper sleeper;
    TextAdventureDocument document;
    std::unique_ptr<Surface> surface;
    std::unique_ptr<TInputTerminal> terminal;
    std::unique_ptr<TerminalScreen> screen;
    std::unique_ptr<TTAInterpreter> interpreter;
    std::vector<std::string> achievements;
    std::vector<int> questions;
    int finishes = 0;
};

TEST_F(DemoWalkthroughTest, TheWalkthroughWinsTheAdventure)
{
    const std::vector<std::string> walkthrough = ReadWalkthrough();
    ASSERT_GE(walkthrough.size(), 2u);
    // Level 1 gives an achievement for swearing on any line containing one of its banned
    // words, even inside another word; the walkthrough must not trip it.
    for (const std::string& line : walkthrough)
        for (const char* banned :
             {"shit", "piss", "bitch", "cunt", "asshole", "whore", "dick", "fuck", "retard", "ass", "arse"})
            EXPECT_EQ(Lower(line).find(banned), std::string::npos) << "'" << line << "' contains " << banned;

    ASSERT_TRUE(interpreter->WaitingForInput()) << "the adventure does not start by asking for the name";
    const std::string name = walkthrough.front();
    Enter(name);
    EXPECT_EQ(interpreter->PlayerName(), name);
    StringList afterName = terminal->Text().Lines();
    afterName.erase(std::remove(afterName.begin(), afterName.end(), ""), afterName.end());
    // The screen was cleared after the greeting: the welcome text is gone, the scene shows.
    for (const std::string& line : document.InitialText) {
        if (line.find_first_not_of(' ') != std::string::npos) {
            EXPECT_EQ(std::find(afterName.begin(), afterName.end(), line), afterName.end()) << line;
        }
    }
    ASSERT_FALSE(afterName.empty());
    EXPECT_EQ(afterName.front().rfind(name + ", ", 0), 0u) << afterName.front();

    for (size_t i = 1; i < walkthrough.size(); ++i) {
        SCOPED_TRACE("command '" + walkthrough[i] + "'");
        const std::set<std::string> errors = ErrorLines();
        const StringList answer = Enter(walkthrough[i]);
        ASSERT_FALSE(answer.empty());
        for (const std::string& line : answer)
            EXPECT_FALSE(errors.contains(line)) << "not understood: " << line;
        EXPECT_EQ(finishes, i + 1 == walkthrough.size() ? 1 : 0);
    }
    EXPECT_TRUE(interpreter->Finished());
    EXPECT_EQ(std::set<std::string>(achievements.begin(), achievements.end()),
              (std::set<std::string>{"Curious Mind", "First Steps"}));
    EXPECT_EQ(std::set<int>(questions.begin(), questions.end()), (std::set<int>{0, 1, 2}));
}

TEST_F(DemoWalkthroughTest, HintNamesExactlyOneNextStepAtEveryPointOfTheWalkthrough)
{
    const std::vector<std::string> walkthrough = ReadWalkthrough();
    ASSERT_GE(walkthrough.size(), 2u);
    Enter(walkthrough.front());
    for (size_t i = 1; i < walkthrough.size(); ++i) {
        SCOPED_TRACE("before '" + walkthrough[i] + "'");
        const StringList hint = Enter("hint");
        ASSERT_EQ(hint.size(), 1u);
        EXPECT_EQ(hint[0].rfind("Hint: ", 0), 0u) << hint[0];
        Enter(walkthrough[i]);
    }
    EXPECT_EQ(finishes, 1);
}

TEST_F(DemoWalkthroughTest, HelpUnknownInputAndTrickyCommandsGetSensibleAnswers)
{
    Enter("Morgan");

    const StringList help = Enter("HELP");
    ASSERT_EQ(help.size(), document.Keywords.size());
    for (size_t i = 0; i < help.size(); ++i)
        EXPECT_EQ(help[i],
                  document.Keywords[i].KeyWord + " - " + document.Keywords[i].Syntaxes[0].Description);

    std::set<StringList> commonErrors;
    for (const StringList& message : document.ErrorMsgs) {
        StringList printed;
        for (const std::string& line : message)
            printed.push_back(SubstituteVars(line, interpreter->Vars()));
        commonErrors.insert(printed);
    }
    EXPECT_TRUE(commonErrors.contains(Enter("xyzzy")));
    EXPECT_TRUE(commonErrors.contains(Enter("sing a shanty")));

    // Each answer must contain the text.
    struct Case {
        std::string input;
        std::string answer;
    };
    const Case cases[] = {
        {"l", "You are in the keeper's cottage"},
        {"lantern", "You see nothing like that here."}, // caught by "l": its own message, not silence
        {"i", "nothing but wet clothes."},
        {"take", "Take what?"},
        {"look at the storm lantern", "You see no lantern here."},
        {"open the door", "The storeroom door is locked."},
        {"go to the lighthouse", "Without a light"},
        {"examine the sea coat", "an iron key!"},
        {"look at myself", "Morgan: cold, wet"},
        {"pick up the iron key", "You take the iron key"},
        {"unlock storeroom door", "swings open"},
        {"look around", "The storeroom door in the back wall stands open."},
        {"light lantern", "You do not have a lantern to light."},
        {"get storm lantern", "You lift the storm lantern"},
        {"light the lantern", "You have nothing to light it with."},
        {"go out", "Without a light"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("input '" + c.input + "'");
        const StringList answer = Enter(c.input);
        EXPECT_TRUE(std::any_of(answer.begin(), answer.end(), [&](const std::string& line) {
            return line.find(c.answer) != std::string::npos;
        })) << (answer.empty() ? std::string("(no answer)") : answer.front());
    }
    EXPECT_EQ(finishes, 0);
}

} // namespace
} // namespace kelvane
