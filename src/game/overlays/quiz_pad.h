#pragma once
// QuizPad: the quiz answered with a game controller. The stick or D-pad moves a frame between
// what the mouse would click (the arrows to the other questions, the answers, the help offer)
// and, for a typed answer, the answer line; A clicks the framed thing exactly where the mouse
// would, and on the answer line opens the on-screen keyboard, whose letters, Erase and Enter
// reach the quiz as typed keys do. The frame shows while the controller is the device in use.

#include "common/rect.h"
#include "platform/gamepad.h"

#include <memory>
#include <vector>

namespace kelvane {

class OnScreenKeyboard;
class Surface;
class TCQuizMaster;

class QuizPad {
public:
    enum class Target { LeftArrow, RightArrow, Choice0, Choice1, Choice2, Choice3, Help, AnswerLine };
    struct Place {
        Target target;
        Rect area;
    };

    // Both are borrowed and outlive the pad (the quiz owns it).
    QuizPad(TCQuizMaster& quiz, Surface& surface);
    ~QuizPad();
    QuizPad(const QuizPad&) = delete;
    QuizPad& operator=(const QuizPad&) = delete;

    // True when the event was the quiz's: steps, A, and everything while the keyboard is open
    // but Back (which closes the quiz).
    bool HandlePad(const InputEvent& event);
    void Draw();

    // What can have the focus now, in the quiz's layout, and the focused one.
    std::vector<Place> Places() const;
    Target Focused() const;
    bool KeyboardOpen() const;

private:
    Place FocusedPlace(const std::vector<Place>& places) const;

    TCQuizMaster& quiz_;
    Surface& surface_;
    std::unique_ptr<OnScreenKeyboard> keyboard_;
    PadDirections steps_;
    Target focus_ = Target::Choice0;
};

} // namespace kelvane
