// Saving a level into a folder that holds more than the level: every entry the level does not
// own stays as it was (case twins, empty folders, links, special files), nothing is written
// through a link, no temporary folder is left behind, and a save that cannot keep an entry is
// refused, naming it, with the folder as it was. The check of a level reads the game where it
// lies and the level from memory.

#include "common/text_encoding.h"
#include "editor/level_document.h"
#include "editor/level_editor.h"
#include "editor_test_support.h"
#include "support/test_support.h"

#include <QDir>
#include <functional>
#include <sys/stat.h>

namespace kelvane::editor::testing {
namespace {

namespace fs = std::filesystem;
using kelvane::testing::DataPath;
using kelvane::testing::ReadFile;
using kelvane::testing::TempDir;
using kelvane::testing::WriteFile;

// Every entry below folder, links not followed: relative path -> what it is and holds.
std::map<std::string, std::string> Entries(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    // recursive_directory_iterator does not follow directory links by default, so a link to the
    // outside folder is recorded as one entry and never descended into. Keys are generic relative
    // paths, so case twins stay separate keys and EXPECT_EQ on two maps shows exactly which entry
    // differs.
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), folder).generic_string();
        // symlink_status classifies a link as a link rather than as its target, so a link to a
        // file is not read and a link to a folder is not called a folder.
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status))
            entries[name] = "link to " + fs::read_symlink(it->path()).string();
        else if (fs::is_directory(status))
            entries[name] = "folder";
        else if (fs::is_fifo(status))
            entries[name] = "fifo";
        else
            entries[name] = "file: " + ReadFile(it->path());
    }
    return entries;
}

// Lists only the direct children of folder whose names end in ".saving", the temporary folders a
// save leaves beside the level; it does not recurse.
std::vector<std::string> SavingFolders(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().ends_with(".saving"))
            found.push_back(entry.path().filename().string());
    }
    return found;
}

// Each test gets its own TempDir holding a copy of the test data as game, with the level at
// game/lvl/2; outside is a sibling of game that exists only once a test creates it.
class LevelSaveTest : public ::testing::Test {
public:
    // Public for the cases of the tables, which prepare the folders.
    fs::path game() const { return dir_ / "game"; }
    fs::path level() const { return game() / "lvl" / "2"; }
    fs::path outside() const { return dir_ / "outside"; }

protected:
    // The copy is made in the constructor, so every test starts from the same unmodified game.
    LevelSaveTest() { fs::copy(DataPath(""), game(), fs::copy_options::recursive); }

    // Opens the level folder against game(); if opening fails, the test is marked failed with the
    // error text.
    LevelDocument OpenLevel(const fs::path& folder)
    {
        std::string error;
        std::optional<LevelDocument> document = LevelDocument::Open(folder, game(), error);
        EXPECT_TRUE(document) << error;
        return std::move(*document);
    }

    // Shifts the first object by 7 so the document has a change to save; the tests expect this to
    // rewrite A0/o0/o.rec.
    static void MoveFirstObject(LevelDocument& document)
    {
        document.Content.level.Areas[0].Objects[0].Pos.X += 7;
    }

    TempDir dir_;
};

