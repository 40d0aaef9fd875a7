#pragma once
// Platform-internal: picture files read into 32-bit RGBA rasters, and the colour key. Used by
// Image and Bitmap; game code uses those classes instead.

#include "common/colors.h"

#include <SDL.h>
#include <filesystem>
#include <memory>

namespace kelvane {

struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;

// Every raster of the platform layer has this format: bytes R, G, B, A on every machine.
inline constexpr Uint32 kRasterFormat = SDL_PIXELFORMAT_RGBA32;

// A BMP, PNG or JPEG file as an RGBA raster. Throws LoadError naming the file when it is
// missing or not a picture SDL_image can read.
SurfacePtr LoadPicture(const std::filesystem::path& file);

// A new empty raster; throws std::bad_alloc when SDL cannot make it.
SurfacePtr CreateRaster(int width, int height);

// Makes every pixel whose colour is Key fully transparent. Their colour is replaced by that of
// an opaque neighbour, so scaled drawing with linear filtering does not bleed the key colour
// into the picture's edges. A key outside 24 bits matches nothing.
void ApplyColorKey(SDL_Surface* raster, TColor key);

} // namespace kelvane
