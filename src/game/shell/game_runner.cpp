/*
 * The program's entry path. RunGame parses the command line and then prints help or the version,
 * runs the check, runs the playtests, or plays. To play, it reads an optional input script whose
 * head overrides the start, seed and step. It then locates the folders and makes the player's
 * ones, takes an instance lock, moves the working folder into the game folder, and sets up an
 * optional recorder. The TForm1 is then driven either by RunInputScript through FormScriptTarget
 * or by a plain loop of window events and RenderLoop, until the window closes or a stop signal
 * arrives. InspectGame builds the PlaytestView that scripts and recordings compare against, and
 * PlaySession holds the recording and handles F9.
 */
#include "game/shell/game_runner.h"

#include "check/game_check.h"
#include "common/archive.h"
#include "common/fatal_error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/random.h"
#include "common/sleeper.h"
#include "common/sound_file.h"
#include "common/stop_signals.h"
#include "common/strings.h"
#include "game/overlays/achievement_system.h"
#include "game/overlays/message_handler.h"
#include "game/overlays/quiz_overlay.h"
#include "game/shell/ending_screen.h"
#include "game/shell/game_folders.h"
#include "game/shell/input_recorder.h"
#include "game/shell/input_script.h"
#include "game/shell/instance_lock.h"
#include "game/shell/pause_menu.h"
#include "game/shell/save_manager.h"
#include "game/shell/test_runner.h"
#include "platform/audio.h"
#include "platform/gui.h"
#include "platform/message_box.h"
#include "platform/setup_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>

namespace kelvane {

namespace {

// The caption of every message box the runner shows.
constexpr const char* kTitle = "Kelvane Game FrameWork";
// As the desktop entry's StartupWMClass says.
constexpr const char* kWindowClass = "io.kelvane.tessary";
constexpr const char* kUsage =
    "Usage: tessary [--game-dir DIR] [--user-dir DIR] [--headless] [--step SECONDS] [--seed N] [--script "
    "FILE]\n"
    "               [--record FILE]\n"
    "       tessary --check [--game-dir DIR]\n"
    "       tessary --help | --version\n"
    "       tessary --test [--game-dir DIR] [SCRIPT...]\n"
    "  --game-dir DIR   the game folder (default: the folder of the program, else the installed game)\n"
    "  --user-dir DIR   where config.ini and sav/ are kept (default: the game folder, or the XDG\n"
    "                   folders for an installed game)\n"
    "  --headless       no window on screen; messages go to stderr\n"
    "  --step SECONDS   fixed frame time (default 1/60 when headless)\n"
    "  --seed N         make every random choice repeatable\n"
    "  --script FILE    drive the game with an input script; the files it names are relative to\n"
    "                   the folder the game was started from\n"
    "  --record FILE    write every input of the session into FILE as an input script that\n"
    "                   replays it (the game starts afresh without the save; in development\n"
    "                   mode F9 adds expectations of the moment)\n"
    "  --check          read every file of the game without a window and list every problem as\n"
    "                   PATH:LINE: error|warning: MESSAGE; exit status 0 without errors, 1 with\n"
    "                   errors, 2 when the game folder cannot be read\n"
    "  --test           run the input scripts named, or every tests/*.script of the game, each\n"
    "                   headless with its own new player folder; one line per failed\n"
    "                   expectation, then \"N passed, N failed\"; exit status 0 when all pass,\n"
    "                   1 when one fails, 2 when a script cannot be read or is not valid\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n";

// Resolves the /proc/self/exe link. When that fails, argv[0] is made absolute against the current
// folder instead.
std::filesystem::path ProgramFolder(const char* argv0)
{
    std::error_code failure;
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", failure);
    if (failure)
        self = std::filesystem::absolute(argv0);
    return self.parent_path();
}

// Depth first; a component that is not showing hides its whole subtree.
void CollectCaptions(const GuiComponent& component, std::vector<std::string>& texts)
{
    if (!component.IsShowing())
        return;
    if (!component.Caption().empty())
        texts.push_back(component.Caption());
    for (const auto& child : component.Children())
        CollectCaptions(*child, texts);
}

// Example: {"a", "b"} gives "a\nb", with no trailing newline.
std::string JoinedLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : "\n") + line;
    return joined;
}

