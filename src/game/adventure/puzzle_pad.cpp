/*
 * Lets a game controller play the picture puzzle by turning pad events into the same mouse clicks
 * and keyboard presses the puzzle already accepts. Places lists the cursor's targets: grid cells
 * first, then pieces lying outside any cell. CursorArea picks the target under the cursor.
 * HandlePad moves the cursor between targets, clicks with A, and runs the give-up question opened
 * by both shoulders. Draw outlines the current target and shows that question. task_ links the
 * cursor to one puzzle, and Start repositions it whenever a different puzzle becomes active.
 */
#include "game/adventure/puzzle_pad.h"

#include "game/adventure/puzzle_game.h"
#include "platform/focus_steps.h"
#include "platform/font.h"
#include "platform/surface.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

constexpr Rgba kCursor{240, 190, 60, 255};
constexpr Rgba kPanel{16, 20, 32, 235};
constexpr Rgba kPanelEdge{214, 200, 160, 255};
constexpr Rgba kText{236, 232, 220, 255};
// The keyboard's way out: Ctrl and this key, pressed this often.
constexpr int kGiveUpKey = key::Letter('L');
// GiveUp sends this many key-downs with Ctrl held, all in a single call.
constexpr int kGiveUpPresses = 3;

// Rounds each edge to the nearest pixel so a piece resting exactly on a cell compares equal to
// that cell's rect; for example, 31.6 becomes 32.
Rect Rounded(const RectF& area)
{
    return {static_cast<int>(std::lround(area.Left)), static_cast<int>(std::lround(area.Top)),
            static_cast<int>(std::lround(area.Right)), static_cast<int>(std::lround(area.Bottom))};
}

// Right and bottom edges are excluded, so a point on an edge shared by two neighbouring cells lies
// in only one of them.
bool Contains(const Rect& area, int x, int y)
{
    return x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
}

} // namespace

PuzzlePad::PuzzlePad(TCPuzzleGame& puzzle, Surface& surface) : puzzle_(puzzle), surface_(surface)
{
}

PuzzlePad::~PuzzlePad() = default;

// Cells take indexes 0 to cells-1 and loose pieces follow, which lets Start find the first loose
// piece at index cells. A piece that matches a cell exactly counts as that cell and is not listed
// again.
std::vector<Rect> PuzzlePad::Places() const
{
    std::vector<Rect> places;
    const int cells = puzzle_.Columns() * puzzle_.Rows();
    for (int n = 0; n < cells; ++n)
        places.push_back(puzzle_.CellRect(n));
    for (int n = 0; n < static_cast<int>(puzzle_.Tiles().size()); ++n) {
        if (n == puzzle_.HeldTile())
            continue;
        const Rect tile = Rounded(puzzle_.TileScreenRect(n));
        bool inCell = false;
        for (int c = 0; c < cells && !inCell; ++c)
            inCell = puzzle_.CellRect(c) == tile;
        if (!inCell)
            places.push_back(tile);
    }
    return places;
}

Rect PuzzlePad::CursorArea() const
{
    const std::vector<Rect> places = Places();
    // The remembered place is kept only while it still contains the cursor and still exists; a
    // piece that has just been picked up no longer does.
    if (area_ && Contains(*area_, x_, y_) && std::find(places.begin(), places.end(), *area_) != places.end())
        return *area_;
    // Else what lies under the cursor; a loose piece lies over what is under it, so it comes first.
    for (auto it = places.rbegin(); it != places.rend(); ++it) {
        if (Contains(*it, x_, y_))
            return *it;
    }
    // Off every place, the cursor's area is the single pixel under it.
    return Rect::FromSize(x_, y_, 1, 1);
}

void PuzzlePad::MoveTo(const Rect& area)
{
    // Integer midpoint: Left 10 and Right 21 give 15.
    x_ = (area.Left + area.Right) / 2;
    y_ = (area.Top + area.Bottom) / 2;
    area_ = area;
    // The carried piece follows the cursor as it follows the pointer.
    puzzle_.MouseMoveJack({}, x_, y_);
}

