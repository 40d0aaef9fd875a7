/*
 * Tests two text helpers of the story format. JoinDisplayText and SplitDisplayText convert between
 * a list of lines and one text with "[A]" between them. SubstituteVars replaces %name% with
 * variable values, ignoring case and taking the variables one after another in list order.
 */
#include "textadventure/format/text_conventions.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(DisplayTextTest, LinesJoinWithSeparatorsAndSplitBack)
{
    struct Case {
        StringList lines;
        std::string text;
    };
    // Each case is checked both ways. Only the exact upper-case "[A]" separates lines, and a lone
    // "%" is plain text here.
    const Case cases[] = {
        {{"One", "Two", "Three"}, "One[A]Two[A]Three"},
        {{"One"}, "One"},
        {{}, ""},
        {{"One", "", "Three"}, "One[A][A]Three"},
        {{"", "Two"}, "[A]Two"},
        {{"[a] stays", "50% off"}, "[a] stays[A]50% off"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(JoinDisplayText(testCase.lines), testCase.text);
        EXPECT_EQ(SplitDisplayText(testCase.text), testCase.lines);
    }
}

TEST(DisplayTextTest, SeparatorAtTheEndAddsNoLine)
{
    // A separator at the end adds no line, so "[A]" alone splits into one empty line, and these
    // texts do not join back to themselves.
    EXPECT_EQ(SplitDisplayText("One[A]"), StringList{"One"});
    EXPECT_EQ(SplitDisplayText("[A]"), StringList{""});
}

TEST(SubstituteVarsTest, ReplacesEnclosedNamesIgnoringCase)
{
    const std::vector<TTAValue> vars = {{"PlayerName", "Anna"}, {"Ort", "Mühle"}, {"Gruß", "%ORT%"}};
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"Hello %PlayerName%!", "Hello Anna!"},
        {"%PLAYERNAME% and %playername%", "Anna and Anna"},
        {"%Unknown% stays, 100% too", "%Unknown% stays, 100% too"},
        {"PlayerName without signs", "PlayerName without signs"},
        {"%%PlayerName%%", "%Anna%"},
        {"Wir sind in der %ORT%.", "Wir sind in der Mühle."},
        {"%GRUß%", "%ORT%"}, // replaced after "Ort" had its turn, so it stays
        {"", ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.line);
        EXPECT_EQ(SubstituteVars(testCase.line, vars), testCase.expected);
    }
}

TEST(SubstituteVarsTest, LaterVariablesApplyToEarlierReplacements)
{
    // "%greeting%" becomes "Hi %Name%" first, and the later variable Name then turns it into "Hi
    // Bo".
    const std::vector<TTAValue> vars = {{"Greeting", "Hi %Name%"}, {"Name", "Bo"}};
    EXPECT_EQ(SubstituteVars("%greeting%!", vars), "Hi Bo!");
}

TEST(SubstituteVarsTest, MatchesNonAsciiNamesInAnyCase)
{
    const std::vector<TTAValue> vars = {{"Äpfel", "3"}, {"ΣΟΦΙΑ", "wisdom"}};
    // Case is ignored beyond ASCII as well, for umlauts and Greek letters.
    EXPECT_EQ(SubstituteVars("%äPFEL% apples, %σοφια%", vars), "3 apples, wisdom");
}

} // namespace
} // namespace kelvane