PlaytestView InspectGame(TForm1& form)
{
    PlaytestView view;
    // Level facts are gathered only while a level exists and the game is not finished.
    if (form.SaveMgr && form.SaveMgr->Level() && !form.SaveMgr->Finished()) {
        view.level = form.SaveMgr->FCurrentLevel;
        view.inLevel = form.SaveMgr->Level()->Inspect();
        if (!view.inLevel.texts.empty())
            view.texts.push_back(JoinedLines(view.inLevel.texts));
    }
    if (form.AchievementSys)
        for (const TAchievement& achievement : form.AchievementSys->Achievements())
            view.achievements.emplace_back(achievement.Title, achievement.Unlocked);
    if (form.MsgSys)
        for (int position = 0; position < kMsgPositionCount; ++position)
            for (const TMessageRecord& notice : form.MsgSys->MsgList(static_cast<TMsgPosition>(position)))
                view.texts.push_back(notice.Text);
    // Menu captions are read only while no game runs and no quiz covers the menu.
    if (form.Menu && !form.isRunning && !(form.Quiz && form.Quiz->Visible()))
        CollectCaptions(form.Menu->GetGui().Root(), view.texts);
    if (form.Quiz && form.Quiz->Visible())
        view.texts.push_back(JoinedLines(form.Quiz->ShownText()));
    if (form.Ending())
        view.texts.push_back(form.Ending()->ShownText());
    return view;
}

// What a session does besides playing: its recording, and the expectations F9 adds to it.
class PlaySession {
public:
    // The recorder may be null; then Frame and Input do nothing and Finish reports success.
    PlaySession(TForm1& form, std::unique_ptr<InputRecorder> recorder)
        : form_(form), recorder_(std::move(recorder))
    {
    }

    // The game has been made: the state expectations are compared with.
    void Started() { Rebase(); }

    void Frame()
    {
        if (!recorder_)
            return;
        recorder_->Frame();
        // Expectations speak of what changed in the level now running.
        if (form_.SaveMgr && form_.SaveMgr->FCurrentLevel != start_.level)
            Rebase();
    }

    void Input(const InputEvent& event)
    {
        if (!recorder_)
            return;
        // F9 in development mode never reaches the recording, down or up. Only its first,
        // non-repeated down appends an expectation of this moment against the baseline.
        const bool expectKey =
            (event.type == InputEventType::KeyDown || event.type == InputEventType::KeyUp) &&
            event.key == key::Function(9) && form_.SaveMgr && form_.SaveMgr->DevMode;
        if (!expectKey) {
            recorder_->Input(event);
            return;
        }
        if (event.type == InputEventType::KeyDown && !event.repeat)
            recorder_->Append(DescribeMoment(InspectGame(form_), start_));
    }

    bool Finish(std::string& error) { return !recorder_ || recorder_->Finish(error); }

private:
    void Rebase()
    {
        // The level number is written in even where InspectGame left it unset, so Frame's
        // comparison always has a value.
        start_ = InspectGame(form_);
        if (form_.SaveMgr)
            start_.level = form_.SaveMgr->FCurrentLevel;
    }

    TForm1& form_;
    std::unique_ptr<InputRecorder> recorder_;
    PlaytestView start_;
};

// The script runner's view of the game.
class FormScriptTarget : public ScriptTarget {
public:
    // Session (may be null) hears of every frame run.
    FormScriptTarget(TForm1& form, PlaySession* session) : form_(form), session_(session) {}

