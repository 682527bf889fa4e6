#include "zanith/core/decompressPVRTC.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Three header bytes: the width and the height (1 to 256 each, powers of two or
// not) and the format (bit 0: two bits per pixel); the rest is the compressed
// data, whatever its length.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::int32_t width = 1 + data[0];
    const std::int32_t height = 1 + data[1];
    const bool twoBpp = (data[2] & 1) != 0;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
    zanith::core::decompressPVRTC(data + 3, size - 3, twoBpp, width, height, out.data());
    return 0;
}
