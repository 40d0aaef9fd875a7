// One frame of level 1's full-screen input terminal: a screen of text wrapped, laid out and
// drawn glyph by glyph with the bitmap font, on the software renderer.

#include "common/files.h"
#include "platform/bitmap.h"
#include "platform/image.h"
#include "platform/surface.h"
#include "terminals/input_terminal.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

#ifndef KELVANE_DATA_DIR
#define KELVANE_DATA_DIR "data"
#endif

namespace {

void FullScreenTerminalFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    kelvane::SetGameFolder(KELVANE_DATA_DIR);
    kelvane::Surface surface({.width = 1024, .height = 768, .headless = true});
    if (!surface.Initialize()) {
        state.SkipWithError(surface.LastError().c_str());
        return;
    }
    kelvane::TInputTerminal terminal(surface);
    terminal.SetFont("Lucida Console");
    terminal.SetDisplayRect({0, 0, 1024, 768});
    terminal.CharDelay = 0;
    terminal.LineDelay = 0;
    for (int line = 0; line < 60; ++line)
        terminal.AddLine("A storm howls over Kelvane Point. Rain lashes the cliffs, and far below the sea "
                         "hurls itself against the rocks, line " +
                         std::to_string(line) + ".");
    terminal.InputAdd("light the lantern");
    for (auto _ : state) {
        surface.Clear(kelvane::Rgba{});
        surface.BeginScene();
        terminal.Update(1.0 / 60);
        terminal.Draw();
        surface.EndScene();
        surface.Flip();
    }
}
BENCHMARK(FullScreenTerminalFrame)->Unit(benchmark::kMillisecond);

// The yardstick for an unchanged screen: the same clear and present around one full-screen
// picture drawn in one copy.
void FullScreenPictureFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    kelvane::Surface surface({.width = 1024, .height = 768, .headless = true});
    if (!surface.Initialize()) {
        state.SkipWithError(surface.LastError().c_str());
        return;
    }
    kelvane::Bitmap pixels(1024, 768);
    pixels.Fill(kelvane::Rgba{200, 200, 200, 255});
    kelvane::Image picture(surface);
    picture.LoadFromBitmap(pixels);
    for (auto _ : state) {
        surface.Clear(kelvane::Rgba{});
        surface.BeginScene();
        picture.Draw(0, 0);
        surface.EndScene();
        surface.Flip();
    }
}
BENCHMARK(FullScreenPictureFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
