/*
 * Offers a text adventure's commands word by word from its keyword list, reading only the line
 * typed so far. KeywordOf finds the longest keyword that starts the line as a whole word. OfferFor
 * uses it to choose the stage and the words: keywords plus help, a keyword's parameters, or none.
 * Add and RemoveLast work from OfferFor and KeywordOf, so a word added or removed is one that was
 * offered. Word comparisons ignore case.
 */
#include "game/levels/command_builder.h"

#include "common/strings.h"
#include "textadventure/interpreter.h"

namespace kelvane {

namespace {

// Case-insensitive membership test, used to keep offered words free of duplicates that differ only
// in case.
bool Contains(const std::vector<std::string>& words, std::string_view word)
{
    for (const std::string& known : words) {
        if (EqualsIgnoreCase(known, word))
            return true;
    }
    return false;
}

} // namespace

CommandBuilder::CommandBuilder(const std::vector<TTAKeyword>& keywords) : keywords_(keywords)
{
}

const TTAKeyword* CommandBuilder::KeywordOf(std::string_view line) const
{
    const TTAKeyword* found = nullptr;
    for (const TTAKeyword& keyword : keywords_) {
        const std::string& word = keyword.KeyWord;
        // Empty keywords and keywords longer than the line never match.
        if (word.empty() || line.size() < word.size() || !StartsWithIgnoreCase(line, word))
            continue;
        // "l" is a keyword of its own, not the start of "look".
        if (line.size() > word.size() && line[word.size()] != ' ')
            continue;
        // The longest fit wins: if "look" and "look at" both fit "look at door", "look at" (7
        // characters) is kept over "look" (4).
        if (found == nullptr || word.size() > found->KeyWord.size())
            found = &keyword;
    }
    return found;
}

std::vector<std::string> CommandBuilder::Verbs() const
{
    std::vector<std::string> verbs;
    for (const TTAKeyword& keyword : keywords_) {
        // Keywords are offered trimmed and deduplicated ignoring case, and help is added last
        // unless a keyword already spells it.
        const std::string_view word = Trim(keyword.KeyWord);
        if (!word.empty() && !Contains(verbs, word))
            verbs.emplace_back(word);
    }
    if (!Contains(verbs, TTAInterpreter::kHelpCommand))
        verbs.emplace_back(TTAInterpreter::kHelpCommand);
    return verbs;
}

std::vector<std::string> CommandBuilder::ParametersOf(const TTAKeyword& keyword)
{
    // One word per entry: its alternatives name the same thing, and the first is the one its
    // author put first.
    std::vector<std::string> words;
    for (const TTASyntax& syntax : keyword.Syntaxes) {
        for (const TTAParameters& entry : syntax.Parameters) {
            for (const std::string& alternative : entry.Alternatives) {
                const std::string_view word = Trim(alternative);
                if (word.empty())
                    continue;
                if (!Contains(words, word))
                    words.emplace_back(word);
                // Only the first non-empty alternative of an entry is considered; if it is already
                // listed, the entry adds nothing.
                break;
            }
        }
    }
    return words;
}

CommandBuilder::Offer CommandBuilder::OfferFor(std::string_view line, bool answering) const
{
    Offer offer;
    const std::string_view typed = Trim(line);
    if (answering) {
        offer.stage = Stage::Answer;
        offer.caption = "Your answer: X opens the keyboard, Start enters it";
    } else if (typed.empty()) {
        offer.stage = Stage::Verb;
        offer.caption = "What do you do? A adds a word, B takes it back, Start enters, X: keyboard";
        offer.words = Verbs();
    } else if (const TTAKeyword* keyword = KeywordOf(typed);
               keyword != nullptr && Trim(typed.substr(keyword->KeyWord.size())).empty()) {
        offer.stage = Stage::Parameter;
        offer.caption = ToUpperCase(keyword->KeyWord) + ":";
        for (size_t i = 0; i < keyword->Syntaxes.size(); ++i)
            offer.caption += (i == 0 ? " " : "; ") + keyword->Syntaxes[i].Description;
        offer.words = ParametersOf(*keyword);
    } else {
        offer.stage = Stage::Complete;
        offer.caption = "Start (or A on " + std::string(kSend) + ") enters the line, B takes a word back";
    }
    // The send cell is appended in every stage, so in Answer stage it is the only cell.
    offer.words.emplace_back(kSend);
    return offer;
}

std::string CommandBuilder::Add(std::string_view line, bool answering, size_t index) const
{
    const Offer offer = OfferFor(line, answering);
    // The send cell adds nothing.
    if (index + 1 >= offer.words.size())
        return std::string(line);
    const std::string& word = offer.words[index];
    // The Verb stage is offered only for an empty line, so the chosen keyword becomes the whole
    // line.
    if (offer.stage == Stage::Verb)
        return word;
    // No space goes before the word on its own: a keyword with a trailing space selects no
    // entry, so the line always ends with a word.
    return std::string(Trim(line)) + " " + word;
}

std::string CommandBuilder::RemoveLast(std::string_view line) const
{
    const std::string_view typed = Trim(line);
    if (const TTAKeyword* keyword = KeywordOf(typed)) {
        // A keyword alone is removed entirely; otherwise everything after the keyword goes at
        // once, leaving just the keyword.
        const bool onlyKeyword = Trim(typed.substr(keyword->KeyWord.size())).empty();
        return onlyKeyword ? std::string() : std::string(typed.substr(0, keyword->KeyWord.size()));
    }
    // On a line with no known keyword, the last space-separated word goes; a single word leaves an
    // empty line.
    const size_t space = typed.find_last_of(' ');
    return space == std::string_view::npos ? std::string() : std::string(Trim(typed.substr(0, space)));
}

} // namespace kelvane
