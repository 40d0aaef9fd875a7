/*
 * Turns controller input into edits of the terminal's input line. Each pad event goes either to
 * the on-screen keyboard, when it is open, or to a grid of words offered by a CommandBuilder built
 * from the adventure's keywords. Every edit goes through the terminal's
 * InputAdd/InputDel/InputClear or the host's enter callback, and each of these is checked against
 * host_.acceptsInput. Update runs every frame, and also at the start of each HandlePad. It follows
 * the surface's PadInUse flag to show or hide the panel, shrinks or restores the terminal's
 * rectangle, and opens the keyboard when the adventure starts waiting for an answer.
 */
#include "game/levels/level_one_pad.h"

#include "common/strings.h"
#include "game/overlays/on_screen_keyboard.h"
#include "game/overlays/pad_grid.h"
#include "platform/surface.h"
#include "terminals/input_terminal.h"
#include "textadventure/interpreter.h"

#include <algorithm>
#include <utility>

namespace kelvane {

namespace {

constexpr int kColumns = 6;
constexpr int kPanelMargin = 20;
// Between the terminal's lowest row and the panel, pixels.
constexpr int kPanelGap = 8;
constexpr const char* kKeyboardCaption = "A types, B erases, Y space, LB/RB capitals, Start enters, X closes";

} // namespace

// host_ is declared before builder_, so it has already been moved in when the builder reads the
// adventure's keywords; reordering the fields would make the builder read a moved-from host.
LevelOnePad::LevelOnePad(LevelOnePadHost host)
    : host_(std::move(host)), builder_(host_.adventure.Keywords()), grid_(std::make_unique<PadGrid>()),
      keyboard_(std::make_unique<OnScreenKeyboard>(host_.surface))
{
    // HandlePad passes events to an open keyboard before its own acceptsInput check, so each of
    // these outputs has to check it itself.
    keyboard_->SetOutput({
        .type =
            [this](const std::string& character) {
                if (host_.acceptsInput())
                    host_.terminal.InputAdd(character);
            },
        .erase =
            [this] {
                if (host_.acceptsInput())
                    host_.terminal.InputDel();
            },
        .enter =
            [this] {
                if (host_.acceptsInput())
                    host_.enter();
            },
        .line = [this] { return host_.terminal.Input(); },
    });
}

LevelOnePad::~LevelOnePad() = default;

bool LevelOnePad::Answering() const
{
    return host_.adventure.WaitingForInput();
}

bool LevelOnePad::KeyboardOpen() const
{
    return keyboard_->IsOpen();
}

CommandBuilder::Offer LevelOnePad::CurrentOffer() const
{
    return builder_.OfferFor(host_.terminal.Input(), Answering());
}

int LevelOnePad::Focus() const
{
    return grid_->Focus();
}

void LevelOnePad::Refresh()
{
    const std::string& line = host_.terminal.Input();
    // The grid is rebuilt only when the line or the answering state changed. Moving the stick
    // alone leaves both the same, so the grid keeps its focus.
    if (built_ && line == shownLine_ && Answering() == shownAnswering_)
        return;
    grid_->SetCells(CurrentOffer().words, kColumns);
    shownLine_ = line;
    shownAnswering_ = Answering();
    built_ = true;
}

void LevelOnePad::SetLine(const std::string& line)
{
    host_.terminal.InputClear();
    host_.terminal.InputAdd(line);
}

void LevelOnePad::Activate()
{
    const CommandBuilder::Offer offer = CurrentOffer();
    const int focus = grid_->Focus();
    if (focus < 0)
        return;
    // The last offered cell is taken as the enter entry. With 5 words and focus 4, 4 + 1 >= 5, so
    // the line is entered instead of extended. An empty offer with focus 0 also enters.
    if (static_cast<size_t>(focus) + 1 >= offer.words.size()) {
        host_.enter();
        return;
    }
    SetLine(builder_.Add(host_.terminal.Input(), Answering(), static_cast<size_t>(focus)));
}

bool LevelOnePad::WantsStart() const
{
    // A line of only spaces counts as empty, so Start is left to pause the game.
    return keyboard_->IsOpen() || !Trim(host_.terminal.Input()).empty();
}

void LevelOnePad::HandlePad(const InputEvent& event)
{
    // The press that brings the builder up only shows it: the player has not seen yet what A
    // would add.
    const bool wasShown = shown_;
    // Update runs before the wasShown test, so the first pad event shows the builder and is then
    // dropped.
    Update();
    if (!wasShown)
        return;
    if (keyboard_->IsOpen()) {
        keyboard_->HandlePad(event);
        // Clearing the pending steps keeps a direction held while the keyboard was open from
        // moving the grid once it closes.
        steps_.Clear();
        return;
    }
    steps_.Feed(event);
    const Direction step = steps_.TakeStep();
    if (step != Direction::None)
        grid_->Step(step);
    if (event.type != InputEventType::PadButtonDown)
        return;
    switch (event.padButton) {
    // X comes before the acceptsInput check, so it opens the keyboard even while text is typing or
    // the game is paused.
    case PadButton::X:
        keyboard_->Open();
        return;
    default:
        break;
    }
    if (!host_.acceptsInput())
        return;
    switch (event.padButton) {
    case PadButton::A:
        Activate();
        break;
    case PadButton::B:
        SetLine(builder_.RemoveLast(host_.terminal.Input()));
        break;
    case PadButton::Start:
        host_.enter();
        break;
    default:
        break;
    }
    // The grid follows the line that A or B just changed before the next draw.
    Refresh();
}

void LevelOnePad::Update()
{
    const bool shown = host_.surface.PadInUse();
    if (shown && !shown_) {
        // The input line stays in sight above the panel.
        Rect area = host_.terminalArea;
        // std::max keeps Bottom from going above Top. A keyboard reaching above the terminal
        // leaves an empty rectangle, not an inverted one.
        area.Bottom = std::max(area.Top, keyboard_->Area().Top - kPanelGap);
        host_.terminal.SetDisplayRect(area);
    } else if (!shown && shown_) {
        host_.terminal.SetDisplayRect(host_.terminalArea);
        keyboard_->Close();
    }
    // A question that wants a free answer gets the keyboard at once.
    const bool answering = shown && Answering();
    // The keyboard opens only when answering begins. A player who closes it with X is not forced
    // back into it every frame.
    if (answering && !answeringSeen_ && !keyboard_->IsOpen())
        keyboard_->Open();
    answeringSeen_ = answering;
    shown_ = shown;
    Refresh();
}

void LevelOnePad::Draw()
{
    if (!shown_)
        return;
    if (keyboard_->IsOpen()) {
        keyboard_->Draw(kKeyboardCaption);
        return;
    }
    const Rect keyboard = keyboard_->Area();
    // The grid takes the keyboard's vertical band and is inset kPanelMargin pixels on the left and
    // right.
    const Rect area{kPanelMargin, keyboard.Top, host_.surface.Width() - kPanelMargin, keyboard.Bottom};
    grid_->Draw(host_.surface, area, CurrentOffer().caption);
}

} // namespace kelvane