    double RunFrame() override
    {
        // A stop signal closes the form as a window close would, and 0 reports the frame as not
        // run.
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
        if (session_)
            session_->Frame();
        // When RenderLoop reports no positive time, the script's clock advances by the fixed step,
        // or by 1/60 s without one.
        return step > 0 ? step : form_.Options().step.value_or(1.0 / 60.0);
    }
    PlaytestView Inspect() override { return InspectGame(form_); }
    void Inject(const InputEvent& event) override { form_.HandleEvent(event); }
    bool IsOpen() const override { return form_.IsOpen(); }
    bool Screenshot(const std::filesystem::path& file, std::string& error) override
    {
        if (form_.Engine->SaveScreenshot(file))
            return true;
        error = form_.Engine->LastError();
        return false;
    }
    // Starts sound capture and the speech log so WriteSound and WriteSpeech later have something
    // to write; a missing subsystem is skipped.
    void StartRecording() override
    {
        if (form_.Sound)
            form_.Sound->StartCapture();
        if (form_.Voice)
            form_.Voice->StartLog();
    }
    bool WriteSpeech(const std::filesystem::path& file, std::string& error) override
    {
        // Without a voice, the base class's behaviour applies.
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
        // With no sound, or silent sound, the base class's behaviour applies.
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
        // Needs a save manager. The file holds four sections, each a "== name" line followed by
        // its entries, one per line. The stream's failure flag is sticky, so one check at the end
        // catches any failed write.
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
    PlaySession* session_;
};

// The check reads the game and nothing else: no window, no SDL, no player's folders made.
int RunCheck(const CommandLine& commandLine, const std::filesystem::path& programFolder)
{
    // Exit status: 2 when the folders cannot be located or the game folder cannot be read, 1 when
    // any diagnostic is an error, 0 otherwise.
    std::filesystem::path game;
    try {
        const GameFolders folders = LocateGame(commandLine.gameDir, commandLine.userDir, programFolder);
        game = folders.game;
        // Set before CheckGame so the game's own archives can be opened.
        SetArchivePassword(folders.archivePassword);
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

// Where a recording starts when no script says: level 1, or in development mode the level,
// area and spawn point config.ini's [devmode] names.
GameStart DevelopmentStart(const std::filesystem::path& configFolder)
{
    IniFile config(configFolder / "config.ini");
    // A zero or missing "enabled" gives the default start; otherwise level defaults to 1 and area
    // and spawn default to empty.
    if (config.ReadInteger("devmode", "enabled", 0) == 0)
        return GameStart{};
    return GameStart{.level = config.ReadInteger("devmode", "level", 1),
                     .area = config.ReadString("devmode", "area", ""),
                     .spawn = config.ReadString("devmode", "spawn", "")};
}

int RunPlaytests(const CommandLine& commandLine, const std::filesystem::path& programFolder)
{
    // The path built from the program folder is used only when /proc/self/exe cannot be resolved.
    TestRunOptions options{.program = programFolder / "tessary", .scripts = commandLine.testScripts};
    std::error_code failure;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", failure);
    if (!failure)
        options.program = self;
    try {
        options.game = LocateGame(commandLine.gameDir, commandLine.userDir, programFolder).game;
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    // The seed and step are passed on only when given, so RunTests' own defaults hold otherwise.
    if (commandLine.seed)
        options.seed = *commandLine.seed;
    if (commandLine.game.step)
        options.step = *commandLine.game.step;
    return RunTests(options);
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::filesystem::path& programFolder)
{
    CommandLine line;
    // A default only; RunGame later replaces it with LocateGame's result.
    line.game.gameFolder = programFolder;
    // Moves `i` onto the value so the loop skips it; an option at the end of the line throws.
    auto value = [&](size_t& i) -> const std::string& {
        if (i + 1 >= arguments.size())
            throw std::invalid_argument("The option " + arguments[i] + " needs a value.");
        return arguments[++i];
    };
    // An empty folder name is no folder (and would otherwise become the working folder).
    auto folder = [&](size_t& i) {
        const std::string& text = value(i);
        if (text.empty())
            throw std::invalid_argument("The option " + arguments[i - 1] +
                                        " needs a folder, not an empty name.");
        // Made absolute now, against the starting folder, because RunGame later changes the
        // working folder to the game folder.
        return std::filesystem::absolute(text);
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--game-dir") {
            line.gameDir = folder(i);
            line.game.gameFolder = *line.gameDir;
        } else if (argument == "--user-dir") {
            line.userDir = folder(i);
        } else if (argument == "--headless") {
            line.game.headless = true;
        } else if (argument == "--step") {
            const std::string& text = value(i);
            char* end = nullptr;
            double step = std::strtod(text.c_str(), &end);
            // Examples: "0.02" is taken; "1/60" fails because parsing stops at '/'; "0", "-1" and
            // "nan" fail the positive test, since a NaN compares false.
            if (text.empty() || *end != '\0' || !(step > 0))
                throw std::invalid_argument("--step needs a positive number of seconds, not \"" + text +
                                            "\".");
            line.game.step = step;
        } else if (argument == "--seed") {
            const std::string& text = value(i);
            auto seed = ParseInt64(text);
            // Bounded to 0..4294967295, so the cast to uint32_t keeps the value.
            if (!seed || *seed < 0 || *seed > 0xFFFFFFFFLL)
                throw std::invalid_argument("--seed needs a whole number from 0 to 4294967295, not \"" +
                                            text + "\".");
            line.seed = static_cast<uint32_t>(*seed);
        } else if (argument == "--script") {
            line.script = std::filesystem::absolute(value(i));
        } else if (argument == "--check") {
            line.check = true;
        } else if (argument == "--record") {
            line.record = std::filesystem::absolute(value(i));
        } else if (argument == "--test") {
            line.test = true;
        } else if (line.test && !argument.starts_with("-")) {
            line.testScripts.push_back(argument);
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--version") {
            line.version = true;
        } else {
            throw std::invalid_argument("Unknown option \"" + argument + "\".");
        }
    }
    // Headless runs get a fixed 1/60 s frame unless --step gave one.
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
    // Example: SIGINT, signal 2, gives 130.
    return 128 + signal;
}

// Why no window can open, in words; empty when a display is there to open one on. An explicit
// SDL_VIDEODRIVER (a console's kmsdrm, say) is the player's own choice and is left to SDL.
std::string NoDisplayProblem()
{
    // A variable that is set but empty counts as unset.
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY"))
        return {};
    return "No display to open the game's window on: neither DISPLAY nor WAYLAND_DISPLAY is set. Start the "
           "game from a desktop session, or use --headless to run it without a window.";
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
        // Any command-line error prints its message followed by the usage text, with status 1.
        std::fprintf(stderr, "%s\n%s", error.what(), kUsage);
        return 1;
    }
    if (commandLine.help) {
        std::printf("%s", kUsage);
        return 0;
    }
    if (commandLine.version) {
        std::printf("tessary (Kelvane) %s\n", KELVANE_VERSION);
        return 0;
    }
    // Check and test return before the display test and before anything is made, so they run
    // without a display.
    if (commandLine.check)
        return RunCheck(commandLine, ProgramFolder(argv[0]));
    if (commandLine.test)
        return RunPlaytests(commandLine, ProgramFolder(argv[0]));

    const bool headless = commandLine.game.headless;
    if (!headless) {
        if (const std::string problem = NoDisplayProblem(); !problem.empty()) {
            // Said on the terminal only: there is no screen to put a message box on.
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 2;
        }
    }
    // Fatal errors go to stderr when headless and to a message box otherwise.
    SetFatalErrorHandler([headless](const std::string& text) {
        if (headless)
            std::fprintf(stderr, "%s\n", text.c_str());
        else
            ShowMessageBox(kTitle, text);
    });

    std::vector<ScriptCommand> script;
    ScriptHead head;
    try {
        if (!commandLine.script.empty()) {
            script = LoadInputScript(commandLine.script);
            // Resolved against the starting folder before the working folder moves to the game
            // folder.
            ResolveScriptFiles(script, std::filesystem::current_path());
        }
        head = ReadScriptHead(script);
    } catch (const ScriptError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    // A script's head is how it was made to be played; it goes before the command line's.
    if (head.start)
        commandLine.game.start =
            GameStart{.level = head.start->count, .area = head.start->text, .spawn = head.start->target};
    // A seed or step from the script's head replaces the command line's, so a script replays as it
    // was made.
    if (head.seed)
        commandLine.seed = head.seed;
    if (head.step)
        commandLine.game.step = head.step;

    try {
        const GameFolders folders =
            LocateGame(commandLine.gameDir, commandLine.userDir, ProgramFolder(argv[0]));
        commandLine.game.gameFolder = folders.game;
        commandLine.game.configFolder = folders.config;
        commandLine.game.saveFolder = folders.save;
        // Before any archive is opened; the save game keeps the built-in password regardless.
        SetArchivePassword(folders.archivePassword);
        // The player's own folders of an installed game are made on its first start.
        for (const std::filesystem::path& folder : {folders.config, folders.save}) {
            std::error_code failure;
            // An existing folder is no error; only a failed creation stops the start.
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
    // The declared name serves both as the window caption and for the instance lock.
    const GameDeclaration declaration = ReadGameDeclaration(commandLine.game.gameFolder);
    commandLine.game.caption = declaration.name;
    std::optional<InstanceLock> lock;
    try {
        // The lock is held in `lock` until RunGame returns.
        lock.emplace(commandLine.game.saveFolder, declaration.name);
    } catch (const std::runtime_error& error) {
        ShowFatalError(error.what());
    }
    // The desktop ties the window to the game's desktop entry by this class (X11) or id (Wayland).
    ::setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);

    // Every relative path of the game is relative to its folder.
    std::error_code failure;
    // All paths from the command line and the script were made absolute before this change of
    // folder.
    std::filesystem::current_path(commandLine.game.gameFolder, failure);
    if (failure)
        ShowFatalError("The game folder \"" + commandLine.game.gameFolder.string() +
                       "\" cannot be opened: " + failure.message() + ".");
    SetGameFolder(commandLine.game.gameFolder);

    std::unique_ptr<InputRecorder> recorder;
    // The recording's head stores the start, seed and step; any that were not given are fixed here
    // so the head can name them.
    if (!commandLine.record.empty()) {
        // A recording replays only what it can make again: a fresh game, its seed, its frame time.
        if (!commandLine.seed)
            commandLine.seed = static_cast<uint32_t>(std::random_device{}());
        if (!commandLine.game.step)
            commandLine.game.step = 1.0 / 60.0;
        if (!commandLine.game.start)
            commandLine.game.start = DevelopmentStart(commandLine.game.configFolder);
        try {
            recorder = std::make_unique<InputRecorder>(commandLine.record,
                                                       RecordingHead{.start = *commandLine.game.start,
                                                                     .seed = *commandLine.seed,
                                                                     .step = *commandLine.game.step});
        } catch (const std::runtime_error& error) {
            ShowFatalError(error.what());
        }
    }
    // A missing start level stops with status 2. When the script's head named it, the message goes
    // to stdout with the script's line, like the script's other faults; otherwise it goes to
    // stderr.
    if (const std::optional<GameStart>& start = commandLine.game.start; start && !LevelExists(start->level)) {
        const std::string problem = "the game has no level " + std::to_string(start->level);
        if (head.start)
            std::printf("%s:%d: %s\n", commandLine.script.c_str(), head.start->line, problem.c_str());
        else
            std::fprintf(stderr, "The recording cannot start: %s.\n", problem.c_str());
        return 2;
    }
    // Seeded before the form exists, so every random choice from the first one follows the seed.
    if (commandLine.seed)
        SeedRandom(*commandLine.seed);
    // Headless frames do not wait between them.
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

    // The session takes over the recorder, and ObserveInput passes every input the form sees to
    // it.
    PlaySession session(form, std::move(recorder));
    form.ObserveInput = [&session](const InputEvent& event) { session.Input(event); };
    // The recording keeps what it has when the game ends in any way.
    auto finish = [&session](int status) {
        std::string error;
        if (!session.Finish(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return status == 0 ? 1 : status;
        }
        return status;
    };

    try {
        form.FormCreate();
        // An icon that cannot be set only prints the engine's error; the game goes on.
        if (!declaration.icon.empty() && !form.Engine->SetIcon(ResolveDataPath(declaration.icon, "game.ini")))
            std::fprintf(stderr, "%s\n", form.Engine->LastError().c_str());
        // The baseline is taken only after FormCreate, so it reflects the game as created.
        session.Started();
        if (const std::optional<GameStart>& start = form.Options().start; start && !start->area.empty()) {
            const PlaytestView view = InspectGame(form);
            // The area is compared ignoring case; a mismatch means the level has no such area.
            if (!EqualsIgnoreCase(view.inLevel.area, start->area)) {
                const std::string problem =
                    "level " + std::to_string(start->level) + " has no area \"" + start->area + "\"";
                // A script that cannot start is named with its line, as its other faults are.
                if (head.start)
                    std::printf("%s:%d: %s\n", commandLine.script.c_str(), head.start->line, problem.c_str());
                else
                    std::fprintf(stderr, "The recording cannot start: %s.\n", problem.c_str());
                return 2;
            }
        }
        if (!script.empty()) {
            FormScriptTarget target(form, &session);
            const std::vector<std::string> expectationFailures =
                RunInputScript(script, target, commandLine.script.string());
            // Failed expectations are the run's result: on stdout, one a line.
            for (const std::string& line : expectationFailures)
                std::printf("%s\n", line.c_str());
            const int stopped = StoppedBySignal();
            // Precedence: a stop signal's status first, then 1 for any failed expectation, else 0.
            return finish(stopped != 0 ? stopped : expectationFailures.empty() ? 0 : 1);
        }
        while (form.IsOpen()) {
            if (StopSignal() != 0) {
                form.FormClose();
                break;
            }
            form.HandleWindowEvents();
            // HandleWindowEvents can close the form, so it is tested again before rendering.
            if (form.IsOpen()) {
                form.RenderLoop();
                session.Frame();
            }
        }
        return finish(StoppedBySignal());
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
