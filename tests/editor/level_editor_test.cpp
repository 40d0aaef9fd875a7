// Quillery's level documents: opened from the demo game, saved byte for byte, edited through
// the forms with each form writing exactly its keys, and a level changed in the editor played
// by the game.

#include "check/walk_reach.h"
#include "common/archive.h"
#include "common/text_encoding.h"
#include "editor/field_form.h"
#include "editor/level_editor.h"
#include "editor/new_level.h"
#include "editor/play_copies.h"
#include "editor_test_support.h"
#include "levelformat/action_kinds.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUndoStack>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <gmock/gmock.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>

namespace kelvane::editor::testing {
namespace {

namespace fs = std::filesystem;
using kelvane::testing::DataPath;
using kelvane::testing::ReadFile;
using kelvane::testing::TempDir;

// Every file below folder: relative path -> bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    // Only regular files are recorded. Keys are relative paths with forward slashes
    // (generic_string), which is why the cases name files like "A0/o3/o.rec" on every platform.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = ReadFile(entry.path());
    }
    return files;
}

// The paths whose bytes differ between two snapshots (added and removed ones included).
std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after)
{
    // There are two passes. Paths that are new in after, or whose bytes differ, come first in
    // sorted map order; paths missing from after are appended after them. For before {a, b} and
    // after {a (changed), c}, the result is {a, c, b}.
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : after) {
        const auto found = before.find(path);
        if (found == before.end() || found->second != bytes)
            changed.push_back(path);
    }
    for (const auto& [path, bytes] : before) {
        if (!after.contains(path))
            changed.push_back(path);
    }
    return changed;
}

// The lines of after that are not in before at the same place (files of equal line count).
std::vector<std::string> ChangedLines(const std::string& before, const std::string& after)
{
    // Both sides are decoded and split, then compared index by index. A line that is only in after
    // is reported as it is, and one only in before as "<removed> " plus its text. For a = {X, Y}
    // and b = {X, Z, W}, the result is {Z, W}.
    const StringList a = SplitLines(DecodeText(before));
    const StringList b = SplitLines(DecodeText(after));
    std::vector<std::string> changed;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            changed.push_back(i < b.size() ? b[i] : "<removed> " + a[i]);
    }
    return changed;
}

// Each test works on a private copy of the whole demo game, so saves and new levels never touch
// the shared test data.
class LevelEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The copy is recursive and lands in game, which the other helpers and the tests treat as
        // the game folder.
        fs::copy(DataPath(""), game.path(), fs::copy_options::recursive);
    }

    LevelEditor& Open(int number)
    {
        // Opens lvl/<number> of the copied game. The level editor tab is returned for the test to
        // act on.
        EXPECT_TRUE(form->OpenLevel((game.path() / "lvl" / std::to_string(number)).string()));
        EXPECT_NE(form->LevelTab, nullptr);
        return *form->LevelTab;
    }

    // Types text into a form field and leaves it, as a user does.
    static void Type(QLineEdit* edit, const QString& text)
    {
        // ASSERT inside a void helper returns from the helper only; the calling test goes on but
        // is already marked failed.
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        edit->setText(text);
        // setText alone does not emit editingFinished, so the signal is emitted by hand, as
        // happens when a user leaves the field.
        emit edit->editingFinished();
    }

    TempDir game;
};

// The stat taken before opening lets the test see afterward whether the file was replaced or
// rewritten, not only whether its bytes match.
TEST_F(LevelEditorTest, DemoLevelSavedWithoutChangeKeepsEveryByteAndEveryFile)
{
    const fs::path folder = game.path() / "lvl" / "2";
    const auto before = Snapshot(folder);
    struct stat levelFile {};
    ASSERT_EQ(stat((folder / "A1" / "o0" / "o.rec").c_str(), &levelFile), 0);

    LevelEditor& level = Open(2);
    EXPECT_EQ(level.Document().Content.level.Areas.size(), 3u);
    EXPECT_FALSE(form->isWindowModified());
    // Ctrl+S is the shortcut sent to the main window, so the save goes through the same route a
    // user takes.
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(prompts->errors.empty());

    EXPECT_EQ(Snapshot(folder), before);
    // Not rewritten with the same bytes either: the very same file stays in place.
    struct stat after {};
    ASSERT_EQ(stat((folder / "A1" / "o0" / "o.rec").c_str(), &after), 0);
    // The same inode and the same nanosecond modification time show the file was neither replaced
    // by a new one nor written again.
    EXPECT_EQ(after.st_ino, levelFile.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, levelFile.st_mtim.tv_nsec);
}

// Level 3 of the demo is stored as lvl.arc, which the editor only reads.
TEST_F(LevelEditorTest, ArchiveLevelOpensReadOnlyAndSavesAsAFolderWithTheArchiveEntriesByteForByte)
{
    LevelEditor& level = Open(3);
    EXPECT_TRUE(level.Document().ReadOnly());
    // Saving in place is refused with exactly one error, and that error names the archive.
    EXPECT_FALSE(level.Save());
    ASSERT_EQ(prompts->errors.size(), 1u);
    EXPECT_NE(prompts->errors[0].find("lvl.arc"), std::string::npos);
    prompts->errors.clear();

    const fs::path target = game.path() / "lvl3-as-folder";
    // The queued folder answer is taken by SaveAsFolder's folder prompt.
    prompts->folderAnswers.push_back(target.string());
    ASSERT_TRUE(level.SaveAsFolder());
    EXPECT_FALSE(level.Document().ReadOnly());

    const std::string archive = (game.path() / "lvl" / "3" / "lvl.arc").string();
    const auto written = Snapshot(target);
    size_t entries = 0;
    // Every file written must equal its archive entry after decoding and re-encoding. player.rec
    // and Inv.rec are skipped from that comparison. Requiring more than ten entries keeps a nearly
    // empty folder from passing.
    for (const auto& [path, bytes] : written) {
        if (path == "player.rec" || path == "Inv.rec")
            continue;
        std::string entryName = path;
        // Archive entry names use backslashes where the snapshot uses forward slashes.
        std::replace(entryName.begin(), entryName.end(), '/', '\\');
        StringList entry;
        ASSERT_TRUE(LoadFromArchive(archive, entryName, entry)) << path;
        EXPECT_EQ(bytes, EncodeText(JoinLines(entry))) << path;
        ++entries;
    }
    EXPECT_GT(entries, 10u);
    std::string error;
    // Reopening the written folder proves it holds the same content the editor had in memory.
    const auto reopened = LevelDocument::Open(target, game.path(), error);
    ASSERT_TRUE(reopened) << error;
    EXPECT_EQ(reopened->Content, level.Document().Content);
}

