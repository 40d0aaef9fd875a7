/*
 * Tests the archive module by making real zip archives with the Info-ZIP zip and unzip programs,
 * reading them back, writing them, and damaging them on purpose. The file-based helpers
 * (AddToArchive, PackFolder, LoadFromArchive, ReadArchiveEntry, StreamArchiveEntry, ListArchive)
 * and the in-memory writer WriteArchiveEntries are each checked on lookup rules, failure reasons
 * and the editor's messages. Each test works in its own TempDir. MakeBroken builds one shared
 * valid archive per directory and derives damaged copies from its bytes. The password and the
 * write-step hook are global settings, so the tests that change them put them back before
 * asserting anything.
 */
#include "common/archive.h"
#include "common/text_encoding.h"
#include "common/write_steps.h"
#include "support/test_support.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kelvane {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

std::string Quote(const fs::path& path)
{
    // Wraps the path in single quotes so that spaces in temporary paths reach the shell as one
    // word.
    return "'" + path.string() + "'";
}

// Runs a shell command (the real zip and unzip programs) and returns its exit status.
int RunShell(const std::string& command)
{
    const int status = std::system(command.c_str());
    // A command that did not exit normally, for example one killed by a signal, yields -1 so it
    // never matches an expected status of 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void WriteLines(const fs::path& path, const StringList& lines)
{
    // The unzip check in the written-archive test expects every line, the last one included, to
    // end in CRLF after this join and encode.
    WriteFile(path, EncodeText(JoinLines(lines)));
}

// Zips the given files (relative to folder) with Info-ZIP, encrypted with password.
void ZipWithInfoZip(const fs::path& folder, const fs::path& archive, const std::string& files,
                    const std::string& password, const std::string& options = "")
{
    // -q keeps zip quiet and -P sets the password. Callers pass -r to recurse into folders or -0
    // to store the data without compression. ASSERT_EQ may only be used here because the function
    // returns void.
    ASSERT_EQ(RunShell("cd " + Quote(folder) + " && zip -q " + options + " -P " + password + " " +
                       Quote(archive) + " " + files),
              0);
}

const StringList kMainEntry = {"[main]", "Level=2", "PlayerName=Dave"};

TEST(Archive, ReadsAnArchiveMadeByInfoZipWithAnyEntryNameSpelling)
{
    TempDir dir;
    // The file tree mirrors a level: a bare "main" entry and a nested action file.
    WriteLines(dir / "src/main", kMainEntry);
    WriteLines(dir / "src/A0/o3/OC.act", {"[main]", "Alts=0", "Elses=0"});
    ZipWithInfoZip(dir / "src", dir / "lvl.arc", "main A0", DefaultArchivePassword(), "-r");

    struct Case {
        const char* entry;
        StringList expected;
    };
    // Lookups with the stored spelling, with backslash separators, in upper case, and with both
    // differences at once must all find the same entry.
    const std::vector<Case> cases = {
        {"main", kMainEntry},
        {"A0/o3/OC.act", {"[main]", "Alts=0", "Elses=0"}},
        {"A0\\o3\\OC.act", {"[main]", "Alts=0", "Elses=0"}},
        {"MAIN", kMainEntry},
        {"a0\\O3\\oc.ACT", {"[main]", "Alts=0", "Elses=0"}},
    };
    // Each entry alone, and all of them through one archive opened once.
    ArchiveReader reader((dir / "lvl.arc").string());
    for (const Case& c : cases) {
        // The list starts non-empty, so a pass shows that loading replaces its contents rather
        // than appending to them.
        StringList list = {"old"};
        EXPECT_TRUE(LoadFromArchive((dir / "lvl.arc").string(), c.entry, list)) << c.entry;
        EXPECT_EQ(list, c.expected) << c.entry;
        StringList read = {"old"};
        EXPECT_TRUE(reader.Read(c.entry, read)) << c.entry;
        EXPECT_EQ(read, c.expected) << c.entry;
    }
}

TEST(Archive, CloserNameSpellingsWinOverLooserOnes)
{
    TempDir dir;
    // Each file holds its own name as its single line, so the content read back shows which entry
    // matched.
    for (const char* name : {"MAIN", "main", "sub/main", "SUB/MAIN"})
        WriteLines(dir / "src" / name, {name});
    // Stored in this order, a looser match would always find the earlier entry.
    ZipWithInfoZip(dir / "src", dir / "a.zip", "MAIN main sub/main SUB/MAIN", DefaultArchivePassword());

    // "SUB\\MAIN" matches SUB/MAIN by separator alone, so it wins over the case-insensitive match
    // sub/main, which is stored earlier. "Sub\\Main" matches nothing except by ignoring case, and
    // takes sub/main, the first such entry.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"main", "main"},          // exact beats ignoring case
        {"SUB\\MAIN", "SUB/MAIN"}, // other separator beats ignoring case
        {"Sub\\Main", "sub/main"}, // ignoring case: the first in the archive
    };
    ArchiveReader reader((dir / "a.zip").string());
    for (const auto& [entry, content] : cases) {
        StringList list;
        ASSERT_TRUE(LoadFromArchive((dir / "a.zip").string(), entry, list)) << entry;
        EXPECT_EQ(list, StringList{content}) << entry;
        StringList read;
        ASSERT_TRUE(reader.Read(entry, read)) << entry;
        EXPECT_EQ(read, StringList{content}) << entry;
    }
}

