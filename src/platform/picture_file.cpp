/*
 * Reads picture sizes from PNG, BMP and JPEG headers, and loads pictures through SDL_image into
 * surfaces of kRasterFormat. Before decoding, LoadPicture rejects sizes beyond the limits and
 * uncompressed BMPs too short for their rows. CreateRaster makes blank surfaces of the same
 * format. ApplyColorKey turns one colour of such a surface transparent.
 */
#include "platform/picture_file.h"

#include "common/fatal_error.h"
#include "common/files.h"

#include <SDL_image.h>
#include <cstdio>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace kelvane {

namespace {

// Reads size bytes starting at at as an unsigned big-endian number; for example, bytes 0x01 0x02
// give 258. size must be at most 4, and the caller must ensure the string holds at + size bytes.
uint32_t BigEndian(const std::string& bytes, size_t at, size_t size)
{
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Works like BigEndian, but the last byte is the most significant: bytes 0x01 0x02 give 513.
uint32_t LittleEndian(const std::string& bytes, size_t at, size_t size)
{
    uint32_t value = 0;
    for (size_t i = size; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Walks the JPEG's marker segments up to the first frame header, which holds the size.
std::optional<PictureSize> JpegSize(std::FILE* file)
{
    // Each pass reads the 0xFF, the marker code and the 2-byte length, which counts itself but not
    // the marker.
    std::string segment(4, '\0');
    for (;;) {
        if (std::fread(segment.data(), 1, 4, file) != 4 || static_cast<unsigned char>(segment[0]) != 0xFF)
            return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(segment[1]);
        const uint32_t length = BigEndian(segment, 2, 2);
        // A length under 2 cannot even cover itself, and it would make the seek below move
        // backwards.
        if (length < 2)
            return std::nullopt;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            std::string header(5, '\0');
            if (std::fread(header.data(), 1, 5, file) != 5)
                return std::nullopt;
            // After the length come one precision byte, then the height and the width, two bytes
            // each; that is why the height is read at offset 1 and the width at 3.
            return PictureSize{.width = BigEndian(header, 3, 2), .height = BigEndian(header, 1, 2)};
        }
        // The length already read counts its own two bytes, so only the rest of the segment is
        // skipped.
        if (std::fseek(file, static_cast<long>(length) - 2, SEEK_CUR) != 0)
            return std::nullopt;
    }
}

// The file size an uncompressed BMP of that size needs; nullopt for any other picture.
std::optional<uint64_t> UncompressedBmpBytes(const std::filesystem::path& file, const PictureSize& size)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!stream)
        return std::nullopt;
    std::string head(34, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), stream.get()));
    // The 34 bytes reach the compression field at offset 30. A header size under 40 is the OS/2
    // header, which has no such field. Any compression other than 0 leaves the byte count
    // unpredictable.
    if (head.size() < 34 || !head.starts_with("BM") || LittleEndian(head, 14, 4) < 40 ||
        LittleEndian(head, 30, 4) != 0)
        return std::nullopt;
    const uint64_t bitsPerPixel = LittleEndian(head, 28, 2);
    // Rows pad to whole 4-byte words: a 3-pixel row at 24 bits takes (72 + 31) / 32 * 4 = 12
    // bytes.
    const uint64_t rowBytes = (static_cast<uint64_t>(size.width) * bitsPerPixel + 31) / 32 * 4;
    return LittleEndian(head, 10, 4) + rowBytes * static_cast<uint64_t>(size.height);
}

} // namespace

std::optional<PictureSize> ReadPictureSize(const std::filesystem::path& file)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!stream)
        return std::nullopt;
    std::string head(26, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), stream.get()));
    // In a PNG the 8-byte signature is followed by the IHDR chunk's length and type, with width
    // and height as big-endian 32-bit values at offsets 16 and 20.
    if (head.size() >= 24 && head.starts_with("\x89PNG\r\n\x1a\n") && head.compare(12, 4, "IHDR") == 0)
        return PictureSize{.width = BigEndian(head, 16, 4), .height = BigEndian(head, 20, 4)};
    if (head.size() >= 26 && head.starts_with("BM")) {
        // The old OS/2 header holds 16-bit sizes; every later one 32-bit signed ones, a
        // negative height meaning rows stored top down.
        if (LittleEndian(head, 14, 4) == 12)
            return PictureSize{.width = LittleEndian(head, 18, 2), .height = LittleEndian(head, 20, 2)};
        // Casting to int32_t first restores the sign, and widening to int64_t lets even the most
        // negative value be negated.
        const int64_t width = static_cast<int32_t>(LittleEndian(head, 18, 4));
        const int64_t height = static_cast<int32_t>(LittleEndian(head, 22, 4));
        return PictureSize{.width = width < 0 ? -width : width, .height = height < 0 ? -height : height};
    }
    if (head.size() >= 2 && head.starts_with("\xFF\xD8")) {
        if (std::fseek(stream.get(), 2, SEEK_SET) != 0)
            return std::nullopt;
        return JpegSize(stream.get());
    }
    return std::nullopt;
}

SurfacePtr LoadPicture(const std::filesystem::path& file, const PictureLimits& limits)
{
    const std::string name = file.string();
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        throw LoadError(name, "", "", "the picture file does not exist.");
    if (const std::string problem = DataFileProblem(file); !problem.empty())
        throw LoadError(name, "", "", "the picture file cannot be read: " + problem + ".");
    if (const std::optional<PictureSize> size = ReadPictureSize(file)) {
        const std::string declared = std::to_string(size->width) + " x " + std::to_string(size->height);
        if (size->width > limits.maxWidth || size->height > limits.maxHeight)
            throw LoadError(name, "", "",
                            "the picture declares " + declared + " pixels, more than the largest texture (" +
                                std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight) +
                                ") the renderer can hold.");
        // Checking the area catches a picture within both dimension limits that is still too large
        // overall; for example, 8192 × 8192 = 67,108,864 exceeds a pixel limit of 16,000,000.
        if (size->width * size->height > limits.maxPixels)
            throw LoadError(name, "", "",
                            "the picture declares " + declared + " pixels, more than the " +
                                std::to_string(limits.maxPixels) + " a picture may have.");
        // The BMP decoder fills rows that are not in the file with nothing and calls the
        // picture read; an uncompressed one must hold every row it declares.
        if (const std::optional<uint64_t> needed = UncompressedBmpBytes(file, *size);
            needed && *needed > std::filesystem::file_size(file, error))
            throw LoadError(name, "", "",
                            "the picture declares " + declared + " pixels, but the file ends before them.");
    }
    SurfacePtr loaded(IMG_Load(name.c_str()));
    if (!loaded) {
        std::string reason = IMG_GetError();
        SDL_ClearError();
        throw LoadError(name, "", "", "the file is not a readable picture (" + reason + ").");
    }
    // Every surface handed out has kRasterFormat, the format CreateRaster also uses and the one
    // whose byte offsets ApplyColorKey assumes.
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
    // Values above 0xFFFFFF mean no key, and the raster is left as it is.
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

    // Keyed pixels are marked in a pass of their own, so the averaging below reads only original
    // colours and never a pixel it has just rewritten.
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
            // A keyed pixel becomes fully transparent and takes the mean colour of its unkeyed
            // neighbours; for example, red values of 200 and 100 give 150. A keyed pixel with no
            // such neighbours becomes transparent black.
            p[0] = count ? static_cast<uint8_t>(red / count) : 0;
            p[1] = count ? static_cast<uint8_t>(green / count) : 0;
            p[2] = count ? static_cast<uint8_t>(blue / count) : 0;
            p[3] = 0;
        }
    }
}

} // namespace kelvane
