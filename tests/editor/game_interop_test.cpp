// The editor and the game share one file format: what the game's writer made opens in the
// editor unchanged, and what the editor saves is played by the game's interpreter.

#include "common/files.h"
#include "editor_test_support.h"
#include "game/levels/terminal_screen.h"
#include "platform/surface.h"
#include "support/test_support.h"
#include "terminals/input_terminal.h"
#include "textadventure/format/kta_file.h"
#include "textadventure/interpreter.h"

#include <gmock/gmock.h>

namespace kelvane::editor::testing {
namespace {

using ::testing::IsEmpty;

class GameInteropTest : public EditorTest {
protected:
    kelvane::testing::TempDir folder;
};

TEST_F(GameInteropTest, TheDemoAdventureOpensUnchangedAndIsPlayedAfterTheEditorSavedIt)
{
    const std::filesystem::path demo = kelvane::testing::DataPath("lvl/1/Intro.kta");
    const TextAdventureLoadResult written = LoadTextAdventure(demo);
    ASSERT_EQ(written.status, TextAdventureLoadStatus::Loaded) << written.error;

    prompts->openAnswers = {demo.string()};
    form->Open1->trigger();
    EXPECT_THAT(prompts->errors, IsEmpty());
    EXPECT_EQ(form->Document(), written.document);

    const std::string saved = (folder / "story.kta").string();
    prompts->saveAnswers = {saved};
    form->Saveas1->trigger();
    EXPECT_THAT(prompts->errors, IsEmpty());
    EXPECT_EQ(LoadTextAdventure(saved).document, written.document);

    // Played as level 1 plays it: the adventure asks for the name first.
    const std::filesystem::path previousFolder = GameFolder();
    SetGameFolder(kelvane::testing::DataPath(""));
    {
        Surface surface(SurfaceSettings{.width = 800, .height = 600, .headless = true});
        ASSERT_TRUE(surface.Initialize()) << surface.LastError();
        TInputTerminal terminal(surface);
        terminal.SetFont("Lucida Console");
        terminal.SetDisplayRect({0, 0, 800, 600});
        TTAInterpreter interpreter(saved);
        TerminalScreen screen(terminal);
        interpreter.Connect(
            &screen, [](const std::string&) {}, [](int) {});
        auto typeOut = [&] {
            for (int frame = 0; frame < 100000 && (terminal.Busy() || interpreter.WaitingToClear()); ++frame)
                terminal.Update(0.01);
        };
        typeOut();
        ASSERT_TRUE(interpreter.WaitingForInput());
        interpreter.Interpret("Morgan");
        typeOut();
        EXPECT_EQ(interpreter.PlayerName(), "Morgan");
    }
    SetGameFolder(previousFolder);
}

} // namespace
} // namespace kelvane::editor::testing
