#include "game/shell/pause_menu.h"

#include "common/ini_file.h"
#include "common/numbers.h"
#include "platform/gui.h"
#include "platform/image.h"
#include "platform/surface.h"
#include "terminals/text_terminal.h"

namespace kelvane {

namespace {

constexpr const char* kSkinFile = "gui\\sunna.axs";
constexpr const char* kCursorFile = "gui\\cursors.xml";
constexpr const char* kMenuFile = "gui\\menu.axg";

// The Hall of Fame picture starts this far from its form's top-left corner: below the title bar,
// where the menu file places "AchievementContainer".
constexpr int kPictureOffsetX = 4;
constexpr int kPictureOffsetY = 30;

std::string TextSpeedCaption(TextSpeed speed)
{
    switch (speed) {
    case TextSpeed::Fast:
        return "Text speed: fast";
    case TextSpeed::Instant:
        return "Text speed: instant";
    case TextSpeed::AsDesigned:
        break;
    }
    return "Text speed: as written";
}

bool ReadConfigBool(const IniFile& config, const char* section, const char* key, bool fallback)
{
    // Booleans are read as integers: true when not zero, the default when missing or unreadable.
    return config.ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

} // namespace

PauseMenu::PauseMenu(PauseMenuHost host) : host_(std::move(host))
{
}

PauseMenu::~PauseMenu() = default;

void PauseMenu::SetupGui()
{
    auto gui = std::make_unique<Gui>(host_.surface);
    gui->LoadSkin(kSkinFile);
    gui->LoadCursors(kCursorFile);
    gui->LoadComponents(kMenuFile);
    gui_ = std::move(gui);

    const double surfaceWidth = host_.surface.Width();
    const double surfaceHeight = host_.surface.Height();
    if (!host_.showInteractionHints)
        if (GuiComponent* hints = gui_->Find("HintsCheckBox"))
            hints->Hide();
    if (!host_.textSpeed)
        if (GuiComponent* speed = gui_->Find("TextSpeedBtn"))
            speed->Hide();
    LayOutOptionsPage();
    for (const char* name : {"MainForm", "AchievementForm", "OptionsForm"}) {
        GuiForm& form = gui_->FindForm(name);
        form.SetPosition(RoundedInt(surfaceWidth / 2 - form.Width() / 2.0),
                         RoundedInt(surfaceHeight / 2 - form.Height() / 2.0));
    }
    gui_->FindForm("AchievementForm").Hide();
    gui_->FindForm("OptionsForm").Hide();

    gui_->FindButton("ResumeBtn").OnClick = [this] { GuiResumeBtnClick(); };
    gui_->FindButton("AchievementBtn").OnClick = [this] { GuiAchievementBtnClick(); };
    gui_->FindButton("OptionBtn").OnClick = [this] { GuiOptionBtnClick(); };
    gui_->FindButton("ExitBtn").OnClick = [this] { GuiExitBtnClick(); };
    gui_->FindLabel("ResLabel").Hide();
    if (GuiComponent* keys = gui_->Find("KeysLabel"); keys && keys->Kind() == GuiKind::Label) {
        std::string text = "Keys: ";
        for (size_t i = 0; i < host_.keyBindings.size(); ++i)
            text += (i == 0 ? "" : ", ") + host_.keyBindings[i];
        keys->SetCaption(text + ".");
    }
    gui_->FindButton("ResBtn").OnClick = [this] { GuiResBtnClick(); };
    if (OffersNewGame()) {
        GuiForm& ask = gui_->FindForm("NewGameForm");
        ask.SetPosition(RoundedInt(surfaceWidth / 2 - ask.Width() / 2.0),
                        RoundedInt(surfaceHeight / 2 - ask.Height() / 2.0));
        ask.Hide();
        gui_->FindButton("NewGameBtn").OnClick = [this] { GuiNewGameBtnClick(); };
        gui_->FindButton("NewGameYesBtn").OnClick = [this] { GuiNewGameYesBtnClick(); };
        gui_->FindButton("NewGameNoBtn").OnClick = [this] { GuiNewGameNoBtnClick(); };
    } else if (GuiComponent* button = gui_->Find("NewGameBtn")) {
        button->Hide();
    }

    {
        const IniFile config(host_.configFile);
        gui_->FindCheckBox("FPSCheckBox").SetChecked(host_.ShowFPS);
        gui_->FindCheckBox("CurresCheckBox").SetChecked(ReadConfigBool(config, "ad2dsetup", "curres", false));
        gui_->FindCheckBox("VSyncCheckBox").SetChecked(ReadConfigBool(config, "ad2dsetup", "vsync", false));
        gui_->FindCheckBox("FullscreenCheckBox")
            .SetChecked(ReadConfigBool(config, "ad2dsetup", "fullscreen", false));
        gui_->FindCheckBox("AACheckBox").SetChecked(ReadConfigBool(config, "ad2dsetup", "antialias", true));
    }

    gui_->FindCheckBox("FPSCheckBox").OnClick = [this] { GuiFPSCheckBoxClick(); };
    gui_->FindCheckBox("CurresCheckBox").OnClick = [this] { GuiCurresCheckBoxClick(); };
    gui_->FindCheckBox("FullscreenCheckBox").OnClick = [this] { GuiFullscreenCheckBoxClick(); };
    gui_->FindCheckBox("VSyncCheckBox").OnClick = [this] { GuiVSyncCheckBoxClick(); };
    gui_->FindCheckBox("AACheckBox").OnClick = [this] { GuiAACheckBoxClick(); };
    if (GuiComponent* speed = gui_->Find("TextSpeedBtn"); speed && speed->Kind() == GuiKind::Button) {
        if (host_.textSpeed) {
            static_cast<GuiButton*>(speed)->OnClick = [this] { GuiTextSpeedBtnClick(); };
            speed->SetCaption(TextSpeedCaption(*host_.textSpeed));
        } else {
            speed->Hide();
        }
    }
    if (GuiComponent* hints = gui_->Find("HintsCheckBox"); hints && hints->Kind() == GuiKind::CheckBox) {
        if (host_.showInteractionHints) {
            static_cast<GuiCheckBox*>(hints)->SetChecked(*host_.showInteractionHints);
            static_cast<GuiCheckBox*>(hints)->OnClick = [this] { GuiHintsCheckBoxClick(); };
        } else {
            hints->Hide();
        }
    }

    GuiScrollBar& scrollBar = gui_->FindScrollBar("AchievementScrollBar");
    scrollBar.SetEnabled(false);
    scrollBar.OnChange = [this] { GuiAchievementScrollBarChange(); };
    // Checked here so a menu file without it fails at start-up, not when the page opens.
    gui_->FindContainer("AchievementContainer");

    achievementList_ = std::make_unique<Image>(host_.surface, "AchievementList");
}

bool PauseMenu::HandleEvent(const InputEvent& event)
{
    if (!gui_)
        return false;
    if (event.type == InputEventType::MouseMove) {
        const bool consumed = gui_->HandleEvent(event);
        return MenuOpen() && consumed;
    }
    if (!MenuOpen()) {
        gui_->CancelPress();
        return false;
    }
    return gui_->HandleEvent(event);
}

void PauseMenu::Draw(double TimeGap)
{
    if (!gui_)
        return;
    gui_->Frame(TimeGap);
    DrawAchievementList();
}

void PauseMenu::ShowFocus()
{
    if (!gui_ || !MenuOpen())
        return;
    gui_->SetFocus(nullptr);
    gui_->MoveFocus(Direction::Down);
}

void PauseMenu::MoveFocus(Direction direction)
{
    if (gui_ && MenuOpen())
        gui_->MoveFocus(direction);
}

void PauseMenu::ActivateFocus()
{
    if (!gui_ || !MenuOpen())
        return;
    // A page opened by the click takes the focus, as it is what the player looks at now.
    const GuiForm* front = gui_->FrontForm();
    gui_->ActivateFocus();
    if (MenuOpen() && gui_->FrontForm() != front)
        gui_->MoveFocus(Direction::Down);
}

void PauseMenu::Back()
{
    if (!gui_ || !MenuOpen())
        return;
    GuiForm* front = gui_->FrontForm();
    if (front == nullptr || front->Name() == "MainForm") {
        GuiResumeBtnClick();
        return;
    }
    front->Hide();
    if (front->OnClose)
        front->OnClose();
    ShowFocus();
}

void PauseMenu::GuiResumeBtnClick()
{
    if (!MenuOpen())
        return;
    host_.isRunning = true;
}

void PauseMenu::ShowPage(const char* name)
{
    GuiForm& form = gui_->FindForm(name);
    form.Show();
    form.BringToFront();
}

void PauseMenu::GuiOptionBtnClick()
{
    if (MenuOpen())
        ShowPage("OptionsForm");
}

void PauseMenu::GuiAchievementBtnClick()
{
    if (!MenuOpen())
        return;
    if (host_.renderHallOfFame) {
        const Bitmap picture = host_.renderHallOfFame(gui_->FindContainer("AchievementContainer").Width());
        picture.UploadTo(*achievementList_);
    }
    ShowPage("AchievementForm");
}

void PauseMenu::GuiResBtnClick()
{
    if (!MenuOpen())
        return;
    // The notice promises the dialog, so it shows only once that request is stored.
    if (WriteConfigBool("options", "ShowSetup", true))
        gui_->FindLabel("ResLabel").Show();
}

void PauseMenu::GuiFPSCheckBoxClick()
{
    if (!MenuOpen() || !StoreCheckBox("FPSCheckBox", "options", "FPS"))
        return;
    host_.ShowFPS = ReadConfigBool(IniFile(host_.configFile), "options", "FPS", false);
}

void PauseMenu::GuiHintsCheckBoxClick()
{
    if (!MenuOpen() || !host_.showInteractionHints ||
        !StoreCheckBox("HintsCheckBox", "options", "InteractionHints"))
        return;
    *host_.showInteractionHints =
        ReadConfigBool(IniFile(host_.configFile), "options", "InteractionHints", true);
}

void PauseMenu::GuiTextSpeedBtnClick()
{
    if (!MenuOpen() || !host_.textSpeed)
        return;
    const int next = (static_cast<int>(*host_.textSpeed) + 1) % 3;
    IniFile config(host_.configFile);
    config.WriteInteger("options", "TextSpeed", next);
    std::string error;
    if (!config.readError().empty() || !config.Save(&error))
        return;
    *host_.textSpeed = static_cast<TextSpeed>(next);
    gui_->FindButton("TextSpeedBtn").SetCaption(TextSpeedCaption(*host_.textSpeed));
}

void PauseMenu::GuiCurresCheckBoxClick()
{
    if (!MenuOpen() || !StoreCheckBox("CurresCheckBox", "ad2dsetup", "curres"))
        return;
    ApplyDisplayMode();
}

void PauseMenu::GuiFullscreenCheckBoxClick()
{
    if (!MenuOpen() || !StoreCheckBox("FullscreenCheckBox", "ad2dsetup", "fullscreen"))
        return;
    ApplyDisplayMode();
}

void PauseMenu::GuiVSyncCheckBoxClick()
{
    if (!MenuOpen() || !StoreCheckBox("VSyncCheckBox", "ad2dsetup", "vsync"))
        return;
    host_.surface.SetProperty("vsync",
                              ReadConfigBool(IniFile(host_.configFile), "ad2dsetup", "vsync", false));
}

void PauseMenu::GuiAACheckBoxClick()
{
    if (!MenuOpen())
        return;
    StoreCheckBox("AACheckBox", "ad2dsetup", "antialias");
}

void PauseMenu::GuiExitBtnClick()
{
    if (!MenuOpen())
        return;
    if (host_.closeWindow)
        host_.closeWindow();
}

void PauseMenu::LayOutOptionsPage()
{
    constexpr int kTop = 36; // below the title bar
    constexpr int kSectionGap = 12;
    constexpr int kEntryGap = 6;
    constexpr int kBottom = 14;
    GuiForm& form = gui_->FindForm("OptionsForm");
    const auto isHeading = [](const GuiComponent& component) {
        return component.Kind() == GuiKind::Label && component.Name().ends_with("Section");
    };
    const auto& children = form.Children();
    for (size_t i = 0; i < children.size(); ++i) {
        if (!isHeading(*children[i]))
            continue;
        bool filled = false;
        for (size_t j = i + 1; j < children.size() && !isHeading(*children[j]); ++j)
            filled = filled || children[j]->Visible();
        children[i]->SetVisible(filled);
    }
    int y = kTop;
    bool first = true;
    for (const auto& child : children) {
        if (!child->Visible())
            continue;
        if (isHeading(*child) && !first)
            y += kSectionGap;
        child->SetPosition(child->Left(), y);
        y += child->Height() + (isHeading(*child) ? 2 : kEntryGap);
        first = false;
    }
    form.SetSize(form.Width(), y + kBottom);
}

bool PauseMenu::OffersNewGame() const
{
    const auto is = [this](const char* name, GuiKind kind) {
        const GuiComponent* component = gui_->Find(name);
        return component != nullptr && component->Kind() == kind;
    };
    return host_.startNewGame && is("NewGameBtn", GuiKind::Button) && is("NewGameForm", GuiKind::Form) &&
           is("NewGameYesBtn", GuiKind::Button) && is("NewGameNoBtn", GuiKind::Button);
}

void PauseMenu::GuiNewGameBtnClick()
{
    if (MenuOpen())
        ShowPage("NewGameForm");
}

void PauseMenu::GuiNewGameYesBtnClick()
{
    if (!MenuOpen())
        return;
    // The menu is left as a fresh start finds it: closed, no page open.
    for (const char* page : {"NewGameForm", "OptionsForm", "AchievementForm"})
        gui_->FindForm(page).Hide();
    host_.isRunning = true;
    host_.startNewGame();
}

void PauseMenu::GuiNewGameNoBtnClick()
{
    if (!MenuOpen())
        return;
    gui_->FindForm("NewGameForm").Hide();
}

void PauseMenu::GuiAchievementScrollBarChange()
{
    // Nothing to do: DrawAchievementList places the picture from the bar's position every frame.
}

namespace {
constexpr Rgba kHallOfFamePage{246, 240, 225, 255};
} // namespace

void PauseMenu::DrawAchievementList()
{
    if (!gui_)
        return;
    const GuiForm& form = gui_->FindForm("AchievementForm");
    if (!form.Visible())
        return;
    const Rect formBounds = form.ScreenBounds();
    const double fx = formBounds.Left;
    const double fy = formBounds.Top;
    const GuiContainer& container = gui_->FindContainer("AchievementContainer");
    const int ch = container.Height();
    const int iw = achievementList_->Width();
    const int ih = achievementList_->Height();
    const double p = gui_->FindScrollBar("AchievementScrollBar").Position() / 100.0;

    if (!achievementList_->IsEmpty()) {
        Rect source;
        if (ih < ch) {
            source = Rect{0, 0, iw, ih};
        } else {
            const int top = RoundedInt((ih - ch) * p);
            source = Rect{0, top, iw, top + ch};
        }
        const int left = RoundedInt(fx + kPictureOffsetX + container.Width() / 2.0 - iw / 2.0);
        const int top = ch < ih ? static_cast<int>(fy) + kPictureOffsetY
                                : RoundedInt((ch - ih) * p + fy + kPictureOffsetY);
        const Rect dest = Rect::FromSize(left, top, source.Width(), source.Height());
        // The cards are dark text whose white ground is transparent: they need a light page
        // under them to be read on the menu's dark form.
        host_.surface.FillRect(dest, kHallOfFamePage);
        achievementList_->DrawPart(source, dest, 255);
    }
    gui_->DrawCursor();
}

bool PauseMenu::WriteConfigBool(const char* section, const char* key, bool value)
{
    IniFile config(host_.configFile);
    config.WriteString(section, key, value ? "1" : "0");
    return config.Save();
}

bool PauseMenu::StoreCheckBox(const char* boxName, const char* section, const char* key)
{
    GuiCheckBox& box = gui_->FindCheckBox(boxName);
    if (WriteConfigBool(section, key, box.Checked()))
        return true;
    box.SetChecked(!box.Checked());
    return false;
}

void PauseMenu::ApplyDisplayMode()
{
    const IniFile config(host_.configFile);
    DisplayMode mode = DisplayMode::Windowed;
    if (ReadConfigBool(config, "ad2dsetup", "curres", false))
        mode = DisplayMode::DesktopFullScreen;
    else if (ReadConfigBool(config, "ad2dsetup", "fullscreen", false))
        mode = DisplayMode::FullScreen;
    // The surface takes the mode at its next (re)initialisation, as the menu's note says.
    host_.surface.Settings().mode = mode;
}

} // namespace kelvane
