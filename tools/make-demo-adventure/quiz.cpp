/*
 * Builds the demo quiz's eight questions, each stored at its DemoQuestion number, and turns any
 * list of questions into the lines of the quiz file. QuizFileLines writes a [main] section holding
 * the count, then one numbered section per question with the question text and its four
 * alternatives, the answer first. Pictures are not written here; the header lines only say how a
 * question's picture file is named.
 */
#include "quiz.h"

#include <string>

namespace kelvane::demo {

std::vector<QuizQuestion> DemoQuestions()
{
    // A typed answer counts when it contains the answer, or is a good part of it, so answers
    // meant for typing are single words that no decoy contains.
    std::vector<QuizQuestion> questions(kQuestionCount);
    questions[kQuestionKeeperName] = {
        .question = "What was the name of the lighthouse keeper whose logbook you read in the cottage?",
        .answer = "Elias",
        .decoy1 = "Tobias",
        .decoy2 = "Jonah",
        .decoy3 = "Silas",
    };
    questions[kQuestionShipName] = {
        .question = "A painting in the keeper's cottage shows a ship lost off Kelvane Point in 1893. What "
                    "was her name?",
        .answer = "Curlew",
        .decoy1 = "Kittiwake",
        .decoy2 = "Cormorant",
        .decoy3 = "Albatross",
    };
    questions[kQuestionLighthouseStripes] = {
        .question =
            "This is the old lighthouse on Kelvane Point. Besides white, what colour are its stripes?",
        .answer = "red",
        .decoy1 = "green",
        .decoy2 = "black",
        .decoy3 = "blue",
        .picture = QuestionPicture::Lighthouse,
    };
    // This answer is a phrase with punctuation, so it is one of the answers best picked from the
    // four rather than typed.
    questions[kQuestionManOverboard] = {
        .question = "Sailors hoist this red and yellow signal flag when someone has fallen into the sea. "
                    "What do they "
                    "shout?",
        .answer = "Man overboard!",
        .decoy1 = "Land ahoy!",
        .decoy2 = "All hands on deck!",
        .decoy3 = "Abandon ship!",
        .picture = QuestionPicture::ManOverboardFlag,
    };
    questions[kQuestionPortSide] = {
        .question = "Standing on a ship and facing the bow, on which side is port?",
        .answer = "left",
        .decoy1 = "right",
        .decoy2 = "behind you",
        .decoy3 = "straight ahead",
    };
    questions[kQuestionStarboardLight] = {
        .question =
            "Ships carry a coloured light on each side at night. What colour is the light on the starboard "
            "side?",
        .answer = "green",
        .decoy1 = "red",
        .decoy2 = "white",
        .decoy3 = "yellow",
    };
    questions[kQuestionKnot] = {
        .question = "Sailors measure a ship's speed in nautical miles per hour. What is that unit called?",
        .answer = "knot",
        .decoy1 = "fathom",
        .decoy2 = "league",
        .decoy3 = "cable",
    };
    questions[kQuestionLighthouseLens] = {
        .question =
            "The great lamp of a lighthouse shines through a lens of stepped rings, named after a French "
            "physicist. Which one?",
        .answer = "Fresnel",
        .decoy1 = "Newton",
        .decoy2 = "Huygens",
        .decoy3 = "Kepler",
    };
    return questions;
}

StringList QuizFileLines(const std::vector<QuizQuestion>& questions)
{
    // The first two lines start with ';' and are read as comments; Count is the vector's size, 8
    // for DemoQuestions.
    StringList lines = {
        "; The demo game's quiz, written by tools/make-demo-adventure: change the tool, not this file.",
        "; A question's picture is \"q\\\" + its number + \".bmp\".",
        "[main]",
        "Count=" + std::to_string(questions.size()),
    };
    // Sections are numbered from 0, so section i is question i and matches the DemoQuestion
    // numbers, e.g. kQuestionKnot is written as "[6]".
    for (size_t i = 0; i < questions.size(); ++i) {
        const QuizQuestion& question = questions[i];
        // A blank line separates each section from the one before it.
        lines.push_back("");
        lines.push_back("[" + std::to_string(i) + "]");
        lines.push_back("Q=" + question.question);
        // A1 is always the answer and A2 to A4 the decoys in order, so decoy2 lands in A3.
        lines.push_back("A1=" + question.answer);
        lines.push_back("A2=" + question.decoy1);
        lines.push_back("A3=" + question.decoy2);
        lines.push_back("A4=" + question.decoy3);
    }
    return lines;
}

} // namespace kelvane::demo
