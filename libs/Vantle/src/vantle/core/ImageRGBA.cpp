/*
 * Fixes four bytes per pixel, so a row needs no padding.
 */
#include "vantle/core/ImageRGBA.h"

namespace vantle {

ImageRGBA::ImageRGBA(std::int32_t width, std::int32_t height)
    : ImageBase(RGBA, width, height, wordPitch(width, 4))
{
}

void ImageRGBA::setPixel(std::int32_t x, std::int32_t y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
    std::uint8_t alpha)
{
    // Neither coordinate is checked: x must lie in 0 to width - 1 and y in 0 to height - 1.
    std::uint8_t* pixel = scanline(y) + 4 * x;
    pixel[0] = red;
    pixel[1] = green;
    pixel[2] = blue;
    pixel[3] = alpha;
}

void ImageRGBA::halve()
{
    halvePixels(4);
}

} // namespace vantle
