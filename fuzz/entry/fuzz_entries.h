#pragma once
// The fuzz targets' entry points. Each takes one input, runs it through a loader or helper of
// the game as the game would, and checks what must hold for any input; a property that fails
// aborts. Damaged data may end in FatalError or LoadError (that is the game's answer to it);
// any other exception, a sanitizer report, a hang or a huge allocation is a fault.
//
// The libFuzzer programs in fuzz/ call them, and so does the test that replays the committed
// regression inputs (tests/fixtures/regressions/<target>/), so a fixed fault stays fixed in
// every build.

#include <string_view>

namespace kelvane::fuzz {

// Key-value helpers (getConfigValue, writeConfigValue, getConfigSection, typed readers, colour
// strings) on arbitrary text.
void KeyValueText(std::string_view data);
// WrapLines and SplitString on arbitrary text, column and limit (taken from the first bytes).
void TextSplitting(std::string_view data);
// Reading entries of an arbitrary archive, and adding one to it.
void ArchiveBytes(std::string_view data);
// The level-definition loader on an arbitrary "lvl.arc".
void LevelArchive(std::string_view data);
// The ".kta" reader.
void TextAdventureFile(std::string_view data);
// The save manager's load of an arbitrary "sav\savefile.csf" with the achievements, the quiz
// and the text adventure's state reader; what it restores must save and load again.
void SaveFile(std::string_view data);
// SaveFile keeps one headless game (the process's main form) between inputs; this ends it, so
// a test program can make a main form of its own afterwards.
void ReleaseSaveFileGame();
// The Windows-INI reader.
void IniText(std::string_view data);
// The bitmap-font description reader (".cfi").
void FontDescription(std::string_view data);
// A whole game folder: the small generated game with the input's files laid over it, played
// headless with random input and started again on what it saved (game_folder.h).
void GameFolder(std::string_view data);
// The GUI's XML files: the input as a component tree (".axg"), a skin (".axs") and a cursor
// library, then the GUI drawn and clicked at.
void GuiFiles(std::string_view data);

struct Target {
    const char* name;
    void (*run)(std::string_view data);
};

// Every target by the name its fuzzer, corpus and regression folder carry. This list is the only
// one: fuzz/CMakeLists.txt and scripts/fuzz.sh read the names from it, one entry a line.
inline constexpr Target kTargets[] = {
    {"key_value", KeyValueText},
    {"text_splitting", TextSplitting},
    {"archive", ArchiveBytes},
    {"level_archive", LevelArchive},
    {"kta", TextAdventureFile},
    {"save_file", SaveFile},
    {"ini", IniText},
    {"font_info", FontDescription},
    {"game_folder", GameFolder},
    {"gui", GuiFiles},
};

} // namespace kelvane::fuzz
