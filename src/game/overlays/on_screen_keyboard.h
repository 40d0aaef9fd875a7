#pragma once
// OnScreenKeyboard: typing with a game controller. A panel of letters, digits and a few signs
// at the bottom of the screen; the stick or D-pad moves over it and A types the key in focus.
// Shortcuts: B erases the last character, Y types a space, Start enters the line, X closes the
// keyboard. "Shift" switches between small and capital letters (the first letter of an empty
// line is a capital).
//
// The keyboard knows nothing of who reads what it types: its owner hands it an Output, and the
// keyboard calls it exactly where the keys would have done their work (a character typed,
// Backspace, Return).

#include "common/rect.h"
#include "platform/gamepad.h"
#include "platform/input.h"

#include <functional>
#include <memory>
#include <string>

namespace kelvane {

class PadGrid;
class Surface;

class OnScreenKeyboard {
public:
    struct Output {
        std::function<void(const std::string& character)> type; // one UTF-8 character
        std::function<void()> erase;
        std::function<void()> enter;
        // The line typed so far, for the capital at its start; may be empty.
        std::function<std::string()> line;
    };

    explicit OnScreenKeyboard(Surface& surface);
    ~OnScreenKeyboard();
    OnScreenKeyboard(const OnScreenKeyboard&) = delete;
    OnScreenKeyboard& operator=(const OnScreenKeyboard&) = delete;

    void SetOutput(Output output) { output_ = std::move(output); }
    void Open();
    void Close();
    bool IsOpen() const { return open_; }

    // A controller's event while the keyboard is open; true when it was the keyboard's.
    bool HandlePad(const InputEvent& event);

    // The key labels of the panel in reading order ("Shift", "Space", "Erase" and "Enter" last).
    std::string FocusedKey() const;

    // The panel's place on the screen and its drawing, pixels.
    Rect Area() const;
    void Draw(const std::string& caption);

    static constexpr const char* kShift = "Shift";
    static constexpr const char* kSpace = "Space";
    static constexpr const char* kErase = "Erase";
    static constexpr const char* kEnter = "Enter";

private:
    void Press(const std::string& label);
    void Relabel();
    bool Capitals() const;

    Surface& surface_;
    std::unique_ptr<PadGrid> grid_;
    PadDirections steps_;
    Output output_;
    bool open_ = false;
    // Shift was chosen: the next letters are capitals (or small ones on an empty line).
    bool shifted_ = false;
};

} // namespace kelvane
