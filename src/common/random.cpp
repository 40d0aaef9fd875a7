#include "common/random.h"

namespace kelvane {

std::mt19937& RandomGenerator()
{
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void SeedRandom(uint32_t seed)
{
    RandomGenerator().seed(seed);
}

int RandomInt(int bound)
{
    if (bound <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, bound - 1)(RandomGenerator());
}

}  // namespace kelvane
