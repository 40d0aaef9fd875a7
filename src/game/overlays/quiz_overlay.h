#pragma once
// Everything the game asks of the quiz that runs beside the whole game: the main form draws it
// and routes input to it, the save manager stores it, and level scripts unlock questions, give
// Help Tokens and test how much of it is answered. The quiz itself (TCQuizMaster) implements
// it; tests use stand-ins.

#include "common/key_value.h"
#include "platform/input.h"

#include <string>
#include <vector>

namespace kelvane {

class QuizOverlay {
public:
    virtual ~QuizOverlay() = default;

    // Shown over the level; while shown, the level gets no input and is not updated.
    virtual bool Visible() const = 0;
    // What the player reads of the quiz now (nothing while it is hidden).
    virtual std::vector<std::string> ShownText() const { return {}; }

    virtual void Update(double TimeGap) = 0;
    virtual void Draw() = 0;

    virtual void KeyDownJack(int key, ShiftState shift) = 0;
    virtual void KeyPressJack(const std::string& character) = 0;
    virtual void MouseDownJack(MouseButton button, ShiftState shift, int x, int y) = 0;
    virtual void MouseMoveJack(ShiftState shift, int x, int y) = 0;
    virtual void MouseWheelJack(ShiftState shift, int x, int y, int wheelDelta) = 0;
    // A game controller's event while the quiz is shown; true when the quiz used it (the form
    // then does nothing more with it). A quiz without controller support uses none.
    virtual bool PadJack(const InputEvent& /*event*/) { return false; }

    // Unlocks question Index (0-based) with a notice; one outside the list, or one already
    // open, answered or failed, does nothing.
    virtual void Activate(int Index) = 0;
    // Adds Help Tokens with a notice; Amount <= 0 does nothing.
    virtual void GivePills(int Amount) = 0;
    // Answered questions divided by all questions, 0 .. 1; 0 for a quiz without questions.
    virtual double Completion() const = 0;

    // The save file's "q" entry.
    virtual StringList Save() = 0;
    virtual void Load(const StringList& list) = 0;
};

} // namespace kelvane
