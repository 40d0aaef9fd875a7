// Entry point for the GUI's XML files: the input is loaded as a component tree, a skin and a
// cursor library by a new Gui on a headless surface, with the demo game's pictures at hand,
// then drawn and clicked at.

#include "common/fatal_error.h"
#include "common/files.h"
#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "platform/gui.h"
#include "platform/surface.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvane::fuzz {

namespace {

namespace fs = std::filesystem;

// One headless surface for the whole run. It is never destroyed, so nothing runs after SDL has
// been shut down at the end of the process.
Surface& TheSurface()
{
    static Surface* surface = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto* made = new Surface(SurfaceSettings{.width = 320, .height = 240, .headless = true});
        if (!made->Initialize())
            throw std::runtime_error(made->LastError());
        return made;
    }();
    return *surface;
}

void CollectNames(const GuiComponent& component, std::vector<std::string>& names)
{
    for (const auto& child : component.Children()) {
        names.push_back(child->Name());
        CollectNames(*child, names);
    }
}

std::vector<std::string> Names(Gui& gui)
{
    std::vector<std::string> names;
    CollectNames(gui.Root(), names);
    return names;
}

} // namespace

void GuiFiles(std::string_view data)
{
    InstallFatalErrorHandler();
    Surface& surface = TheSurface();
    // Pictures named by a skin or a cursor library are the game's own.
    SetGameFolder(DemoDataFolder());
    const fs::path file = ScratchFolder() / "gui.xml";
    WriteBytes(file, data);

    Gui gui(surface);
    gui.LoadComponentsFromText(R"(<gui><component kind="form" name="Kept" width="50" height="40"/></gui>)",
                               "kept.axg");
    const std::vector<std::string> before = Names(gui);
    try {
        gui.LoadComponents(file.string());
        // Names are unique, so each one finds its component.
        for (const std::string& name : Names(gui)) {
            const GuiComponent* found = gui.Find(name);
            if (found == nullptr || found->Name() != name)
                PropertyFailed("the component " + name + " of a loaded tree is not found by its name");
        }
    } catch (const LoadError&) {
        if (Names(gui) != before)
            PropertyFailed("a component tree that failed to load replaced the one before");
    }
    try {
        gui.LoadSkin(file.string());
    } catch (const LoadError&) {
    }
    try {
        gui.LoadCursors(file.string());
    } catch (const LoadError&) {
    }

    // Whatever was loaded takes input and is drawn, hint and cursor included, without fault.
    gui.MouseMove(12, 12);
    gui.MouseDown(MouseButton::Left, 12, 12);
    gui.MouseMove(40, 30);
    gui.MouseUp(MouseButton::Left, 40, 30);
    gui.MouseDown(MouseButton::Left, 40, 30);
    gui.MouseUp(MouseButton::Left, 40, 30);
    gui.MouseWheel(-120, 40, 30);
    gui.Frame(1.0);
}

} // namespace kelvane::fuzz
