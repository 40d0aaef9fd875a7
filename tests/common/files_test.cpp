/*
 * Exercises the game-folder file layer against a temporary folder laid out as Windows data might
 * leave it. The fixture fills that folder, points the game folder at it and restores the old one
 * afterwards. Path tests cover case-insensitive resolution of backslash paths and the refusal of
 * data paths leading outside. Listing tests cover recursion, dot folders and link loops, and
 * reading tests cover which entries are read and the size bound.
 */
#include "common/fatal_error.h"
#include "common/files.h"
#include "common/text_encoding.h"
#include "support/test_support.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kelvane {
namespace {

using testing::TempDir;
using testing::WriteFile;

// A game folder with files spelled as an author on Windows might have left them.
class GameFolderTest : public ::testing::Test {
protected:
    // The current game folder is saved before the test replaces it, and the destructor puts it
    // back so later tests are unaffected.
    GameFolderTest() : previous_(GameFolder())
    {
        // Mixed-case names, a dot file and files inside dot folders give the path and listing
        // tests their cases.
        WriteFile(dir_ / "Gfx/Misc/Msg.BMP", "m");
        WriteFile(dir_ / "lvl/a.txt", "");
        WriteFile(dir_ / "lvl/B.TXT", "");
        WriteFile(dir_ / "lvl/c.png", "");
        WriteFile(dir_ / "lvl/.notes.txt", "");
        WriteFile(dir_ / "lvl/sub/d.txt", "");
        WriteFile(dir_ / "lvl/sub/.git/e.txt", "");
        WriteFile(dir_ / "lvl/.hidden/f.txt", "");
        SetGameFolder(dir_.path());
    }
    ~GameFolderTest() override { SetGameFolder(previous_); }

    static StringList Sorted(StringList list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }

