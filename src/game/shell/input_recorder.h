#pragma once
// InputRecorder: writes a play session as an input script (tessary --record FILE). Every input
// event becomes the script command that makes it again, and the frames between two events
// become a "wait" in game time, so replaying the script with the same seed and frame time
// reaches the same state. The script is headed by "start", "seed" and "step".
//
// The file grows as the session goes on (each event is written at once), so a session that
// ends unexpectedly keeps what it recorded.

#include "game/shell/main_form.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kelvane {

struct RecordingHead {
    GameStart start;
    uint32_t seed = 0;
    double step = 1.0 / 60.0; // seconds, the fixed frame time of the session
};

class InputRecorder {
public:
    // Opens File and writes the head. Throws std::runtime_error naming the file when it cannot
    // be written.
    InputRecorder(const std::filesystem::path& file, const RecordingHead& head);

    // One frame of the session has run.
    void Frame() { ++pendingFrames_; }
    // An input event, as the game received it. Controllers plugged in or out are not written:
    // a script plays with a controller of its own.
    void Input(const InputEvent& event);
    // Lines written as they are at this point (the expectations the author asked for).
    void Append(const std::vector<std::string>& lines);
    // Writes the frames run since the last event. False with the reason when the file could not
    // be written.
    bool Finish(std::string& error);

    // The "wait" that runs exactly Frames frames of Step seconds in the script runner; the
    // shortest such number, so a recording reads as "wait 1.5" rather than 1.4999999.
    static std::string WaitFor(int frames, double step);

private:
    void Write(const std::string& line);
    void FlushFrames();

    // A down not written yet: with one frame and its up it is written as one press.
    struct Held {
        std::string down;
        std::string up;
        std::string whole;
    };

    std::filesystem::path file_;
    Held held_;
    std::ofstream out_;
    double step_;
    int pendingFrames_ = 0;
    // The last mouse position written, so a move to where the pointer already is is left out.
    int mouseX_ = -1;
    int mouseY_ = -1;
};

} // namespace kelvane
