#pragma once
// Every random choice of the game (puzzle scatter, quiz order, error message pick) draws from
// this one generator, so "--seed" makes a run repeatable.

#include <cstdint>
#include <random>

namespace kelvane {

std::mt19937& RandomGenerator();
void SeedRandom(uint32_t seed);
// Uniform integer in [0, bound); 0 when bound <= 0.
int RandomInt(int bound);

}  // namespace kelvane
