/*
 * Turns the "expect" lines of playtest scripts into Expectations, checks them against a
 * PlaytestView, and writes expect lines that describe one moment. Parsing looks the first word up
 * in kKinds, which also tells whether a variable name comes before the last argument. Checking
 * switches on the kind; entities, achievements and texts have helpers of their own. Names, IDs and
 * titles compare ignoring case, texts through NormalizedText, and variable values exactly.
 * DescribeMoment writes the same syntax that ParseExpectation reads, with an empty value written
 * as "" just as Argument reads it back.
 */
#include "game/shell/playtest.h"

#include "common/numbers.h"
#include "common/strings.h"

#include <algorithm>
#include <cctype>

namespace kelvane {

namespace {

using Kind = Expectation::Kind;

struct KindName {
    std::string_view name;
    Kind kind;
    // How many words the expectation takes; the last runs to the end of the line.
    int words;
};

// Words match ignoring case. Var is the only two-word kind: a variable name, then a value that
// runs to the end of the line.
constexpr KindName kKinds[] = {
    {"var", Kind::Var, 2},        {"item", Kind::Item, 1},
    {"no-item", Kind::NoItem, 1}, {"level", Kind::Level, 1},
    {"area", Kind::Area, 1},      {"visible", Kind::Visible, 1},
    {"hidden", Kind::Hidden, 1},  {"achievement", Kind::Achievement, 1},
    {"text", Kind::Text, 1},      {"near", Kind::Near, 1},
};

// Splits off the first word at a blank or tab and leaves the trimmed rest in text: "  var Health
// 3" gives "var" and leaves "Health 3". On blank input both are empty.
std::string_view TakeWord(std::string_view& text)
{
    text = Trim(text);
    size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t')
        ++end;
    std::string_view word = text.substr(0, end);
    text = Trim(text.substr(end));
    return word;
}

// The rest of a line as an argument: "" written for an empty one.
std::string Argument(std::string_view text)
{
    text = Trim(text);
    // Only an argument that is exactly "" means empty; "\"a\"" keeps its quotes.
    return text == "\"\"" ? std::string() : std::string(text);
}

std::string Listed(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + Quoted(name);
    return list;
}

// A long text is shortened so a failure stays one readable line.
std::string Shortened(const std::string& text)
{
    // The cut starts at 160 bytes and steps back while the byte at the cut is a UTF-8 continuation
    // byte (10xxxxxx), so no character is split; the "..." adds three bytes.
    constexpr size_t kLongest = 160;
    if (text.size() <= kLongest)
        return text;
    size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "...";
}

const std::string* VariableValue(const PlaytestView& view, std::string_view name)
{
    // A later variable of the same name is the one in force, as the levels read them.
    const std::string* found = nullptr;
    // No early exit, so the last match wins. The pointer points into view and lives as long as
    // view does.
    for (const auto& [variable, value] : view.inLevel.variables)
        if (EqualsIgnoreCase(variable, name))
            found = &value;
    return found;
}

bool HoldsItem(const PlaytestView& view, std::string_view id)
{
    return std::any_of(view.inLevel.items.begin(), view.inLevel.items.end(),
                       [&](const std::string& item) { return EqualsIgnoreCase(item, id); });
}

std::string ItemsFound(const PlaytestView& view)
{
    return view.inLevel.items.empty() ? "no items" : "items " + Listed(view.inLevel.items);
}

std::string CheckEntity(const Expectation& expectation, const PlaytestView& view)
{
    using Presence = LevelInspection::Presence;
    const bool wantVisible = expectation.kind == Kind::Visible;
    const std::string wanted =
        "expected entity " + Quoted(expectation.subject) + " to be " + (wantVisible ? "visible" : "hidden");
    // The first entity whose ID matches decides; a later entry with the same ID is never looked
    // at.
    for (const auto& [id, presence] : view.inLevel.entities) {
        if (!EqualsIgnoreCase(id, expectation.subject))
            continue;
        // An entity a script removed is out of sight as well.
        const bool visible = presence == Presence::Shown;
        if (visible == wantVisible)
            return {};
        return wanted + ", found it " +
               (presence == Presence::Shown    ? "visible"
                : presence == Presence::Hidden ? "hidden"
                                               : "removed");
    }
    // A level without areas is named by its number instead.
    return wanted + ", found no such entity in " +
           (view.inLevel.area.empty() ? "level " + std::to_string(view.level)
                                      : "area " + Quoted(view.inLevel.area));
}

std::string CheckAchievement(const Expectation& expectation, const PlaytestView& view)
{
    const std::string wanted = "expected achievement " + Quoted(expectation.subject) + " unlocked";
    // The first achievement whose title matches decides, whether or not it is unlocked.
    for (const auto& [title, unlocked] : view.achievements)
        if (EqualsIgnoreCase(title, expectation.subject))
            return unlocked ? std::string() : wanted + ", found it locked";
    return wanted + ", found no achievement of that title";
}

std::string CheckText(const Expectation& expectation, const PlaytestView& view)
{
    const std::string wanted = NormalizedText(expectation.subject);
    std::string shown;
    // The text has to appear within one block; a text that spans two blocks does not match. Empty
    // blocks are left out of the "found" list.
    for (const std::string& block : view.texts) {
        const std::string text = NormalizedText(block);
        if (text.find(wanted) != std::string::npos)
            return {};
        if (!text.empty())
            shown += (shown.empty() ? "" : " | ") + text;
    }
    return "expected text " + Quoted(expectation.subject) + " on screen, found " +
           (shown.empty() ? "no text" : Quoted(Shortened(shown)));
}

} // namespace

// Folds case first, then turns every run of spaces, tabs, CRs and LFs into one blank, and drops
// blanks at the start and end: "  The\r\n Door " gives "the door". A pending blank is written only
// before the next character, so a trailing blank never gets in.
std::string NormalizedText(std::string_view text)
{
    const std::string folded = FoldCase(text);
    std::string normal;
    bool blank = false;
    for (char c : folded) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            blank = !normal.empty();
            continue;
        }
        if (blank)
            normal += ' ';
        blank = false;
        normal += c;
    }
    return normal;
}

