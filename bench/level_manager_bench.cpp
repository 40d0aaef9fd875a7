// A frame of a crowded adventure area run by the real level manager: N animated entities whose
// idle scripts walk them there and back, and a player walking to and fro through them (their
// collide scripts set a variable), on the software renderer at 1024 x 768. Beside it, in the
// same run, SDL draws the same N quads directly: the difference is what the engine costs.
//
// Besides the mean, each run reports the 99th-percentile frame, by the wall clock and by this
// thread's processor time, and the heap allocations per frame outside SDL (a counting operator
// new; SDL allocates through malloc, which it does not see). Nothing here asserts a time.
//
// Loading and saving: the level manager made on an area of N such entities, from the folder and
// from the same level packed as "lvl.arc", reported per object so that sizes compare; and the
// level's state saved with many variables and with many entities.

#include "common/archive.h"
#include "common/files.h"
#include "game/adventure/level_manager.h"
#include "platform/input.h"
#include "platform/surface.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::atomic<long long> newCalls{0};

// Out of line, so that the compiler, inlining a delete into code that called new, does not
// mistake the replaced pair for a mismatched one.
[[gnu::noinline]] void Release(void* block) noexcept
{
    std::free(block);
}

} // namespace

// Counts every allocation of the program's own C++ code; sized and aligned forms forward here.
void* operator new(std::size_t size)
{
    newCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* block) noexcept
{
    Release(block);
}
void operator delete[](void* block) noexcept
{
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Release(block);
}

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Entities are 48 x 24 pixels, spread over the screen around the player's spawn point.
constexpr int kEntityWidth = 48;
constexpr int kEntityHeight = 24;

