#pragma once
// Frame timing for the frame loop: the time since the previous frame, smoothed and capped,
// and the frames counted over the last whole second.

#include <functional>

namespace kelvane {

class PerfCounter {
public:
    // Milliseconds from any fixed origin, never going backwards.
    using Clock = std::function<double()>;

    // The largest time gap handed out, in milliseconds: a stalled frame never counts more.
    static constexpr double kMaxTimeGap = 50.0;

    // Starts running at once: the first Calculate measures from construction. Without a clock
    // the steady system clock is used; tests pass a fake one.
    explicit PerfCounter(Clock clock = {});

    // Once per frame: TimeGap := min((elapsed + 20 * TimeGap) / 21, 50), where elapsed is the
    // time since the previous Calculate; when a whole second has passed since the last count,
    // FPS takes the number of frames counted in it.
    void Calculate();

    // Milliseconds, smoothed and capped.
    double TimeGap() const { return timeGap_; }
    // Frames per second over the last whole second; 0 until a second has passed.
    int FPS() const { return fps_; }

private:
    Clock clock_;
    double lastTime_ = 0;
    double timeGap_ = 0;
    double countStart_ = 0;
    int framesCounted_ = 0;
    int fps_ = 0;
};

} // namespace kelvane
