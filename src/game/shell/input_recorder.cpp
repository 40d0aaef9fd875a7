/*
 * Turns the game's input events into lines of a playtest script and writes them to a file. The
 * file starts with a header of start, seed and step lines, then gets one command per event. Frames
 * that pass between events are held in pendingFrames_ and written as a single wait. A key,
 * mouse-button or pad-button down is held back in held_. If its matching up comes after exactly
 * one frame, the pair becomes one press, click or pad line. Finish writes whatever is still held
 * and reports whether every write succeeded.
 */
#include "game/shell/input_recorder.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace kelvane {

namespace {

// Left adds nothing, so only the right and middle buttons are named on a line.
std::string ButtonSuffix(MouseButton button)
{
    switch (button) {
    case MouseButton::Right:
        return " right";
    case MouseButton::Middle:
        return " middle";
    case MouseButton::Left:
        break;
    }
    return "";
}

// A character as "char" takes it: the control characters by name, a blank as Space.
std::string CharacterArgument(const std::string& text)
{
    if (text == "\r")
        return "Return";
    if (text == "\b")
        return "Backspace";
    if (text == "\t")
        return "Tab";
    if (text == "\x1b")
        return "Escape";
    if (text == " ")
        return "Space";
    return text;
}

// Exactly as the script runner's "wait" counts: frames until the sum reaches the seconds.
int FramesOfWait(double seconds, double step)
{
    // The 1e-9 tolerance keeps rounding in the sum from adding a frame: at a step of 1/60, 0.05
    // seconds counts elapsed 0, 0.0167 and 0.0333, then stops at 3 frames.
    int frames = 0;
    for (double elapsed = 0; elapsed + 1e-9 < seconds; elapsed += step)
        ++frames;
    return frames;
}

// Prints at most the given number of decimals, then drops trailing zeros and a bare point:
// Decimal(0.5, 4) gives "0.5" and Decimal(2.0, 3) gives "2".
std::string Decimal(double value, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    std::string written = text;
    if (written.find('.') != std::string::npos) {
        while (written.back() == '0')
            written.pop_back();
        if (written.back() == '.')
            written.pop_back();
    }
    return written;
}

// The fewest significant digits that read back as the same number.
std::string Exact(double value)
{
    // Seventeen significant digits always read back as the same double, so the loop always ends on
    // text that reads back exactly, such as "0.5" at one digit.
    char text[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return text;
}

} // namespace

std::string InputRecorder::WaitFor(int frames, double step)
{
    // Keeps the first text with 0 to 3 decimals whose wait gives back the same frame count. For
    // example, 3 frames at 1/60 gives "0" (0 frames), then "0.1" (6 frames), then "0.05" (3
    // frames), so the result is "wait 0.05".
    const double exact = frames * step;
    // Beyond milliseconds a number of frames reads better than a number of seconds.
    for (int digits = 0; digits <= 3; ++digits) {
        const std::string written = Decimal(exact, digits);
        if (FramesOfWait(std::strtod(written.c_str(), nullptr), step) == frames)
            return "wait " + written;
    }
    return "frames " + std::to_string(frames);
}

// Opening truncates any earlier recording, and a file that cannot be opened throws before anything
// is written.
InputRecorder::InputRecorder(const std::filesystem::path& file, const RecordingHead& head)
    : file_(file), out_(file, std::ios::binary | std::ios::trunc), step_(head.step)
{
    if (!out_)
        throw std::runtime_error("The recording \"" + file.string() + "\" cannot be written.");
    std::string start = "start " + std::to_string(head.start.level);
    // The spawn is written only after an area.
    if (!head.start.area.empty())
        start += " " + head.start.area + (head.start.spawn.empty() ? "" : " " + head.start.spawn);
    Write("# A recorded play session: replay it with tessary --test or --script.");
    Write(start);
    Write("seed " + std::to_string(head.seed));
    // Exact lets a replay run with the very same step.
    Write("step " + Exact(head.step));
}

void InputRecorder::Write(const std::string& line)
{
    // Flushing after each line keeps everything written so far in the file if the program stops
    // early.
    out_ << line << '\n';
    out_.flush();
}

void InputRecorder::FlushFrames()
{
    // The held down is written before the wait, because the counted frames passed after it.
    if (!held_.down.empty())
        Write(held_.down);
    held_ = {};
    if (pendingFrames_ > 0)
        Write(WaitFor(pendingFrames_, step_));
    pendingFrames_ = 0;
}

void InputRecorder::Input(const InputEvent& event)
{
    std::string line;
    Held press; // set for the first half of what can be a press
    const std::string at = " " + std::to_string(event.x) + " " + std::to_string(event.y);
    switch (event.type) {
    case InputEventType::KeyDown:
    case InputEventType::KeyUp: {
        const std::string name = KeyName(event.key);
        // A held key's repeats are written as the downs they are: the game takes them as such.
        if (name.empty())
            return;
        line = (event.type == InputEventType::KeyDown ? "down " : "up ") + name;
        if (event.type == InputEventType::KeyDown)
            press = {.down = line, .up = "up " + name, .whole = "press " + name};
        break;
    }
    case InputEventType::Character:
        if (event.text.empty())
            return;
        line = "char " + CharacterArgument(event.text);
        break;
    case InputEventType::MouseMove:
        // A move to where the pointer already is writes nothing and keeps the held press and waits
        // pending.
        if (event.x == mouseX_ && event.y == mouseY_)
            return;
        line = "move" + at;
        break;
    case InputEventType::MouseDown:
        line = "mousedown" + at + ButtonSuffix(event.button);
        press = {.down = line,
                 .up = "mouseup" + at + ButtonSuffix(event.button),
                 .whole = "click" + at + ButtonSuffix(event.button)};
        break;
    case InputEventType::MouseUp:
        line = "mouseup" + at + ButtonSuffix(event.button);
        break;
    case InputEventType::MouseWheel:
        // The script's wheel turns where the pointer last was.
        if (event.x != mouseX_ || event.y != mouseY_) {
            // Flushing first keeps the held down and waits ahead of the move.
            FlushFrames();
            Write("move" + at);
        }
        line = "wheel " + std::to_string(event.wheelDelta);
        break;
    case InputEventType::PadButtonDown:
    case InputEventType::PadButtonUp:
        line = "pad " + std::string(PadButtonName(event.padButton)) +
               (event.type == InputEventType::PadButtonDown ? " down" : " up");
        if (event.type == InputEventType::PadButtonDown)
            press = {.down = line,
                     .up = "pad " + std::string(PadButtonName(event.padButton)) + " up",
                     .whole = "pad " + std::string(PadButtonName(event.padButton))};
        break;
    case InputEventType::PadStick:
        line = "stick " + Decimal(event.stickX, 4) + " " + Decimal(event.stickY, 4);
        break;
    case InputEventType::Quit:
        line = "close";
        break;
    case InputEventType::PadAdded:
    // Pads being added or removed leave no line and flush nothing.
    case InputEventType::PadRemoved:
        return;
    }
    if (event.type == InputEventType::MouseMove || event.type == InputEventType::MouseDown ||
        event.type == InputEventType::MouseUp || event.type == InputEventType::MouseWheel) {
        mouseX_ = event.x;
        mouseY_ = event.y;
    }
    // Down, one frame, up is what "press", "click" and "pad BUTTON" do.
    if (!held_.down.empty() && pendingFrames_ == 1 && line == held_.up) {
        Write(held_.whole);
        held_ = {};
        pendingFrames_ = 0;
        return;
    }
    // Writing the held down and waits first keeps the lines in the order the events came.
    FlushFrames();
    if (!press.down.empty()) {
        // A new down waits here until the next event decides whether it becomes a press.
        held_ = press;
        return;
    }
    Write(line);
}

void InputRecorder::Append(const std::vector<std::string>& lines)
{
    // The appended lines follow all input recorded so far.
    FlushFrames();
    for (const std::string& line : lines)
        Write(line);
}

bool InputRecorder::Finish(std::string& error)
{
    FlushFrames();
    // The stream's state reflects any failed earlier write or flush.
    if (out_)
        return true;
    error = "The recording \"" + file_.string() + "\" could not be written completely.";
    return false;
}

} // namespace kelvane