    TempDir dir_;
    std::filesystem::path previous_;
};

TEST_F(GameFolderTest, ResolvesEachComponentIgnoringCaseWhenTheExactOneIsMissing)
{
    EXPECT_EQ(ResolveGamePath("gfx\\misc\\msg.bmp"), dir_ / "Gfx/Misc/Msg.BMP");
    EXPECT_EQ(ResolveGamePath("GFX/MISC/Msg.BMP"), dir_ / "Gfx/Misc/Msg.BMP");
    // When no spelling of a component exists, the given spelling is kept from there on, so a
    // missing file still gets a full path.
    EXPECT_EQ(ResolveGamePath("gfx\\none\\x.png"), dir_ / "Gfx/none/x.png");
    EXPECT_EQ(ResolveGamePath("lvl\\"), dir_ / "lvl");
}

TEST_F(GameFolderTest, PrefersTheExactSpelling)
{
    WriteFile(dir_ / "lvl/b.txt", "");
    // With both b.txt and B.TXT present, each request gets its exact match rather than the other
    // case-insensitive one.
    EXPECT_EQ(ResolveGamePath("lvl\\b.txt"), dir_ / "lvl/b.txt");
    EXPECT_EQ(ResolveGamePath("lvl\\B.TXT"), dir_ / "lvl/B.TXT");
}

TEST_F(GameFolderTest, DataPathsMustStayInsideTheGameFolder)
{
    EXPECT_EQ(ResolveDataPath("gfx\\misc\\msg.bmp", "lvl\\2\\lvl.rec"), dir_ / "Gfx/Misc/Msg.BMP");
    // A '..' that stays inside the folder is kept in the returned path, not collapsed.
    EXPECT_EQ(ResolveDataPath("lvl\\..\\gfx\\misc\\msg.bmp", "lvl\\2\\lvl.rec"),
              dir_ / "lvl/../Gfx/Misc/Msg.BMP");

    for (const char* escaping : {"..\\..\\etc\\passwd", "/etc/passwd", "\\etc\\passwd",
                                 "C:\\Windows\\win.ini", "gfx\\..\\..\\x.png", "..", "a/./../../x"}) {
        SCOPED_TRACE(escaping);
        try {
            ResolveDataPath(escaping, "lvl\\2\\lvl.rec");
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& error) {
            // The LoadError names the data file that held the bad path, and its text quotes that
            // path.
            EXPECT_EQ(error.file(), "lvl\\2\\lvl.rec");
            EXPECT_NE(std::string(error.what()).find(escaping), std::string::npos) << error.what();
        }
    }
}

TEST_F(GameFolderTest, ListsFilesRecursivelySkippingDotFolders)
{
    StringList found;
    ListFiles("lvl", found, true, ".txt");
    // Dot files are listed but dot folders are skipped; the extension matches ignoring case, as
    // B.TXT shows, and results keep the folder text with backslashes.
    EXPECT_EQ(Sorted(found), (StringList{"lvl\\.notes.txt", "lvl\\B.TXT", "lvl\\a.txt", "lvl\\sub\\d.txt"}));
}

TEST_F(GameFolderTest, ListsOnlyTheFolderItselfWithoutRecursion)
{
    StringList found = {"kept"};
    // Entries are appended to what the list already held, the folder is spelled as passed, and an
    // empty extension takes every file.
    ListFiles("LVL\\", found, false, "");
    EXPECT_EQ(Sorted(found),
              (StringList{"LVL\\.notes.txt", "LVL\\B.TXT", "LVL\\a.txt", "LVL\\c.png", "kept"}));
}

TEST_F(GameFolderTest, MissingFolderListsNothing)
{
    StringList found;
    ListFiles("nowhere", found, true, "");
    EXPECT_TRUE(found.empty());
}

TEST_F(GameFolderTest, FolderLinkedIntoItsOwnTreeIsListedOnce)
{
    // The link makes lvl/sub/loop lead back to lvl, so a walk that followed it would meet c.png
    // again and again.
    std::filesystem::create_directory_symlink(dir_ / "lvl", dir_ / "lvl/sub/loop");
    StringList found;
    ListFiles("lvl", found, true, ".png");
    EXPECT_EQ(found, StringList{"lvl\\c.png"});
}

// Each entry a reader may meet where the data names a file: only a regular file inside the game
// folder is read, anything else is refused at once with the reason, never waited on.
TEST_F(GameFolderTest, OnlyRegularFilesInsideTheGameFolderAreRead)
{
    // This second folder is the outside that links must not lead to; naming a file in it directly
    // is still read, as the last case expects.
    TempDir outside;
    WriteFile(outside / "secret.txt", "the player's own");
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<fs::path()> make; // the entry to read
        std::string says;               // part of the reason; empty: it is read
    };
    // Each entry is made inside its case's lambda, so a link or FIFO exists only from the case
    // that needs it on.
    const Case cases[] = {
        {"a regular file", [&] { return dir_ / "lvl/a.txt"; }, ""},
        {"a link to a file inside",
         [&] {
             fs::create_symlink(dir_ / "lvl/c.png", dir_ / "lvl/inside.png");
             return dir_ / "lvl/inside.png";
         },
         ""},
        {"a link to a file outside",
         [&] {
             fs::create_symlink(outside / "secret.txt", dir_ / "lvl/out.txt");
             return dir_ / "lvl/out.txt";
         },
         "leads out of the game folder"},
        {"a file below a folder linked outside",
         [&] {
             fs::create_directory_symlink(outside.path(), dir_ / "lvl/away");
             return dir_ / "lvl/away/secret.txt";
         },
         "leads out of the game folder"},
        {"a link to /dev/zero",
         [&] {
             fs::create_symlink("/dev/zero", dir_ / "lvl/zero.rec");
             return dir_ / "lvl/zero.rec";
         },
         "is a device"},
        {"a FIFO",
         [&] {
             ::mkfifo((dir_ / "lvl/pipe.rec").c_str(), 0600);
             return dir_ / "lvl/pipe.rec";
         },
         "FIFO"},
        {"a folder", [&] { return dir_ / "lvl/sub"; }, "Is a directory"},
        {"a missing file", [&] { return dir_ / "lvl/none.txt"; }, "No such file"},
        {"a file outside the game folder named as such", [&] { return outside / "secret.txt"; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = c.make();
        std::string bytes;
        std::string problem;
        const bool read = ReadDataFile(path, bytes, problem);
        EXPECT_EQ(read, c.says.empty()) << problem;
        // For readable cases says is empty and finding an empty string returns 0, so this check
        // only bites when a reason is expected.
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        // DataFileProblem and ReadTextFile must report the very reason ReadDataFile gave, so all
        // three share one verdict.
        EXPECT_EQ(DataFileProblem(path), problem);
        StringList lines;
        std::string textProblem;
        EXPECT_EQ(ReadTextFile(path, lines, &textProblem), read);
        EXPECT_EQ(textProblem, problem);
    }
}

TEST_F(GameFolderTest, AFileLargerThanTheBoundIsRefusedBeforeItIsRead)
{
    WriteFile(dir_ / "lvl/big.txt", std::string(2000, 'x'));
    std::string bytes = "untouched";
    std::string problem;
    // With a bound of 1000 the 2000-byte file is refused, its size appears in the reason and bytes
    // keeps its old content.
    EXPECT_FALSE(ReadDataFile(dir_ / "lvl/big.txt", bytes, problem, 1000));
    EXPECT_NE(problem.find("2000 bytes"), std::string::npos) << problem;
    EXPECT_EQ(bytes, "untouched");
    // The bound is inclusive: a file of exactly 2000 bytes is read whole.
    EXPECT_TRUE(ReadDataFile(dir_ / "lvl/big.txt", bytes, problem, 2000));
    EXPECT_EQ(bytes.size(), 2000u);
}

} // namespace
} // namespace kelvane
