// The level tab's Tests: the game's playtests that start at the level run on the level as it is
// in the editor, and a failure leads to its script line.

#include "editor/level_editor.h"
#include "editor/level_tests.h"
#include "editor_test_support.h"
#include "support/test_support.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>

namespace kelvane::editor::testing {
namespace {

namespace fs = std::filesystem;
using kelvane::testing::WriteFile;

TEST(LevelTests, TestOutputIsReadIntoFailuresWithTheirLines)
{
    const auto failures = ParseTestOutput("tests/a.script:12: expected level 3, found level 2\n"
                                          "tests/b.script: the script cannot be read\n"
                                          "tests/c.script:4: unknown command \"walk\"\n"
                                          "1 passed, 3 failed\n");
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[0].script, "tests/a.script");
    EXPECT_EQ(failures[0].line, 12);
    EXPECT_EQ(failures[0].message, "expected level 3, found level 2");
    EXPECT_EQ(failures[1].line, 0);
    EXPECT_EQ(failures[1].message, "the script cannot be read");
    EXPECT_EQ(failures[2].message, "unknown command \"walk\"");
}

class LevelTestsRun : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The whole test data folder is copied so the game has its levels. The tests folder is
        // then replaced by the two scripts below.
        fs::copy(kelvane::testing::DataPath(""), game.path(), fs::copy_options::recursive);
        // Small scripts of its own instead of the demo's walkthroughs.
        fs::remove_all(game / "tests");
        WriteFile(
            game / "tests" / "harbour.script",
            "# the harbour\nstart 2\nframes 2\nexpect area harbour\nexpect level 3\nexpect var talked 1\n");
        // Only this script starts at level 3, while harbour.script starts at level 2.
        WriteFile(game / "tests" / "lamp.script", "seed 4\nstart 3\nframes 2\nexpect level 2\n");
    }

    kelvane::testing::TempDir game;
};

TEST_F(LevelTestsRun, TestRunsTheLevelsScriptsAndAFailureShowsItsLine)
{
    // Only scripts whose "start" matches the level are chosen: level 3 gives lamp.script alone.
    EXPECT_EQ(LevelTestScripts(game.path(), 3), std::vector<std::string>{"tests/lamp.script"});
    // Opening level 2 means RunTests runs harbour.script, whose "start 2" matches.
    ASSERT_TRUE(form->OpenLevel((game.path() / "lvl" / "2").string()));
    LevelEditor& level = *form->LevelTab;

    QSignalSpy finished(level.Tests, &TestPanel::Finished);
    level.RunTests();
    // Running the tests brings the Tests panel to the front of the side tabs.
    EXPECT_EQ(level.SideTabs->currentWidget(), level.Tests);
    // The run finishes asynchronously and reports through Finished, so the test waits on the
    // signal with a generous limit.
    ASSERT_TRUE(finished.wait(120000));

    QStringList rows;
    for (int row = 0; row < level.Tests->Results->count(); ++row)
        rows << level.Tests->Results->item(row)->text();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("tests/harbour.script:5: expected level 3, found level 2"),
                                 QStringLiteral("tests/harbour.script:6: expected variable \"talked\" to be "
                                                "\"1\", found \"0\""),
                                 QStringLiteral("0 passed, 1 failed")}));

    level.Tests->Results->setCurrentRow(1);
    level.Tests->ShowFailure(1);
    const QTextCursor cursor = level.Tests->ScriptView->textCursor();
    EXPECT_EQ(cursor.blockNumber(), 5);
    EXPECT_EQ(cursor.selectedText(), QStringLiteral("expect var talked 1"));
}

} // namespace
} // namespace kelvane::editor::testing
