#pragma once

#include "zanith/video/image/pixelFormat.h"

#include <cstdint>

namespace zanith {
namespace video {
namespace pixel_format {
namespace detail {

// Each entry is the n-bit index repeated to fill 16 bits.
extern const std::uint16_t BitExpandTable1[2];
extern const std::uint16_t BitExpandTable2[4];
extern const std::uint16_t BitExpandTable4[16];

// The channel-by-channel converters behind convert, for integer formats whose
// channels are described by masks. SrcClass and DstClass are conversion classes
// 0, 1 or 2 (8-, 16- or 32-bit words). Both pitches are resolved; the formats and
// in-place conditions were checked by convert. True after the last row.
template <int SrcClass, int DstClass>
bool convertChannels(E_PIXEL_FORMAT srcFormat, const void* src, std::uint32_t srcPitch, E_PIXEL_FORMAT dstFormat,
                     void* dst, std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip);

// The same for the three-byte sources EPF_R8G8B8 and EPF_B8G8R8; false, writing
// nothing, for a destination outside classes 0 to 2.
bool convertChannels24(E_PIXEL_FORMAT srcFormat, const void* src, std::uint32_t srcPitch, E_PIXEL_FORMAT dstFormat,
                       void* dst, std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip);

} // namespace detail
} // namespace pixel_format
} // namespace video
} // namespace zanith
