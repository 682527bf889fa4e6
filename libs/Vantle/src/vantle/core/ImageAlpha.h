#pragma once

#include "vantle/core/ImageBase.h"

namespace vantle {

// An image of one coverage byte per pixel; rows are not padded.
class ImageAlpha : public ImageBase
{
public:
    ImageAlpha(std::int32_t width, std::int32_t height);

    void setPixel(std::int32_t x, std::int32_t y, std::uint8_t value) { scanline(y)[x] = value; }
};

} // namespace vantle
