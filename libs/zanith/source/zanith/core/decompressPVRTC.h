#pragma once

#include <cstddef>
#include <cstdint>

namespace zanith::core {

// Bytes of PVRTC version 1 data that an image of this size needs: one 8-byte
// block per 4 × 4 pixels (8 × 4 at two bits per pixel), at least 2 × 2 blocks.
// 0 for a size below 1.
std::size_t getPVRTCDataSize(bool twoBitsPerPixel, std::int32_t width, std::int32_t height);

// Expands a PVRTC version 1 image (4 or 2 bits per pixel) into width × height
// pixels of four bytes (red, green, blue, alpha), rows from the top. Width and
// height must be powers of two and dataSize at least getPVRTCDataSize; otherwise
// nothing is written, a warning is logged and false is returned. An image with
// a width or height below 1 writes nothing and returns false.
bool decompressPVRTC(const void* data, std::size_t dataSize, bool twoBitsPerPixel, std::int32_t width,
                     std::int32_t height, std::uint8_t* output);

} // namespace zanith::core
