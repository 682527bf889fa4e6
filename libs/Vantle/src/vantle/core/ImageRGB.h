#pragma once

#include "vantle/core/ImageBase.h"

namespace vantle {

// An image of red, green and blue bytes; rows padded to whole 32-bit words.
class ImageRGB : public ImageBase
{
public:
    ImageRGB(std::int32_t width, std::int32_t height);

    // The next mipmap level, in place.
    void halve();
};

} // namespace vantle