void PuzzlePad::Start()
{
    task_ = puzzle_.ActiveTask();
    asking_ = false;
    // Dropping pending steps keeps a direction given in an earlier puzzle from moving the cursor
    // in this one.
    steps_.Clear();
    // The first piece still to be placed, else the first cell.
    const std::vector<Rect> places = Places();
    const size_t cells = static_cast<size_t>(puzzle_.Columns() * puzzle_.Rows());
    // More places than cells means at least one loose piece exists.
    if (places.size() > cells)
        MoveTo(places[cells]);
    else if (!places.empty())
        MoveTo(places.front());
}

void PuzzlePad::GiveUp()
{
    asking_ = false;
    ShiftState ctrl;
    ctrl.ctrl = true;
    for (int i = 0; i < kGiveUpPresses; ++i)
        puzzle_.KeyDownJack(kGiveUpKey, ctrl);
}

void PuzzlePad::HandlePad(const InputEvent& event)
{
    if (!puzzle_.Active())
        return;
    // A different puzzle has opened since the cursor was last placed.
    if (puzzle_.ActiveTask() != task_)
        Start();
    const bool down = event.type == InputEventType::PadButtonDown;
    if (down || event.type == InputEventType::PadButtonUp) {
        if (event.padButton == PadButton::LeftShoulder)
            leftShoulder_ = down;
        if (event.padButton == PadButton::RightShoulder)
            rightShoulder_ = down;
    }
    // A removed pad cannot report releasing its shoulders, so both are cleared here.
    if (event.type == InputEventType::PadRemoved)
        leftShoulder_ = rightShoulder_ = false;
    steps_.Feed(event);
    const Direction step = steps_.TakeStep();
    if (puzzle_.Finished())
        return;

    if (asking_) {
        if (down && event.padButton == PadButton::A)
            GiveUp();
        else if (down && event.padButton == PadButton::B)
            asking_ = false;
        return;
    }
    // Only a button press can start the question, so whichever shoulder goes down second opens it.
    if (down && leftShoulder_ && rightShoulder_) {
        asking_ = true;
        return;
    }
    if (step != Direction::None) {
        const std::vector<Rect> places = Places();
        const Rect here = CursorArea();
        std::optional<size_t> self;
        // If a place occurs twice, self ends up as its last index.
        for (size_t i = 0; i < places.size(); ++i) {
            if (places[i] == here)
                self = i;
        }
        if (const std::optional<size_t> next = NearestThatWay(here, places, step, self))
            MoveTo(places[*next]);
        return;
    }
    if (down && event.padButton == PadButton::A) {
        // A click, exactly as the mouse makes it: picked up, or put down.
        puzzle_.MouseDownJack(MouseButton::Left, {}, x_, y_);
        puzzle_.MouseUpJack(MouseButton::Left, {}, x_, y_);
    }
}

void PuzzlePad::Draw()
{
    if (!puzzle_.Active() || puzzle_.Finished() || !surface_.PadInUse())
        return;
    // When task_ is below zero, Start has never run and the cursor is still drawn. When a
    // different puzzle is active, the cursor is hidden until the next pad event calls Start.
    if (puzzle_.ActiveTask() == task_ || task_ < 0) {
        const Rect area = CursorArea();
        surface_.DrawRectOutline({area.Left - 2, area.Top - 2, area.Right + 2, area.Bottom + 2}, kCursor, 3);
    }
    if (!asking_)
        return;
    // The font is created the first time the question is shown.
    if (!font_)
        font_ = std::make_unique<Font>(FontSettings{.family = "Lucida Console", .size = 12, .color = kText});
    // Panel: the wider line plus 24 on each side, two lines tall plus 44, centred on the surface.
    // With a line height of 14 the panel is 72 high, and the second line sits at 42 from its top.
    const int width = std::max(font_->TextWidth(kGiveUpQuestion), font_->TextWidth(kGiveUpAnswers)) + 48;
    const int height = 2 * font_->LineHeight() + 44;
    const int left = (surface_.Width() - width) / 2;
    const int top = (surface_.Height() - height) / 2;
    const Rect panel{left, top, left + width, top + height};
    surface_.FillRect(panel, kPanel);
    surface_.DrawRectOutline(panel, kPanelEdge, 2);
    font_->TextOut(surface_, left + (width - font_->TextWidth(kGiveUpQuestion)) / 2, top + 16,
                   kGiveUpQuestion);
    font_->TextOut(surface_, left + (width - font_->TextWidth(kGiveUpAnswers)) / 2,
                   top + 28 + font_->LineHeight(), kGiveUpAnswers);
}

} // namespace kelvane
