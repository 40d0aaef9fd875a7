// A frame of an adventure area: up to a thousand image sprites moved and drawn in Z order on the
// software renderer, the slowest renderer a player can end up with, beside the same number of
// textured quads drawn with SDL directly: the difference is what the engine costs.

#include "platform/bitmap.h"
#include "platform/image.h"
#include "platform/sprite_engine.h"
#include "platform/surface.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>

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
BENCHMARK(MoveAndDrawFrame)->Arg(50)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BaselineSdlQuads(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    kelvane::Surface surface({.width = 1024, .height = 768, .headless = true});
    if (!surface.Initialize()) {
        state.SkipWithError(surface.LastError().c_str());
        return;
    }
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(pixels, nullptr, SDL_MapRGBA(pixels->format, 200, 120, 40, 255));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(surface.Renderer(), pixels);
    SDL_FreeSurface(pixels);
    for (auto _ : state) {
        surface.Clear(kelvane::Rgba{});
        surface.BeginScene();
        for (int i = 0; i < state.range(0); ++i) {
            SDL_Rect source{0, 0, 32, 32};
            SDL_FRect dest{static_cast<float>((i * 37) % 1000), static_cast<float>((i * 53) % 740), 32, 32};
            SDL_RenderCopyF(surface.Renderer(), texture, &source, &dest);
        }
        surface.EndScene();
        surface.Flip();
    }
    SDL_DestroyTexture(texture);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BaselineSdlQuads)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
