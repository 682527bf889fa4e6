#include "zanith/core/decompressPVRTC.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The first byte picks the format and the size (any, powers of two or not); the
// rest is the compressed data, whatever its length.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const bool twoBpp = data[0] & 0x80;
    const std::int32_t width = 1 + ((data[0] >> 3) & 0xF) * (data[0] & 0x40 ? 4 : 1);
    const std::int32_t height = 1 + (data[0] & 0x7) * ((data[1] & 0x3) + 1);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
    zanith::core::decompressPVRTC(data + 2, size - 2, twoBpp, width, height, out.data());
    return 0;
}
