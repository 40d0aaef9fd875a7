#include "game/shell/game_runner.h"

#include "check/game_check.h"
#include "common/fatal_error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/random.h"
#include "common/sleeper.h"
#include "common/sound_file.h"
#include "common/stop_signals.h"
#include "game/shell/game_folders.h"
#include "game/shell/input_script.h"
#include "game/shell/save_manager.h"
#include "platform/audio.h"
#include "platform/message_box.h"
#include "platform/setup_dialog.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace kelvane {

namespace {

constexpr const char* kTitle = "Kelvane Game FrameWork";
constexpr const char* kUsage =
    "Usage: tessary [--game-dir DIR] [--user-dir DIR] [--headless] [--step SECONDS] [--seed N] [--script "
    "FILE]\n"
    "       tessary --check [--game-dir DIR]\n"
    "  --game-dir DIR   the game folder (default: the folder of the program, else the installed game)\n"
    "  --user-dir DIR   where config.ini and sav/ are kept (default: the game folder, or the XDG\n"
    "                   folders for an installed game)\n"
    "  --headless       no window on screen; messages go to stderr\n"
    "  --step SECONDS   fixed frame time (default 1/60 when headless)\n"
    "  --seed N         make every random choice repeatable\n"
    "  --script FILE    drive the game with an input script\n"
    "  --check          read every file of the game without a window and list every problem as\n"
    "                   PATH:LINE: error|warning: MESSAGE; exit status 0 without errors, 1 with\n"
    "                   errors, 2 when the game folder cannot be read\n";

std::filesystem::path ProgramFolder(const char* argv0)
{
    std::error_code failure;
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", failure);
    if (failure)
        self = std::filesystem::absolute(argv0);
    return self.parent_path();
}

// The script runner's view of the game.
class FormScriptTarget : public ScriptTarget {
public:
    explicit FormScriptTarget(TForm1& form) : form_(form) {}

