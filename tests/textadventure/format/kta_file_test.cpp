/*
 * Checks the .kta story format at three levels. WriteTextAdventure and WriteKeywordEntry turn a
 * TextAdventureDocument into named entries of section-and-key lines. ReadTextAdventure rebuilds a
 * document from a callback that hands out entries by name. SaveTextAdventure and LoadTextAdventure
 * carry those entries through a password-protected zip archive. SmallDocument and RichDocument are
 * the shared fixtures: reader tests take the writer's output, change or remove one entry, and
 * compare the result with an equally changed fixture or check the LoadError text, while save tests
 * check that refused or failed saves leave existing files and the temporary folder as they were.
 */
#include "common/archive.h"
#include "common/fatal_error.h"
#include "support/test_support.h"
#include "textadventure/format/kta_file.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace kelvane {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Fills the two-element Par in order. The second parameter defaults to empty because most actions
// use only the first, and the writer still emits an empty Par1= line for it.
TTAAction Action(TTAActionType type, std::string par0, std::string par1 = "")
{
    return {type, {std::move(par0), std::move(par1)}};
}

// The keyword of the documented layout example: one syntax, one parameter entry with two
// alternatives, one else action, one condition set with one condition and one action.
TTAKeyword LookKeyword()
{
    // The single parameter entry of syntax 0. Its alternatives become a0 and a1 in section [0-0],
    // its else action becomes section [0-0-e0], and its one condition set becomes [0-0-c0], with
    // the condition in [0-0-c0-c] and the action in [0-0-c0-a0].
    TTAParameters door;
    door.Alternatives = {"door", "the door"};
    door.ElseActions = {Action(TTAActionType::taDisplayText, "A plain door.[A]It is closed.")};
    // A condition set is a list of name/value conditions followed by its actions; here there is
    // one condition, DoorOpen must be 1.
    door.Conditions = {
        {{{"DoorOpen", "1"}}, {Action(TTAActionType::taDisplayText, "The door stands open.")}}};
    // Keyword text, then syntaxes (a description plus parameter entries), then the wrong-syntax
    // message. That message is not written into the keyword's own entry but into the separate
    // entry ke0.
    return {"look", {{"look X: examine X", {door}}}, {"You see nothing like that."}};
}

// Holds one of each top-level item, so the writer yields exactly the six entries main, it, ia, e0,
// ke0 and k0, which the reader tests change one at a time.
TextAdventureDocument SmallDocument()
{
    TextAdventureDocument document;
    document.Keywords = {LookKeyword()};
    document.Vars = {{"DoorOpen", "0"}};
    document.ErrorMsgs = {{"What?"}};
    document.InitialText = {"Welcome."};
    // Written as Typ=4 in section [0] of the entry ia.
    document.InitialActions = {Action(TTAActionType::taInput, "PlayerName")};
    return document;
}