// Each field of each form changes one line of one file, the line of its own key.
TEST_F(LevelEditorTest, EachFormWritesExactlyItsKey)
{
    // file is the one path expected to differ after saving, and line is the one line expected to
    // differ within it.
    struct Case {
        std::string name;
        std::function<void(LevelEditor&)> edit;
        std::string file;
        std::string line;
    };
    // Select takes an area index and an item kind with its index; an empty item selects the area
    // itself. A form field named "collision/L" writes only "L=4" into player.rec, so a field's
    // name is not always the literal text of its line.
    const std::vector<Case> cases{
        {"object position",
         [](LevelEditor& l) {
             l.Select({0, {AreaItem::Kind::Object, 3}});
             Type(l.ObjectForm->Field("PX"), "321");
         },
         "A0/o3/o.rec", "PX=321"},
        {"object idle loop",
         [](LevelEditor& l) {
             l.Select({1, {AreaItem::Kind::Object, 0}});
             Type(l.ObjectForm->Field("IdleLoop"), "true");
         },
         "A1/o0/o.rec", "IdleLoop=true"},
        {"spawn direction",
         [](LevelEditor& l) {
             l.Select({0, {AreaItem::Kind::Spawn, 1}});
             Type(l.SpawnForm->Field("D"), "N");
         },
         "A0/a.rec", "D=N"},
        {"area background red",
         [](LevelEditor& l) {
             l.Select({0, {}});
             Type(l.AreaForm->Field("ColR"), "99");
         },
         "A0/a.rec", "ColR=99"},
        {"level default spawn", [](LevelEditor& l) { Type(l.LevelForm->Field("DefaultSpawn"), "1"); },
         "lvl.rec", "DefaultSpawn=1"},
        {"player collision", [](LevelEditor& l) { Type(l.PlayerForm->Field("collision/L"), "4"); },
         "player.rec", "L=4"},
        {"inventory slot size", [](LevelEditor& l) { Type(l.InventoryForm->Field("W"), "48"); }, "Inv.rec",
         "W=48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = game.path() / "lvl" / "2";
        // Each case starts from the demo's own level.
        fs::remove_all(folder);
        fs::copy(DataPath("lvl/2"), folder, fs::copy_options::recursive);
        const auto before = Snapshot(folder);
        LevelEditor& level = Open(2);
        c.edit(level);
        EXPECT_TRUE(level.Document().Modified());
        EXPECT_TRUE(form->isWindowModified());
        // Saving must clear the window's unsaved marker, as the check that follows confirms.
        ASSERT_TRUE(level.Save());
        EXPECT_FALSE(form->isWindowModified());
        const auto after = Snapshot(folder);
        EXPECT_EQ(ChangedFiles(before, after), std::vector<std::string>{c.file});
        EXPECT_EQ(ChangedLines(before.at(c.file), after.at(c.file)), std::vector<std::string>{c.line});
    }
}

TEST_F(LevelEditorTest, ActionKindChosenByNameWritesExactlyTheKeysOfThatKind)
{
    LevelEditor& level = Open(2);
    level.Select({0, {AreaItem::Kind::Object, 0}});
    ScriptForm& scripts = *level.Scripts;
    QTest::mouseClick(scripts.AddActionBtn, Qt::LeftButton);
    // findText gives -1 when no kind has that name; the ASSERT stops the test before that index is
    // used.
    const int teleport = scripts.KindBox->findText(QStringLiteral("Teleport"));
    ASSERT_GE(teleport, 0);
    scripts.KindBox->setCurrentIndex(teleport);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the test
    // emits it as the combo box would.
    emit scripts.KindBox->activated(teleport);
    // Exactly the two fields of a teleport, offering the areas and then that area's spawn points.
    auto* area = qobject_cast<QComboBox*>(scripts.FieldWidget(QStringLiteral("Area")));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(scripts.FieldCount(), 2);
    EXPECT_GE(area->findText(QStringLiteral("harbour")), 0);
    // Typing into the combo box's own line edit commits the area. The spawn field then offers that
    // area's spawn points, which is why fromShed can be found.
    Type(area->lineEdit(), QStringLiteral("harbour"));
    auto* spawn = qobject_cast<QComboBox*>(scripts.FieldWidget(QStringLiteral("Spawn point")));
    ASSERT_NE(spawn, nullptr);
    EXPECT_GE(spawn->findText(QStringLiteral("fromShed")), 0);
    Type(spawn->lineEdit(), QStringLiteral("fromShed"));

    // Undo takes the last field back; redo puts it again.
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    // Undo removes only the last field typed, the spawn point, and leaves the action and its area
    // in place.
    EXPECT_EQ(level.Document().Content.level.Areas[0].Objects[0].OnInteract.Alts[0].Actions[0].ValueS2, "");
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(level.Document().Content.level.Areas[0].Objects[0].OnInteract.Alts[0].Actions[0].ValueS2,
              "fromShed");

    ASSERT_TRUE(level.Save());
    // getConfigSection gives the keys of section a0a0 in order. The teleport row must write only
    // Action, S1 and S2 and no key of any other kind.
    const StringList script = SplitLines(DecodeText(ReadFile(game.path() / "lvl/2/A0/o0/OI.act")));
    EXPECT_EQ(getConfigSection(script, "a0a0"), (StringList{"Action", "S1", "S2"}));
    EXPECT_EQ(getConfigValue(script, "a0a0", "Action"), "2");
    EXPECT_EQ(getConfigValue(script, "a0a0", "S2"), "fromShed");
}

// The whole road: an object added with the mouse and forms, given an interact script, saved,
// and the game started at the spawn point in front of it runs that script when F is pressed.
TEST_F(LevelEditorTest, ObjectAddedInTheEditorRunsItsInteractScriptInTheGame)
{
    // Selecting the area with no item means the new object is placed in area 0, harbour.
    LevelEditor& level = Open(2);
    level.Select({0, {}});
    QTest::mouseClick(level.AddObjectBtn, Qt::LeftButton);
    ASSERT_EQ(level.Selection().item.kind, AreaItem::Kind::Object);
    // The new object's index is kept so the test can check below that the script form followed the
    // selection to it.
    const int index = level.Selection().item.index;
    Type(level.ObjectForm->Field("ID"), "probe");
    // The player stands at "start" (200, 400) facing east; this is just in front of it.
    Type(level.ObjectForm->Field("PX"), "228");
    Type(level.ObjectForm->Field("PY"), "400");
    Type(level.ObjectForm->Field("PZ"), "1");
    Type(level.ObjectForm->Field("W"), "32");
    Type(level.ObjectForm->Field("H"), "48");

    ScriptForm& scripts = *level.Scripts;
    EXPECT_EQ(scripts.Place().object, index);
    QTest::mouseClick(scripts.AddActionBtn, Qt::LeftButton);
    const int setValue = scripts.KindBox->findText(QStringLiteral("Set variable"));
    scripts.KindBox->setCurrentIndex(setValue);
    emit scripts.KindBox->activated(setValue);
    Type(qobject_cast<QComboBox*>(scripts.FieldWidget(QStringLiteral("Variable")))->lineEdit(), "talked");
    Type(qobject_cast<QLineEdit*>(scripts.FieldWidget(QStringLiteral("New value"))), "probed");
    // Saving clears the modified flag. The next block reads the level again from disk rather than
    // trusting memory.
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(prompts->errors.empty()) << prompts->errors.front();
    EXPECT_FALSE(level.Document().Modified());

    // The saved level reads back with the new object and its script.
    std::string error;
    const auto saved = LevelDocument::Open(game.path() / "lvl" / "2", game.path(), error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->Content.level.Areas[0].Objects.back().ID, "probe");

    // MakePlayCopy gives a separate game folder that starts at area harbour, spawn point start.
    // The test removes it at the end.
    const auto copy = MakePlayCopy(*saved, "harbour", "start", error);
    ASSERT_TRUE(copy) << error;
    // The game script waits, presses F next to the object, waits again and writes its state. The
    // state file's path is given whole.
    kelvane::testing::WriteFile(*copy / "probe.script", "wait 1\npress F\nwait 1\nstate " +
                                                            (*copy / "probe-state.txt").string() + "\n");
    // KELVANE_TESSARY is the game executable's path. The paths are single-quoted for the shell,
    // and 2>&1 brings error output into the text shown on failure.
    const std::string command = std::string("'") + KELVANE_TESSARY + "' --headless --seed 7 --game-dir '" +
                                copy->string() + "' --script '" + (*copy / "probe.script").string() +
                                "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    // The pipe is read to end of file so the game has finished before pclose; pclose returns a
    // wait status, which WIFEXITED and WEXITSTATUS unpack.
    for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, read);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    const std::string state = ReadFile(*copy / "probe-state.txt");
    // The saved state lists the variables as Name<i>/Value<i>; "talked" is the level's first.
    const StringList lines = SplitLines(state);
    // Each variable is saved as a NameN line followed by its ValueN line, so the value is read
    // from the line after the name.
    const auto name = std::find(lines.begin(), lines.end(), "Name0=talked");
    ASSERT_NE(name, lines.end()) << state.substr(0, 1500);
    ASSERT_NE(name + 1, lines.end());
    EXPECT_EQ(*(name + 1), "Value0=probed");
    fs::remove_all(*copy);
}

