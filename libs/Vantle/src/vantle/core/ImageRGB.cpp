/*
 * Fixes three bytes per pixel: a width of 5 needs 15 bytes and gets a pitch of 16.
 */
#include "vantle/core/ImageRGB.h"

namespace vantle {

ImageRGB::ImageRGB(std::int32_t width, std::int32_t height)
    : ImageBase(RGB, width, height, wordPitch(width, 3))
{
}


void ImageRGB::halve()
{
    halvePixels(3);
}

} // namespace vantle
