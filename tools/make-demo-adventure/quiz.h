#pragma once
// The demo game's quiz: the questions of "q\q.q" and the pictures some of them show.
// Every question starts in typed mode; Help Tokens turn it into a choice among the answer and
// its three decoys, so every question carries four good alternatives. Some answers are single
// words meant to be typed, others are phrases best picked from the four.

#include "common/key_value.h"

#include <string>
#include <vector>

namespace kelvane::demo {

// Question numbers as the game's scripts unlock them (0-based, file order). Level 1 unlocks
// the first three; the later levels the rest.
enum DemoQuestion : int {
    kQuestionKeeperName = 0,        // level 1, reading the logbook
    kQuestionShipName = 1,          // level 1, looking at the painting
    kQuestionLighthouseStripes = 2, // level 1, setting out for the lighthouse (picture)
    kQuestionManOverboard = 3,      // later levels (picture)
    kQuestionPortSide = 4,          // later levels
    kQuestionStarboardLight = 5,    // later levels
    kQuestionKnot = 6,              // later levels
    kQuestionLighthouseLens = 7,    // later levels
    kQuestionCount = 8,
};

enum class QuestionPicture { None, Lighthouse, ManOverboardFlag };

struct QuizQuestion {
    std::string question;
    std::string answer; // "A1"
    std::string decoy1; // "A2"
    std::string decoy2; // "A3": the decoy that stays beside the answer after the second help
    std::string decoy3; // "A4"
    QuestionPicture picture = QuestionPicture::None;
};

// In file order; index i is question i.
std::vector<QuizQuestion> DemoQuestions();

// The lines of "q\q.q" for these questions.
StringList QuizFileLines(const std::vector<QuizQuestion>& questions);

} // namespace kelvane::demo