TEST_F(LevelEditorTest, DevelopmentRunStartsInTheChosenAreaAtTheChosenSpawnPoint)
{
    LevelEditor& level = Open(2);
    std::string error;
    const auto copy = MakePlayCopy(level.Document(), "harbour", "fromBase", error);
    ASSERT_TRUE(copy) << error;
    // The script runs two frames and then writes the state, which is enough to see where the
    // player was placed.
    kelvane::testing::WriteFile(*copy / "s.script", "frames 2\nstate " + (*copy / "s.txt").string() + "\n");
    const std::string command = std::string("'") + KELVANE_TESSARY + "' --headless --game-dir '" +
                                copy->string() + "' --script '" + (*copy / "s.script").string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    // The output is read and thrown away until end of file, so the game has ended before its state
    // file is read; its exit status is not checked here.
    while (fread(buffer, 1, sizeof buffer, pipe) > 0) {
    }
    pclose(pipe);
    const std::string state = ReadFile(*copy / "s.txt");
    // fromBase lies at (890, 420), facing west.
    EXPECT_NE(state.find("PX=890"), std::string::npos) << state;
    EXPECT_NE(state.find("PDir=W"), std::string::npos) << state;
    fs::remove_all(*copy);
}

TEST_F(LevelEditorTest, CheckListsThisLevelsFindingsAndAFindingLeadsToItsObject)
{
    LevelEditor& level = Open(2);
    // The demo's level as it is checks clean.
    level.RunCheck();
    EXPECT_TRUE(level.Findings().empty());
    // With no findings the list still shows a single row saying so, rather than staying empty.
    ASSERT_EQ(level.CheckList->count(), 1);
    EXPECT_EQ(level.CheckList->item(0)->text(), QStringLiteral("No problems found in this level."));

    level.Select({1, {AreaItem::Kind::Object, 0}});
    // Pointing object 0 of area 1 at a picture that is not there gives the level a finding.
    Type(level.ObjectForm->Field("Tex"), "no-such-picture.png");
    level.RunCheck();
    ASSERT_FALSE(level.Findings().empty());
    const Diagnostic& finding = level.Findings().front();
    // Finding paths are relative to the game folder, so they start with lvl/2.
    EXPECT_EQ(finding.path, "lvl/2/A1/o0/o.rec");
    // Area 0 is selected first so that GoToFinding is seen to move the selection to area 1, object
    // 0.
    level.Select({0, {}});
    level.GoToFinding(0);
    EXPECT_EQ(level.Selection(), (LevelSelection{1, {AreaItem::Kind::Object, 0}}));
}

} // namespace
} // namespace kelvane::editor::testing

