#pragma once
// Helpers for rendering tests: a headless surface on the dummy video driver with the software
// renderer, whose pixels can be read back, and small pictures written on the fly.

#include "common/rgba.h"
#include "platform/surface.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace kelvane::testing {

inline std::unique_ptr<Surface> MakeHeadlessSurface(int width = 64, int height = 48)
{
    // CTest sets this too; a test run by hand must not open a real window.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto surface = std::make_unique<Surface>(SurfaceSettings{
        .width = width, .height = height, .antialias = false, .caption = "test", .headless = true});
    if (!surface->Initialize())
        throw std::runtime_error("headless surface: " + surface->LastError());
    return surface;
}

enum class PictureFormat { Bmp, Png };

// Writes a Width x Height picture whose pixel (x, y) is Paint(x, y). BMP has no alpha.
inline void WritePicture(const std::filesystem::path& file, int width, int height,
                         const std::function<Rgba(int, int)>& paint,
                         PictureFormat format = PictureFormat::Png)
{
    SDL_Surface* raster = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!raster)
        throw std::runtime_error(SDL_GetError());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = paint(x, y);
            auto* p = static_cast<uint8_t*>(raster->pixels) + y * raster->pitch + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    int result = 0;
    if (format == PictureFormat::Png) {
        result = IMG_SavePNG(raster, file.string().c_str());
    } else {
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(raster, SDL_PIXELFORMAT_BGR24, 0);
        result = SDL_SaveBMP(rgb, file.string().c_str());
        SDL_FreeSurface(rgb);
    }
    SDL_FreeSurface(raster);
    if (result != 0)
        throw std::runtime_error("could not write " + file.string());
}

inline std::function<Rgba(int, int)> Solid(Rgba color)
{
    return [color](int, int) { return color; };
}

} // namespace kelvane::testing