TEST_F(LevelSaveTest, EveryEntryTheLevelDoesNotOwnIsKeptAndNothingIsWrittenThroughALink)
{
    // name labels the case's failures through SCOPED_TRACE; prepare adds the extra entries after
    // the game has been copied fresh.
    struct Case {
        const char* name;
        std::function<void(const LevelSaveTest&)> prepare;
    };
    const Case cases[] = {
        {"case twins, an empty folder, links to a folder outside and to a file inside",
         [](const LevelSaveTest& t) {
             WriteFile(t.level() / "README.txt", "upper");
             WriteFile(t.level() / "readme.TXT", "lower");
             WriteFile(t.level() / "A0/notes.txt", "notes");
             WriteFile(t.level() / "A0/NOTES.txt", "NOTES");
             fs::create_directory(t.level() / "art");
             WriteFile(t.outside() / "o26.rec", "the author's");
             fs::create_directory_symlink(t.outside(), t.level() / "elsewhere");
             fs::create_symlink(t.outside() / "o26.rec", t.level() / "A0/o26.rec");
             // The relative target "A0/a.rec" resolves against the level folder, so this link
             // points inside the level.
             fs::create_symlink("A0/a.rec", t.level() / "area-link");
         }},
        {"a FIFO", [](const LevelSaveTest& t) { ::mkfifo((t.level() / "A1/pipe").c_str(), 0600); }},
        {"a temporary folder left by a save that was cut short",
         [](const LevelSaveTest& t) { WriteFile(t.game() / "lvl/.2.saving/A0/a.rec", "half"); }},
    };
    // Each case removes and rebuilds game and outside, so entries from one case never reach the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(game());
        fs::remove_all(outside());
        fs::copy(DataPath(""), game(), fs::copy_options::recursive);
        fs::create_directories(outside());
        c.prepare(*this);
        // The snapshot is taken before opening, so anything Open or Save writes would show in the
        // comparison.
        auto before = Entries(level());
        const auto outsideBefore = Entries(outside());

        LevelDocument document = OpenLevel(level());
        MoveFirstObject(document);
        std::string error;
        ASSERT_TRUE(document.Save(error)) << error;

        auto after = Entries(level());
        // The one change the level made, and nothing else.
        const std::string objectFile = "A0/o0/o.rec";
        EXPECT_NE(after[objectFile], before[objectFile]);
        after.erase(objectFile);
        before.erase(objectFile);
        EXPECT_EQ(after, before);
        // outside is the target of the folder link and the file link, so an unchanged outside
        // shows nothing was written through them.
        EXPECT_EQ(Entries(outside()), outsideBefore);
        EXPECT_TRUE(SavingFolders(game() / "lvl").empty());
        // Reopening from disk must give back exactly what was saved from memory.
        EXPECT_EQ(OpenLevel(level()).Content, document.Content);
    }
}

TEST_F(LevelSaveTest, ALevelFolderThatIsALinkIsSavedWhereItLeadsAndStaysALink)
{
    const fs::path real = outside() / "my-level";
    fs::create_directories(outside());
    // The real level now lives outside the game, and lvl/2 becomes a link to it.
    fs::rename(level(), real);
    fs::create_directory_symlink(real, level());

    LevelDocument document = OpenLevel(level());
    MoveFirstObject(document);
    std::string error;
    ASSERT_TRUE(document.Save(error)) << error;

    EXPECT_TRUE(fs::is_symlink(level()));
    // The save must leave the link in place, pointing at the same target.
    EXPECT_EQ(fs::read_symlink(level()), real);
    EXPECT_EQ(OpenLevel(real).Content, document.Content);
    // No temporary folder may remain beside the real folder or beside the link.
    EXPECT_TRUE(SavingFolders(outside()).empty());
    EXPECT_TRUE(SavingFolders(game() / "lvl").empty());
}

TEST_F(LevelSaveTest, ALevelFileThatIsALinkLeadingOutOfTheGameIsRefusedNamingIt)
{
    fs::create_directories(outside());
    WriteFile(outside() / "o.rec", "the author's own");
    // The object file is replaced by a link that leads out of the game; Open already refuses it,
    // before any save.
    fs::remove(level() / "A0/o0/o.rec");
    fs::create_symlink(outside() / "o.rec", level() / "A0/o0/o.rec");
    std::string error;
    EXPECT_FALSE(LevelDocument::Open(level(), game(), error));
    EXPECT_NE(error.find("o.rec"), std::string::npos) << error;
    EXPECT_NE(error.find("leads out of the game folder"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(outside() / "o.rec"), "the author's own");
}

TEST_F(LevelSaveTest, AnEntryInTheWayOfTheLevelsOwnFilesRefusesTheSaveNamingIt)
{
    LevelDocument document = OpenLevel(level());
    // A folder where the level writes a script.
    fs::remove(level() / "A0/o0/OC.act");
    fs::create_directories(level() / "A0/o0/OC.act/inside");
    // The snapshot is taken after the disk was changed and before the save, so a refused save must
    // leave the folder exactly like this.
    const auto before = Entries(level());
    MoveFirstObject(document);
    std::string error;
    EXPECT_FALSE(document.Save(error));
    EXPECT_NE(error.find("A0/o0/OC.act"), std::string::npos) << error;
    EXPECT_EQ(Entries(level()), before);
    EXPECT_TRUE(SavingFolders(game() / "lvl").empty());
    // A refused save leaves the document marked as modified, so the unsaved change is not treated
    // as saved.
    EXPECT_TRUE(document.Modified());
}

class LevelSaveEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The game is copied into its own TempDir after the base SetUp has run.
        fs::copy(DataPath(""), game.path(), fs::copy_options::recursive);
    }
    TempDir game;
};

