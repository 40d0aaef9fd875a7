#include "platform/picture_file.h"

#include "common/fatal_error.h"

#include <SDL_image.h>
#include <new>
#include <system_error>
#include <vector>

namespace kelvane {

SurfacePtr LoadPicture(const std::filesystem::path& file)
{
    const std::string name = file.string();
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw LoadError(name, "", "", "the picture file does not exist.");
    SurfacePtr loaded(IMG_Load(name.c_str()));
    if (!loaded) {
        std::string reason = IMG_GetError();
        SDL_ClearError();
        throw LoadError(name, "", "", "the file is not a readable picture (" + reason + ").");
    }
    SurfacePtr converted(SDL_ConvertSurfaceFormat(loaded.get(), kRasterFormat, 0));
    if (!converted)
        throw LoadError(name, "", "",
                        std::string("the picture could not be converted (") + SDL_GetError() + ").");
    return converted;
}

SurfacePtr CreateRaster(int width, int height)
{
    SurfacePtr raster(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kRasterFormat));
    if (!raster)
        throw std::bad_alloc();
    return raster;
}

void ApplyColorKey(SDL_Surface* raster, TColor key)
{
    if (!raster || key > 0xFFFFFF)
        return;
    const uint8_t keyRed = ColorRed(key);
    const uint8_t keyGreen = ColorGreen(key);
    const uint8_t keyBlue = ColorBlue(key);
    const int width = raster->w;
    const int height = raster->h;
    auto pixelAt = [raster](int x, int y) {
        return static_cast<uint8_t*>(raster->pixels) + y * raster->pitch + x * 4;
    };

    std::vector<bool> keyed(static_cast<size_t>(width) * static_cast<size_t>(height), false);
    bool any = false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pixelAt(x, y);
            if (p[0] == keyRed && p[1] == keyGreen && p[2] == keyBlue) {
                keyed[static_cast<size_t>(y) * width + x] = true;
                any = true;
            }
        }
    }
    if (!any)
        return;

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!keyed[static_cast<size_t>(y) * width + x])
                continue;
            int red = 0;
            int green = 0;
            int blue = 0;
            int count = 0;
            const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : neighbours) {
                const int nx = n[0];
                const int ny = n[1];
                if (nx < 0 || ny < 0 || nx >= width || ny >= height ||
                    keyed[static_cast<size_t>(ny) * width + nx])
                    continue;
                const uint8_t* q = pixelAt(nx, ny);
                red += q[0];
                green += q[1];
                blue += q[2];
                ++count;
            }
            uint8_t* p = pixelAt(x, y);
            p[0] = count ? static_cast<uint8_t>(red / count) : 0;
            p[1] = count ? static_cast<uint8_t>(green / count) : 0;
            p[2] = count ? static_cast<uint8_t>(blue / count) : 0;
            p[3] = 0;
        }
    }
}

} // namespace kelvane
