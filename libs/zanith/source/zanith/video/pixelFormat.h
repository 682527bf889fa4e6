#pragma once

// The pixel formats as far as the driver core needs them: the printed names and
// the descriptor flags (depth, stencil and the others) of each format.

#include <cstdint>

namespace zanith {
namespace video {
namespace pixel_format {

enum E_PIXEL_FORMAT : std::uint32_t
{
    EPF_R8G8B8A8 = 15,
    EPF_DEPTH16 = 44,
    EPF_DEPTH24 = 46,
    EPF_DEPTH24_STENCIL8 = 48,
    EPF_STENCIL8 = 51,
    // No format; also the number of formats.
    EPF_UNKNOWN = 52
};

enum E_PIXEL_FORMAT_FLAG : std::uint32_t
{
    EPFF_ALPHA = 0x01,
    EPFF_FLOAT = 0x02,
    EPFF_LUMINANCE = 0x04,
    EPFF_COMPRESSED = 0x08,
    EPFF_DEPTH = 0x10,
    EPFF_STENCIL = 0x20,
    EPFF_PACKED = 0x40
};

// The 52 printed names in value order, ended by null.
const char* const* getNames();
// The printed name; "unknown" for EPF_UNKNOWN and beyond.
const char* getName(std::uint32_t format);
// The descriptor flags; 0 for EPF_UNKNOWN and beyond.
std::uint32_t getFlags(std::uint32_t format);
// Depth and stencil in one format.
inline bool isPackedDepthStencil(std::uint32_t format)
{
    return (getFlags(format) & (EPFF_DEPTH | EPFF_STENCIL)) == (EPFF_DEPTH | EPFF_STENCIL);
}

} // namespace pixel_format
} // namespace video
} // namespace zanith
