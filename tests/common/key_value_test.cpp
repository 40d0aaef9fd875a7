/*
 * Pins down the line rules of the free config functions that read and write sections and keys
 * directly in a StringList, and checks that the index scopes give the same answers. One table runs
 * each operation on a fresh copy of its lines under a chosen decimal separator, comparing the
 * result and, where given, the lines afterwards. Further tests compare lookups and writes with and
 * without ConfigIndexScope and ConfigWriteScope on awkward lists. They also round-trip written
 * floats and check that RequiredConfigInt returns the number or throws a LoadError naming file,
 * section and key.
 */
#include "common/fatal_error.h"
#include "common/key_value.h"
#include "common/numbers.h"
#include "support/test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace kelvane {
namespace {

// Joins lines with " | " so a whole list compares, and prints, as one string.
std::string Joined(const StringList& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? " | " : "") + lines[i];
    return text;
}

// One row: lines is the start list, separator the decimal separator in force, and run the
// operation whose string result is compared with result.
struct KeyValueCase {
    const char* behaviour;
    StringList lines;
    char separator;
    std::function<std::string(StringList&)> run;
    std::string result;
    std::optional<StringList> linesAfter; // when the operation changes the list
};

std::string Value(StringList& lines, const char* section, const char* key)
{
    return getConfigValue(lines, section, key);
}