TEST_F(LevelSaveEditorTest, SavingAsAFolderIntoAFolderThatHoldsSomethingAsksFirstAndKeepsWhatIsThere)
{
    ASSERT_TRUE(form->OpenLevel((game.path() / "lvl" / "2").string()));
    LevelEditor& level = *form->LevelTab;
    const fs::path target = game.path() / "mine";
    WriteFile(target / "notes.txt", "mine");
    WriteFile(target / "NOTES.txt", "MINE");
    fs::create_directory(target / "empty");
    ::mkfifo((target / "pipe").c_str(), 0600);
    fs::create_symlink("notes.txt", target / "link");
    const auto before = Entries(target);

    // Queued answers: the folder to save into, then "no" to the question about a folder that is
    // not empty.
    prompts->folderAnswers.push_back(target.string());
    prompts->yesNoAnswers.push_back(false);
    // Declining returns false, and the folder must keep every entry as it was.
    EXPECT_FALSE(level.SaveAsFolder());
    ASSERT_EQ(prompts->yesNoQuestions.size(), 1u);
    EXPECT_NE(prompts->yesNoQuestions[0].find("not empty"), std::string::npos);
    EXPECT_EQ(Entries(target), before);

    prompts->folderAnswers.push_back(target.string());
    prompts->yesNoAnswers.push_back(true);
    ASSERT_TRUE(level.SaveAsFolder());
    const auto after = Entries(target);
    // Each entry that was there before must be unchanged; the save may only add new ones, such as
    // lvl.rec.
    for (const auto& [name, what] : before)
        EXPECT_EQ(after.at(name), what) << name;
    EXPECT_TRUE(after.contains("lvl.rec"));
    EXPECT_TRUE(prompts->errors.empty());

    // An empty folder is no question.
    const fs::path fresh = game.path() / "fresh";
    fs::create_directory(fresh);
    prompts->folderAnswers.push_back(fresh.string());
    ASSERT_TRUE(level.SaveAsFolder());
    // yesNoQuestions gathers every question asked during the test, so a count of 2 means the empty
    // folder asked nothing.
    EXPECT_EQ(prompts->yesNoQuestions.size(), 2u); // the two asked above, no third
}

TEST_F(LevelSaveEditorTest, CheckReadsTheGameWhereItLiesAndCopiesNothing)
{
    // A link from gfx back to the game folder itself forms a cycle of links inside the game.
    fs::create_directory_symlink("..", game.path() / "gfx" / "loop");
    ASSERT_TRUE(form->OpenLevel((game.path() / "lvl" / "2").string()));
    LevelEditor& level = *form->LevelTab;
    // A temporary folder of this test's own, so that nothing else running meanwhile shows.
    TempDir temporary;
    // Whether TMPDIR was set is kept apart from its value, so an unset variable is unset again
    // afterwards rather than set to empty.
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(temporary.path().string()));
    // QDir::tempPath honours TMPDIR on Unix; this confirms the check will use the test's own
    // folder.
    ASSERT_EQ(QDir::tempPath().toStdString(), temporary.path().string());
    const auto gameBefore = Entries(game.path() / "lvl");
    level.RunCheck();
    // Put back as it was: an empty TMPDIR is a folder of no name to the tests that follow.
    if (wasSet)
        qputenv("TMPDIR", previous);
    else
        qunsetenv("TMPDIR");
    EXPECT_TRUE(prompts->errors.empty());
    EXPECT_TRUE(level.Findings().empty());
    // An empty temporary folder shows the check made no copy of the game or level there.
    EXPECT_TRUE(fs::is_empty(temporary.path()));
    // The level folders of the game must be unchanged by the check.
    EXPECT_EQ(Entries(game.path() / "lvl"), gameBefore);
}

} // namespace
} // namespace kelvane::editor::testing