// Everything the format can hold at once: empty lists and entries, "=" where it may appear,
// text outside Windows-1252, kinds outside the known range, several of every item.
TextAdventureDocument RichDocument()
{
    // Compared with itself after a round trip, so each oddity here must come back unchanged, and
    // FindStorageProblem must accept all of it.
    TextAdventureDocument document;
    document.Vars = {{"PlayerName", ""}, {"DoorOpen", "0"}, {"Stimmung", "grüß dich"}};
    // The empty middle message still counts as one of the three, so the message after it keeps its
    // number.
    document.ErrorMsgs = {{"I do not understand.", "Try \"help\"."}, {}, {"Wie bitte → %PlayerName%?"}};
    document.InitialText = {"Welcome, traveller.", "", "  indented line", "[not a section]"};
    document.InitialActions = {Action(TTAActionType::taInput, "PlayerName"),
                               Action(TTAActionType::taDisplayText, "Hello %PlayerName%![A][A]Ready?"),
                               Action(TTAActionType::taClearScreen, "left over", "from an older kind")};

    TTAKeyword open;
    // An "=" in a keyword, an alternative, a syntax description or an action text reads back
    // intact. Variable names, variable values and condition values with "=" are refused by the
    // storage checks below.
    open.KeyWord = "open=close";
    open.ErrorMsg = {};
    TTAParameters bare;
    // An empty alternative still counts toward Alts and must read back as one empty string, not as
    // no alternative.
    bare.Alternatives = {""};
    bare.ElseActions = {Action(TTAActionType::taDisplayText, "Open what?")};
    TTAParameters box;
    box.Alternatives = {"box", "the box", "lid=top"};
    // Covers a set with no conditions, a set with conditions on two different variables, and a set
    // with neither conditions nor actions.
    box.Conditions = {
        {{}, {Action(TTAActionType::taSetVar, "Count", "1")}},
        {{{"DoorOpen", "1"}, {"PlayerName", "Anna"}},
         {Action(TTAActionType::taUnlockAchievement, "Box = opened"), Action(TTAActionType::taQuiz, "12"),
          Action(TTAActionType::taFinish, ""), Action(static_cast<TTAActionType>(9), "unknown", "kind")}},
        {{}, {}},
    };
    // The default-constructed third entry has no alternatives and no actions, so all its counts
    // are zero.
    TTASyntax syntax{"open X: opens X (a=b stays)", {bare, box, TTAParameters{}}};
    // A second syntax with an empty description and no parameter entries.
    open.Syntaxes = {syntax, TTASyntax{"", {}}};

    // A keyword with a space, no syntaxes and only a wrong-syntax message, written as k2 and ke2.
    document.Keywords = {LookKeyword(), open, TTAKeyword{"go north", {}, {"Which way?"}}};
    return document;
}

// ---- layout --------------------------------------------------------------------------------

TEST(KtaWriterTest, KeywordEntryMatchesTheDocumentedLayoutLineForLine)
{
    // Sections are named by position: [0] is syntax 0, [0-0] its parameter entry 0, [0-0-eN] else
    // action N, and [0-0-cN] condition set N, with its conditions in [0-0-cN-c] and its actions in
    // [0-0-cN-aM]. Keyword and Syntaxes sit in a [main] section of the keyword entry itself.
    const StringList expected = {
        "",
        "[main]",
        "Keyword=look",
        "Syntaxes=1",
        "",
        "",
        "[0]",
        "Desc=look X: examine X",
        "Params=1",
        "",
        "",
        "[0-0]",
        "Alts=2",
        "a0=door",
        "a1=the door",
        "Elses=1",
        "",
        "Cons=1",
        "",
        "[0-0-e0]",
        "Typ=1",
        "Par0=A plain door.[A]It is closed.",
        "Par1=",
        "",
        "",
        "[0-0-c0]",
        "Cons=1",
        "Actions=1",
        "",
        "",
        "[0-0-c0-c]",
        "DoorOpen=1",
        "",
        "",
        "[0-0-c0-a0]",
        "Typ=1",
        "Par0=The door stands open.",
        "Par1=",
        "",
    };
    // Checking the size first makes an added or dropped line show as a plain count before the
    // line-by-line difference.
    ASSERT_EQ(expected.size(), 39u);
    EXPECT_EQ(WriteKeywordEntry(LookKeyword()), expected);
}

TEST(KtaWriterTest, WritesEntriesInEditorOrderWithCountsBeforeVariables)
{
    // The order is main, the welcome text it, the initial actions ia, the common error messages
    // eN, and then, for the keyword, its wrong-syntax message ke0 before its definition k0.
    const std::vector<KtaEntry> entries = WriteTextAdventure(SmallDocument());
    std::vector<std::string> names;
    for (const KtaEntry& entry : entries)
        names.push_back(entry.name);
    EXPECT_THAT(names, ::testing::ElementsAre("main", "it", "ia", "e0", "ke0", "k0"));

    // All counts sit in [main] before the [Var] section, which holds one Name=Value line per
    // variable.
    EXPECT_EQ(entries[0].lines, (StringList{"", "[main]", "Errors=1", "Keywords=1", "Actions=1", "", "",
                                            "[Var]", "DoorOpen=0", ""}));
    // The welcome text and the message entries are bare lines with no section or key.
    EXPECT_EQ(entries[1].lines, StringList{"Welcome."});
    EXPECT_EQ(entries[2].lines, (StringList{"", "[0]", "Typ=4", "Par0=PlayerName", "Par1=", ""}));
    EXPECT_EQ(entries[3].lines, StringList{"What?"});
    EXPECT_EQ(entries[4].lines, StringList{"You see nothing like that."});
}

