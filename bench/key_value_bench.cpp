// The key-value helpers run over every data file and save entry; level files and saves of
// large levels hold thousands of lines.

#include "common/key_value.h"
#include "common/strings.h"

#include <benchmark/benchmark.h>
#include <optional>

namespace {

kelvane::StringList MakeList(int sections, int keysPerSection)
{
    kelvane::StringList list;
    for (int section = 0; section < sections; ++section)
        for (int key = 0; key < keysPerSection; ++key)
            kelvane::writeConfigValue(list, "S" + std::to_string(section), "Key" + std::to_string(key),
                                      std::to_string(section * key));
    return list;
}

void GetConfigValueLastSection(benchmark::State& state)
{
    kelvane::StringList list = MakeList(static_cast<int>(state.range(0)), 10);
    std::string section = "S" + std::to_string(state.range(0) - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(kelvane::getConfigValue(list, section, "Key9"));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(GetConfigValueLastSection)->Range(8, 4096)->Complexity();

void WriteConfigValueNewKey(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        kelvane::StringList list = MakeList(static_cast<int>(state.range(0)), 10);
        state.ResumeTiming();
        kelvane::writeConfigValue(list, "S0", "Extra", "1");
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(WriteConfigValueNewKey)->Range(8, 1024);

// A loader reading every key of every section, as a save of N objects is read back: per key
// by scanning the list (quadratic: kept small), and through an index of the list made once per
// read.
void ReadEveryKey(benchmark::State& state, bool indexed)
{
    const int sections = static_cast<int>(state.range(0));
    const kelvane::StringList list = MakeList(sections, 10);
    for (auto _ : state) {
        std::optional<kelvane::ConfigIndexScope> index;
        if (indexed)
            index.emplace(list);
        for (int section = 0; section < sections; ++section)
            for (int key = 0; key < 10; ++key)
                benchmark::DoNotOptimize(kelvane::getConfigValue(list, "S" + std::to_string(section),
                                                                 "Key" + std::to_string(key)));
    }
    state.SetItemsProcessed(state.iterations() * sections * 10);
}
BENCHMARK_CAPTURE(ReadEveryKey, scanned, false)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadEveryKey, indexed, true)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void WrapLinesParagraph(benchmark::State& state)
{
    std::string text;
    for (int word = 0; word < state.range(0); ++word)
        text += "lighthouse ";
    for (auto _ : state)
        benchmark::DoNotOptimize(kelvane::WrapLines(text, 60));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(WrapLinesParagraph)->Range(16, 4096);

} // namespace

BENCHMARK_MAIN();
