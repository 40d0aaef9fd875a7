#include "common/fatal_error.h"
#include "common/files.h"
#include "support/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kelvane {
namespace {

using testing::TempDir;
using testing::WriteFile;

// A game folder with files spelled as an author on Windows might have left them.
class GameFolderTest : public ::testing::Test {
protected:
    GameFolderTest() : previous_(GameFolder())
    {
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
    EXPECT_EQ(ResolveGamePath("gfx\\none\\x.png"), dir_ / "Gfx/none/x.png");
    EXPECT_EQ(ResolveGamePath("lvl\\"), dir_ / "lvl");
}

TEST_F(GameFolderTest, PrefersTheExactSpelling)
{
    WriteFile(dir_ / "lvl/b.txt", "");
    EXPECT_EQ(ResolveGamePath("lvl\\b.txt"), dir_ / "lvl/b.txt");
    EXPECT_EQ(ResolveGamePath("lvl\\B.TXT"), dir_ / "lvl/B.TXT");
}

TEST_F(GameFolderTest, DataPathsMustStayInsideTheGameFolder)
{
    EXPECT_EQ(ResolveDataPath("gfx\\misc\\msg.bmp", "lvl\\2\\lvl.rec"), dir_ / "Gfx/Misc/Msg.BMP");
    EXPECT_EQ(ResolveDataPath("lvl\\..\\gfx\\misc\\msg.bmp", "lvl\\2\\lvl.rec"),
              dir_ / "lvl/../Gfx/Misc/Msg.BMP");

    for (const char* escaping : {"..\\..\\etc\\passwd", "/etc/passwd", "\\etc\\passwd",
                                 "C:\\Windows\\win.ini", "gfx\\..\\..\\x.png", "..", "a/./../../x"}) {
        SCOPED_TRACE(escaping);
        try {
            ResolveDataPath(escaping, "lvl\\2\\lvl.rec");
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& error) {
            EXPECT_EQ(error.file(), "lvl\\2\\lvl.rec");
            EXPECT_NE(std::string(error.what()).find(escaping), std::string::npos) << error.what();
        }
    }
}

TEST_F(GameFolderTest, ListsFilesRecursivelySkippingDotFolders)
{
    StringList found;
    ListFiles("lvl", found, true, ".txt");
    EXPECT_EQ(Sorted(found), (StringList{"lvl\\.notes.txt", "lvl\\B.TXT", "lvl\\a.txt", "lvl\\sub\\d.txt"}));
}

TEST_F(GameFolderTest, ListsOnlyTheFolderItselfWithoutRecursion)
{
    StringList found = {"kept"};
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
    std::filesystem::create_directory_symlink(dir_ / "lvl", dir_ / "lvl/sub/loop");
    StringList found;
    ListFiles("lvl", found, true, ".png");
    EXPECT_EQ(found, StringList{"lvl\\c.png"});
}

} // namespace
} // namespace kelvane