TEST(KtaWriterTest, DocumentWithoutVariablesHasNoVarSection)
{
    TextAdventureDocument document = SmallDocument();
    document.Vars.clear();
    // Index 0 is the main entry, per the order checked above.
    const StringList main = WriteTextAdventure(document)[0].lines;
    EXPECT_EQ(std::count(main.begin(), main.end(), "[Var]"), 0);
}

// ---- reading from entries in memory ----------------------------------------------------------

using Entries = std::map<std::string, StringList>;

// Mirrors an archive in memory, keyed by entry name, so cases can edit, add or erase entries
// before reading.
Entries EntriesOf(const TextAdventureDocument& document)
{
    Entries entries;
    for (KtaEntry& entry : WriteTextAdventure(document))
        entries[entry.name] = std::move(entry.lines);
    return entries;
}

// The callback answers false for any unknown name and leaves the error text empty. The reader's
// own message, naming the entry and "story.kta", is therefore what the damage tests see.
TextAdventureDocument ReadEntries(const Entries& entries)
{
    return ReadTextAdventure(
        [&](const std::string& name, StringList& lines, std::string&) {
            const auto found = entries.find(name);
            if (found == entries.end())
                return false;
            lines = found->second;
            return true;
        },
        "story.kta");
}

// A failed ASSERT here returns from this helper only; the caller goes on, and the failure shows
// the line text that was expected.
void EraseFirstLine(StringList& lines, const std::string& text)
{
    const auto found = std::find(lines.begin(), lines.end(), text);
    ASSERT_NE(found, lines.end()) << text;
    lines.erase(found);
}

TEST(KtaReaderTest, ReadsBackWhatTheWriterWrote)
{
    // Both a document using every feature and the default empty document must read back equal
    // field for field.
    EXPECT_EQ(ReadEntries(EntriesOf(RichDocument())), RichDocument());
    EXPECT_EQ(ReadEntries(EntriesOf(TextAdventureDocument{})), TextAdventureDocument{});
}

// change edits the written entries; expect edits a fresh SmallDocument into what the reader should
// then return.
struct CountCase {
    const char* name;
    std::function<void(Entries&)> change;
    std::function<void(TextAdventureDocument&)> expect;
};