namespace kelvane::editor::testing {
namespace {

// The area view shows the game's own pictures: where the demo's first floor tile lies, the
// view has the tile's colours, not the area's background colour. With KELVANE_SHOTS_DIR set the
// area view and a script form are also kept there as pictures for people to look at.
TEST_F(LevelEditorTest, AreaViewDrawsTheGamesPicturesAndTheScriptFormItsRows)
{
    form->resize(1500, 900);
    LevelEditor& level = Open(2);
    level.CollisionBox->setChecked(true);
    level.Select({0, {AreaItem::Kind::Object, 26}});
    level.View->SetZoom(0.75);
    // processEvents lets the resized window lay out and the view apply the zoom before anything is
    // measured.
    QCoreApplication::processEvents();

    const TCAreaRecord& area = level.Document().Content.level.Areas[0];
    QGraphicsItem* first = level.View->ItemFor({AreaItem::Kind::Object, 0});
    ASSERT_NE(first, nullptr);
    // Scene positions are level coordinates: the item sits at its object's Pos.
    EXPECT_EQ(first->pos(), QPointF(area.Objects[0].Pos.X, area.Objects[0].Pos.Y));
    // The scene under the first object's bounding rectangle is drawn into a 256×256 image filled
    // with black. Sampling every 8 pixels gives 32 × 32 = 1024 points, and more than 512 of them
    // must be neither black nor the area's background colour.
    QImage scene(256, 256, QImage::Format_ARGB32);
    scene.fill(Qt::black);
    {
        QPainter painter(&scene);
        level.View->scene()->render(&painter, QRectF(0, 0, 256, 256), first->sceneBoundingRect());
    }
    const QColor background(area.Background.BGColor.r, area.Background.BGColor.g, area.Background.BGColor.b);
    int tilePixels = 0;
    for (int y = 0; y < scene.height(); y += 8) {
        for (int x = 0; x < scene.width(); x += 8)
            tilePixels += scene.pixelColor(x, y) != background && scene.pixelColor(x, y) != Qt::black;
    }
    EXPECT_GT(tilePixels, 32 * 32 / 2);

    level.SideTabs->setCurrentWidget(level.Scripts);
    // Row (Action, 0, 1) is the second action of the first alternative of object 26's interact
    // script.
    level.Scripts->SelectRow({ScriptRow::Part::Action, 0, 1});
    // "Set animation" of maren: its animation field offers the titles of maren's set.
    auto* animation = qobject_cast<QComboBox*>(level.Scripts->FieldWidget(QStringLiteral("Animation")));
    ASSERT_NE(animation, nullptr);
    EXPECT_GE(animation->findText(QStringLiteral("Talk")), 0);
    EXPECT_GT(level.Scripts->Tree->topLevelItemCount(), 1);
    EXPECT_TRUE(level.Scripts->KindBox->isEnabled());

    // Pictures are saved only when the variable is set, so normal runs write nothing.
    if (const char* shots = std::getenv("KELVANE_SHOTS_DIR")) {
        fs::create_directories(shots);
        QCoreApplication::processEvents();
        EXPECT_TRUE(level.grab().save(QString::fromUtf8(shots) + QStringLiteral("/level-editor.png")));
        EXPECT_TRUE(level.View->grab().save(QString::fromUtf8(shots) + QStringLiteral("/area-view.png")));
        EXPECT_TRUE(
            level.Scripts->grab().save(QString::fromUtf8(shots) + QStringLiteral("/script-form.png")));
    }
}

} // namespace
} // namespace kelvane::editor::testing

namespace kelvane::editor::testing {
namespace {

// A level copied outside any game's lvl folder cannot tell where its game is, so opening it asks
// for the game folder. The single queued answer allows exactly one question.
TEST_F(LevelEditorTest, LevelOutsideAGameAsksForTheGameFolderOnceAndKeepsIt)
{
    TempDir elsewhere;
    const fs::path levelFolder = elsewhere.path() / "my-level";
    fs::copy(DataPath("lvl/2"), levelFolder, fs::copy_options::recursive);
    prompts->folderAnswers.push_back(game.path().string());
    ASSERT_TRUE(form->OpenLevel(levelFolder.string()));
    EXPECT_EQ(prompts->folderQuestions.size(), 1u);
    // The level opened from the outside folder takes the game folder given in the answer as its
    // own.
    EXPECT_EQ(form->LevelTab->Document().GameFolder(), game.path());
    // Opened again: no second question.
    ASSERT_TRUE(form->OpenLevel(levelFolder.string()));
    EXPECT_EQ(prompts->folderQuestions.size(), 1u);
    // A level inside a game's "lvl" folder asks nothing.
    Open(2);
    EXPECT_EQ(prompts->folderQuestions.size(), 1u);
}

TEST_F(LevelEditorTest, ObjectsAreDraggedNudgedDuplicatedAndDeletedInTheAreaViewAndUndone)
{
    form->resize(1400, 900);
    LevelEditor& level = Open(2);
    level.Select({0, {}});
    level.View->SetZoom(1);
    QCoreApplication::processEvents();
    // The player's sign post "o26" is maren; take the notice board o27 wherever it lies.
    const int index = 27;
    const TCObjectRecord before = level.Document().Content.level.Areas[0].Objects[index];
    QGraphicsItem* item = level.View->ItemFor({AreaItem::Kind::Object, index});
    ASSERT_NE(item, nullptr);
    // Centering makes sure the item is inside the viewport, so the mouse events land on it.
    level.View->centerOn(item);
    QCoreApplication::processEvents();
    const QPoint at = level.View->mapFromScene(item->sceneBoundingRect().center());
    QWidget* viewport = level.View->viewport();
    // Press, two moves and release make one drag. At zoom 1, viewport pixels equal level units, so
    // (40, 10) moves the object by exactly that.
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    EXPECT_EQ(level.Selection().item, (AreaItem{AreaItem::Kind::Object, index}));
    QTest::mouseMove(viewport, at + QPoint(20, 0));
    QTest::mouseMove(viewport, at + QPoint(40, 10));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at + QPoint(40, 10));
    const TCObjectRecord& dragged = level.Document().Content.level.Areas[0].Objects[index];
    EXPECT_EQ(dragged.Pos.X, before.Pos.X + 40);
    EXPECT_EQ(dragged.Pos.Y, before.Pos.Y + 10);

