#pragma once
// CommandBuilder: the commands of a text adventure as a controller offers them, word by word.
// Everything it offers is read from the adventure itself: its keywords first, then what the
// chosen keyword takes (one word for each of its parameter entries, the entry's first
// alternative), and the interpreter's own "help". Nothing here knows any adventure's words.
//
// The builder keeps no line of its own: it reads the line typed so far (by the controller or
// on the keyboard, alike) and says what may follow it, what adding a word makes of it and what
// taking the last word back leaves.

#include "textadventure/format/text_adventure.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class CommandBuilder {
public:
    enum class Stage {
        Verb,      // nothing typed yet: the keywords
        Parameter, // a keyword typed: what it takes
        Complete,  // a keyword and what it takes, or a line the builder does not know
        Answer,    // the adventure waits for a free answer (a name): only the keyboard helps
    };

    // What the controller offers after a line: the words in order, then the cell that sends
    // the line (kSend), always last.
    struct Offer {
        Stage stage = Stage::Verb;
        std::string caption;
        std::vector<std::string> words;
    };

    static constexpr const char* kSend = "[Enter]";

    // Keywords: the adventure's (borrowed; it must outlive the builder and not change).
    explicit CommandBuilder(const std::vector<TTAKeyword>& keywords);

    // Answering: the adventure waits for a free line (its input action).
    Offer OfferFor(std::string_view line, bool answering) const;
    // The line with offered word Index (of Offer.words, not the send cell) added.
    std::string Add(std::string_view line, bool answering, size_t index) const;
    // The line without its last word: what a parameter adds goes first, then the keyword (a
    // keyword of several words goes at once), then on a line the builder does not know, its
    // last typed word.
    std::string RemoveLast(std::string_view line) const;

private:
    // The keyword the line starts with, as a whole word (the longest that fits); null when none.
    const TTAKeyword* KeywordOf(std::string_view line) const;
    std::vector<std::string> Verbs() const;
    static std::vector<std::string> ParametersOf(const TTAKeyword& keyword);

    const std::vector<TTAKeyword>& keywords_;
};

} // namespace kelvane
