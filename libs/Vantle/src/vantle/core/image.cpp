/*
 * Creates images only after their size has passed the caps, and streams an RGBA image out as TGA
 * through a callback. The three create functions differ only in image class and bytes per pixel,
 * which feed the same check.
 */
#include "vantle/core/image.h"

#include "vantle/core/ImageAlpha.h"
#include "vantle/core/ImageRGB.h"
#include "vantle/core/ImageRGBA.h"
#include "vantle/core/limits.h"
#include "vantle/core/log.h"

namespace vantle {

namespace {

bool sizeAllowed(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel)
{
    // The sides are tested before the product, which is taken in 64 bits. 8192 x 8192 at 4 bytes
    // is 268435456, exactly kImageBytes, and still passes; so does a side of 0.
    if (width < 0 || height < 0 || width > limits::kImageSide || height > limits::kImageSide
        || std::int64_t(width) * height * bytesPerPixel > limits::kImageBytes) {
        logError("error: image of %d x %d pixels refused\n", int(width), int(height));
        return false;
    }
    return true;
}

template <class Image> Image* create(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel)
{
    return sizeAllowed(width, height, bytesPerPixel) ? new Image(width, height) : nullptr;
}

void put16(std::uint8_t* out, std::int32_t value)
{
    // Low byte first, as TGA wants: 800 (0x0320) is stored as 0x20, 0x03.
    out[0] = std::uint8_t(value & 0xFF);
    out[1] = std::uint8_t((value >> 8) & 0xFF);
}

} // namespace

ImageRGB* createImageRGB(std::int32_t width, std::int32_t height)
{
    return create<ImageRGB>(width, height, 3);
}

ImageRGBA* createImageRGBA(std::int32_t width, std::int32_t height)
{
    return create<ImageRGBA>(width, height, 4);
}

ImageAlpha* createImageAlpha(std::int32_t width, std::int32_t height)
{
    return create<ImageAlpha>(width, height, 1);
}

void writeTga(WriteCallback write, void* handle, const ImageRGBA& image)
{
    std::uint8_t header[18] = {};
    header[2] = 2; // uncompressed true colour
    put16(header + 12, image.width());
    put16(header + 14, image.height());
    header[16] = 32;
    write(header, sizeof header, handle);
    // Rows go out from scanline 0 upwards, without padding between them.
    for (std::int32_t y = 0; y < image.height(); ++y)
        write(image.scanline(y), image.width() * 4, handle);
}

ImageRGB* readJpeg(const char*)
{
    return nullptr;
}

} // namespace vantle
