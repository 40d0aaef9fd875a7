// A frame of an adventure area: hundreds of image sprites moved and drawn in Z order on the
// software renderer, the slowest renderer a player can end up with.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/bitmap.h"
#include "platform/image.h"
#include "platform/sprite_engine.h"
#include "platform/surface.h"

namespace {

void MoveAndDrawFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    kelvane::Surface surface({.width = 1024, .height = 768, .headless = true});
    if (!surface.Initialize()) {
        state.SkipWithError(surface.LastError().c_str());
        return;
    }
    kelvane::Bitmap picture(64, 64);
    picture.Fill(kelvane::Rgba{200, 120, 40, 255});
    kelvane::Image image(surface);
    image.LoadFromBitmap(picture);
    image.SetPatternSize(32, 32);

    kelvane::SpriteEngine engine(surface);
    for (int i = 0; i < state.range(0); ++i) {
        auto& sprite = engine.Add<kelvane::ImageSprite>();
        sprite.SetImage(&image);
        sprite.X = (i * 37) % 1000;
        sprite.Y = (i * 53) % 740;
        sprite.Z = i % 7;
    }
    for (auto _ : state) {
        surface.Clear(kelvane::Rgba{});
        surface.BeginScene();
        engine.Move(1.0 / 60);
        engine.Draw();
        surface.EndScene();
        surface.Flip();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(MoveAndDrawFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
