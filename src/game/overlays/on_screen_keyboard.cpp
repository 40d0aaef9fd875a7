/*
 * Keeps a PadGrid filled with the keyboard's keys and turns controller events into key presses.
 * HandlePad moves the grid's focus or maps a button to Press. Press calls the owner's Output
 * callbacks and then Relabel, which rebuilds the cells in small or capital letters and keeps the
 * focused position. Draw relabels every frame so that the letters follow a line that was changed
 * elsewhere.
 */
#include "game/overlays/on_screen_keyboard.h"

#include "game/overlays/pad_grid.h"
#include "platform/surface.h"

#include <algorithm>
#include <cctype>

namespace kelvane {

namespace {

// Letters in the order of the alphabet, which a player finds without a keyboard before them.
constexpr const char* kKeyRows[] = {"abcdefghij", "klmnopqrst", "uvwxyz'-.,", "1234567890"};
// Four rows of keys plus the row of Shift, Space, Erase and Enter; the panel is made tall enough
// for all five.
constexpr int kKeyboardRows = 5;

bool IsLetter(const std::string& label)
{
    // Only single-byte letters count, so typing a digit or a sign leaves Shift on.
    return label.size() == 1 && std::isalpha(static_cast<unsigned char>(label[0]));
}

} // namespace

OnScreenKeyboard::OnScreenKeyboard(Surface& surface) : surface_(surface), grid_(std::make_unique<PadGrid>())
{
    Relabel();
}

OnScreenKeyboard::~OnScreenKeyboard() = default;

bool OnScreenKeyboard::Capitals() const
{
    const bool empty = !output_.line || output_.line().empty();
    // Capitals when exactly one of the two holds, the line is empty or Shift was chosen; an empty
    // line with Shift gives small letters.
    return empty != shifted_;
}

void OnScreenKeyboard::Relabel()
{
    // SetRows sends the focus back to the first cell, and the index saved here restores it. This
    // works because every relabelling keeps the same 44 cells.
    const int focus = grid_->Focus();
    const bool capitals = Capitals();
    std::vector<std::vector<PadGridCell>> rows;
    for (const char* keys : kKeyRows) {
        rows.emplace_back();
        for (const char* key = keys; *key != '\0'; ++key) {
            const char shown =
                capitals ? static_cast<char>(std::toupper(static_cast<unsigned char>(*key))) : *key;
            rows.back().push_back({.label = std::string(1, shown)});
        }
    }
    // The spans add up to 10, the width of each letter row, so Up and Down line these keys up
    // under the letters.
    rows.push_back({{.label = kShift, .span = 2},
                    {.label = kSpace, .span = 4},
                    {.label = kErase, .span = 2},
                    {.label = kEnter, .span = 2}});
    grid_->SetRows(std::move(rows));
    if (focus >= 0)
        grid_->SetFocus(focus);
}

void OnScreenKeyboard::Open()
{
    open_ = true;
    shifted_ = false;
    // Each opening starts with Shift off and steps_ cleared.
    steps_.Clear();
    Relabel();
}

void OnScreenKeyboard::Close()
{
    open_ = false;
}

std::string OnScreenKeyboard::FocusedKey() const
{
    return grid_->FocusedLabel();
}

void OnScreenKeyboard::Press(const std::string& label)
{
    if (label == kShift) {
        shifted_ = !shifted_;
    } else if (label == kSpace) {
        if (output_.type)
            output_.type(" ");
    } else if (label == kErase) {
        if (output_.erase)
            output_.erase();
    } else if (label == kEnter) {
        // The line is done: what follows it is the owner's again.
        Close();
        if (output_.enter)
            output_.enter();
    } else {
        if (output_.type)
            output_.type(label);
        // A capital is for one letter, as on a phone.
        if (IsLetter(label))
            shifted_ = false;
    }
    // Runs after every press, Enter included, so the next capital follows the line as it is now.
    Relabel();
}

bool OnScreenKeyboard::HandlePad(const InputEvent& event)
{
    if (!open_)
        return false;
    steps_.Feed(event);
    const Direction step = steps_.TakeStep();
    if (step != Direction::None) {
        grid_->Step(step);
        return true;
    }
    // Button releases and stick events are claimed even when they made no step, so the owner does
    // not act on them too; other events go back to the owner.
    if (event.type != InputEventType::PadButtonDown)
        return event.type == InputEventType::PadButtonUp || event.type == InputEventType::PadStick;
    switch (event.padButton) {
    case PadButton::A:
        Press(grid_->FocusedLabel());
        return true;
    case PadButton::B:
        Press(kErase);
        return true;
    case PadButton::Y:
        Press(kSpace);
        return true;
    case PadButton::Start:
        Press(kEnter);
        return true;
    case PadButton::X:
        Close();
        return true;
    case PadButton::LeftShoulder:
    case PadButton::RightShoulder:
        Press(kShift);
        return true;
    default:
        return false;
    }
}

Rect OnScreenKeyboard::Area() const
{
    // The panel is at most 640 pixels wide, keeps 20 pixels clear of each side on narrower
    // surfaces, is centred, and sits 20 pixels above the bottom. On a 1024 x 768 surface: width
    // 640, left 192, height 216, top 532.
    const int width = std::min(surface_.Width() - 40, 640);
    const int height = PadGrid::PanelHeight(kKeyboardRows);
    const int left = (surface_.Width() - width) / 2;
    return {left, surface_.Height() - height - 20, left + width, surface_.Height() - 20};
}

void OnScreenKeyboard::Draw(const std::string& caption)
{
    if (!open_)
        return;
    // The labels follow the line as others change it (an answer entered, a word removed).
    Relabel();
    grid_->Draw(surface_, Area(), caption);
}

} // namespace kelvane