TEST(KeyValue, FollowsTheLineRulesOfEveryCase)
{
    const auto getLevel = [](StringList& l) { return Value(l, "main", "Level"); };
    // getConfigInt rounds decimals half to even (2.5 → 2, 3.5 → 4, -2.5 → -2) and takes a comma or
    // a full stop whatever the separator; two separators, trailing text, an empty value or more
    // than 32 bits read as 0.
    const auto getInt = [](StringList& l) { return std::to_string(getConfigInt(l, "a", "n")); };
    // Writes a float and returns its stored text: whole, nearly whole and tiny values print as
    // integers, at most fifteen significant digits, the current separator, and an unpadded E
    // exponent for very large or small magnitudes.
    const auto writeFloat = [](double x) {
        return [x](StringList& l) {
            writeConfigFloat(l, "a", "f", x);
            return getConfigValue(l, "a", "f");
        };
    };

    // Together the rows fix the scan rules: headers match case-sensitively and only at the start
    // of a line, the last matching header and the last matching key win, a value is taken verbatim
    // after its key's '=', and getConfigSection names a key by the text before the last '=' while
    // skipping empty keys and lines without one.
    const std::vector<KeyValueCase> cases = {
        {"headers compare case-sensitively", {"[Main]", "Level=1"}, '.', getLevel, "", std::nullopt},
        {"writing a section that differs in case appends a new one",
         {"[Main]", "Level=1"},
         '.',
         [](StringList& l) {
             // Header matching is case-sensitive, so [Main] is not found and a fresh [main]
             // section, framed by empty lines, is appended.
             writeConfigValue(l, "main", "Level", "5");
             return Value(l, "main", "Level");
         },
         "5",
         StringList{"[Main]", "Level=1", "", "[main]", "Level=5", ""}},
        {"the last of two headers counts",
         {"[main]", "Level=1", "[main]", "Level=2"},
         '.',
         getLevel,
         "2",
         std::nullopt},
        {"the last of two key lines counts",
         {"[main]", "Level=1", "Level=2"},
         '.',
         getLevel,
         "2",
         std::nullopt},
        {"writing replaces the last of two key lines",
         {"[main]", "Level=1", "Level=2"},
         '.',
         [](StringList& l) {
             // Only the last Level line, the one reads see, is replaced; the first stays.
             writeConfigValue(l, "main", "Level", "3");
             return Value(l, "main", "Level");
         },
         "3",
         StringList{"[main]", "Level=1", "Level=3"}},
        {"blanks around the equals sign are part of the key",
         {"[main]", "Level = 3"},
         '.',
         getLevel,
         "",
         std::nullopt},
        {"the value is taken verbatim", {"[main]", "Level= 3 =x "}, '.', getLevel, " 3 =x ", std::nullopt},
        {"text after the closing bracket still makes a header",
         {"[a] x", "k=1"},
         '.',
         [](StringList& l) { return Value(l, "a", "k"); },
         "1",
         std::nullopt},
        {"a line not ending in a bracket does not end the section",
         {"[a]", "k=1", "[b] x", "k=2"},
         '.',
         [](StringList& l) { return Value(l, "a", "k"); },
         "2",
         std::nullopt},
        {"a header with leading blanks is no header",
         {" [a]", "k=1"},
         '.',
         [](StringList& l) { return Value(l, "a", "k"); },
         "",
         std::nullopt},
        {"a key of the next section is not found",
         {"[a]", "x=1", "[b]", "k=2"},
         '.',
         [](StringList& l) { return Value(l, "a", "k"); },
         "",
         std::nullopt},
        {"a new key goes in front of the closing empty line",
         {"[a]", "x=1", ""},
         '.',
         [](StringList& l) {
             // The new key goes in front of the trailing empty line, keeping that line as the end
             // of the section.
             writeConfigValue(l, "a", "y", "2");
             return Value(l, "a", "y");
         },
         "2",
         StringList{"[a]", "x=1", "y=2", ""}},
        {"a new key in an empty body goes right after the header",
         {"[a]", "[b]"},
         '.',
         [](StringList& l) {
             // With no body line, the key follows the header directly, before the next section's
             // header.
             writeConfigValue(l, "a", "key", "value");
             return Value(l, "a", "key");
         },
         "value",
         StringList{"[a]", "key=value", "[b]"}},
        {"a new key in an empty last section goes right after the header",
         {"[a]"},
         '.',
         [](StringList& l) {
             writeConfigValue(l, "a", "key", "value");
             return Value(l, "a", "key");
         },
         "value",
         StringList{"[a]", "key=value"}},
        {"fresh sections are framed by empty lines",
         {},
         '.',
         [](StringList& l) {
             // Each new section brings an empty line before and after, so two appended sections
             // leave two empty lines between them; a second key of a section joins it without new
             // blanks.
             writeConfigValue(l, "main", "Level", "2");
             writeConfigValue(l, "main", "PlayerName", "Ada");
             writeConfigInt(l, "lvl", "Count", -7);
             return Value(l, "main", "PlayerName");
         },
         "Ada",
         StringList{"", "[main]", "Level=2", "PlayerName=Ada", "", "", "[lvl]", "Count=-7", ""}},
        {"section keys end at the last equals sign",
         {"[a]", "Text=a=b", "", "plain", "=x", "k=1", "[b]", "z=1"},
         '.',
         [](StringList& l) { return Joined(getConfigSection(l, "a")); },
         "Text=a | k",
         std::nullopt},
        {"a missing section has no keys",
         {"[a]", "k=1"},
         '.',
         [](StringList& l) { return Joined(getConfigSection(l, "b")); },
         "",
         std::nullopt},
        {"only the text 1 is true",
         {"[a]", "t=1", "f=true"},
         '.',
         [](StringList& l) {
             // "true" reads as false: only the exact text 1 is true.
             return std::to_string(getConfigBool(l, "a", "t")) + std::to_string(getConfigBool(l, "a", "f"));
         },
         "10",
         std::nullopt},
        {"a comma number reads the same where the separator is a full stop",
         {"[a]", "n=7,9"},
         '.',
         getInt,
         "8",
         std::nullopt},
        {"a full stop number rounds", {"[a]", "n=7.9"}, '.', getInt, "8", std::nullopt},
        {"a comma number rounds where the separator is a comma",
         {"[a]", "n=7,9"},
         ',',
         getInt,
         "8",
         std::nullopt},
        {"a full stop number reads the same where the separator is a comma",
         {"[a]", "n=7.9"},
         ',',
         getInt,
         "8",
         std::nullopt},
        {"two separators are no number", {"[a]", "n=7.9,1"}, ',', getInt, "0", std::nullopt},
        {"halves round to even (down)", {"[a]", "n=2.5"}, '.', getInt, "2", std::nullopt},
        {"halves round to even (up)", {"[a]", "n=3.5"}, '.', getInt, "4", std::nullopt},
        {"negative halves round to even", {"[a]", "n=-2.5"}, '.', getInt, "-2", std::nullopt},
        {"text is no number", {"[a]", "n=12abc"}, '.', getInt, "0", std::nullopt},
        {"an empty value is 0", {"[a]", "n="}, '.', getInt, "0", std::nullopt},
        {"a value beyond 32 bits is no number", {"[a]", "n=3000000000"}, '.', getInt, "0", std::nullopt},
        {"a float is read with the regional separator",
         {"[a]", "n=-0,25"},
         ',',
         [](StringList& l) { return std::to_string(getConfigFloat(l, "a", "n")); },
         "-0.250000",
         std::nullopt},
        {"a whole float is written as an integer", {}, '.', writeFloat(-3.0), "-3", std::nullopt},
        {"a tiny float is written as 0", {}, '.', writeFloat(0.0000001), "0", std::nullopt},
        {"a float near an integer is written as it", {}, '.', writeFloat(2.000001), "2", std::nullopt},
        {"a fraction uses a full stop", {}, '.', writeFloat(0.5), "0.5", std::nullopt},
        {"a fraction uses a comma", {}, ',', writeFloat(0.5), "0,5", std::nullopt},
        {"fifteen significant digits at most",
         {},
         '.',
         writeFloat(1.0 / 3.0),
         "0.333333333333333",
         std::nullopt},
        {"a huge float uses an unpadded exponent", {}, ',', writeFloat(1.5e20), "1,5E20", std::nullopt},
        {"a small fraction uses a negative exponent",
         {},
         '.',
         writeFloat(-1.25e-5),
         "-1.25E-5",
         std::nullopt},
    };

    for (const KeyValueCase& testCase : cases) {
        SCOPED_TRACE(testCase.behaviour);
        // Sets this row's separator for one loop pass, so a row's separator does not carry over to
        // the next.
        testing::DecimalSeparatorScope separator(testCase.separator);
        // A copy, since the operations change the list and the table is const.
        StringList lines = testCase.lines;
        EXPECT_EQ(testCase.run(lines), testCase.result);
        // Rows without linesAfter only compare the returned string.
        if (testCase.linesAfter) {
            EXPECT_EQ(Joined(lines), Joined(*testCase.linesAfter));
        }
    }
}

