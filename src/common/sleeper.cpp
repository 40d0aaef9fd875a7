#include "common/sleeper.h"

#include <chrono>
#include <thread>
#include <utility>

namespace kelvane {

namespace {

Sleeper& CurrentSleeper()
{
    static Sleeper sleeper = [](double seconds) {
        if (seconds > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    };
    return sleeper;
}

}  // namespace

void SleepFor(double seconds)
{
    if (CurrentSleeper())
        CurrentSleeper()(seconds);
}

Sleeper SetSleeper(Sleeper sleeper)
{
    return std::exchange(CurrentSleeper(), std::move(sleeper));
}

}  // namespace kelvane
