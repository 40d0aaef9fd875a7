#pragma once
// What the main form and the save manager need of the quiz that runs beside the whole game.
// The quiz itself (TCQuizMaster) implements it; the shell's tests use stand-ins.

#include <string>

#include "common/key_value.h"
#include "platform/input.h"

namespace kelvane {

class QuizOverlay {
public:
    virtual ~QuizOverlay() = default;

    // Shown over the level; while shown, the level gets no input and is not updated.
    virtual bool Visible() const = 0;

    virtual void Update(double TimeGap) = 0;
    virtual void Draw() = 0;

    virtual void KeyDownJack(int key, ShiftState shift) = 0;
    virtual void KeyPressJack(const std::string& character) = 0;
    virtual void MouseDownJack(MouseButton button, ShiftState shift, int x, int y) = 0;
    virtual void MouseMoveJack(ShiftState shift, int x, int y) = 0;
    virtual void MouseWheelJack(ShiftState shift, int x, int y, int wheelDelta) = 0;

    // The save file's "q" entry.
    virtual StringList Save() = 0;
    virtual void Load(const StringList& list) = 0;
};

}  // namespace kelvane
