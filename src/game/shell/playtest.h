#pragma once
// Playtests: what an input script's "expect" lines check, and what a recording writes down when
// the author asks for expectations of the moment (F9 in development mode).
//
// Sections:
//   [View]          PlaytestView: the game at one moment, as a playtest sees it
//   [Expectations]  Expectation, its parsing and its check
//   [Writing]       the expectation lines that describe a moment

#include "game/levels/level.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane {

// ---------------------------------------------------------------------------------------------
// [View]

struct PlaytestView {
    int level = 0; // 0: no level runs (the game has ended)
    LevelInspection inLevel;
    // Every achievement of the game by title, and whether it is unlocked.
    std::vector<std::pair<std::string, bool>> achievements;
    // Every piece of text on screen, one block each: the level's, the notices, the open menu,
    // the quiz, the ending. A block's lines are joined by line breaks.
    std::vector<std::string> texts;
};

// ---------------------------------------------------------------------------------------------
// [Expectations]

struct Expectation {
    enum class Kind { Var, Item, NoItem, Level, Area, Visible, Hidden, Achievement, Text, Near };
    Kind kind = Kind::Level;
    std::string subject; // the variable's name, an ID, a title or a text
    std::string value;   // var: the value; level: the number
};

// Parses what follows "expect" on a script line ("var Health 3", "text the door is locked").
// The last argument of each kind is the rest of the line, so titles and texts keep their blanks;
// "" stands for an empty value. Returns the problem in plain words instead when it is malformed.
struct ParsedExpectation {
    std::optional<Expectation> expectation;
    std::string problem;
};
ParsedExpectation ParseExpectation(std::string_view rest);

// Empty when the expectation holds; otherwise "expected ..., found ..." in plain words.
std::string CheckExpectation(const Expectation& expectation, const PlaytestView& view);

// Texts compare ignoring case and line breaks: folded, with every run of blanks and line
// breaks one blank.
std::string NormalizedText(std::string_view text);

// ---------------------------------------------------------------------------------------------
// [Writing]

// The "expect" lines that describe Now: its level and area, the variables, items and
// achievements that differ from Start, and the newest line of each text on screen.
std::vector<std::string> DescribeMoment(const PlaytestView& now, const PlaytestView& start);

} // namespace kelvane
