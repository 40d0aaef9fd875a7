#pragma once
// PuzzlePad: the picture puzzle played with a game controller. A cursor stands on a cell of
// the grid or on a piece lying outside it; the stick or D-pad moves it to the nearest one that
// way. A clicks there exactly as the mouse would: it picks the piece up, which then hangs from
// the cursor as from the pointer, and puts it down again. LB and RB pressed together ask
// whether to give up; A then solves the puzzle as the keyboard's way out does, B goes back.

#include "common/rect.h"
#include "platform/gamepad.h"

#include <memory>
#include <optional>
#include <vector>

namespace kelvane {

class Font;
class Surface;
class TCPuzzleGame;

class PuzzlePad {
public:
    // Both are borrowed and outlive the pad.
    PuzzlePad(TCPuzzleGame& puzzle, Surface& surface);
    ~PuzzlePad();
    PuzzlePad(const PuzzlePad&) = delete;
    PuzzlePad& operator=(const PuzzlePad&) = delete;

    // A controller's event while the puzzle is open.
    void HandlePad(const InputEvent& event);
    // The cursor (and the question), over the puzzle, while the controller is in use.
    void Draw();

    // Where the cursor points, surface pixels, and the cell or piece it stands on.
    int CursorX() const { return x_; }
    int CursorY() const { return y_; }
    Rect CursorArea() const;
    bool Asking() const { return asking_; }

    static constexpr const char* kGiveUpQuestion = "Give up and see the picture put together?";
    static constexpr const char* kGiveUpAnswers = "A: yes      B: no, go on";

private:
    // The cells and the pieces lying outside them (not the one carried), surface pixels.
    std::vector<Rect> Places() const;
    void MoveTo(const Rect& area);
    void Start();
    void GiveUp();

    TCPuzzleGame& puzzle_;
    Surface& surface_;
    PadDirections steps_;
    std::unique_ptr<Font> font_;
    int x_ = 0;
    int y_ = 0;
    // The place the cursor was last moved to: a cell keeps the cursor even where a loose piece
    // lies over its middle, so every cell can be reached.
    std::optional<Rect> area_;
    // The puzzle the cursor was placed for; it starts on a piece when another one opens.
    int task_ = -1;
    bool leftShoulder_ = false;
    bool rightShoulder_ = false;
    bool asking_ = false;
};

} // namespace kelvane
