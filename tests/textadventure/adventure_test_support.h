#pragma once
// Small text adventures built in code for the interpreter's and level 1's tests, a game folder
// holding the game's terminal font, and a sleeper that records the blocking pauses.

#include "common/sleeper.h"
#include "support/test_support.h"
#include "textadventure/format/text_adventure.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kelvane::testing {

inline TTAAction Action(TTAActionType type, std::string par0 = "", std::string par1 = "")
{
    return TTAAction{.Typ = type, .Par = {std::move(par0), std::move(par1)}};
}
inline TTAAction Show(std::string text)
{
    return Action(TTAActionType::taDisplayText, std::move(text));
}
inline TTAAction SetVariable(std::string name, std::string value)
{
    return Action(TTAActionType::taSetVar, std::move(name), std::move(value));
}
inline TTAAction AskFor(std::string variable)
{
    return Action(TTAActionType::taInput, std::move(variable));
}
inline TTAAction ClearScreen()
{
    return Action(TTAActionType::taClearScreen);
}
inline TTAAction Finish()
{
    return Action(TTAActionType::taFinish);
}

// A parameter entry whose alternatives all print Reply.
inline TTAParameters Reply(std::vector<std::string> alternatives, std::string reply)
{
    return TTAParameters{.Alternatives = std::move(alternatives), .ElseActions = {Show(std::move(reply))}};
}

// A keyword with one syntax.
inline TTAKeyword Keyword(std::string word, std::string description, std::vector<TTAParameters> entries,
                          StringList errorMsg = {})
{
    return TTAKeyword{
        .KeyWord = std::move(word),
        .Syntaxes = {TTASyntax{.Description = std::move(description), .Parameters = std::move(entries)}},
        .ErrorMsg = std::move(errorMsg)};
}

// Copies the game's terminal font ("fnt\Lucida Console") into a game folder.
inline void CopyTerminalFont(const std::filesystem::path& gameFolder)
{
    std::filesystem::create_directories(gameFolder / "fnt");
    for (const char* file : {"Lucida Console.cfi", "Lucida Console.bmp"})
        std::filesystem::copy_file(DataPath(std::string("fnt/") + file), gameFolder / "fnt" / file,
                                   std::filesystem::copy_options::overwrite_existing);
}

// Records every blocking pause instead of sleeping, for the life of the object. Each entry is
// the pause in seconds, followed by what OnPause adds (for example the screen at that moment).
class RecordingSleeper {
public:
    RecordingSleeper()
        : previous_(SetSleeper([this](double seconds) {
              std::string entry = std::to_string(static_cast<int>(seconds)) + "s";
              if (OnPause)
                  entry += " " + OnPause();
              pauses.push_back(entry);
          }))
    {
    }
    ~RecordingSleeper() { SetSleeper(std::move(previous_)); }
    RecordingSleeper(const RecordingSleeper&) = delete;
    RecordingSleeper& operator=(const RecordingSleeper&) = delete;

    std::vector<std::string> pauses;
    std::function<std::string()> OnPause;

private:
    Sleeper previous_;
};

} // namespace kelvane::testing