    double RunFrame() override
    {
        if (StopSignal() != 0) {
            form_.FormClose();
            return 0;
        }
        // The window system's own events (a real window, a controller under a script) still
        // count.
        form_.HandleWindowEvents();
        if (!form_.IsOpen())
            return 0;
        double step = form_.RenderLoop();
        return step > 0 ? step : form_.Options().step.value_or(1.0 / 60.0);
    }
    void Inject(const InputEvent& event) override { form_.HandleEvent(event); }
    bool IsOpen() const override { return form_.IsOpen(); }
    bool Screenshot(const std::filesystem::path& file, std::string& error) override
    {
        if (form_.Engine->SaveScreenshot(file))
            return true;
        error = form_.Engine->LastError();
        return false;
    }
    void StartRecording() override
    {
        if (form_.Sound)
            form_.Sound->StartCapture();
        if (form_.Voice)
            form_.Voice->StartLog();
    }
    bool WriteSpeech(const std::filesystem::path& file, std::string& error) override
    {
        if (!form_.Voice)
            return ScriptTarget::WriteSpeech(file, error);
        std::ofstream out(file, std::ios::binary);
        out << SpeechLogText(form_.Voice->Log());
        if (out)
            return true;
        error = "the speech log \"" + file.string() + "\" cannot be written";
        return false;
    }
    bool WriteSound(const std::filesystem::path& file, std::string& error) override
    {
        if (!form_.Sound || form_.Sound->Silent())
            return ScriptTarget::WriteSound(file, error);
        const std::string bytes = EncodeWav(form_.Sound->TakeCapture(), 2, form_.Sound->SampleRate());
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (out)
            return true;
        error = "the sound file \"" + file.string() + "\" cannot be written";
        return false;
    }
    bool WriteState(const std::filesystem::path& file, std::string& error) override
    {
        SaveEntries entries = form_.SaveMgr->BuildEntries();
        std::ofstream out(file, std::ios::binary);
        const std::pair<const char*, const StringList*> sections[] = {
            {"main", &entries.main}, {"lvl", &entries.lvl}, {"ach", &entries.ach}, {"q", &entries.q}};
        for (const auto& [name, lines] : sections) {
            out << "== " << name << "\n";
            for (const std::string& line : *lines)
                out << line << "\n";
        }
        if (!out) {
            error = "the state file \"" + file.string() + "\" cannot be written";
            return false;
        }
        return true;
    }
    void Close() override { form_.FormClose(); }

private:
    TForm1& form_;
};

// The check reads the game and nothing else: no window, no SDL, no player's folders made.
int RunCheck(const CommandLine& commandLine, const std::filesystem::path& programFolder)
{
    std::filesystem::path game;
    try {
        game = LocateGame(commandLine.gameDir, commandLine.userDir, programFolder).game;
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    const GameCheckResult result = CheckGame(game);
    if (!result.folderReadable) {
        std::fprintf(stderr, "%s\n", result.folderError.c_str());
        return 2;
    }
    for (const Diagnostic& diagnostic : result.diagnostics)
        std::printf("%s\n", FormatDiagnostic(diagnostic).c_str());
    return result.HasErrors() ? 1 : 0;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::filesystem::path& programFolder)
{
    CommandLine line;
    line.game.gameFolder = programFolder;
    auto value = [&](size_t& i) -> const std::string& {
        if (i + 1 >= arguments.size())
            throw std::invalid_argument("The option " + arguments[i] + " needs a value.");
        return arguments[++i];
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--game-dir") {
            line.gameDir = std::filesystem::absolute(value(i));
            line.game.gameFolder = *line.gameDir;
        } else if (argument == "--user-dir") {
            line.userDir = std::filesystem::absolute(value(i));
        } else if (argument == "--headless") {
            line.game.headless = true;
        } else if (argument == "--step") {
            const std::string& text = value(i);
            char* end = nullptr;
            double step = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !(step > 0))
                throw std::invalid_argument("--step needs a positive number of seconds, not \"" + text +
                                            "\".");
            line.game.step = step;
        } else if (argument == "--seed") {
            const std::string& text = value(i);
            auto seed = ParseInt64(text);
            if (!seed || *seed < 0 || *seed > 0xFFFFFFFFLL)
                throw std::invalid_argument("--seed needs a whole number from 0 to 4294967295, not \"" +
                                            text + "\".");
            line.seed = static_cast<uint32_t>(*seed);
        } else if (argument == "--script") {
            line.script = std::filesystem::absolute(value(i));
        } else if (argument == "--check") {
            line.check = true;
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else {
            throw std::invalid_argument("Unknown option \"" + argument + "\".");
        }
    }
    if (line.game.headless && !line.game.step)
        line.game.step = 1.0 / 60.0;
    return line;
}

namespace {

// The exit status after the frame loop or the script: a stop signal is said and shows in the
// status, as a shell expects of a process that a signal ended.
int StoppedBySignal()
{
    const int signal = StopSignal();
    if (signal == 0)
        return 0;
    std::fprintf(stderr, "The game was stopped by %s and saved as on a window close.\n",
                 StopSignalName(signal));
    return 128 + signal;
}

} // namespace

int RunGame(int argc, char** argv)
{
    InstallStopSignalHandlers();
    CommandLine commandLine;
    try {
        commandLine =
            ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), ProgramFolder(argv[0]));
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "%s\n%s", error.what(), kUsage);
        return 1;
    }
    if (commandLine.help) {
        std::printf("%s", kUsage);
        return 0;
    }
    if (commandLine.check)
        return RunCheck(commandLine, ProgramFolder(argv[0]));

    const bool headless = commandLine.game.headless;
    SetFatalErrorHandler([headless](const std::string& text) {
        if (headless)
            std::fprintf(stderr, "%s\n", text.c_str());
        else
            ShowMessageBox(kTitle, text);
    });

    std::vector<ScriptCommand> script;
    try {
        if (!commandLine.script.empty())
            script = LoadInputScript(commandLine.script);
    } catch (const ScriptError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    try {
        const GameFolders folders =
            LocateGame(commandLine.gameDir, commandLine.userDir, ProgramFolder(argv[0]));
        commandLine.game.gameFolder = folders.game;
        commandLine.game.configFolder = folders.config;
        commandLine.game.saveFolder = folders.save;
        // The player's own folders of an installed game are made on its first start.
        for (const std::filesystem::path& folder : {folders.config, folders.save}) {
            std::error_code failure;
            std::filesystem::create_directories(folder, failure);
            if (failure)
                throw std::runtime_error("The folder \"" + folder.string() +
                                         "\" for your settings and saves "
                                         "cannot be made: " +
                                         failure.message() + ".");
        }
    } catch (const std::runtime_error& error) {
        ShowFatalError(error.what());
    }

    // Every relative path of the game is relative to its folder.
    std::error_code failure;
    std::filesystem::current_path(commandLine.game.gameFolder, failure);
    if (failure)
        ShowFatalError("The game folder \"" + commandLine.game.gameFolder.string() +
                       "\" cannot be opened: " + failure.message() + ".");
    SetGameFolder(commandLine.game.gameFolder);
    if (commandLine.seed)
        SeedRandom(*commandLine.seed);
    if (headless)
        SetSleeper([](double) {});

    TForm1 form(commandLine.game);
    form.ReportMessage = [headless](const std::string& message) {
        if (headless)
            std::fprintf(stderr, "%s\n", message.c_str());
        else
            ShowMessageBox(kTitle, message, MessageBoxKind::Warning);
    };
    form.RunSetupDialog = [&form, headless](IniFile& config) {
        if (headless) {
            // No one can answer a dialog: what it would show is taken as if confirmed
            // unchanged (the stored choice, or the defaults on a first start). The caller saves.
            WriteSetupChoice(StoredSetupChoice(config), config);
            return true;
        }
        std::filesystem::path logo = ResolveGamePath("gfx\\logo.png");
        return ExecuteSetupDialog(
            config, *form.Engine,
            SetupDialogOptions{.title = "Kelvane Game FrameWork Test",
                               .picture = std::filesystem::exists(logo) ? logo : std::filesystem::path{},
                               .skinFile = "gui\\sunna.axs"});
    };

    try {
        form.FormCreate();
        if (!script.empty()) {
            FormScriptTarget target(form);
            RunInputScript(script, target, commandLine.script.string());
            return StoppedBySignal();
        }
        while (form.IsOpen()) {
            if (StopSignal() != 0) {
                form.FormClose();
                break;
            }
            form.HandleWindowEvents();
            if (form.IsOpen())
                form.RenderLoop();
        }
        return StoppedBySignal();
    } catch (const SetupCancelled&) {
        return 0;
    } catch (const ScriptError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const LoadError& error) {
        ShowFatalError(error.what());
    }
    return 0;
}

} // namespace kelvane
