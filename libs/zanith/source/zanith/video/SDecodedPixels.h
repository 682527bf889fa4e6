#pragma once

#include "zanith/video/pixelFormat.h"

#include <cstdint>
#include <vector>

namespace zanith {
namespace video {

// Pixels decoded from an image file: rows of Pitch bytes in Format.
struct SDecodedPixels
{
    std::vector<std::uint8_t> Data;
    E_PIXEL_FORMAT Format = EPF_UNKNOWN;
    std::uint32_t Pitch = 0;
    bool TopDown = false;
    // The pixels are read straight from the file at Offset instead.
    bool Direct = false;
    std::uint32_t Offset = 0;
};

} // namespace video
} // namespace zanith