TEST(Archive, WrittenArchiveIsReadByUnzipWithThePasswordOnly)
{
    TempDir dir;
    WriteLines(dir / "tmp/main", kMainEntry);
    WriteLines(dir / "tmp/lvl", {"##"});
    const fs::path archive = dir / "savefile.csf";
    std::string error;
    ASSERT_TRUE(
        AddToArchive(archive.string(), {(dir / "tmp/main").string(), (dir / "tmp/lvl").string()}, &error))
        << error;

    // unzip -Z1 prints only the entry names, one per line. They are sorted so the test does not
    // depend on the stored order.
    ASSERT_EQ(RunShell("unzip -Z1 " + Quote(archive) + " > " + Quote(dir / "names")), 0);
    StringList names = SplitLines(ReadFile(dir / "names"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (StringList{"lvl", "main"}));

    ASSERT_EQ(RunShell("unzip -p -P " + DefaultArchivePassword() + " " + Quote(archive) + " main > " +
                       Quote(dir / "out")),
              0);
    EXPECT_EQ(ReadFile(dir / "out"), "[main]\r\nLevel=2\r\nPlayerName=Dave\r\n");

    // A read with a different password has to fail, which shows the entry really is encrypted.
    EXPECT_NE(RunShell("unzip -p -P 0000000000000000 " + Quote(archive) + " main > /dev/null 2>&1"), 0)
        << "the entry is not encrypted";
}

TEST(Archive, AddingTheSameEntryTwiceLeavesOneEntryWithTheSecondContent)
{
    TempDir dir;
    // The data's own spelling of a path: backslashes, entry under the bare name.
    const std::string mainFile = dir.path().string() + "\\sav\\tmp\\main";
    const std::string lvlFile = dir.path().string() + "\\sav\\tmp\\lvl";
    const std::string archive = dir.path().string() + "\\sav\\savefile.csf";
    WriteLines(dir / "sav/tmp/main", {"first"});
    WriteLines(dir / "sav/tmp/lvl", {"level"});
    ASSERT_TRUE(AddToArchive(archive, {mainFile, lvlFile}));
    WriteLines(dir / "sav/tmp/main", {"second"});
    // The second add names only main; lvl must survive it, and main's content must be replaced
    // without a second entry appearing.
    ASSERT_TRUE(AddToArchive(archive, {mainFile}));

    StringList names;
    ASSERT_TRUE(ListArchive(archive, names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (StringList{"lvl", "main"}));
    StringList list;
    ASSERT_TRUE(LoadFromArchive(archive, "main", list));
    EXPECT_EQ(list, StringList{"second"});
    ASSERT_TRUE(LoadFromArchive(archive, "lvl", list));
    EXPECT_EQ(list, StringList{"level"});
    EXPECT_TRUE(fs::exists(dir / "sav/savefile.csf"));
}

TEST(Archive, AddingReplacesAnEntryDifferingOnlyInCase)
{
    TempDir dir;
    WriteLines(dir / "a/Main", {"old"});
    WriteLines(dir / "b/main", {"new"});
    const std::string archive = (dir / "x.zip").string();
    ASSERT_TRUE(AddToArchive(archive, {(dir / "a/Main").string()}));
    // The names differ only in case, so the later add replaces "Main", and the entry keeps the new
    // spelling "main".
    ASSERT_TRUE(AddToArchive(archive, {(dir / "b/main").string()}));
    StringList names;
    ASSERT_TRUE(ListArchive(archive, names));
    EXPECT_EQ(names, StringList{"main"});
}

TEST(Archive, ListsRoundTripThroughAnArchive)
{
    // The cases cover non-ASCII letters and symbols, leading and trailing empty lines, a tab, and
    // a trailing space, all of which must come back unchanged.
    const std::vector<StringList> cases = {
        {"##"},
        {"[main]", "Größe=5", "Pfeil=→"},
        {"", "[1]", "Unlocked=true", ""},
        {"tab\there", "trailing space "},
    };
    TempDir dir;
    // Every iteration adds one more entry to the same r.zip, so earlier entries stay in the
    // archive while each new one is read back by its file name.
    for (size_t i = 0; i < cases.size(); ++i) {
        const fs::path file = dir / ("e" + std::to_string(i));
        WriteLines(file, cases[i]);
        ASSERT_TRUE(AddToArchive((dir / "r.zip").string(), {file.string()}));
        StringList list = {"old"};
        ASSERT_TRUE(LoadFromArchive((dir / "r.zip").string(), file.filename().string(), list));
        EXPECT_EQ(list, cases[i]);
    }
}

// Archives that cannot be read, each made in its own way, and the editor's message for each.
struct Broken {
    std::string name;
    std::string entry;
    // Decides whether the message must name the archive path or the entry name.
    bool archiveMessage; // the missing-or-damaged archive message rather than the entry one
    std::string reason;  // what the plain-words reason says
    // Zip's password check is one byte of a random header: one archive in 256 made with another
    // password passes it and fails only when its data is read, as damage.
    std::string otherReason = {};
};

// valid.zip is stored uncompressed (-0), so its header offsets and data positions are predictable.
// It and other-password.zip are made only on the first call for a directory, and later calls reuse
// them.
std::string MakeBroken(const TempDir& dir, const std::string& name)
{
    const fs::path valid = dir / "valid.zip";
    if (!fs::exists(valid)) {
        WriteLines(dir / "src/main", kMainEntry);
        ZipWithInfoZip(dir / "src", valid, "main", DefaultArchivePassword(), "-0");
        ZipWithInfoZip(dir / "src", dir / "other-password.zip", "main", "SomeOtherPassword");
    }
    const std::string bytes = ReadFile(valid);
    const fs::path path = dir / (name + ".zip");
    if (name == "truncated")
        WriteFile(path, bytes.substr(0, bytes.size() / 2));
    else if (name == "garbage")
        WriteFile(path, "PK\x03\x04 not a zip archive at all, just text that starts like one");
    else if (name == "empty")
        WriteFile(path, "");
    else if (name == "corrupted-data" || name == "absurd-size") {
        std::string patched = bytes;
        // The first entry ("main") starts at 0; its data follows the local header.
        const size_t dataStart =
            30 + testing::ReadLittleEndian(bytes, 26, 2) + testing::ReadLittleEndian(bytes, 28, 2);
        if (name == "corrupted-data") {
            // Ten bytes at offsets 14 to 23 of the data lie past the 12-byte encryption header.
            // The password check therefore still passes, and the damage shows up only when the
            // data is read.
            for (size_t i = dataStart + 14; i < dataStart + 24; ++i)
                patched[i] = static_cast<char>(patched[i] ^ 0x5A);
        } else {
            // Both the local and the central header declare two gigabytes.
            testing::PatchLittleEndian32(patched, 22, 0x7FFFFFFF);
            // The first central-directory signature belongs to "main", because the valid archive
            // holds only that one entry.
            const size_t central = patched.find("PK\x01\x02");
            testing::PatchLittleEndian32(patched, central + 24, 0x7FFFFFFF);
        }
        WriteFile(path, patched);
    } else if (name == "other-password")
        return (dir / "other-password.zip").string();
    else if (name == "valid")
        return valid.string();
    // "missing" is never written.
    return path.string();
}

TEST(Archive, UnreadableArchivesAndEntriesLeaveTheListUnchanged)
{
    const std::vector<Broken> cases = {
        {"missing", "main", true, "does not exist"},
        {"garbage", "main", true, "damaged"},
        {"truncated", "main", true, "damaged"},
        {"empty", "main", true, "damaged"},
        {"valid", "q", false, "has no entry \"q\""},
        {"other-password", "main", false, "wrong password", "damaged"},
        {"corrupted-data", "main", false, "damaged"},
        {"absurd-size", "main", false, "more than an entry may hold"},
    };
    TempDir dir;
    // Each case is checked four ways: plain load, read with a reason, the once-opened reader, and
    // the editor variant with its message callback.
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string archive = MakeBroken(dir, c.name);
        const StringList before = {"[main]", "kept"};

        StringList list = before;
        EXPECT_FALSE(LoadFromArchive(archive, c.entry, list));
        EXPECT_EQ(list, before);

        std::string reason;
        EXPECT_FALSE(ReadArchiveEntry(archive, c.entry, list, &reason));
        // Archive-level failures must name the archive path, and entry-level failures must name
        // the entry. Neither reason may reveal the default password.
        EXPECT_NE(reason.find(c.archiveMessage ? archive : c.entry), std::string::npos) << reason;
        EXPECT_TRUE(reason.find(c.reason) != std::string::npos ||
                    (!c.otherReason.empty() && reason.find(c.otherReason) != std::string::npos))
            << reason;
        EXPECT_EQ(reason.find(DefaultArchivePassword()), std::string::npos) << reason;
        // The archive opened once for many reads fails the same way, every time it is asked.
        ArchiveReader reader(archive);
        // Two attempts show that a reader which has already failed gives the same reason again and
        // still leaves the list untouched.
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::string readerReason;
            EXPECT_FALSE(reader.Read(c.entry, list, &readerReason));
            EXPECT_EQ(readerReason, reason);
            EXPECT_EQ(list, before);
        }

        std::vector<std::string> messages;
        // The editor variant reports through the callback instead of returning a reason, and must
        // send exactly one message.
        LoadFromArchive(archive, c.entry, list,
                        [&](const std::string& message) { messages.push_back(message); });
        EXPECT_EQ(list, before);
        // The program's own words, then a second line that says what is wrong in English.
        const std::string expected =
            c.archiveMessage
                ? "Die Datei " + archive + " ist nicht vorhanden oder beschädigt.\n"
                : "Die Datei " + c.entry + " konnte nicht aus dem Archiv " + archive + " geladen werden.\n";
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].starts_with(expected)) << messages[0];
        std::string second = reason;
        // The second line is the reason with its first letter made upper case and a full stop
        // added; "damaged" becomes "Damaged.".
        second[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(second[0])));
        EXPECT_EQ(messages[0].substr(expected.size()), second + ".") << messages[0];
    }
}

