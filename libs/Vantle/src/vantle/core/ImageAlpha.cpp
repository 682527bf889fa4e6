/*
 * Passes the width as the pitch, one byte for each pixel.
 */
#include "vantle/core/ImageAlpha.h"

namespace vantle {

ImageAlpha::ImageAlpha(std::int32_t width, std::int32_t height)
    : ImageBase(ALPHA, width, height, width)
{
}

} // namespace vantle