TEST(KtaReaderTest, CountsDecideWhatIsRead)
{
    // The counts in the entries, not the entries or keys present, decide what is read. Entries and
    // keys beyond a count are ignored, and a counted alternative or parameter key that is absent
    // reads as empty. Cons=0 in a set skips its conditions section while its actions are still
    // read.
    const std::vector<CountCase> cases = {
        {"a keyword entry beyond the count is ignored",
         [](Entries& e) {
             // main still says Keywords=1, so k1 and ke1 are never asked for.
             e["k1"] = e["k0"];
             e["ke1"] = {"stale"};
         },
         [](TextAdventureDocument&) {}},
        {"an error message beyond the count is ignored",
         [](Entries& e) { writeConfigValue(e["main"], "main", "Errors", "0"); },
         [](TextAdventureDocument& d) { d.ErrorMsgs.clear(); }},
        {"no initial actions: the entry ia is not needed",
         [](Entries& e) {
             // With Actions=0 the reader never requests ia, so erasing it does no harm.
             writeConfigValue(e["main"], "main", "Actions", "0");
             e.erase("ia");
         },
         [](TextAdventureDocument& d) { d.InitialActions.clear(); }},
        {"an alternative beyond the count is ignored",
         [](Entries& e) { writeConfigValue(e["k0"], "0-0", "Alts", "1"); },
         [](TextAdventureDocument& d) { d.Keywords[0].Syntaxes[0].Parameters[0].Alternatives = {"door"}; }},
        {"a counted alternative without its key reads as empty",
         [](Entries& e) { EraseFirstLine(e["k0"], "a1=the door"); },
         [](TextAdventureDocument& d) { d.Keywords[0].Syntaxes[0].Parameters[0].Alternatives[1] = ""; }},
        {"a conditions section is ignored when the set counts none",
         [](Entries& e) { writeConfigValue(e["k0"], "0-0-c0", "Cons", "0"); },
         [](TextAdventureDocument& d) {
             // Only the conditions go; the set's action is still expected.
             d.Keywords[0].Syntaxes[0].Parameters[0].Conditions[0].Conditions.clear();
         }},
        {"an action kind outside the known range is kept",
         [](Entries& e) { writeConfigValue(e["k0"], "0-0-e0", "Typ", "42"); },
         [](TextAdventureDocument& d) {
             // Typ=42 is kept as the raw number rather than refused.
             d.Keywords[0].Syntaxes[0].Parameters[0].ElseActions[0].Typ = static_cast<TTAActionType>(42);
         }},
        {"a missing parameter key reads as empty",
         [](Entries& e) { EraseFirstLine(e["ia"], "Par0=PlayerName"); },
         [](TextAdventureDocument& d) { d.InitialActions[0].Par[0] = ""; }},
        {"a variable value may be empty",
         [](Entries& e) { writeConfigValue(e["main"], "Var", "DoorOpen", ""); },
         [](TextAdventureDocument& d) { d.Vars[0].Value = ""; }},
    };
    // Each case starts from freshly written entries and a fresh expected document, so no change
    // leaks into the next case.
    for (const CountCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Entries entries = EntriesOf(SmallDocument());
        testCase.change(entries);
        TextAdventureDocument expected = SmallDocument();
        testCase.expect(expected);
        EXPECT_EQ(ReadEntries(entries), expected);
    }
}

// messageParts lists pieces of text that must all appear in the LoadError message.
struct DamageCase {
    const char* name;
    std::function<void(Entries&)> change;
    std::vector<std::string> messageParts;
};