std::string CrLf(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

void Write(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Where entity i stands: the same places the raw quads are drawn at.
int EntityX(int i)
{
    return (i * 37) % (kWidth - kEntityWidth);
}
int EntityY(int i)
{
    return (i * 53) % (kHeight - kEntityHeight);
}

// A game folder holding the demo game's pictures, animation sets and fonts and a level
// "lvl\bench" with one area of N entities and Variables level variables; made once per N below
// the system's temporary folder. Packed, the level is also there as "lvl\packed\lvl.arc".
std::filesystem::path MakeGame(int count, int variables = 1, bool packed = false)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("kelvane-level-bench-" + std::to_string(count) + "-" + std::to_string(variables));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    const std::filesystem::path data = KELVANE_DATA_DIR;
    for (const char* folder : {"gfx", "ani", "fnt"})
        std::filesystem::copy(data / folder, root / folder, std::filesystem::copy_options::recursive);
    const std::filesystem::path level = root / "lvl" / "bench";
    std::string values =
        CrLf({"[main]", "Areas=1", "DefaultArea=0", "DefaultSpawn=0", "", "[Values]", "touched=0"});
    for (int i = 1; i < variables; ++i)
        values += "counter" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    Write(level / "lvl.rec", values);
    std::filesystem::copy_file(data / "lvl" / "2" / "player.rec", level / "player.rec");
    const std::filesystem::path area = level / "A0";
    std::string text =
        CrLf({"[main]", "ID=crowd", "Objects=" + std::to_string(count), "Spawns=1", "[s0]", "ID=start",
              "X=" + std::to_string(kWidth / 2), "Y=" + std::to_string(kHeight / 2), "Z=1", "D=E", "[BG]",
              "Tex=sand.png", "ColR=10", "ColG=20", "ColB=30", "UseImage=0", "TilesX=1", "TilesY=1"});
    Write(area / "a.rec", text);
    const std::string empty = CrLf({"[main]", "Alts=0", "Elses=0"});
    for (const char* name : {"OC.act", "OA.act", "OI.act", "IA.act"})
        Write(area / name, empty);
    const std::string collide =
        CrLf({"[main]", "Alts=0", "Elses=1", "[e0]", "Action=3", "S1=touched", "S2=1"});
    for (int i = 0; i < count; ++i) {
        const std::string id = "Gull" + std::to_string(i);
        const int x = EntityX(i);
        const int y = EntityY(i);
        const std::filesystem::path object = area / ("o" + std::to_string(i));
        Write(object / "o.rec", CrLf({"[main]", "ID=" + id, "W=" + std::to_string(kEntityWidth),
                                      "H=" + std::to_string(kEntityHeight), "PX=" + std::to_string(x),
                                      "PY=" + std::to_string(y), "PZ=1", "Tex=gull.png", "Anims=gull.can",
                                      "DefAnim=0", "Type=1", "DefFPS=10", "IdleLoop=true"}));
        // There and back again: 40 pixels right at 60 pixels per second, then home.
        Write(object / "IA.act",
              CrLf({"[main]", "Alts=0", "Elses=2", "[e0]", "Action=7", "ID=" + id, "D=60",
                    "PX=" + std::to_string(x + 40), "PY=" + std::to_string(y), "[e1]", "Action=7", "ID=" + id,
                    "D=60", "PX=" + std::to_string(x), "PY=" + std::to_string(y)}));
        Write(object / "OC.act", collide);
        Write(object / "OI.act", empty);
        Write(object / "OA.act", empty);
    }
    if (packed) {
        const std::filesystem::path packedLevel = root / "lvl" / "packed";
        std::filesystem::create_directories(packedLevel);
        std::filesystem::copy_file(level / "player.rec", packedLevel / "player.rec");
        std::filesystem::remove(level / "player.rec");
        std::string error;
        if (!kelvane::PackFolder((packedLevel / "lvl.arc").string(), level, &error))
            throw std::runtime_error(error);
        std::filesystem::copy_file(packedLevel / "player.rec", level / "player.rec");
    }
    return root;
}

// This thread's processor time in milliseconds: on a shared machine the wall clock also counts
// the time other programs had the processor.
double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Sample {
    double wall;
    double cpu;
};

struct FrameStats {
    std::vector<Sample> frames;
    long long allocations = 0;

    template <class Step> void Measure(Step step)
    {
        const long long before = newCalls.load(std::memory_order_relaxed);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadMilliseconds();
        step();
        const double cpuEnd = ThreadMilliseconds();
        const auto end = std::chrono::steady_clock::now();
        allocations += newCalls.load(std::memory_order_relaxed) - before;
        frames.push_back({std::chrono::duration<double, std::milli>(end - start).count(), cpuEnd - cpuStart});
    }

    double MeanCpu() const
    {
        double sum = 0;
        for (const Sample& frame : frames)
            sum += frame.cpu;
        return frames.empty() ? 0 : sum / static_cast<double>(frames.size());
    }

    void Report(benchmark::State& state, int entities)
    {
        if (frames.empty())
            return;
        const auto summarise = [&](double Sample::*field, const std::string& name) {
            std::vector<double> sorted;
            for (const Sample& frame : frames)
                sorted.push_back(frame.*field);
            std::sort(sorted.begin(), sorted.end());
            double sum = 0;
            for (double value : sorted)
                sum += value;
            const double mean = sum / static_cast<double>(sorted.size());
            state.counters[name + "_mean_ms"] = mean;
            state.counters[name + "_p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
            if (name == "cpu")
                state.counters["cpu_us_per_entity"] = entities > 0 ? mean * 1000 / entities : 0;
        };
        summarise(&Sample::wall, "wall");
        summarise(&Sample::cpu, "cpu");
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocations) / static_cast<double>(frames.size());
    }
};

// The headless software surface every frame benchmark draws on; false (the benchmark skipped with
// the reason) when it cannot be made.
bool OpenSurface(kelvane::Surface& surface, benchmark::State& state)
{
    if (surface.Initialize())
        return true;
    state.SkipWithError(surface.LastError().c_str());
    return false;
}

// Frames of the area with N entities. The player turns round every 90 frames, so it keeps
// walking through the crowd without leaving it.
class CrowdFrames {
public:
    CrowdFrames(kelvane::Surface& surface, const std::filesystem::path& root) : surface_(surface)
    {
        kelvane::SetGameFolder(root);
        manager_ =
            std::make_unique<kelvane::TCLevelManager>(surface, nullptr, nullptr, nullptr, "lvl\\bench");
        manager_->KeyDownJack(held_, {});
        // Warm up: the first frames start every idle script and grow every buffer once.
        for (int i = 0; i < 200; ++i)
            Frame();
    }

    void Frame()
    {
        if (++frame_ % 90 == 0) {
            manager_->KeyUpJack(held_, {});
            held_ = held_ == kRight ? kLeft : kRight;
            manager_->KeyDownJack(held_, {});
        }
        surface_.BeginScene();
        manager_->Update(1.0 / 60);
        manager_->Draw();
        surface_.EndScene();
        surface_.Flip();
    }

private:
    static inline const int kRight = kelvane::key::Letter('D');
    static inline const int kLeft = kelvane::key::Letter('A');
    kelvane::Surface& surface_;
    std::unique_ptr<kelvane::TCLevelManager> manager_;
    int frame_ = 0;
    int held_ = kRight;
};

void LevelManagerFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::filesystem::path root = MakeGame(count);
    kelvane::Surface surface({.width = kWidth, .height = kHeight, .headless = true});
    if (!OpenSurface(surface, state))
        return;
    {
        CrowdFrames crowd(surface, root);
        FrameStats stats;
        for (auto _ : state)
            stats.Measure([&] { crowd.Frame(); });
        stats.Report(state, count);
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(LevelManagerFrame)
    ->Arg(0)
    ->Arg(50)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// The yardstick: the same N quads (a gull frame each) drawn with SDL directly, with the
// surface's own clear and present.
class RawQuads {
public:
    RawQuads(kelvane::Surface& surface, int count) : surface_(surface), count_(count)
    {
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 48 * 5, 24, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(pixels, nullptr, SDL_MapRGBA(pixels->format, 200, 120, 40, 255));
        texture_ = SDL_CreateTextureFromSurface(surface.Renderer(), pixels);
        SDL_FreeSurface(pixels);
    }
    ~RawQuads() { SDL_DestroyTexture(texture_); }
    RawQuads(const RawQuads&) = delete;
    RawQuads& operator=(const RawQuads&) = delete;

    void Frame()
    {
        surface_.Clear(kelvane::Rgba{10, 20, 30, 255});
        for (int i = 0; i < count_; ++i) {
            SDL_Rect source{((frame_ + i) % 4) * 48, 0, 48, 24};
            SDL_FRect dest{static_cast<float>(EntityX(i)), static_cast<float>(EntityY(i)), 48, 24};
            SDL_RenderCopyF(surface_.Renderer(), texture_, &source, &dest);
        }
        surface_.Flip();
        ++frame_;
    }

private:
    kelvane::Surface& surface_;
    int count_;
    SDL_Texture* texture_ = nullptr;
    int frame_ = 0;
};

void RawSdlQuads(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    kelvane::Surface surface({.width = kWidth, .height = kHeight, .headless = true});
    if (!OpenSurface(surface, state))
        return;
    RawQuads quads(surface, count);
    FrameStats stats;
    for (auto _ : state)
        stats.Measure([&] { quads.Frame(); });
    stats.Report(state, count);
}
BENCHMARK(RawSdlQuads)
    ->Arg(0)
    ->Arg(50)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// The engine's frame against the yardstick's, alternating frame by frame on one surface, so that
// whatever else the machine does weighs on both alike: "ratio" is the engine's processor time per
// frame over SDL's for the same N quads.
void CrowdAgainstRawQuads(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::filesystem::path root = MakeGame(count);
    kelvane::Surface surface({.width = kWidth, .height = kHeight, .headless = true});
    if (!OpenSurface(surface, state))
        return;
    {
        CrowdFrames crowd(surface, root);
        RawQuads quads(surface, count);
        FrameStats engine;
        FrameStats raw;
        for (auto _ : state) {
            engine.Measure([&] { crowd.Frame(); });
            raw.Measure([&] { quads.Frame(); });
        }
        state.counters["engine_cpu_ms"] = engine.MeanCpu();
        state.counters["raw_cpu_ms"] = raw.MeanCpu();
        state.counters["ratio"] = engine.MeanCpu() / raw.MeanCpu();
        state.counters["cpu_us_per_entity"] = engine.MeanCpu() * 1000 / count;
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(CrowdAgainstRawQuads)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The level manager made on the area of N entities: the level's files read and the area entered
// (every entity made with its picture, animation set and scripts). Arguments: N, and 1 for the
// packed level. Reports the processor time per object; N = 0 is what a level costs without any
// (the player, the overlays, the fonts), to be taken off before comparing sizes.
void LevelLoad(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool packed = state.range(1) != 0;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::filesystem::path root = MakeGame(count, 1, true);
    kelvane::SetGameFolder(root);
    kelvane::Surface surface({.width = kWidth, .height = kHeight, .headless = true});
    if (!OpenSurface(surface, state))
        return;
    double cpu = 0;
    for (auto _ : state) {
        const double start = ThreadMilliseconds();
        kelvane::TCLevelManager manager(surface, nullptr, nullptr, nullptr,
                                        packed ? "lvl\\packed" : "lvl\\bench");
        cpu += ThreadMilliseconds() - start;
        benchmark::DoNotOptimize(manager.SpriteList.get());
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    if (count > 0)
        state.counters["cpu_us_per_object"] = cpu * 1000 / static_cast<double>(state.iterations()) / count;
    std::filesystem::remove_all(root);
}
BENCHMARK(LevelLoad)
    ->ArgsProduct({{0, 100, 1000, 10000}, {0, 1}})
    ->ArgNames({"objects", "packed"})
    ->Unit(benchmark::kMillisecond);

// The level's state saved as the save file's "lvl" entry: N entities (each with its queue) and
// V level variables. Reports the processor time per saved entity or variable.
void LevelSave(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int variables = static_cast<int>(state.range(1));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::filesystem::path root = MakeGame(count, variables);
    kelvane::SetGameFolder(root);
    kelvane::Surface surface({.width = kWidth, .height = kHeight, .headless = true});
    if (!OpenSurface(surface, state))
        return;
    kelvane::TCLevelManager manager(surface, nullptr, nullptr, nullptr, "lvl\\bench");
    double cpu = 0;
    size_t lines = 0;
    for (auto _ : state) {
        kelvane::StringList saved;
        const double start = ThreadMilliseconds();
        manager.Save(saved);
        cpu += ThreadMilliseconds() - start;
        lines = saved.size();
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["cpu_us_per_item"] =
        cpu * 1000 / static_cast<double>(state.iterations()) / (count + variables);
    state.counters["lines"] = static_cast<double>(lines);
    std::filesystem::remove_all(root);
}
BENCHMARK(LevelSave)
    ->Args({0, 2000})
    ->Args({0, 20000})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->ArgNames({"objects", "variables"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