TEST(Archive, AStreamedEntryIsItsBytesAsStoredAndFailsAsAReadDoes)
{
    TempDir dir;
    // Larger than one piece of the stream, with every byte value in it.
    std::string bytes;
    // 700000 bytes is more than one streamed piece, which the check that more than one piece
    // arrived depends on. For i = 1 the byte is 7919 % 251 = 138.
    for (size_t i = 0; i < 700000; ++i)
        bytes += static_cast<char>((i * 7919) % 251);
    const std::string archive = (dir / "big.arc").string();
    // WriteArchiveEntries returns nullopt on success and an error text otherwise.
    ASSERT_EQ(WriteArchiveEntries(archive, {ArchiveEntry{"A0\\big.rec", bytes}}, OtherEntries::Drop),
              std::nullopt);

    std::string streamed;
    size_t pieces = 0;
    // The lookup differs from the stored name in both case and separator, so streaming follows the
    // same matching rules as reading.
    EXPECT_TRUE(StreamArchiveEntry(archive, "a0/BIG.rec", [&](std::string_view piece) {
        streamed.append(piece);
        ++pieces;
        return true;
    }));
    EXPECT_EQ(streamed, bytes);
    EXPECT_GT(pieces, 1u);

    // A sink that cannot take the bytes stops the stream.
    size_t calls = 0;
    // The sink returns true on its first call (calls = 1) and false on its second (calls = 2). The
    // stream must then stop and report failure, with no third call.
    EXPECT_FALSE(StreamArchiveEntry(archive, "A0\\big.rec", [&](std::string_view) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2u);

    for (const char* name : {"missing", "garbage", "valid", "other-password", "corrupted-data"}) {
        const std::string broken = MakeBroken(dir, name);
        const std::string entry = std::string(name) == "valid" ? "q" : "main";
        StringList list;
        std::string readReason;
        std::string streamReason;
        EXPECT_FALSE(ReadArchiveEntry(broken, entry, list, &readReason));
        EXPECT_FALSE(StreamArchiveEntry(
            broken, entry, [](std::string_view) { return true; }, &streamReason));
        // Streaming and reading have to describe the same failure with the same words.
        EXPECT_EQ(streamReason, readReason) << name;
    }
}

TEST(Archive, EditorVariantReportsNothingOnSuccess)
{
    TempDir dir;
    const std::string archive = MakeBroken(dir, "valid");
    StringList list;
    int reports = 0;
    // On success the callback must not be called at all, and the list must hold the entry.
    LoadFromArchive(archive, "main", list, [&](const std::string&) { ++reports; });
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(list, kMainEntry);
}

TEST(Archive, FailedAddLeavesTheArchiveAsItWas)
{
    TempDir dir;
    WriteLines(dir / "main", kMainEntry);
    const fs::path archive = dir / "save" / "savefile.csf";
    fs::create_directories(archive.parent_path());
    ASSERT_TRUE(AddToArchive(archive.string(), {(dir / "main").string()}));
    const std::string before = ReadFile(archive);

    std::string error;
    EXPECT_FALSE(
        AddToArchive(archive.string(), {(dir / "main").string(), (dir / "absent").string()}, &error));
    EXPECT_NE(error.find("absent"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(archive), before);

    // A damaged archive is not overwritten by a fresh one: its entries might still be rescued.
    WriteFile(archive, "garbage");
    // Unlike an empty file, a file that is not an archive is refused rather than replaced.
    EXPECT_FALSE(AddToArchive(archive.string(), {(dir / "main").string()}, &error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(archive), "garbage");

    // Nothing is left behind beside the archive.
    EXPECT_EQ(std::distance(fs::directory_iterator(archive.parent_path()), fs::directory_iterator()), 1);
}

TEST(Archive, AddingToAnEmptyFileMakesANewArchive)
{
    TempDir dir;
    WriteLines(dir / "main", kMainEntry);
    // An empty file counts as no archive yet, so the add creates one instead of reporting damage.
    WriteFile(dir / "new.kta", "");
    std::string error;
    ASSERT_TRUE(AddToArchive((dir / "new.kta").string(), {(dir / "main").string()}, &error)) << error;
    StringList list;
    ASSERT_TRUE(LoadFromArchive((dir / "new.kta").string(), "main", list));
    EXPECT_EQ(list, kMainEntry);
}

TEST(Archive, PasswordSettingKeysNewEntriesAndEmptyRestoresTheDefault)
{
    TempDir dir;
    WriteLines(dir / "main", kMainEntry);
    SetArchivePassword("AnotherSecret");
    const bool added = AddToArchive((dir / "a.zip").string(), {(dir / "main").string()});
    // The password is restored before any assertion, so that a failing ASSERT cannot leave the
    // other password set for later tests.
    SetArchivePassword("");
    ASSERT_TRUE(added);
    EXPECT_EQ(ArchivePassword(), DefaultArchivePassword());
    EXPECT_EQ(DefaultArchivePassword(), "7BD7678348D1265E");

    StringList list;
    // The entry was keyed with the other password, so reading it with the restored default fails,
    // while unzip given that password succeeds.
    EXPECT_FALSE(LoadFromArchive((dir / "a.zip").string(), "main", list));
    EXPECT_EQ(RunShell("unzip -p -P AnotherSecret " + Quote(dir / "a.zip") + " main > /dev/null"), 0);
}

// Entries written from memory: what each way of writing leaves in an archive that held "main"
// and "Keep".
TEST(Archive, EntriesFromMemoryReplaceOrKeepTheOthers)
{
    struct Case {
        const char* name;
        std::vector<ArchiveEntry> entries;
        OtherEntries others;
        // Holds the name and lines of every entry, in the order ListArchive is expected to return
        // them.
        std::vector<std::pair<std::string, StringList>> expected; // every entry, in stored order
    };
    // Keep replaces "main" with "MAIN" and stores it after the kept entry. Among entries named
    // alike in one batch, "x" is dropped and "X" is stored after "y". Raw bytes are stored
    // unchanged; reading them back as lines goes through text decoding, and the trailing CRLF ends
    // the single line.
    const std::vector<Case> cases = {
        {"keep: a same-named entry in another case is replaced",
         {TextEntry("MAIN", {"new"})},
         OtherEntries::Keep,
         {{"Keep", {"kept"}}, {"MAIN", {"new"}}}},
        {"drop: the archive holds the new entries alone",
         {TextEntry("A0\\o0\\o.rec", {"[main]", "Größe=5"})},
         OtherEntries::Drop,
         {{"A0\\o0\\o.rec", {"[main]", "Größe=5"}}}},
        {"of entries named alike the last one counts",
         {TextEntry("x", {"first"}), TextEntry("y", {"y"}), TextEntry("X", {"last"})},
         OtherEntries::Drop,
         {{"y", {"y"}}, {"X", {"last"}}}},
        {"bytes are stored as given",
         {ArchiveEntry{"raw", std::string("\xFF\x00\r\n", 4)}},
         OtherEntries::Drop,
         {{"raw", {std::string("\xC3\xBF\0", 3)}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string archive = (dir / "a.kta").string();
        // Every case starts from an archive that holds "main" and "Keep" in that order.
        ASSERT_EQ(WriteArchiveEntries(archive, {TextEntry("main", {"old"}), TextEntry("Keep", {"kept"})},
                                      OtherEntries::Drop),
                  std::nullopt);

        ASSERT_EQ(WriteArchiveEntries(archive, c.entries, c.others), std::nullopt);
        StringList names;
        ASSERT_TRUE(ListArchive(archive, names));
        StringList expectedNames;
        for (const auto& [name, lines] : c.expected) {
            expectedNames.push_back(name);
            StringList read;
            EXPECT_TRUE(LoadFromArchive(archive, name, read)) << name;
            EXPECT_EQ(read, lines) << name;
        }
        EXPECT_EQ(names, expectedNames);
    }
}

TEST(Archive, RefusedEntriesFromMemoryLeaveTheArchiveAsItWas)
{
    struct Case {
        const char* name;
        std::vector<ArchiveEntry> entries;
        OtherEntries others;
        const char* reason; // empty: nothing to write is no failure
    };
    const std::vector<Case> cases = {
        {"an entry without a name",
         {TextEntry("ok", {"1"}), TextEntry("", {"2"})},
         OtherEntries::Keep,
         "without a name"},
        {"no entries for a new archive", {}, OtherEntries::Drop, "no entries"},
        {"no entries to add", {}, OtherEntries::Keep, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string archive = (dir / "a.kta").string();
        ASSERT_EQ(WriteArchiveEntries(archive, {TextEntry("main", kMainEntry)}, OtherEntries::Drop),
                  std::nullopt);
        const std::string before = ReadFile(archive);

        const std::optional<std::string> problem = WriteArchiveEntries(archive, c.entries, c.others);
        // A non-empty reason means a failure is expected. An empty one means the call must succeed
        // and write nothing.
        if (*c.reason) {
            ASSERT_TRUE(problem.has_value());
            EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
        } else {
            EXPECT_EQ(problem, std::nullopt);
        }
        EXPECT_EQ(ReadFile(archive), before);
        // The directory must hold only the archive, so a refused write leaves no temporary file
        // behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

// The write goes through the same steps as every archive write; one that fails leaves the old
// archive and nothing beside it.
TEST(Archive, EntriesFromMemoryFailingAtAnyStepLeaveTheArchiveAsItWas)
{
    // Each pass makes exactly one named write step fail, which shows that a failure at any point
    // keeps the old archive.
    for (const WriteStep failing :
         {WriteStep::ArchiveTemporary, WriteStep::ArchiveEntry, WriteStep::ArchiveWrite,
          WriteStep::ArchiveWriting, WriteStep::ArchiveRename}) {
        SCOPED_TRACE(WriteStepName(failing));
        TempDir dir;
        const std::string archive = (dir / "a.kta").string();
        ASSERT_EQ(WriteArchiveEntries(archive, {TextEntry("main", kMainEntry)}, OtherEntries::Drop),
                  std::nullopt);
        const std::string before = ReadFile(archive);

        const WriteStepHook previous =
            SetWriteStepHook([&](WriteStep step, std::string_view) { return step != failing; });
        const std::optional<std::string> problem =
            WriteArchiveEntries(archive, {TextEntry("main", {"new"})}, OtherEntries::Keep);
        SetWriteStepHook(previous);

        EXPECT_TRUE(problem.has_value());
        EXPECT_EQ(ReadFile(archive), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

} // namespace
} // namespace kelvane

namespace kelvane {
namespace {

TEST(ArchivePack, AFolderTreeBecomesEntriesNamedByTheirPathsAndReplacesTheOldArchive)
{
    testing::TempDir folder;
    testing::WriteFile(folder / "level" / "lvl.rec", "[main]\r\nAreas=1\r\n");
    testing::WriteFile(folder / "level" / "A0" / "o0" / "OI.act", "[main]\r\nAlts=0\r\n");
    const std::string archive = (folder / "lvl.arc").string();
    // The archive first gets entries that PackFolder must discard: an old lvl.rec and stale.txt.
    ASSERT_TRUE(AddToArchive(archive, {(folder / "level" / "lvl.rec").string()}));
    testing::WriteFile(folder / "stale.txt", "old");
    ASSERT_TRUE(AddToArchive(archive, {(folder / "stale.txt").string()}));

    std::string error;
    ASSERT_TRUE(PackFolder(archive, folder / "level", &error)) << error;
    StringList names;
    ASSERT_TRUE(ListArchive(archive, names));
    // Entries are named by their paths relative to the folder, with backslash separators, and
    // stale.txt is gone.
    EXPECT_EQ(names, (StringList{"A0\\o0\\OI.act", "lvl.rec"}));
    StringList lines;
    // The game's level loader asks for entries with backslashes or slashes alike.
    ASSERT_TRUE(LoadFromArchive(archive, "A0/o0/OI.act", lines));
    EXPECT_EQ(lines, (StringList{"[main]", "Alts=0"}));

    // Packing a folder that does not exist fails with a reason that says so.
    EXPECT_FALSE(PackFolder(archive, folder / "missing", &error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

} // namespace
} // namespace kelvane