TEST(KtaReaderTest, DamagedEntriesFailWithFileEntrySectionAndKey)
{
    // Messages name the file and entry as "story.kta:k0", then the section and key. With
    // Keywords=2147483647, k0 and ke0 read fine and the first failing lookup is ke1. So a
    // keyword's ke entry is fetched before its k entry, and reading stops at the first missing
    // entry. A count beyond 32 bits is reported as not a whole number. Unlike a missing Par0, a
    // missing Typ is an error. A conditions section shorter than its set's Cons fails, while an
    // absent counted alternative reads as empty.
    const std::vector<DamageCase> cases = {
        {"no main entry", [](Entries& e) { e.erase("main"); }, {"\"main\"", "story.kta"}},
        {"no welcome text entry", [](Entries& e) { e.erase("it"); }, {"\"it\""}},
        {"a counted error message missing", [](Entries& e) { e.erase("e0"); }, {"\"e0\""}},
        {"a counted keyword missing", [](Entries& e) { e.erase("k0"); }, {"\"k0\""}},
        {"a wrong-syntax message missing", [](Entries& e) { e.erase("ke0"); }, {"\"ke0\""}},
        {"initial actions counted but no entry", [](Entries& e) { e.erase("ia"); }, {"\"ia\""}},
        {"an absurd keyword count stops at the first missing entry",
         [](Entries& e) { writeConfigValue(e["main"], "main", "Keywords", "2147483647"); },
         {"\"ke1\""}},
        {"an absurd error count stops at the first missing entry",
         [](Entries& e) { writeConfigValue(e["main"], "main", "Errors", "2000000000"); },
         {"\"e1\""}},
        {"a count beyond 32 bits",
         [](Entries& e) { writeConfigValue(e["main"], "main", "Keywords", "99999999999"); },
         {"story.kta:main", "[main]", "\"Keywords\"", "not a whole number"}},
        {"a negative count",
         [](Entries& e) { writeConfigValue(e["main"], "main", "Errors", "-1"); },
         {"story.kta:main", "\"Errors\"", "negative"}},
        {"a missing count",
         [](Entries& e) { EraseFirstLine(e["main"], "Actions=1"); },
         {"story.kta:main", "\"Actions\"", "missing"}},
        {"more initial actions than the entry can hold",
         [](Entries& e) { writeConfigValue(e["main"], "main", "Actions", "1000000"); },
         {"\"Actions\"", "\"ia\""}},
        {"a non-numeric syntax count",
         [](Entries& e) { writeConfigValue(e["k0"], "main", "Syntaxes", "one"); },
         {"story.kta:k0", "[main]", "\"Syntaxes\"", "\"one\" is not a whole number"}},
        {"an absurd alternative count",
         [](Entries& e) { writeConfigValue(e["k0"], "0-0", "Alts", "2000000000"); },
         {"story.kta:k0", "[0-0]", "\"Alts\"", "exceeds"}},
        {"more else actions than sections",
         [](Entries& e) { writeConfigValue(e["k0"], "0-0", "Elses", "3"); },
         {"story.kta:k0", "[0-0-e1]", "\"Typ\"", "missing"}},
        {"more condition sets than sections",
         [](Entries& e) { writeConfigValue(e["k0"], "0-0", "Cons", "2"); },
         {"[0-0-c1]", "\"Cons\"", "missing"}},
        {"the condition-set count of an entry missing",
         [](Entries& e) { EraseFirstLine(e["k0"], "Cons=1"); },
         {"[0-0]", "\"Cons\"", "missing"}},
        {"fewer conditions than the set announces",
         [](Entries& e) { writeConfigValue(e["k0"], "0-0-c0", "Cons", "2"); },
         {"[0-0-c0]", "announces 2 conditions", "[0-0-c0-c] holds 1"}},
        {"more actions than sections",
         [](Entries& e) { writeConfigValue(e["k0"], "0-0-c0", "Actions", "2"); },
         {"[0-0-c0-a1]", "\"Typ\""}},
        {"a non-numeric action kind",
         [](Entries& e) { writeConfigValue(e["ia"], "0", "Typ", "input"); },
         {"story.kta:ia", "[0]", "\"Typ\"", "\"input\""}},
    };
    for (const DamageCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Entries entries = EntriesOf(SmallDocument());
        testCase.change(entries);
        // Only LoadError is caught; any other exception leaves this loop and fails the whole test.
        try {
            ReadEntries(entries);
            // Reached only when the damaged entries were read without throwing.
            ADD_FAILURE() << "read without error";
        } catch (const LoadError& error) {
            for (const std::string& part : testCase.messageParts)
                EXPECT_THAT(error.what(), HasSubstr(part));
        }
    }
}

// The callback's own error text becomes the entire message, with no entry or file name added.
TEST(KtaReaderTest, EntryReaderMessageIsPassedOn)
{
    try {
        ReadTextAdventure(
            [](const std::string&, StringList&, std::string& error) {
                error = "the archive is locked";
                return false;
            },
            "story.kta");
        ADD_FAILURE() << "read without error";
    } catch (const LoadError& error) {
        EXPECT_STREQ(error.what(), "the archive is locked");
    }
}

TEST(KtaReaderTest, ConditionAndVariableKeysAreCutAtTheLastEquals)
{
    // What a hand-made file with "=" in a value turns into: the reading rules, not a guess.
    Entries entries = EntriesOf(SmallDocument());
    // Keeps Keywords=1, Errors=1 and Actions=1 so the other written entries are still read, and
    // replaces only the variables with one hand-made line.
    entries["main"] = {"", "[main]", "Errors=1", "Keywords=1", "Actions=1", "", "", "[Var]", "Mood=a=b", ""};
    const TextAdventureDocument document = ReadEntries(entries);
    // "Mood=a=b" splits at its last "=" into the name "Mood=a" and the value "b".
    EXPECT_EQ(document.Vars, (std::vector<TTAValue>{{"Mood=a", "b"}}));
}

// ---- storage checks ------------------------------------------------------------------------

struct StorageCase {
    const char* name;
    std::function<void(TextAdventureDocument&)> change;
    // Text expected in the error after its common "Cannot save " prefix.
    std::string messagePart;
};

