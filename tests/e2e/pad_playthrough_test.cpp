// The whole demo game played with a controller alone: level 1 built word by word with the
// command builder (the name typed on the on-screen keyboard), levels 2 and 3 walked with the
// stick and played with the pad's buttons, the torn chart given up by the shoulder chord. It
// must end exactly where the keyboard playthrough ends.

#include "common/archive.h"
#include "common/strings.h"
#include "e2e/game_runner.h"
#include "textadventure/format/kta_file.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace kelvane {
namespace {

// What the builder offers, as a player reads it off the screen: the adventure's keywords, then
// "help", then the cell that sends; after a keyword, the first word of each of its entries.
std::vector<std::string> Verbs(const TextAdventureDocument& adventure)
{
    std::vector<std::string> verbs;
    for (const TTAKeyword& keyword : adventure.Keywords) {
        if (std::find(verbs.begin(), verbs.end(), keyword.KeyWord) == verbs.end())
            verbs.push_back(keyword.KeyWord);
    }
    verbs.push_back("help");
    return verbs;
}

std::vector<std::string> Things(const TextAdventureDocument& adventure, const std::string& verb)
{
    std::vector<std::string> things;
    for (const TTAKeyword& keyword : adventure.Keywords) {
        if (keyword.KeyWord != verb)
            continue;
        for (const TTASyntax& syntax : keyword.Syntaxes)
            for (const TTAParameters& entry : syntax.Parameters)
                for (const std::string& alternative : entry.Alternatives) {
                    if (alternative.empty())
                        continue;
                    if (std::find(things.begin(), things.end(), alternative) == things.end())
                        things.push_back(alternative);
                    break;
                }
        break;
    }
    return things;
}

std::string Repeat(const std::string& line, size_t count)
{
    std::string lines;
    for (size_t i = 0; i < count; ++i)
        lines += line;
    return lines;
}

// Picks word Word of Offer by stepping right from the first cell, then adds it with A.
std::string Pick(const std::vector<std::string>& offer, const std::string& word)
{
    const auto found = std::find(offer.begin(), offer.end(), word);
    EXPECT_NE(found, offer.end()) << word << " is not offered";
    return Repeat("pad Right\n", static_cast<size_t>(found - offer.begin())) + "pad A\n";
}

// Level 1 by controller: the name on the keyboard, every command from the builder.
std::string PadLevelOne(const TextAdventureDocument& adventure)
{
    // The first press brings up the keyboard for the name; its letters run a-j, k-t, ... in
    // rows of ten, the focus starting on "a", and the first letter of a line is a capital.
    std::string script = "wait 12\npad A\nframes 2\n";
    script += "pad Down\npad Right\npad Right\npad A\n";            // M
    script += "pad Right\npad Right\npad A\n";                      // o
    script += "pad Right\npad Right\npad Right\npad A\n";           // r
    script += "pad Up\npad Left\npad A\n";                          // g
    script += Repeat("pad Left\n", 6) + "pad A\n";                  // a
    script += "pad Down\npad Right\npad Right\npad Right\npad A\n"; // n
    script += "pad Start\nwait 14\n";
    const std::vector<std::pair<std::string, std::string>> commands = {
        {"look", ""},        {"read", "logbook"},  {"examine", "coat"},  {"take", "key"},
        {"open", "door"},    {"take", "lantern"},  {"take", "oil"},      {"examine", "hearth"},
        {"take", "matches"}, {"light", "lantern"}, {"look", "painting"}, {"look", "window"},
        {"inventory", ""},   {"go", "lighthouse"},
    };
    for (const auto& [verb, thing] : commands) {
        script += Pick(Verbs(adventure), verb);
        if (!thing.empty())
            script += Pick(Things(adventure, verb), thing);
        script += "pad Start\nwait 14\n";
    }
    return script;
}

// Levels 2 and 3 by controller: the keyboard walkthrough with each key given to the pad.
std::string PadLevels(const std::string& keyboard)
{
    const std::map<std::string, std::string> walking = {
        {"W", "0 -1"}, {"A", "-1 0"}, {"S", "0 1"}, {"D", "1 0"}};
    std::istringstream in(keyboard);
    std::string script;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# -- Level 3", 0) == 0)
            script += "state level-3.txt\n";
        if (line.rfind("down ", 0) == 0 && walking.contains(line.substr(5)))
            script += "stick " + walking.at(line.substr(5)) + "\n";
        else if (line.rfind("up ", 0) == 0 && walking.contains(line.substr(3)))
            script += "stick 0 0\n";
        else if (line == "press F" || line == "press Space")
            script += "pad A\n";
        else if (line == "press 1")
            script += "pad X\n";
        else if (line == "press 2")
            script += "pad Y\n";
        else if (line == "down Ctrl")
            // The keyboard's way out of a puzzle is the shoulders together, then A to confirm.
            script += "pad LB down\npad RB down\nframes 1\npad RB up\npad LB up\nframes 1\npad A\n";
        else if (line == "press L" || line == "up Ctrl")
            continue;
        else
            script += line + "\n";
    }
    return script;
}

