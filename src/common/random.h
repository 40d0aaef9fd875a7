#pragma once
// Every random choice of the game (puzzle scatter, quiz order, error message pick) draws from
// this one generator, so "--seed" makes a run repeatable. Its state is part of the save, so a
// resumed game draws what the unbroken one would have drawn.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvane {

void SeedRandom(uint32_t seed);
// Uniform integer in [0, bound); 0 when bound <= 0.
int RandomInt(int bound);

// The generator's state as short text ("seed:draws"): the seed it started from and how many
// numbers it has produced since.
std::string RandomState();
// Puts the generator back into a state RandomState wrote; false (and nothing changed) when the
// text is no such state.
bool RestoreRandomState(std::string_view state);

} // namespace kelvane