TEST(KeyValue, AnIndexedListAnswersAsTheScansDo)
{
    // A long body, so that its keys are looked up through an index too.
    StringList longBody = {"[long]"};
    // i % 30 repeats k0 to k9, so their last lines, holding values 30 to 39, must win as in the
    // scan.
    for (int i = 0; i < 40; ++i)
        longBody.push_back("k" + std::to_string(i % 30) + "=" + std::to_string(i));
    // Odd lines follow: a key holding '=', an empty key, a header with trailing text, a header
    // with a ']' inside, a second [long] whose last k5 must win, and an empty header.
    longBody.insert(longBody.end(),
                    {"a=b=c", "=empty", "[long] trailing", "k3=not the last header's", "[a]b]", "x=1",
                     "[long]", "k5=last header", "k5=last key", "[]", "=e", "[a]", "x=2"});
    const std::vector<StringList> lists = {
        longBody,
        {"[main]", "Level=1", "[main]", "Level=2"},
        {"[a] x", "k=1", "[b] x", "k=2"},
        {" [a]", "k=1", "[a]", "k=", "k"},
        {},
    };
    const struct {
        const char* section;
        const char* key;
    } queries[] = {
        {"long", "k5"}, {"long", "k3"}, {"long", "k29"}, {"long", "k30"}, {"long", "a"},     {"long", "a=b"},
        {"long", ""},   {"a", "x"},     {"a]b", "x"},    {"", ""},        {"main", "Level"}, {"a", "k"},
        {"b", "k"},     {"b x", "k"},   {"a x", "k"},    {"zz", "k"},
    };
    for (size_t l = 0; l < lists.size(); ++l) {
        const StringList& list = lists[l];
        // Answers are gathered by plain scans before the index exists; ConfigIndexScope is built
        // only afterwards, so each list is compared with itself unindexed.
        std::vector<std::string> scanned;
        for (const auto& query : queries) {
            scanned.push_back(getConfigValue(list, query.section, query.key));
            // Section key names are appended so each query also compares getConfigSection.
            for (const std::string& key : getConfigSection(list, query.section))
                scanned.back() += "|" + key;
        }
        const ConfigIndexScope indexed(list);
        // Every query must answer exactly as the scan did, including misses, which give empty
        // text.
        for (size_t q = 0; q < std::size(queries); ++q) {
            std::string answer = getConfigValue(list, queries[q].section, queries[q].key);
            for (const std::string& key : getConfigSection(list, queries[q].section))
                answer += "|" + key;
            EXPECT_EQ(answer, scanned[q])
                << "list " << l << ": [" << queries[q].section << "] " << queries[q].key;
        }
    }
}