TEST(PadPlaythrough, TheDemoIsFinishedWithTheControllerAloneAndEndsAsTheKeyboardGameDoes)
{
    const std::filesystem::path tools = KELVANE_TOOLS_DIR;
    TextAdventureLoadResult adventure = LoadTextAdventure(testing::DataPath("lvl/1/Intro.kta"));
    ASSERT_EQ(adventure.status, TextAdventureLoadStatus::Loaded) << adventure.error;

    std::string script = PadLevelOne(adventure.document) + "state level-2.txt\n";
    script += PadLevels(testing::ReadFile(tools / "make-demo-levels" / "WALKTHROUGH.txt"));
    script += "wait 2\nstate ending.txt\npad A\n";
    for (const std::string& line : SplitString("\n", script, 0)) {
        // Nothing but the controller plays.
        EXPECT_TRUE(line.empty() || line[0] == '#' || line.rfind("pad ", 0) == 0 ||
                    line.rfind("stick ", 0) == 0 || line.rfind("wait ", 0) == 0 ||
                    line.rfind("frames ", 0) == 0 || line.rfind("shot ", 0) == 0 ||
                    line.rfind("state ", 0) == 0)
            << line;
    }

    testing::GameCopy game;
    testing::RunResult result = game.Run(script);
    EXPECT_EQ(result.status, 0) << result.output;

    auto value = [&](const std::string& file, const std::string& entry, const std::string& section,
                     const std::string& key) {
        return getConfigValue(testing::ReadState(game.folder / file)[entry], section, key);
    };
    EXPECT_EQ(value("level-2.txt", "main", "main", "Level"), "2");
    EXPECT_EQ(value("level-2.txt", "main", "main", "PlayerName"), "Morgan");
    EXPECT_EQ(value("level-2.txt", "ach", "1", "Unlocked"), "true");
    EXPECT_EQ(value("level-2.txt", "ach", "2", "Unlocked"), "true");
    EXPECT_EQ(value("level-2.txt", "q", "2", "Active"), "1");
    EXPECT_EQ(value("before-the-door.txt", "lvl", "INV", "Has0"), "1");
    EXPECT_EQ(value("before-the-door.txt", "lvl", "INV", "Has1"), "1");
    EXPECT_EQ(value("before-the-door.txt", "lvl", "INV", "Has3"), "0");
    EXPECT_EQ(value("level-3.txt", "main", "main", "Level"), "3");
    EXPECT_EQ(value("level-3.txt", "q", "3", "Active"), "1");

    // The game ended and kept what the keyboard game keeps at its end.
    const std::string save = (game.folder / "sav" / "savefile.csf").string();
    std::map<std::string, StringList> saved;
    for (const char* entry : {"main", "lvl", "ach", "q"})
        ASSERT_TRUE(LoadFromArchive(save, entry, saved[entry])) << entry;
    EXPECT_EQ(getConfigValue(saved["main"], "main", "Level"), "3");
    EXPECT_EQ(getConfigValue(saved["main"], "main", "PlayerName"), "Morgan");
    EXPECT_EQ(getConfigValue(saved["ach"], "8", "Unlocked"), "true");
    auto atEnd = testing::ReadState(game.folder / "ending.txt");
    EXPECT_EQ(saved["ach"], atEnd["ach"]);
    EXPECT_EQ(saved["q"], atEnd["q"]);
}

} // namespace
} // namespace kelvane
