#pragma once
// Platform-internal: picture files read into 32-bit RGBA rasters, and the colour key. Used by
// Image and Bitmap; game code uses those classes instead.

#include "common/colors.h"

#include <SDL.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace kelvane {

struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;

// Every raster of the platform layer has this format: bytes R, G, B, A on every machine.
inline constexpr Uint32 kRasterFormat = SDL_PIXELFORMAT_RGBA32;

// The largest picture a raster or texture may be made from. A few hundred bytes of header can
// declare a picture of gigabytes, so the size is checked before anything is decoded.
struct PictureLimits {
    int maxWidth = 16384;  // pixels; the renderer's texture limit where it has one
    int maxHeight = 16384; // pixels
    int64_t maxPixels = int64_t{64} * 1024 * 1024;
};

// The width and height a BMP, PNG or JPEG file declares in its header, without decoding it;
// nullopt when the header is none of those or is cut short (the decoder then says why).
struct PictureSize {
    int64_t width = 0;
    int64_t height = 0;
};
std::optional<PictureSize> ReadPictureSize(const std::filesystem::path& file);

// A BMP, PNG or JPEG file as an RGBA raster. Throws LoadError naming the file when it is
// missing, not a picture SDL_image can read, or declares a size beyond limits.
SurfacePtr LoadPicture(const std::filesystem::path& file, const PictureLimits& limits = {});

// A new empty raster; throws std::bad_alloc when SDL cannot make it.
SurfacePtr CreateRaster(int width, int height);

// Makes every pixel whose colour is Key fully transparent. Their colour is replaced by that of
// an opaque neighbour, so scaled drawing with linear filtering does not bleed the key colour
// into the picture's edges. A key outside 24 bits matches nothing.
void ApplyColorKey(SDL_Surface* raster, TColor key);

} // namespace kelvane
