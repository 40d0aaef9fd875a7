#include "platform/perf_counter.h"

#include <algorithm>
#include <chrono>

namespace kelvane {

namespace {

double SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

PerfCounter::PerfCounter(Clock clock) : clock_(clock ? std::move(clock) : Clock(SteadyMilliseconds))
{
    lastTime_ = clock_();
    countStart_ = lastTime_;
}

void PerfCounter::Calculate()
{
    const double now = clock_();
    // A clock that steps back (a fake one, or a broken source) must not yield a negative gap.
    const double elapsed = std::max(0.0, now - lastTime_);
    lastTime_ = now;
    timeGap_ = std::min((elapsed + 20.0 * timeGap_) / 21.0, kMaxTimeGap);

    ++framesCounted_;
    if (now - countStart_ >= 1000.0) {
        fps_ = framesCounted_;
        framesCounted_ = 0;
        countStart_ = now;
    }
}

} // namespace kelvane
