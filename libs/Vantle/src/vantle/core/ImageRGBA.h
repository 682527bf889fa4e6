#pragma once

#include "vantle/core/ImageBase.h"

namespace vantle {

// An image of red, green, blue and alpha bytes.
class ImageRGBA : public ImageBase
{
public:
    ImageRGBA(std::int32_t width, std::int32_t height);

    void setPixel(std::int32_t x, std::int32_t y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
        std::uint8_t alpha);
    // The next mipmap level, in place.
    void halve();
};

} // namespace vantle