TEST(KtaStorageTest, RefusesTextsThatWouldNotReadBackAndLeavesTheArchiveAlone)
{
    // Returns a reference into the document's first condition set, so the cases that capture it by
    // reference edit the document they are handed.
    const auto& conditions = [](TextAdventureDocument& d) -> std::vector<TTAValue>& {
        return d.Keywords[0].Syntaxes[0].Parameters[0].Conditions[0].Conditions;
    };
    // Refused are "=" in variable names, variable values and condition values; empty names; names
    // beginning with "["; a variable defined twice or two conditions on one variable in a set; and
    // any line break, "\n" or "\r\n". Items are named by 1-based positions, as in "the variable
    // number 2".
    const std::vector<StorageCase> cases = {
        {"variable value with =", [](TextAdventureDocument& d) { d.Vars[0].Value = "a=b"; },
         "the variable \"DoorOpen\": its value contains \"=\""},
        {"variable name with =", [](TextAdventureDocument& d) { d.Vars[0].Name = "a=b"; },
         "its name contains \"=\""},
        {"empty variable name",
         [](TextAdventureDocument& d) {
             // Appended after DoorOpen, so the message counts it as the second variable.
             d.Vars.push_back({"", "x"});
         },
         "the variable number 2: its name is empty"},
        {"variable name like a section header", [](TextAdventureDocument& d) { d.Vars[0].Name = "[Var]"; },
         "begins with \"[\""},
        {"variable defined twice",
         [](TextAdventureDocument& d) {
             d.Vars.push_back({"DoorOpen", "1"});
         },
         "occurs twice"},
        {"condition value with =", [&](TextAdventureDocument& d) { conditions(d)[0].Value = "1=1"; },
         "the condition on \"DoorOpen\" in condition set 1 of parameter entry 1 of syntax 1 of keyword "
         "\"look\": "
         "its value contains \"=\""},
        {"condition on one variable twice",
         [&](TextAdventureDocument& d) {
             // A second condition on DoorOpen in the same set.
             conditions(d).push_back({"DoorOpen", "0"});
         },
         "occurs twice"},
        {"line break in an action text",
         [](TextAdventureDocument& d) { d.InitialActions[0].Par[1] = "one\ntwo"; },
         "initial action 1: it contains a line break"},
        {"line break in a welcome line", [](TextAdventureDocument& d) { d.InitialText.push_back("a\r\nb"); },
         "the welcome text: line 2 contains a line break"},
        {"line break in a keyword", [](TextAdventureDocument& d) { d.Keywords[0].KeyWord = "lo\nok"; },
         "line break"},
    };
    // The archive is saved once, and its bytes are compared after each refused save to show it was
    // not rewritten.
    testing::TempDir folder;
    const fs::path archive = folder / "story.kta";
    ASSERT_TRUE(SaveTextAdventure(archive, SmallDocument()));
    const std::string before = testing::ReadFile(archive);
    for (const StorageCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TextAdventureDocument document = SmallDocument();
        testCase.change(document);
        std::string error;
        EXPECT_FALSE(SaveTextAdventure(archive, document, &error));
        EXPECT_THAT(error, HasSubstr("Cannot save "));
        EXPECT_THAT(error, HasSubstr(testCase.messagePart));
        EXPECT_EQ(testing::ReadFile(archive), before);
    }
    // RichDocument holds "=" and empty texts only where they are allowed, so it must raise no
    // problem at all.
    EXPECT_EQ(FindStorageProblem(RichDocument()), std::nullopt);
}

// ---- archives ------------------------------------------------------------------------------

