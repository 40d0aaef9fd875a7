/*
 * Builds and runs the renderer setup dialog. The constructor writes the form as Gui XML text,
 * loads it, then presets the resolution list, the driver list and the checkboxes from the config's
 * kSection keys. HandleEvent passes each event to the gamepad path, then to the Gui, then to
 * Escape and Return; Accept and Cancel only move state_ out of Open, and Run polls, draws and
 * sleeps until that happens. resolutions_ holds one Size per row of the resolution list, so Choice
 * maps the selected row back to a size by index. The free functions read, write and apply the same
 * keys without a dialog.
 */
#include "platform/setup_dialog.h"

#include "common/fatal_error.h"
#include "common/ini_file.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "platform/gamepad.h"
#include "platform/gui.h"
#include "platform/image.h"
#include "platform/surface.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <string_view>

namespace kelvane {

namespace {

constexpr int kDialogWidth = 520;
// Height of the picture band; ContentTop adds it and an 8-pixel gap below it.
constexpr int kPictureHeight = 90;
// Every key this file reads or writes lives in this section.
constexpr const char* kSection = "ad2dsetup";

// The resolutions offered when the display reports none (no full screen modes, dummy video).
constexpr Size kCommonResolutions[] = {{1920, 1080}, {1600, 900}, {1280, 1024}, {1280, 720},
                                       {1024, 768},  {800, 600},  {640, 480}};

// Row text of the resolution list, for example {1024, 768} gives "1024 x 768".
std::string ResolutionText(Size size)
{
    return std::to_string(size.Width) + " x " + std::to_string(size.Height);
}

// "WIDTHxHEIGHTxBITS" as config.ini holds it; nullopt when malformed.
std::optional<Size> ParseResolution(std::string_view text)
{
    // Exactly three pieces are required, so "1024x768x32" gives 1024 x 768 while "1024x768" gives
    // nullopt; the bits piece is not checked.
    const std::vector<std::string> pieces = SplitString("x", text, 0);
    if (pieces.size() != 3)
        return std::nullopt;
    const auto width = ParseInt32(pieces[0]);
    const auto height = ParseInt32(pieces[1]);
    // Both sides must parse and be positive, so "0x768x32" gives nullopt.
    if (!width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    return Size{*width, *height};
}

bool ReadBool(const IniFile& config, const char* key, bool fallback)
{
    // Any nonzero integer counts as true; the fallback goes to ReadInteger as 1 or 0.
    return config.ReadInteger(kSection, key, fallback ? 1 : 0) != 0;
}

// Escapes &, < and " so a caption such as a title cannot end the double-quoted value early. The
// result starts with a space, for example Attribute("x", "16") gives ` x="16"`.
std::string Attribute(std::string_view name, std::string_view value)
{
    std::string escaped;
    for (char c : value) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return " " + std::string(name) + "=\"" + escaped + "\"";
}

std::string Component(std::string_view kind, std::string_view name, std::string_view caption, int x, int y,
                      int width, int height)
{
    // One self-closing element; every value, numbers included, goes through Attribute.
    return "<component" + Attribute("kind", kind) + Attribute("name", name) + Attribute("caption", caption) +
           Attribute("x", std::to_string(x)) + Attribute("y", std::to_string(y)) +
           Attribute("width", std::to_string(width)) + Attribute("height", std::to_string(height)) + "/>";
}

int ContentTop(bool withPicture)
{
    // 40 without a picture, 40 + 90 + 8 = 138 with one.
    return withPicture ? 40 + kPictureHeight + 8 : 40;
}

bool HasPicture(const SetupDialogOptions& options)
{
    std::error_code error;
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    return !options.picture.empty() && std::filesystem::is_regular_file(options.picture, error);
}

} // namespace

Size SetupDialog::WindowSize(const SetupDialogOptions& options)
{
    // The 292 pixels hold the controls below ContentTop: the buttons at top + 250 with height 30
    // end at top + 280, leaving a 12-pixel margin. The window is 520 x 332 without a picture and
    // 520 x 430 with one.
    return Size{kDialogWidth, ContentTop(HasPicture(options)) + 292};
}

SetupDialog::SetupDialog(Surface& surface, IniFile& config, SetupDialogOptions options)
    : surface_(surface), config_(config), options_(std::move(options)), gui_(std::make_unique<Gui>(surface))
{
    if (!options_.skinFile.empty())
        gui_->LoadSkin(options_.skinFile);

    // Decided from the file's existence alone, as WindowSize does, so the layout matches the
    // window's height even when the picture fails to load and its band stays empty.
    const bool withPicture = HasPicture(options_);
    if (withPicture) {
        picture_ = std::make_unique<Image>(surface_, "SetupPicture");
        try {
            picture_->LoadFromFile(options_.picture);
        } catch (const LoadError&) {
            // The picture only decorates the dialog; an unreadable one is left out.
            picture_.reset();
        }
    }
    const Size size = WindowSize(options_);
    const int top = ContentTop(withPicture);
    // The band runs from y 36 to 126 and is 500 wide, above the controls that start at 138.
    pictureArea_ = Rect::FromSize(10, 36, size.Width - 20, kPictureHeight);

    // The form element stays open so the components nest inside it; it is closed after the last
    // button.
    std::string xml = "<gui><component kind=\"form\" name=\"SetupForm\"" +
                      Attribute("caption", options_.title) + " x=\"0\" y=\"0\"" +
                      Attribute("width", std::to_string(size.Width)) +
                      Attribute("height", std::to_string(size.Height)) + ">";
    // Two columns: the left at x 16, 230 wide, ends at 246; the right at x 266, 238 wide, ends at
    // 504, leaving 16 pixels to the window's edge.
    xml += Component("label", "DriverLabel", "Renderer", 16, top, 230, 20);
    xml += Component("listbox", "DriverList", "", 16, top + 22, 230, 150);
    xml += Component("label", "ResolutionLabel", "Resolution", 266, top, 238, 20);
    xml += Component("listbox", "ResolutionList", "", 266, top + 22, 238, 150);
    xml += Component("checkbox", "FullscreenCheck", "Full screen", 16, top + 184, 230, 24);
    xml += Component("checkbox", "CurresCheck", "Use current resolution", 266, top + 184, 238, 24);
    xml += Component("checkbox", "VSyncCheck", "Vertical sync", 16, top + 214, 230, 24);
    xml += Component("checkbox", "AntialiasCheck", "Smooth scaling (antialias)", 266, top + 214, 238, 24);
    // The buttons are right-aligned: OK at 296 and Cancel at 408, each 96 wide, so Cancel ends at
    // 504.
    xml += Component("button", "OkBtn", "OK", size.Width - 224, top + 250, 96, 30);
    xml += Component("button", "CancelBtn", "Cancel", size.Width - 112, top + 250, 96, 30);
    xml += "</component></gui>";
    gui_->LoadComponentsFromText(xml, "setup dialog");

    // Preset from config.ini; values that do not parse fall back to the defaults of a first start.
    const Size configured =
        ParseResolution(config_.ReadString(kSection, "resolution", "1024x768x32")).value_or(Size{1024, 768});
    // Keeps one entry per width and height, in the display's order, so modes that share a size
    // appear once.
    for (const DisplayResolution& mode : Surface::AvailableResolutions()) {
        const Size candidate{mode.width, mode.height};
        if (std::find(resolutions_.begin(), resolutions_.end(), candidate) == resolutions_.end())
            resolutions_.push_back(candidate);
    }
    if (resolutions_.empty())
        resolutions_.assign(std::begin(kCommonResolutions), std::end(kCommonResolutions));
    // Makes sure the configured size has a row, so the index taken below is valid. It goes before
    // the first smaller entry, which keeps a list ordered from large to small in order: 1366 x 768
    // in the common list lands after 1600 x 900. With no smaller entry it is appended.
    if (std::find(resolutions_.begin(), resolutions_.end(), configured) == resolutions_.end()) {
        auto larger = std::find_if(resolutions_.begin(), resolutions_.end(), [&](const Size& s) {
            return s.Width < configured.Width ||
                   (s.Width == configured.Width && s.Height < configured.Height);
        });
        resolutions_.insert(larger, configured);
    }
    std::vector<std::string> resolutionItems;
    for (const Size& resolution : resolutions_)
        resolutionItems.push_back(ResolutionText(resolution));
    GuiListBox& resolutionList = gui_->FindListBox("ResolutionList");
    resolutionList.SetItems(std::move(resolutionItems));
    resolutionList.SetSelectedIndex(static_cast<int>(
        std::find(resolutions_.begin(), resolutions_.end(), configured) - resolutions_.begin()));

    GuiListBox& driverList = gui_->FindListBox("DriverList");
    const std::vector<std::string> drivers = Surface::AvailableDrivers();
    driverList.SetItems(drivers);
    // Matched case-insensitively; a name not in the list, such as the default "auto", selects row
    // 0.
    const std::string plugin = config_.ReadString(kSection, "plugin", "");
    auto driver = std::find_if(drivers.begin(), drivers.end(),
                               [&](const std::string& name) { return EqualsIgnoreCase(name, plugin); });
    // The best driver comes first; it is the choice when the configuration names none of them.
    driverList.SetSelectedIndex(driver != drivers.end() ? static_cast<int>(driver - drivers.begin()) : 0);

    gui_->FindCheckBox("FullscreenCheck").SetChecked(ReadBool(config_, "fullscreen", false));
    gui_->FindCheckBox("CurresCheck").SetChecked(ReadBool(config_, "curres", false));
    gui_->FindCheckBox("VSyncCheck").SetChecked(ReadBool(config_, "vsync", false));
    // These fallbacks match SetupChoice's defaults, so smooth scaling starts checked.
    gui_->FindCheckBox("AntialiasCheck").SetChecked(ReadBool(config_, "antialias", true));
    // Only this checkbox changes other controls; the call at the end applies its preset state.
    gui_->FindCheckBox("CurresCheck").OnClick = [this] { UpdateEnabledStates(); };
    gui_->FindButton("OkBtn").OnClick = [this] { Accept(); };
    gui_->FindButton("CancelBtn").OnClick = [this] { Cancel(); };
    UpdateEnabledStates();
}

SetupDialog::~SetupDialog() = default;

void SetupDialog::UpdateEnabledStates()
{
    // At the desktop's resolution the size and exclusive mode are not used.
    const bool curres = gui_->FindCheckBox("CurresCheck").Checked();
    // Disabled controls keep their values, and Choice still reports them; ApplySetupChoice lets
    // curres override them.
    gui_->FindListBox("ResolutionList").SetEnabled(!curres);
    gui_->FindCheckBox("FullscreenCheck").SetEnabled(!curres);
}

SetupChoice SetupDialog::Choice() const
{
    SetupChoice choice;
    const GuiListBox& resolutionList = gui_->FindListBox("ResolutionList");
    // With no row selected, the defaults of SetupChoice (1024 x 768, "auto") stay.
    if (resolutionList.SelectedIndex() >= 0) {
        // The rows were built from resolutions_ in the same order, so the row index is the vector
        // index.
        const Size size = resolutions_[static_cast<size_t>(resolutionList.SelectedIndex())];
        choice.width = size.Width;
        choice.height = size.Height;
    }
    const GuiListBox& driverList = gui_->FindListBox("DriverList");
    if (driverList.SelectedIndex() >= 0)
        choice.driver = driverList.Items()[static_cast<size_t>(driverList.SelectedIndex())];
    choice.fullscreen = gui_->FindCheckBox("FullscreenCheck").Checked();
    choice.curres = gui_->FindCheckBox("CurresCheck").Checked();
    choice.vsync = gui_->FindCheckBox("VSyncCheck").Checked();
    choice.antialias = gui_->FindCheckBox("AntialiasCheck").Checked();
    return choice;
}

void SetupDialog::Accept()
{
    // Accepted or Cancelled is final; a second OK writes nothing.
    if (state_ != State::Open)
        return;
    WriteSetupChoice(Choice(), config_);
    std::string error;
    // When saving fails the exception leaves state_ Open, so the dialog stays open.
    if (!config_.Save(&error))
        throw LoadError(config_.path().string(), "", "", "the settings cannot be saved: " + error);
    state_ = State::Accepted;
}

void SetupDialog::Cancel()
{
    // Only an open dialog can be cancelled, so a later Escape cannot undo an OK.
    if (state_ == State::Open)
        state_ = State::Cancelled;
}

void SetupDialog::HandleEvent(const InputEvent& event)
{
    if (state_ != State::Open)
        return;
    // A window-close request cancels before anything else sees it.
    if (event.type == InputEventType::Quit) {
        Cancel();
        return;
    }
    if (HandlePad(event))
        return;
    if (gui_->HandleEvent(event))
        return;
    // Escape and Return reach this point only when neither the pad path nor the Gui took the
    // event.
    if (event.type == InputEventType::KeyDown && event.key == key::Escape)
        Cancel();
    else if (event.type == InputEventType::KeyDown && event.key == key::Return)
        Accept();
}

bool SetupDialog::HandlePad(const InputEvent& event)
{
    // Every event is fed, pad or not; TakeStep gives Direction::None when no focus move is due.
    padSteps_.Feed(event);
    const Direction step = padSteps_.TakeStep();
    if (step != Direction::None) {
        gui_->MoveFocus(step);
        return true;
    }
    if (event.type != InputEventType::PadButtonDown)
        return false;
    GuiComponent* focused = gui_->Focused();
    // The focused component is looked up again by name to reach it as a GuiListBox.
    GuiListBox* list =
        focused && focused->Kind() == GuiKind::ListBox ? &gui_->FindListBox(focused->Name()) : nullptr;
    switch (event.padButton) {
    case PadButton::A:
        // A click in the middle of a list would pick whatever row lies there: lists turn with
        // the shoulders instead.
        if (!list)
            gui_->ActivateFocus();
        // A on a list does nothing but is still consumed, so the Gui never sees it.
        return true;
    case PadButton::LeftShoulder:
    case PadButton::RightShoulder:
        // The turn is clamped to the list: LB on the first row stays at 0, RB on row 3 of 7 gives
        // 4, and with no selection (-1) either shoulder selects row 0. OnChange runs even when
        // clamping left the row unchanged.
        if (list && !list->Items().empty()) {
            const int last = static_cast<int>(list->Items().size()) - 1;
            const int turn = event.padButton == PadButton::LeftShoulder ? -1 : 1;
            list->SetSelectedIndex(std::clamp(list->SelectedIndex() + turn, 0, last));
            if (list->OnChange)
                list->OnChange();
        }
        return true;
    case PadButton::B:
        Cancel();
        return true;
    case PadButton::Start:
        Accept();
        return true;
    default:
        // Other buttons return false so the Gui can handle them.
        return false;
    }
}

void SetupDialog::HandleEvents(const std::vector<InputEvent>& events)
{
    for (const InputEvent& event : events)
        HandleEvent(event);
}

void SetupDialog::DrawFrame(double seconds)
{
    // When the surface cannot draw, the whole frame, Flip included, is skipped.
    if (!surface_.CanDraw())
        return;
    surface_.Clear(Rgba{0, 0, 0, 255});
    surface_.BeginScene();
    gui_->Frame(seconds);
    if (picture_ && !picture_->IsEmpty()) {
        // Fitted into its band, never enlarged, keeping its proportions.
        const double scale = std::min({1.0, static_cast<double>(pictureArea_.Width()) / picture_->Width(),
                                       static_cast<double>(pictureArea_.Height()) / picture_->Height()});
        const int width = static_cast<int>(RoundHalfEven(picture_->Width() * scale));
        const int height = static_cast<int>(RoundHalfEven(picture_->Height() * scale));
        picture_->DrawStretch(Rect::FromSize(pictureArea_.Left + (pictureArea_.Width() - width) / 2,
                                             pictureArea_.Top + (pictureArea_.Height() - height) / 2, width,
                                             height));
    }
    surface_.EndScene();
    surface_.Flip();
}

bool SetupDialog::Run()
{
    // The frame time passed to DrawFrame is this fixed step, not the measured time.
    constexpr Uint32 kFrameMilliseconds = 16;
    // The dialog comes before the game's own controllers exist; it reads them itself.
    Gamepads pads;
    while (state_ == State::Open) {
        // PollEvents reads the window's events and the local pads; the Gamepads object lives only
        // for this loop.
        HandleEvents(PollEvents(&surface_, &pads));
        DrawFrame(kFrameMilliseconds / 1000.0);
        SDL_Delay(kFrameMilliseconds);
    }
    return state_ == State::Accepted;
}

SetupChoice StoredSetupChoice(const IniFile& config)
{
    const SetupChoice defaults;
    // A missing or malformed resolution gives the defaults of SetupChoice; the dialog's own
    // fallback of "1024x768x32" gives the same size.
    const Size size = ParseResolution(config.ReadString(kSection, "resolution", ""))
                          .value_or(Size{defaults.width, defaults.height});
    return SetupChoice{
        .width = size.Width,
        .height = size.Height,
        .driver = config.ReadString(kSection, "plugin", defaults.driver),
        .fullscreen = ReadBool(config, "fullscreen", defaults.fullscreen),
        .curres = ReadBool(config, "curres", defaults.curres),
        .vsync = ReadBool(config, "vsync", defaults.vsync),
        .antialias = ReadBool(config, "antialias", defaults.antialias),
    };
}

void WriteSetupChoice(const SetupChoice& choice, IniFile& config)
{
    // Flags are written as "1" and "0", which ReadBool reads back as true and false.
    auto flag = [](bool value) { return value ? "1" : "0"; };
    // The bits part is always 32, the third piece ParseResolution requires.
    config.WriteString(kSection, "resolution",
                       std::to_string(choice.width) + "x" + std::to_string(choice.height) + "x32");
    config.WriteString(kSection, "curres", flag(choice.curres));
    config.WriteString(kSection, "fullscreen", flag(choice.fullscreen));
    config.WriteString(kSection, "plugin", choice.driver);
    config.WriteString(kSection, "vsync", flag(choice.vsync));
    config.WriteString(kSection, "antialias", flag(choice.antialias));
}

void ApplySetupChoice(const SetupChoice& choice, Surface& target)
{
    SurfaceSettings& settings = target.Settings();
    settings.width = choice.width;
    settings.height = choice.height;
    settings.bits = 32;
    // curres wins over fullscreen: with both checked the mode is DesktopFullScreen. Width and
    // height are still set.
    settings.mode = choice.curres       ? DisplayMode::DesktopFullScreen
                    : choice.fullscreen ? DisplayMode::FullScreen
                                        : DisplayMode::Windowed;
    settings.driver = choice.driver;
    target.SetProperty("vsync", choice.vsync);
    target.SetProperty("antialias", choice.antialias);
}

bool ExecuteSetupDialog(IniFile& config, Surface& target, const SetupDialogOptions& options)
{
    const Size size = SetupDialog::WindowSize(options);
    // The dialog gets its own windowed software surface, separate from the target, which is only
    // given settings here.
    Surface window(SurfaceSettings{.width = size.Width,
                                   .height = size.Height,
                                   .bits = 32,
                                   .mode = DisplayMode::Windowed,
                                   .driver = "software",
                                   .vsync = false,
                                   .antialias = true,
                                   .caption = options.title,
                                   .headless = false});
    if (!window.Initialize())
        throw LoadError("The setup dialog cannot open its window: " + window.LastError());
    SetupChoice choice;
    {
        // The dialog holds references to window and config; declared after window, it is destroyed
        // first. Its block ends before ApplySetupChoice, so the Gui and picture are gone by then.
        SetupDialog dialog(window, config, options);
        // On Cancel neither the config nor the target is changed.
        if (!dialog.Run())
            return false;
        choice = dialog.Choice();
    }
    ApplySetupChoice(choice, target);
    return true;
}

} // namespace kelvane
