#pragma once
// Blocking pauses (the text adventure's 1 s and 2 s waits) go through one injectable sleeper:
// real sleeps in the game, recorded and skipped in tests and headless runs.

#include <functional>

namespace kelvane {

using Sleeper = std::function<void(double seconds)>;

void SleepFor(double seconds);
// Installs a sleeper and returns the previous one.
Sleeper SetSleeper(Sleeper sleeper);

} // namespace kelvane
