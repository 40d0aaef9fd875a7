#include "common/random.h"

#include "common/numbers.h"

#include <random>

namespace kelvane {

namespace {

// The state is kept as its seed and a draw count rather than the engine's 624 words: short to
// save, and the same numbers follow once the engine is seeded again and the draws skipped.
struct CountingGenerator {
    using result_type = std::mt19937::result_type;
    static constexpr result_type min() { return std::mt19937::min(); }
    static constexpr result_type max() { return std::mt19937::max(); }
    result_type operator()()
    {
        ++draws;
        return engine();
    }

    void Seed(uint32_t value)
    {
        seed = value;
        draws = 0;
        engine.seed(value);
    }

    uint32_t seed = 0;
    uint64_t draws = 0;
    std::mt19937 engine;
};

CountingGenerator& Generator()
{
    static CountingGenerator generator = [] {
        CountingGenerator made;
        made.Seed(std::random_device{}());
        return made;
    }();
    return generator;
}

// Far beyond what any game draws; a larger count is damage, and skipping it would take minutes.
constexpr int64_t kMaxDraws = 100'000'000;

} // namespace

void SeedRandom(uint32_t seed)
{
    Generator().Seed(seed);
}

int RandomInt(int bound)
{
    if (bound <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, bound - 1)(Generator());
}

std::string RandomState()
{
    const CountingGenerator& generator = Generator();
    return std::to_string(generator.seed) + ":" + std::to_string(generator.draws);
}

bool RestoreRandomState(std::string_view state)
{
    const size_t colon = state.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::optional<int64_t> seed = ParseInt64(state.substr(0, colon));
    const std::optional<int64_t> draws = ParseInt64(state.substr(colon + 1));
    if (!seed || *seed < 0 || *seed > 0xFFFFFFFFLL || !draws || *draws < 0 || *draws > kMaxDraws)
        return false;
    CountingGenerator& generator = Generator();
    generator.Seed(static_cast<uint32_t>(*seed));
    generator.engine.discard(static_cast<unsigned long long>(*draws));
    generator.draws = static_cast<uint64_t>(*draws);
    return true;
}

} // namespace kelvane
