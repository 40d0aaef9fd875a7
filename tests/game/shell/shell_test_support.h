#pragma once
// Stand-ins for the shell's tests: a level and a quiz (recording_quiz.h) that record what the
// form does to them, and a game folder with a form whose surface runs headless.

#include "common/fatal_error.h"
#include "common/files.h"
#include "game/levels/level.h"
#include "game/overlays/recording_quiz.h"
#include "game/shell/main_form.h"
#include "support/test_support.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kelvane::testing {

class RecordingLevel : public TLevel {
public:
    RecordingLevel(Log& log, std::string name) : log_(log), name_(std::move(name))
    {
        OnFrameUpdate = [this](double) { log_.push_back(name_ + " update"); };
        OnFrameDraw = [this] { log_.push_back(name_ + " draw"); };
        KeyDown = [this](int key, ShiftState) { log_.push_back(name_ + " key " + std::to_string(key)); };
        KeyPress = [this](const std::string& c) { log_.push_back(name_ + " char " + c); };
        MouseDown = [this](MouseButton, ShiftState, int, int) { log_.push_back(name_ + " mousedown"); };
        MouseWheelUp = [this](ShiftState, int, int) { log_.push_back(name_ + " wheelup"); };
        MouseWheelDown = [this](ShiftState, int, int) { log_.push_back(name_ + " wheeldown"); };
    }
    ~RecordingLevel() override { log_.push_back(name_ + " destroyed"); }

    StringList Save() override { return saved; }
    // A list holding the line "[broken]" is a damaged state.
    void Load(const StringList& list) override
    {
        if (std::find(list.begin(), list.end(), "[broken]") != list.end())
            throw LoadError("sav\\savefile.csf", "broken", "", "the level state cannot be read");
        loaded = list;
        log_.push_back(name_ + " load");
    }

    StringList saved;
    StringList loaded;

private:
    Log& log_;
    std::string name_;
};

// A game folder in a scratch directory with a headless form on it (not started: tests add
// what they need).
class FormFixture {
public:
    FormFixture()
    {
        SetGameFolder(folder.path());
        form = std::make_unique<TForm1>(
            GameOptions{.gameFolder = folder.path(), .headless = true, .step = 1.0 / 60});
        form->RunSetupDialog = [this](IniFile& config) {
            ++setupDialogRuns;
            config.WriteString("ad2dsetup", "resolution", "640x480x32");
            return config.Save();
        };
    }

    // An initialised headless surface of 320 x 240.
    void StartSurface()
    {
        form->Engine =
            std::make_unique<Surface>(SurfaceSettings{.width = 320, .height = 240, .headless = true});
        if (!form->Engine->Initialize())
            throw std::runtime_error(form->Engine->LastError());
    }

    TempDir folder;
    std::unique_ptr<TForm1> form;
    int setupDialogRuns = 0;
};

} // namespace kelvane::testing