// Points the temporary folder at a test folder, so a test can see what saving left behind.
class ScopedTemporaryFolder {
public:
    explicit ScopedTemporaryFolder(const fs::path& folder)
    {
        // The pointer from getenv may not stay valid once setenv runs, so the old value is copied
        // first.
        if (const char* old = std::getenv("TMPDIR"))
            old_ = old;
        // The final 1 overwrites any existing value.
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~ScopedTemporaryFolder()
    {
        // A variable that was absent is made absent again, not left present with an empty value.
        if (old_)
            setenv("TMPDIR", old_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> old_;
};

// fs::is_empty throws if the folder is missing, so a removed temporary folder also fails the test.
bool IsEmptyFolder(const fs::path& folder)
{
    return fs::is_empty(folder);
}

TEST(KtaArchiveTest, DocumentsRoundTripThroughARealArchiveWithoutLeavingTemporaryFiles)
{
    testing::TempDir folder;
    testing::TempDir temporary;
    // Lives until the end of the test, so every save in the loop writes its temporary files into
    // the watched folder.
    const ScopedTemporaryFolder useTemporary(temporary.path());
    const std::vector<std::pair<const char*, TextAdventureDocument>> documents = {
        {"rich", RichDocument()}, {"empty", TextAdventureDocument{}}, {"small", SmallDocument()}};
    for (const auto& [name, document] : documents) {
        SCOPED_TRACE(name);
        const fs::path archive = folder / (std::string(name) + ".kta");
        std::string error;
        ASSERT_TRUE(SaveTextAdventure(archive, document, &error)) << error;
        // Checked right after each save and before loading, so only the save can have left files
        // behind.
        EXPECT_TRUE(IsEmptyFolder(temporary.path()));

        // A successful load reports status Loaded with an empty error and an equal document.
        const TextAdventureLoadResult loaded = LoadTextAdventure(archive);
        EXPECT_EQ(loaded.status, TextAdventureLoadStatus::Loaded) << loaded.error;
        EXPECT_EQ(loaded.error, "");
        EXPECT_EQ(loaded.document, document);
    }
}

TEST(KtaArchiveTest, ArchiveHoldsTheEntriesUnderBareNames)
{
    testing::TempDir folder;
    const fs::path archive = folder / "story.kta";
    ASSERT_TRUE(SaveTextAdventure(archive, SmallDocument()));
    StringList names;
    // Names come back in archive order, so they are sorted before comparing; none carries a folder
    // prefix.
    ASSERT_TRUE(ListArchive(archive.string(), names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (StringList{"e0", "ia", "it", "k0", "ke0", "main"}));
}

TEST(KtaArchiveTest, ResavingAShorterDocumentKeepsOldEntriesThatReadersIgnore)
{
    testing::TempDir folder;
    const fs::path archive = folder / "story.kta";
    TextAdventureDocument document = RichDocument();
    // RichDocument has three keywords and three error messages. After one of each is dropped, main
    // counts two, so the leftover k2, ke2 and e2 are never read.
    ASSERT_TRUE(SaveTextAdventure(archive, document));
    document.Keywords.pop_back();
    document.ErrorMsgs.pop_back();
    ASSERT_TRUE(SaveTextAdventure(archive, document));

    StringList names;
    ASSERT_TRUE(ListArchive(archive.string(), names));
    EXPECT_THAT(names, ::testing::IsSupersetOf({"k2", "ke2", "e2"}));
    EXPECT_EQ(LoadTextAdventure(archive).document, document);
}

TEST(KtaArchiveTest, ReadsAnArchiveMadeByZipFromHandWrittenEntries)
{
    testing::TempDir folder;
    // CR LF lines as the editor writes them, one entry with a UTF-8 byte-order mark and one in
    // Windows-1252 ("\xfc" is u-umlaut).
    testing::WriteFile(folder / "main",
                       "\r\n[main]\r\nErrors=0\r\nKeywords=1\r\nActions=0\r\n\r\n\r\n[Var]\r\n"
                       "DoorOpen=0\r\n\r\n");
    // The trailing CR LF ends the single line without adding an empty second one, and the mark is
    // dropped, as the expected welcome text shows.
    testing::WriteFile(folder / "it", "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F Gott!\r\n");
    // main says Actions=0 and Errors=0, so ia is never read and no eN entries are needed.
    testing::WriteFile(folder / "ia", "");
    testing::WriteFile(folder / "ke0", "T\xfcr?\r\n");
    std::string keyword;
    // The keyword entry comes from the writer, so only the line endings differ from a saved
    // archive.
    for (const std::string& line : WriteKeywordEntry(LookKeyword()))
        keyword += line + "\r\n";
    testing::WriteFile(folder / "k0", keyword);
    // Needs zip on the PATH; -P encrypts with the same password the loader expects.
    const std::string command = "cd '" + folder.path().string() + "' && zip -q -P '" +
                                DefaultArchivePassword() + "' story.kta main it ia ke0 k0";
    // std::system returns 0 only when the shell command succeeded.
    ASSERT_EQ(std::system(command.c_str()), 0);

    const TextAdventureLoadResult loaded = LoadTextAdventure(folder / "story.kta");
    ASSERT_EQ(loaded.status, TextAdventureLoadStatus::Loaded) << loaded.error;
    TTAKeyword look = LookKeyword();
    // Only the wrong-syntax message differs from LookKeyword, decoded from ke0 into UTF-8.
    look.ErrorMsg = {"Tür?"};
    TextAdventureDocument expected;
    expected.Keywords = {look};
    expected.Vars = {{"DoorOpen", "0"}};
    expected.InitialText = {"Grüß Gott!"};
    EXPECT_EQ(loaded.document, expected);
}

TEST(KtaArchiveTest, LoadFailuresSayWhichFileAndLeaveNothingLoaded)
{
    testing::TempDir folder;

    // A path that does not exist gives FileMissing, while a file that exists but is no zip archive
    // gives Damaged; both errors name the file.
    const TextAdventureLoadResult missing = LoadTextAdventure(folder / "none.kta");
    EXPECT_EQ(missing.status, TextAdventureLoadStatus::FileMissing);
    EXPECT_THAT(missing.error, HasSubstr("none.kta"));

    testing::WriteFile(folder / "text.kta", "not a zip archive");
    const TextAdventureLoadResult notAnArchive = LoadTextAdventure(folder / "text.kta");
    EXPECT_EQ(notAnArchive.status, TextAdventureLoadStatus::Damaged);
    EXPECT_THAT(notAnArchive.error, HasSubstr("text.kta"));

    // An archive whose "main" counts a keyword that the archive lacks.
    testing::WriteFile(folder / "main", "\r\n[main]\r\nErrors=0\r\nKeywords=1\r\nActions=0\r\n\r\n");
    testing::WriteFile(folder / "it", "Hello\r\n");
    // An archive holding only main and it, while main counts one keyword, is Damaged. The error
    // names ke0, the first entry the reader asks for, and the document stays default-constructed.
    ASSERT_TRUE(AddToArchive((folder / "short.kta").string(),
                             {(folder / "main").string(), (folder / "it").string()}));
    const TextAdventureLoadResult shortArchive = LoadTextAdventure(folder / "short.kta");
    EXPECT_EQ(shortArchive.status, TextAdventureLoadStatus::Damaged);
    EXPECT_THAT(shortArchive.error, HasSubstr("ke0"));
    EXPECT_THAT(shortArchive.error, HasSubstr("short.kta"));
    EXPECT_EQ(shortArchive.document, TextAdventureDocument{});
}

TEST(KtaArchiveTest, FailedSaveReportsWhyAndCleansUp)
{
    testing::TempDir folder;
    testing::TempDir temporary;
    const ScopedTemporaryFolder useTemporary(temporary.path());
    // A directory already at the target path is one failing target; a target inside a missing
    // folder is the other.
    fs::create_directory(folder / "taken.kta");

    const std::vector<fs::path> targets = {folder / "taken.kta", folder / "no such folder" / "story.kta"};
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.string());
        std::string error;
        EXPECT_FALSE(SaveTextAdventure(target, SmallDocument(), &error));
        EXPECT_THAT(error, HasSubstr("Cannot save \"" + target.string() + "\""));
        // Neither failure may leave temporary files behind.
        EXPECT_TRUE(IsEmptyFolder(temporary.path()));
    }
    // The failed saves neither removed the directory nor created the missing folder.
    EXPECT_TRUE(fs::is_directory(folder / "taken.kta"));
    EXPECT_FALSE(fs::exists(folder / "no such folder"));
}

} // namespace
} // namespace kelvane
