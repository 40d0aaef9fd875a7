// What a desktop program is expected to do beyond its commands: recent files kept between
// runs, lists and text boxes that grow with the window, the keys and habits of other desktop
// programs (Tab, a visible focus, Ctrl+Y, Ctrl+Shift+S, Ctrl+W, F1, dropping files), a window
// that fits small and magnified screens, and the program's command line.

#include "editor/action_edit_form.h"
#include "editor/check_panel.h"
#include "editor/editor_settings.h"
#include "editor/error_edit_form.h"
#include "editor/focus_ring.h"
#include "editor/init_text_form.h"
#include "editor/play_pane.h"
#include "editor_test_support.h"
#include "support/test_support.h"
#include "textadventure/format/kta_file.h"

#include <QDialog>
#include <QDropEvent>
#include <QFocusFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <cstdio>
#include <gmock/gmock.h>
#include <sys/wait.h>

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

TEST_F(EditorTest, TabLeavesEveryTextBoxAndTheFocusIsFramed)
{
    Load({.Keywords = {{.KeyWord = "look", .Syntaxes = {}, .ErrorMsg = {"What?"}}}});
    SelectPath(0);
    form->WrongSyntaxMemo->setFocus();
    QTest::keyClick(form->WrongSyntaxMemo, Qt::Key_Tab);
    EXPECT_FALSE(form->WrongSyntaxMemo->hasFocus());
    EXPECT_EQ(form->WrongSyntaxMemo->toPlainText(), QStringLiteral("What?"));
    EXPECT_FALSE(form->isWindowModified());

    // The widget that has the focus now has the frame around it, drawn in the highlight colour.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QWidget* framed = form->FocusFrame->FramedWidget();
    ASSERT_EQ(framed, focus);
    QTest::keyClick(focus, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), focus);
    EXPECT_EQ(form->FocusFrame->FramedWidget(), QApplication::focusWidget());
    QFocusFrame* frame = focus->parentWidget()->findChild<QFocusFrame*>();
    ASSERT_NE(frame, nullptr);
    const QImage ring = frame->grab().toImage();
    EXPECT_EQ(QColor(ring.pixel(0, ring.height() / 2)),
              frame->palette().color(QPalette::Active, QPalette::Highlight));

    for (QPlainTextEdit* box :
         {form->InitTextForm->Memo, form->ErrorEditForm->Memo, form->ActionEditForm->TextMemo})
        EXPECT_TRUE(box->tabChangesFocus()) << box->parentWidget()->windowTitle().toStdString();
}

TEST_F(EditorTest, KeysOfOtherDesktopsRedoSaveAsCloseAndShowTheGuide)
{
    TempDir folder;
    prompts->inputAnswers = {std::string("look")};
    form->AddKeyWordBtnClick();
    ASSERT_EQ(form->Keywords.size(), 1u);
    EXPECT_EQ(form->DocumentTabs->tabText(0), QStringLiteral("Text adventure*"));
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(form->Keywords.empty());
    QTest::keyClick(form.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(form->Keywords.size(), 1u);

    const std::string file = (folder / "story.kta").string();
    prompts->saveAnswers = {file};
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->DocumentFile(), file);
    EXPECT_EQ(form->DocumentTabs->tabText(0), QStringLiteral("Text adventure"));

    // Ctrl+W closes the document in front, not the program, and asks about unsaved changes.
    prompts->inputAnswers = {std::string("take")};
    form->AddKeyWordBtnClick();
    prompts->unsavedAnswers = {UnsavedChangesAnswer::Cancel, UnsavedChangesAnswer::Discard};
    QTest::keyClick(form.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(form->Keywords.size(), 2u);
    QTest::keyClick(form.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(form->Keywords.empty());
    EXPECT_TRUE(form->DocumentFile().empty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(prompts->unsavedQuestions, 2);

    QTest::keyClick(form.get(), Qt::Key_F1);
    auto* guide = form->findChild<QDialog*>(QStringLiteral("AuthoringGuide"));
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    const QString text = guide->findChild<QTextBrowser*>()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("New Level"))) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Play from Here"))) << text.left(300).toStdString();
    guide->close();
}

// A 1366×768 laptop, and a 1600×1000 screen at 200 % (800×500 in the window's own pixels), each
// less the room a desktop's panels and the title bar take.
TEST_F(EditorTest, WindowWithItsPanesOpenFitsSmallAndMagnifiedScreens)
{
    form->Play1->trigger();
    form->Check1->trigger();
    ASSERT_TRUE(form->PlayDock->isVisible());
    ASSERT_TRUE(form->CheckDock->isVisible());
    QApplication::processEvents();
    const QSize least = form->minimumSizeHint().expandedTo(form->minimumSize());
    EXPECT_LE(least.width(), 800);
    EXPECT_LE(least.height(), 440);
    // At that size every pane is still there, the lists scroll instead of being cut.
    form->resize(800, 440);
    QApplication::processEvents();
    EXPECT_GT(form->KeyWordList->height(), 0);
    EXPECT_GT(form->PlayDock->Input->width(), 0);
}

TEST_F(EditorTest, DroppingAnAdventureOpensIt)
{
    TempDir folder;
    const std::string file = (folder / "dropped.kta").string();
    ASSERT_TRUE(SaveTextAdventure(file, {.Vars = {{"Door", "open"}}}));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    EXPECT_EQ(form->DocumentFile(), file);
    EXPECT_EQ(form->Vars.size(), 1u);
}

TEST(DesktopTest, OldSettingsMoveOnceIntoTheFolderTheGameUses)
{
    TempDir home;
    const QString config = QString::fromStdString(home.path().string());
    std::filesystem::create_directories(home / "Kelvane");
    kelvane::testing::WriteFile(home / "Kelvane" / "Quillery.conf", "[archive]\npassword=old\n");
    EXPECT_TRUE(MoveOldSettings(config).isEmpty());
    EXPECT_EQ(kelvane::testing::ReadFile(home / "kelvane" / "Quillery.conf"), "[archive]\npassword=old\n");
    EXPECT_FALSE(std::filesystem::exists(home / "Kelvane"));

    // Once moved, a file that turns up again under the old name is left alone.
    std::filesystem::create_directories(home / "Kelvane");
    kelvane::testing::WriteFile(home / "Kelvane" / "Quillery.conf", "[archive]\npassword=stale\n");
    EXPECT_TRUE(MoveOldSettings(config).isEmpty());
    EXPECT_EQ(kelvane::testing::ReadFile(home / "kelvane" / "Quillery.conf"), "[archive]\npassword=old\n");
}

// What "quillery --help" and "quillery --version" print, and that they end without a window.
TEST(DesktopTest, HelpAndVersionPrintAndEnd)
{
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        // No display at all: the options must not need one.
        const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '") +
                                    KELVANE_QUILLERY + "' " + option + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, read);
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        if (std::string(option) == "--help")
            EXPECT_THAT(output, HasSubstr("Usage: quillery [FILE.kta | LEVEL-FOLDER]"));
        else
            EXPECT_THAT(output, ::testing::MatchesRegex("quillery \\(Kelvane\\) [0-9]+\\.[0-9]+.*\n"));
    }
}

} // namespace
} // namespace kelvane::editor::testing
