// What a desktop program is expected to do beyond its commands: recent files kept between
// runs, and lists and text boxes that grow with the window.

#include "editor_test_support.h"
#include "support/test_support.h"
#include "textadventure/format/kta_file.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <gmock/gmock.h>

namespace kelvane::editor::testing {
namespace {

using kelvane::testing::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<std::string> RecentEntries(const TForm1& form)
{
    std::vector<std::string> names;
    for (const QAction* action : form.RecentMenu->actions())
        names.push_back(action->text().toStdString());
    return names;
}

TEST(DesktopTest, RecentFilesAreKeptBetweenRunsNewestFirstAndAMissingOneIsDropped)
{
    TempDir folder;
    const std::string first = (folder / "first.kta").string();
    const std::string second = (folder / "second.kta").string();
    ASSERT_TRUE(SaveTextAdventure(first, {}));
    ASSERT_TRUE(SaveTextAdventure(second, {.Vars = {{"Door", "open"}}}));
    QSettings settings(QString::fromStdString((folder / "quillery.ini").string()), QSettings::IniFormat);
    {
        auto prompts = std::make_unique<ScriptedPrompts>();
        prompts->openAnswers = {first, second, first};
        TForm1 form(std::move(prompts), &settings);
        EXPECT_FALSE(form.RecentMenu->isEnabled());
        for (int i = 0; i < 3; ++i)
            form.Open1->trigger();
        EXPECT_THAT(RecentEntries(form), ElementsAre("first.kta", "second.kta"));
    }

    // The next run offers them; choosing one opens it.
    auto scripted = std::make_unique<ScriptedPrompts>();
    ScriptedPrompts& prompts = *scripted;
    TForm1 form(std::move(scripted), &settings);
    ASSERT_THAT(RecentEntries(form), ElementsAre("first.kta", "second.kta"));
    form.RecentMenu->actions()[1]->trigger();
    EXPECT_EQ(form.Vars.size(), 1u);
    EXPECT_EQ(form.DocumentFile(), second);
    EXPECT_THAT(RecentEntries(form), ElementsAre("second.kta", "first.kta"));

    // A file that has gone says so by name and leaves the list; the document stays.
    std::filesystem::remove(first);
    form.RecentMenu->actions()[1]->trigger();
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_THAT(prompts.errors[0], HasSubstr("first.kta"));
    EXPECT_EQ(form.DocumentFile(), second);
    EXPECT_EQ(form.Vars.size(), 1u);
    EXPECT_THAT(RecentEntries(form), ElementsAre("second.kta"));
}

TEST_F(EditorTest, ListsAndTextBoxesGrowWithTheWindow)
{
    QWidget* const growing[] = {form->KeyWordList, form->SyntaxList, form->ErrorList, form->VarList,
                                form->WrongSyntaxMemo};
    std::vector<QSize> before;
    for (QWidget* widget : growing)
        before.push_back(widget->size());
    form->resize(form->width() + 300, form->height() + 300);
    QApplication::processEvents();
    for (size_t i = 0; i < std::size(growing); ++i) {
        EXPECT_GT(growing[i]->height(), before[i].height()) << i;
        EXPECT_GE(growing[i]->width(), before[i].width()) << i;
    }
    EXPECT_GT(form->SyntaxList->width(), before[1].width());
    EXPECT_EQ(form->WrongSyntaxMemo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

} // namespace
} // namespace kelvane::editor::testing