    level.View->setFocus();
    // A plain arrow key nudges by 1 and Shift with an arrow by 10. So X becomes +40 − 1 = +39 and
    // Y becomes +10 + 10 = +20 from the starting position.
    QTest::keyClick(level.View, Qt::Key_Left);
    QTest::keyClick(level.View, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(level.Document().Content.level.Areas[0].Objects[index].Pos.X, before.Pos.X + 39);
    EXPECT_EQ(level.Document().Content.level.Areas[0].Objects[index].Pos.Y, before.Pos.Y + 20);

    const size_t count = level.Document().Content.level.Areas[0].Objects.size();
    // The duplicate is appended to the object list with "_copy" added to its ID and becomes the
    // selection, so Delete then removes the copy and not the original.
    QTest::mouseClick(level.DuplicateBtn, Qt::LeftButton);
    ASSERT_EQ(level.Document().Content.level.Areas[0].Objects.size(), count + 1);
    EXPECT_EQ(level.Document().Content.level.Areas[0].Objects.back().ID, before.ID + "_copy");
    EXPECT_EQ(level.Selection().item, (AreaItem{AreaItem::Kind::Object, static_cast<int>(count)}));
    QTest::mouseClick(level.DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(level.Document().Content.level.Areas[0].Objects.size(), count);

    // Five changes, five undos, and the level is as it was opened.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    // Drag, two nudges, duplicate and delete are five undo steps. Undoing all five brings back the
    // object and the unmodified state.
    EXPECT_EQ(level.Document().Content.level.Areas[0].Objects[index], before);
    EXPECT_FALSE(level.Document().Modified());
    EXPECT_FALSE(form->isWindowModified());
}

TEST_F(LevelEditorTest, ScriptRowsMoveWithCtrlArrowsAndTheElseBranchTakesItsOwnActions)
{
    LevelEditor& level = Open(2);
    level.Select({0, {AreaItem::Kind::Object, 26}});
    ScriptForm& scripts = *level.Scripts;
    const TCActions before = level.Document().Content.level.Areas[0].Objects[26].OnInteract;
    level.SideTabs->setCurrentWidget(&scripts);
    scripts.SelectRow({ScriptRow::Part::Action, 0, 1});
    scripts.Tree->setFocus();
    // Ctrl+Up swaps the selected action with the one above it, and the selection follows the moved
    // row to index 0.
    QTest::keyClick(scripts.Tree, Qt::Key_Up, Qt::ControlModifier);
    const TCActions& moved = level.Document().Content.level.Areas[0].Objects[26].OnInteract;
    EXPECT_EQ(moved.Alts[0].Actions[0], before.Alts[0].Actions[1]);
    EXPECT_EQ(moved.Alts[0].Actions[1], before.Alts[0].Actions[0]);
    EXPECT_EQ(scripts.SelectedRow(), (ScriptRow{ScriptRow::Part::Action, 0, 0}));

    // The Else row has no alternative or action index, hence -1 and -1. Adding with it selected
    // appends to ElseActions and leaves every alternative unchanged.
    scripts.SelectRow({ScriptRow::Part::Else, -1, -1});
    QTest::mouseClick(scripts.AddActionBtn, Qt::LeftButton);
    const TCActions& withElse = level.Document().Content.level.Areas[0].Objects[26].OnInteract;
    EXPECT_EQ(withElse.ElseActions.size(), before.ElseActions.size() + 1);
    EXPECT_EQ(withElse.Alts, moved.Alts);
}

// Runs the game headless on folder with the input script; returns what it printed, and fails
// the test when the game did not end well.
std::string PlayHeadless(const fs::path& folder, const std::string& script)
{
    // The script is written into the folder the game runs on. The output returned includes error
    // output because of 2>&1.
    kelvane::testing::WriteFile(folder / "play.script", script);
    const std::string command = std::string("'") + KELVANE_TESSARY + "' --headless --seed 7 --game-dir '" +
                                folder.string() + "' --script '" + (folder / "play.script").string() +
                                "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, read);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    return output;
}

// A walking world is one area's objects plus the player's collision box, read from the collision
// section of player's config.
check::WalkWorld WorldOf(const LevelContent& content, size_t area)
{
    return {content.level.Areas[area].Objects, Rect{getConfigInt(content.player, "collision", "L"),
                                                    getConfigInt(content.player, "collision", "T"),
                                                    getConfigInt(content.player, "collision", "R"),
                                                    getConfigInt(content.player, "collision", "B")}};
}

// True when the player's collision box can stand at that spawn point of that area.
bool StandsOnFloor(const LevelContent& content, size_t area, size_t spawn)
{
    const TCSpawnPoint& point = content.level.Areas[area].SpawnPoints[spawn];
    return check::PlayerCanStandAt(WorldOf(content, area), point.Pos.X, point.Pos.Y);
}

TEST_F(LevelEditorTest, NewLevelIsTheNextOneWithAFloorUnderItsStartAndAreasComeAndGoWithUndo)
{
    // The demo has levels 1 to 3, so a new level becomes lvl/4, and the next new one would be 5.
    ASSERT_TRUE(form->NewLevel(game.path().string()));
    ASSERT_NE(form->LevelTab, nullptr);
    LevelEditor& level = *form->LevelTab;
    EXPECT_EQ(level.Document().Folder(), game.path() / "lvl" / "4");
    for (const char* file : {"lvl.rec", "player.rec", "Inv.rec", "A0/a.rec", "A0/o0/o.rec", "A0/OI.act"})
        EXPECT_TRUE(fs::exists(game.path() / "lvl" / "4" / file)) << file;
    const LevelContent& content = level.Document().Content;
    ASSERT_EQ(content.level.Areas.size(), 1u);
    EXPECT_TRUE(StandsOnFloor(content, 0, 0));
    // A new level has one area with a 1×1 background tiling, one spawn point over a floor, and an
    // empty inventory.
    EXPECT_EQ(content.level.Areas[0].Background.BGTiles, (IntPoint{1, 1}));
    EXPECT_EQ(getConfigInt(content.inventory, "main", "count"), 0);
    EXPECT_EQ(NextLevelNumber(game.path()), 5);
    // Its floor is laid: locked until the author unlocks it.
    EXPECT_TRUE(level.LayerLocked(0));

    // The start is chosen from what exists.
    QComboBox* start = level.LevelForm->Choices(QStringLiteral("DefaultArea"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->itemText(0), QStringLiteral("0  area0"));

    // The added area is selected, gets its own floor under its spawn point, and shows up at once
    // as a second start choice.
    QTest::mouseClick(level.AddAreaBtn, Qt::LeftButton);
    ASSERT_EQ(level.Document().Content.level.Areas.size(), 2u);
    EXPECT_EQ(level.Selection().area, 1);
    EXPECT_TRUE(StandsOnFloor(level.Document().Content, 1, 0));
    EXPECT_EQ(start->count(), 2);
    EXPECT_TRUE(form->DeleteArea1->isEnabled());
    form->DeleteArea1->trigger();
    EXPECT_EQ(level.Document().Content.level.Areas.size(), 1u);
    level.UndoStack->undo();
    EXPECT_EQ(level.Document().Content.level.Areas.size(), 2u);
    // Undo returns the deleted area with its ID.
    EXPECT_EQ(level.Document().Content.level.Areas[1].ID, "area1");
    // The level's last area stays.
    level.Select({0, {}});
    // Deleting area 1 leaves one area, after which the action is disabled. Triggering it again
    // anyway must not remove the last area.
    form->DeleteArea1->trigger();
    EXPECT_FALSE(form->DeleteArea1->isEnabled());
    form->DeleteArea1->trigger();
    EXPECT_EQ(level.Document().Content.level.Areas.size(), 1u);
}

TEST_F(LevelEditorTest, PackedLevelRefusesEditsAndSaysHowToMakeItEditable)
{
    LevelEditor& level = Open(3);
    ASSERT_TRUE(level.Document().ReadOnly());
    EXPECT_TRUE(level.ReadOnlyBanner->isVisible());
    EXPECT_THAT(level.ReadOnlyBanner->text().toStdString(), ::testing::HasSubstr("Save Level as Folder"));
    EXPECT_FALSE(level.AddObjectBtn->isEnabled());
    EXPECT_TRUE(level.ObjectForm->Field(QStringLiteral("PX"))->isReadOnly());

    // Any edit that still arrives is refused with the way out; nothing becomes unsaved.
    const LevelContent before = level.Document().Content;
    prompts->messages.clear();
    // Calling AddObject directly gets past the disabled button; the edit is still refused. The
    // content stays the same, nothing is marked modified, and one message names the way out.
    level.AddObject();
    EXPECT_EQ(level.Document().Content, before);
    EXPECT_FALSE(level.Document().Modified());
    ASSERT_EQ(prompts->messages.size(), 1u);
    EXPECT_THAT(prompts->messages[0], ::testing::HasSubstr("Save Level as Folder"));
    // Tab 1 is the level's tab, and its title gains no unsaved star.
    EXPECT_FALSE(form->DocumentTabs->tabText(1).contains(QLatin1Char('*')));

    // Ctrl+S does not pass silently.
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(prompts->errors.size(), 1u);
    EXPECT_THAT(prompts->errors[0], ::testing::HasSubstr("save it as a folder"));
}

TEST_F(LevelEditorTest, BackgroundIsDrawnExactlyAsTheGameDrawsIt)
{
    LevelEditor& level = Open(2);
    level.Select({0, {}});
    // Background pictures are the scene items at z value -1e6, so counting them counts the
    // pictures drawn.
    const auto backgroundItems = [&] {
        int count = 0;
        for (const QGraphicsItem* item : level.View->scene()->items())
            count += item->zValue() == -1e6 ? 1 : 0;
        return count;
    };
    Type(level.AreaForm->Field("Tile"), "false");
    Type(level.AreaForm->Field("UseImage"), "true");
    const struct {
        const char* across;
        const char* down;
        int pictures;
    } cases[] = {{"0", "0", 0}, {"2", "0", 0}, {"2", "3", 6}, {"1", "1", 1}};
    for (const auto& c : cases) {
        Type(level.AreaForm->Field("TilesX"), c.across);
        Type(level.AreaForm->Field("TilesY"), c.down);
        EXPECT_EQ(backgroundItems(), c.pictures) << c.across << "x" << c.down;
    }
    // Tiled, the picture covers everything the view shows, as the game fills every screen.
    Type(level.AreaForm->Field("Tile"), "true");
    // Tiled, a single item is expected however the counts were set before.
    ASSERT_EQ(backgroundItems(), 1);
}

TEST_F(LevelEditorTest, PlayCopiesGoWhenTheirGameEndsAndStaleOnesAtTheNextStart)
{
    TempDir temp;
    // A copy's folder name starts with kPlayCopyPrefix. Its picture file gives it content to
    // delete.
    const auto makeCopy = [&](const std::string& name) {
        const fs::path copy = temp.path() / (std::string(kPlayCopyPrefix) + name);
        fs::create_directories(copy / "gfx");
        kelvane::testing::WriteFile(copy / "gfx" / "big.png", std::string(1000, 'x'));
        return copy;
    };
    // A stand-in for the game that names its copy on its command line, as tessary does (the
    // "; true" keeps the shell from replacing itself by sleep, which would drop the name).
    const auto startGame = [](const fs::path& copy, const char* seconds) {
        qint64 pid = 0;
        EXPECT_TRUE(
            QProcess::startDetached(QStringLiteral("sh"),
                                    {QStringLiteral("-c"), QStringLiteral("sleep %1; true").arg(seconds),
                                     QString::fromStdString(copy.string())},
                                    QString(), &pid));
        // startDetached fills pid with the started shell's process id, which the test passes to
        // PlayCopies and later kills.
        return pid;
    };

    const fs::path played = makeCopy("played");
    {
        PlayCopies copies;
        // After Started, the copy is removed once its game, here a 0.3 second sleep, has ended.
        // Watched is empty again afterward.
        copies.Started(played, startGame(played, "0.3"));
        EXPECT_TRUE(fs::exists(played));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fs::exists(played); }, 5000));
        EXPECT_TRUE(copies.Watched().empty());
    }

