#pragma once
// TLevel: what the frame loop drives. A level fills its event slots in its constructor; the
// main form binds them to the window (SetupLevel). An empty slot means the level ignores that
// input.

#include <functional>
#include <string>

#include "common/key_value.h"
#include "platform/input.h"

namespace kelvane {

using TKeyEvent = std::function<void(int key, ShiftState shift)>;
// One typed character, UTF-8 ("\r" for Return, "\b" for Backspace).
using TKeyPressEvent = std::function<void(const std::string& character)>;
using TMouseEvent = std::function<void(MouseButton button, ShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(ShiftState shift, int x, int y)>;
using TMouseWheelUpDownEvent = std::function<void(ShiftState shift, int x, int y)>;
using TFrameDrawEvent = std::function<void()>;
// TimeGap: seconds since the previous frame.
using TFrameUpdateEvent = std::function<void(double TimeGap)>;

class TLevel {
public:
    virtual ~TLevel() = default;

    // The level's state as a new list of lines (the save file's "lvl" entry).
    virtual StringList Save() = 0;
    // Restores what Save produced; an empty list means nothing was saved.
    virtual void Load(const StringList& Save) = 0;

    TKeyEvent KeyDown;
    TKeyEvent KeyUp;
    TKeyPressEvent KeyPress;
    TMouseEvent MouseDown;
    TMouseEvent MouseUp;
    TMouseMoveEvent MouseMove;
    TMouseWheelUpDownEvent MouseWheelDown;
    TMouseWheelUpDownEvent MouseWheelUp;
    TFrameDrawEvent OnFrameDraw;
    TFrameUpdateEvent OnFrameUpdate;
};

}  // namespace kelvane