ParsedExpectation ParseExpectation(std::string_view rest)
{
    const std::string_view kindWord = TakeWord(rest);
    const KindName* found = nullptr;
    for (const KindName& candidate : kKinds)
        if (EqualsIgnoreCase(candidate.name, kindWord))
            found = &candidate;
    // An empty word finds no entry either, but it is tested first so that it gets its own message.
    if (kindWord.empty())
        return {.problem = "\"expect\" needs what to expect: var, item, no-item, level, area, visible, "
                           "hidden, achievement, text or near"};
    if (!found)
        return {.problem = "unknown expectation \"" + std::string(kindWord) +
                           "\" (var, item, no-item, level, area, visible, hidden, achievement, text "
                           "or near)"};

    Expectation expectation{.kind = found->kind};
    const std::string usage = "\"expect " + std::string(found->name) + "\" needs " +
                              (found->kind == Kind::Var ? "a variable's name and a value" : "an argument");
    // Var: "var Health 3" gives subject "Health" and value "3". "var Health" fails because nothing
    // is left for the value.
    if (found->words == 2) {
        expectation.subject = std::string(TakeWord(rest));
        if (expectation.subject.empty() || rest.empty())
            return {.problem = usage};
        expectation.value = Argument(rest);
    } else {
        // Every other kind takes the whole trimmed rest as its subject, so "text the door is
        // locked" keeps its blanks.
        if (Trim(rest).empty())
            return {.problem = usage};
        expectation.subject = Argument(rest);
    }
    if (found->kind == Kind::Level) {
        const auto number = ParseInt32(expectation.subject);
        if (!number || *number < 1)
            return {.problem = "\"" + expectation.subject + "\" is not a level number"};
        // The number is stored as std::to_string text, because the check compares that text with
        // std::to_string of the running level. Numbers below 1 are refused, so level 0 never
        // matches.
        expectation.value = std::to_string(*number);
    }
    return {.expectation = std::move(expectation)};
}