    // An editor that ended while its game ran left the copy; the next start removes it once the
    // game has ended, and leaves alone a copy whose game still runs or that is being made.
    const fs::path left = makeCopy("left");
    const fs::path running = makeCopy("running");
    const fs::path making = makeCopy("making");
    const qint64 leftGame = startGame(left, "30");
    const qint64 runningGame = startGame(running, "30");
    {
        // earlier is destroyed while both games still run, and it leaves their copies on disk.
        PlayCopies earlier;
        earlier.Started(left, leftGame);
        earlier.Started(running, runningGame);
    }
    EXPECT_TRUE(fs::exists(left));
    // The game ends after its editor did.
    ::kill(static_cast<pid_t>(leftGame), SIGKILL);
    // RemoveStale returns how many copies it removed. It is called until it reports 1, since the
    // killed game may take a moment to end. Only left goes: running still has its game, and making
    // never had one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return PlayCopies::RemoveStale(temp.path()) == 1; }, 5000));
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(making));
    ::kill(static_cast<pid_t>(runningGame), SIGKILL);
}

TEST_F(LevelEditorTest, LevelFolderGivenOrDroppedOpensInTheLevelTab)
{
    // OpenPath on a level folder opens it in the level tab.
    form->OpenPath(QString::fromStdString((game.path() / "lvl" / "2").string()));
    ASSERT_NE(form->LevelTab, nullptr);
    EXPECT_EQ(form->LevelTab->Document().LevelNumber(), 2);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((game.path() / "lvl" / "3").string()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    // A drop is sent only after the drag enter has been accepted, as a real drag would do.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    ASSERT_NE(form->LevelTab, nullptr);
    EXPECT_EQ(form->LevelTab->Document().LevelNumber(), 3);
    // The dropped level replaces the open one, and its tab becomes the current one.
    EXPECT_EQ(form->DocumentTabs->currentWidget(), form->LevelTab);
}

TEST_F(LevelEditorTest, AVariableRowWithoutItsVariableSaysSoInTheForm)
{
    LevelEditor& level = Open(2);
    level.Select({0, {AreaItem::Kind::Object, 26}});
    ScriptForm& scripts = *level.Scripts;
    QTest::mouseClick(scripts.AddConditionBtn, Qt::LeftButton);
    // A new condition row has no variable yet, so the form shows a label named Problem. Choosing
    // the variable makes the label go away.
    auto* problem = scripts.FieldsBox->findChild<QLabel*>(QStringLiteral("Problem"));
    ASSERT_NE(problem, nullptr);
    EXPECT_THAT(problem->text().toStdString(), ::testing::HasSubstr("Choose the variable"));
    EXPECT_EQ(scripts.FieldCount(), 2);
    Type(qobject_cast<QComboBox*>(scripts.FieldWidget(QStringLiteral("Variable")))->lineEdit(), "talked");
    EXPECT_EQ(scripts.FieldsBox->findChild<QLabel*>(QStringLiteral("Problem")), nullptr);
}

// An author's whole way, in the editor only: a new level, an object with an interact script
// made in the forms, saved, checked clean and played by the game until the script has run.
TEST_F(LevelEditorTest, LevelMadeFromNothingInTheFormsChecksCleanAndPlaysItsScript)
{
    // The queued folder answer tells New Level which game to add the level to.
    prompts->folderAnswers.push_back(game.path().string());
    form->NewLevel1->trigger();
    ASSERT_NE(form->LevelTab, nullptr);
    LevelEditor& level = *form->LevelTab;

    // A level variable the script tests and sets.
    level.SideTabs->setCurrentIndex(level.SideTabs->indexOf(level.VariableTable->parentWidget()));
    QTest::mouseClick(level.AddVariableBtn, Qt::LeftButton);
    // Typing into the cells gives the new level variable the name rung and the value no.
    level.VariableTable->item(0, 0)->setText(QStringLiteral("rung"));
    level.VariableTable->item(0, 1)->setText(QStringLiteral("no"));

    // A bell just below the player, who starts facing south.
    level.Select({0, {}});
    QTest::mouseClick(level.AddObjectBtn, Qt::LeftButton);
    ASSERT_EQ(level.Selection().item.kind, AreaItem::Kind::Object);
    const TCSpawnPoint start = level.Document().Content.level.Areas[0].SpawnPoints[0];
    // The bell is placed 60 units below the start spawn point, which is where the player faces at
    // the start.
    const std::pair<const char*, std::string> fields[] = {
        {"ID", "bell"},
        {"Type", "1"},
        {"Tex", "crate.png"},
        {"Anims", "crate.can"},
        {"DefAnim", "0"},
        {"W", "32"},
        {"H", "32"},
        {"CR", "32"},
        {"CB", "32"},
        {"PX", std::to_string(static_cast<int>(start.Pos.X))},
        {"PY", std::to_string(static_cast<int>(start.Pos.Y) + 60)},
        {"PZ", "1"},
    };
    for (const auto& [label, value] : fields)
        Type(level.ObjectForm->Field(label), QString::fromStdString(value));
    ASSERT_TRUE(prompts->errors.empty()) << prompts->errors.front();

    ScriptForm& scripts = *level.Scripts;
    level.SideTabs->setCurrentWidget(&scripts);
    // Script 0 of the object is the one that runs when the player interacts with it.
    EXPECT_EQ(scripts.Place().script, 0); // the interact script
    // The condition tests rung = no and the action sets rung to yes. After F is pressed, the saved
    // state must show Value0=yes.
    QTest::mouseClick(scripts.AddConditionBtn, Qt::LeftButton);
    Type(qobject_cast<QComboBox*>(scripts.FieldWidget(QStringLiteral("Variable")))->lineEdit(), "rung");
    Type(qobject_cast<QLineEdit*>(scripts.FieldWidget(QStringLiteral("Value"))), "no");
    QTest::mouseClick(scripts.AddActionBtn, Qt::LeftButton);
    Choose(scripts.KindBox, QStringLiteral("Set variable"));
    Type(qobject_cast<QComboBox*>(scripts.FieldWidget(QStringLiteral("Variable")))->lineEdit(), "rung");
    Type(qobject_cast<QLineEdit*>(scripts.FieldWidget(QStringLiteral("New value"))), "yes");

    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(prompts->errors.empty()) << prompts->errors.front();
    EXPECT_FALSE(level.Document().Modified());

    level.RunCheck();
    std::vector<std::string> findings;
    for (const Diagnostic& finding : level.Findings())
        findings.push_back(FormatDiagnostic(finding));
    EXPECT_TRUE(findings.empty()) << ::testing::PrintToString(findings);

    std::string error;
    // Empty area and spawn names are passed, unlike the earlier runs that name harbour and a spawn
    // point.
    const auto copy = MakePlayCopy(level.Document(), "", "", error);
    ASSERT_TRUE(copy) << error;
    // A script's file names are relative to where the game was started, so they are given whole.
    PlayHeadless(*copy, "wait 1\npress F\nwait 1\nshot " + (*copy / "in-play.png").string() + "\nstate " +
                            (*copy / "s.txt").string() + "\n");
    // The in-game picture is kept only when the variable names a folder.
    if (const QByteArray shots = qgetenv("KELVANE_EDITOR_SHOTS"); !shots.isEmpty())
        fs::copy_file(*copy / "in-play.png", fs::path(shots.toStdString()) / "new-level-in-play.png",
                      fs::copy_options::overwrite_existing);
    const StringList state = SplitLines(ReadFile(*copy / "s.txt"));
    const auto name = std::find(state.begin(), state.end(), "Name0=rung");
    ASSERT_NE(name, state.end());
    ASSERT_NE(name + 1, state.end());
    EXPECT_EQ(*(name + 1), "Value0=yes");
    fs::remove_all(*copy);
}

// The outline row of the level's object with id, or nullptr.
QTreeWidgetItem* OutlineRow(QTreeWidget* outline, const QString& id)
{
    // Only rows without children are matched, so an area or layer row with the same text is never
    // returned.
    for (QTreeWidgetItemIterator it(outline); *it; ++it) {
        if ((*it)->text(0) == id && (*it)->childCount() == 0)
            return *it;
    }
    return nullptr;
}

// The first row at any depth whose text is "Layer <layer>".
QTreeWidgetItem* LayerRow(QTreeWidget* outline, int layer)
{
    for (QTreeWidgetItemIterator it(outline); *it; ++it) {
        if ((*it)->text(0) == QStringLiteral("Layer %1").arg(layer))
            return *it;
    }
    return nullptr;
}

TEST_F(LevelEditorTest, OutlineSelectsOnTheCanvasAndLockedOrHiddenLayersLetClicksThrough)
{
    LevelEditor& level = Open(2);
    level.Select({0, {}});
    // Level 2 has three areas, and the outline has one top-level row for each.
    ASSERT_EQ(level.Outline->topLevelItemCount(), 3);
    QTreeWidgetItem* gull = OutlineRow(level.Outline, QStringLiteral("gull"));
    ASSERT_NE(gull, nullptr);
    EXPECT_FALSE(gull->icon(0).isNull());
    // Emitting itemClicked acts as a click on the row, which selects the object in the view.
    emit level.Outline->itemClicked(gull, 0);
    ASSERT_EQ(level.Selection().item.kind, AreaItem::Kind::Object);
    EXPECT_EQ(
        level.Document().Content.level.Areas[0].Objects[static_cast<size_t>(level.Selection().item.index)].ID,
        "gull");
    KeepShot(form.get(), "outline");

    // The harbour's layer 0 holds more than floor tiles, so it starts unlocked; locked, a click
    // on the floor selects nothing of it.
    const TCObjectRecord& floor = level.Document().Content.level.Areas[0].Objects[0];
    ASSERT_EQ(floor.EntityType, cnFloor);
    // Centers the view on a point 4 units inside the floor tile and clicks there. The result is
    // true only if the selection is then a floor object.
    const auto clickFloorSelectsIt = [&] {
        level.View->centerOn(floor.Pos.X + 4, floor.Pos.Y + 4);
        QTest::mouseClick(level.View->viewport(), Qt::LeftButton, {},
                          level.View->mapFromScene(QPointF(floor.Pos.X + 4, floor.Pos.Y + 4)));
        const AreaItem item = level.Selection().item;
        return item.kind == AreaItem::Kind::Object &&
               level.Document().Content.level.Areas[0].Objects[static_cast<size_t>(item.index)].EntityType ==
                   cnFloor;
    };
    EXPECT_TRUE(clickFloorSelectsIt());
    // Locked, the click passes through the floor, and the outline's lock column (column 2) shows
    // the layer as checked.
    level.SetLayerLocked(0, true);
    EXPECT_FALSE(clickFloorSelectsIt());
    QTreeWidgetItem* floors = LayerRow(level.Outline, 0);
    ASSERT_NE(floors, nullptr);
    EXPECT_EQ(floors->checkState(2), Qt::Checked);
    level.SetLayerLocked(0, false);
    EXPECT_TRUE(clickFloorSelectsIt());

    // A hidden layer is not drawn.
    const auto drawn = [&] { return level.View->ItemFor({AreaItem::Kind::Object, 0}) != nullptr; };
    EXPECT_TRUE(drawn());
    // A hidden layer has no scene item, and the outline's shown column (column 1) is unchecked.
    level.SetLayerShown(0, false);
    EXPECT_FALSE(drawn());
    EXPECT_EQ(LayerRow(level.Outline, 0)->checkState(1), Qt::Unchecked);
}

TEST_F(LevelEditorTest, FindListsPlacesOfTheAdventureAndTheLevelAndGoesThere)
{
    // The adventure gets a variable gullFed, so one search finds places in both the adventure and
    // the level.
    Load({.Keywords = {}, .Vars = {{"gullFed", "no"}}});
    LevelEditor& level = Open(2);
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(form->FindDock->isVisible());
    EXPECT_TRUE(form->FindDock->Query->hasFocus());
    // The query "GULL" matches gullFed and gull, so matching ignores case.
    QTest::keyClicks(form->FindDock->Query, QStringLiteral("GULL"));
    std::vector<std::string> found;
    for (const FindResult& result : form->FindDock->Found())
        found.push_back(result.where + ": " + result.text);
    EXPECT_THAT(found, ::testing::Contains("Variable: gullFed = no"));
    EXPECT_THAT(found, ::testing::Contains("Level 2, area harbour, object gull: gull"));
    KeepShot(form.get(), "find");

    // A click on a result goes to its place.
    const auto row = std::find(found.begin(), found.end(), "Level 2, area harbour, object gull: gull");
    // The adventure tab is made current first, so a click on the level result is seen to switch
    // tabs.
    form->DocumentTabs->setCurrentIndex(0);
    QListWidget* results = form->FindDock->Results;
    ClickRow(results, static_cast<int>(row - found.begin()));
    EXPECT_EQ(form->DocumentTabs->currentWidget(), &level);
    ASSERT_EQ(level.Selection().item.kind, AreaItem::Kind::Object);
    EXPECT_EQ(
        level.Document().Content.level.Areas[0].Objects[static_cast<size_t>(level.Selection().item.index)].ID,
        "gull");
    const auto variable = std::find(found.begin(), found.end(), "Variable: gullFed = no");
    // The variable result goes back to tab 0 and selects its row in VarList.
    ClickRow(results, static_cast<int>(variable - found.begin()));
    EXPECT_EQ(form->DocumentTabs->currentIndex(), 0);
    EXPECT_EQ(form->SelectedIndex(*form->VarList), 0);
}

} // namespace
} // namespace kelvane::editor::testing
