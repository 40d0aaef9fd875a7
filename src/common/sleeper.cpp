/*
 * Holds the one sleeper that SleepFor calls. It starts as a real pause that sleeps in slices of at
 * most 100 ms, clamps a negative time to zero and returns early once StopSignal reports nonzero.
 * SetSleeper swaps in another sleeper and hands back the previous one.
 */
#include "common/sleeper.h"

#include "common/stop_signals.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace kelvane {

namespace {

Sleeper& CurrentSleeper()
{
    // In short slices, so a stop signal ends the pause within a tenth of a second.
    static Sleeper sleeper = [](double seconds) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point end =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(std::max(seconds, 0.0)));
        while (StopSignal() == 0) {
            const Clock::duration left = end - Clock::now();
            if (left <= Clock::duration::zero())
                return;
            std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(100)));
        }
    };
    return sleeper;
}

} // namespace

void SleepFor(double seconds)
{
    // An empty sleeper installed through SetSleeper turns every pause into a no-op.
    if (CurrentSleeper())
        CurrentSleeper()(seconds);
}

Sleeper SetSleeper(Sleeper sleeper)
{
    return std::exchange(CurrentSleeper(), std::move(sleeper));
}

} // namespace kelvane