std::string CheckExpectation(const Expectation& expectation, const PlaytestView& view)
{
    const std::string& subject = expectation.subject;
    switch (expectation.kind) {
    case Kind::Var: {
        const std::string* value = VariableValue(view, subject);
        // The name matches ignoring case, but the value has to match byte for byte.
        if (value && *value == expectation.value)
            return {};
        return "expected variable " + Quoted(subject) + " to be " + Quoted(expectation.value) + ", found " +
               (value ? Quoted(*value) : std::string("no such variable"));
    }
    case Kind::Item:
        if (HoldsItem(view, subject))
            return {};
        return "expected item " + Quoted(subject) + " held, found " + ItemsFound(view);
    case Kind::NoItem:
        if (!HoldsItem(view, subject))
            return {};
        return "expected item " + Quoted(subject) + " not held, found " + ItemsFound(view);
    case Kind::Level:
        if (std::to_string(view.level) == expectation.value)
            return {};
        return "expected level " + expectation.value + ", found " +
               (view.level > 0 ? "level " + std::to_string(view.level) : std::string("no level running"));
    case Kind::Area:
        // While a level has no areas, no area expectation can hold.
        if (!view.inLevel.area.empty() && EqualsIgnoreCase(view.inLevel.area, subject))
            return {};
        return "expected area " + Quoted(subject) + ", found " +
               (view.inLevel.area.empty() ? "level " + std::to_string(view.level) + ", which has no areas"
                                          : "area " + Quoted(view.inLevel.area));
    case Kind::Visible:
    case Kind::Hidden:
        return CheckEntity(expectation, view);
    case Kind::Achievement:
        return CheckAchievement(expectation, view);
    case Kind::Text:
        return CheckText(expectation, view);
    case Kind::Near:
        // An empty reachable never matches, even when the subject is empty.
        if (EqualsIgnoreCase(view.inLevel.reachable, subject) && !view.inLevel.reachable.empty())
            return {};
        return "expected F to reach " + Quoted(subject) + ", found " +
               (view.inLevel.reachable.empty() ? std::string("nothing in reach")
                                               : Quoted(view.inLevel.reachable));
    }
    // Reached only by a kind the switch does not list, and then the expectation holds.
    return {};
}

namespace {

// A value as an argument: an empty one is written "".
std::string Written(const std::string& value)
{
    // The reverse of Argument, so a written line reads back the same value.
    return value.empty() ? "\"\"" : value;
}

// A line that says something: a prompt or a cursor alone is no text worth expecting.
bool SaysSomething(std::string_view line)
{
    // Counts ASCII letters and digits, plus every byte of a non-ASCII character. "> _" scores 0
    // and fails, "Yes" scores 3 and passes, and a single "é" scores 2.
    int letters = 0;
    for (char c : line)
        if (std::isalnum(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80))
            ++letters;
    return letters >= 3;
}

std::string NewestLine(const std::string& block)
{
    std::string newest;
    size_t start = 0;
    // The loop runs while start <= size, so the text after the last line break is checked too. An
    // empty block gives one empty line, then start becomes 1 and the loop ends.
    while (start <= block.size()) {
        size_t end = block.find('\n', start);
        if (end == std::string::npos)
            end = block.size();
        const std::string_view line = Trim(std::string_view(block).substr(start, end - start));
        if (SaysSomething(line))
            newest = line;
        start = end + 1;
    }
    return newest;
}

} // namespace

std::vector<std::string> DescribeMoment(const PlaytestView& now, const PlaytestView& start)
{
    std::vector<std::string> lines;
    // With no level running (level 0) there is no level line.
    if (now.level > 0)
        lines.push_back("expect level " + std::to_string(now.level));
    if (!now.inLevel.area.empty())
        lines.push_back("expect area " + now.inLevel.area);
    for (const auto& [name, value] : now.inLevel.variables) {
        // Names holding blanks cannot be written as one word; the level's own names never do.
        if (name.find(' ') != std::string::npos || VariableValue(now, name) != &value)
            continue;
        const std::string* before = VariableValue(start, name);
        // A variable that is new since Start or whose value has changed.
        if (!before || *before != value)
            lines.push_back("expect var " + name + " " + Written(value));
    }
    for (const std::string& item : now.inLevel.items)
        if (!HoldsItem(start, item))
            lines.push_back("expect item " + item);
    for (const std::string& item : start.inLevel.items)
        if (!HoldsItem(now, item))
            lines.push_back("expect no-item " + item);
    // Achievements are paired by position, not by title; one past the end of Start's list counts
    // as newly unlocked when it is unlocked now.
    for (size_t i = 0; i < now.achievements.size(); ++i) {
        const bool before = i < start.achievements.size() && start.achievements[i].second;
        if (now.achievements[i].second && !before)
            lines.push_back("expect achievement " + now.achievements[i].first);
    }
    // Texts are not compared with Start: each block gives the last line that says something, and a
    // block with no such line gives nothing.
    for (const std::string& block : now.texts)
        if (const std::string newest = NewestLine(block); !newest.empty())
            lines.push_back("expect text " + newest);
    return lines;
}

} // namespace kelvane