TEST(KeyValue, AWriteIndexWritesTheLinesTheScansWrite)
{
    // Start lists, each written to by the same sequence of keys, with and without the index.
    StringList many = {"[first]", "a=1", "", "[G-Vars]"};
    // Thirty Name keys give [G-Vars] a long body, as in the test above.
    for (int i = 0; i < 30; ++i)
        many.push_back("Name" + std::to_string(i) + "=v");
    many.insert(many.end(), {"", "[last]", "z=0"});
    const std::vector<StringList> lists = {
        {},
        many,
        {"[a]b]", "x=1", "[a]", "x=2", "[b]"},
        {"[a]", "k=1", "[x]=5", "k=2"},
        {"[a]", "a=b=c"},
        {"[a]", "k=1", "[b]", "j=1", "[a]", "k=2", ""},
    };
    struct Write {
        const char* section;
        const char* key;
        const char* value;
    };
    // The writes mix updates, new keys, a new section written twice, keys and values holding '='
    // or brackets, an empty section and key, and repeated writes to one key, each applied in
    // order.
    const Write writes[] = {
        {"a", "k", "3"},     {"a", "new", "1"},   {"G-Vars", "Name3", "w"}, {"G-Vars", "Name30", "x"},
        {"first", "b", "2"}, {"a", "a", "q=r"},   {"a", "a=b", "s"},        {"a", "a", "plain"},
        {"a]b", "y", "1"},   {"fresh", "k", "1"}, {"fresh", "k", "2"},      {"b", "j", "2"},
        {"a", "[odd", "x]"}, {"a", "after", "1"}, {"x", "k", "9"},          {"last", "z", "1"},
        {"", "", ""},        {"a", "k", "[v]"},   {"first", "c", "3"},      {"a", "k", "4"},
    };
    for (size_t l = 0; l < lists.size(); ++l) {
        StringList scanned = lists[l];
        for (const Write& w : writes)
            writeConfigValue(scanned, w.section, w.key, w.value);
        StringList indexed = lists[l];
        {
            // The write index lives only inside this block; the lists are compared after it has
            // ended.
            const ConfigWriteScope writing(indexed);
            for (const Write& w : writes)
                writeConfigValue(indexed, w.section, w.key, w.value);
        }
        // Indexed and scanned writing must leave identical lines.
        EXPECT_EQ(Joined(indexed), Joined(scanned)) << "list " << l;
    }
}

TEST(KeyValue, WrittenFloatsReadBackWithEitherSeparator)
{
    // Each value is written and read under the same separator, and EXPECT_DOUBLE_EQ allows only a
    // few units in the last place, so the written digits must carry nearly full precision.
    for (const char separator : {'.', ','}) {
        testing::DecimalSeparatorScope scope(separator);
        for (const double value : {0.1, -1234.5678, 1.25e-5, 3.75e20, 0.000123}) {
            StringList lines;
            writeConfigFloat(lines, "a", "f", value);
            EXPECT_DOUBLE_EQ(getConfigFloat(lines, "a", "f"), value) << getConfigValue(lines, "a", "f");
        }
    }
}

TEST(KeyValue, RequiredWholeNumbersAreReadOrNameTheirPlace)
{
    struct Case {
        StringList lines;
        std::optional<int32_t> number; // nullopt: a LoadError saying problem
        const char* problem;
    };
    // A leading '+' is accepted, but a leading blank, a decimal, or 2147483648, one past the int32
    // maximum, is refused; an empty value and a missing section both count as missing.
    const std::vector<Case> cases = {
        {{"[a]", "n=-42"}, -42, ""},
        {{"[a]", "n=+7"}, 7, ""},
        {{"[a]", "n=2147483647"}, 2147483647, ""},
        {{"[a]", "n="}, std::nullopt, "the required whole number is missing"},
        {{"[b]", "n=1"}, std::nullopt, "the required whole number is missing"},
        {{"[a]", "n=2.5"}, std::nullopt, "\"2.5\" is not a whole number"},
        {{"[a]", "n= 3"}, std::nullopt, "\" 3\" is not a whole number"},
        {{"[a]", "n=2147483648"}, std::nullopt, "\"2147483648\" is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.lines));
        if (c.number) {
            EXPECT_EQ(RequiredConfigInt(c.lines, "a", "n", "x.rec"), *c.number);
            continue;
        }
        try {
            RequiredConfigInt(c.lines, "a", "n", "x.rec");
            ADD_FAILURE() << "no LoadError";
        } catch (const LoadError& error) {
            EXPECT_EQ(error.file(), "x.rec");
            EXPECT_EQ(error.section(), "a");
            EXPECT_EQ(error.key(), "n");
            EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace kelvane
