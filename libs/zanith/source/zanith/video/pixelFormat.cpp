/*
 * Two constant tables, both indexed by the format value, answer the queries here: one holds the
 * printed names, the other the descriptor flags. The lookups by format compare the value with
 * EPF_UNKNOWN before indexing, so a value out of range gets a fixed fallback. A new format needs
 * an entry at the same position in both tables.
 */
#include "zanith/video/pixelFormat.h"

namespace zanith {
namespace video {
namespace pixel_format {

namespace {

// The position is the format value, so entries cannot be reordered. Names are not unique: 30 and
// 31 print the same.
const char* const Names[] = {
    "L8", // 0
    "L16", // 1
    "A8", // 2
    "A8L8", // 3
    "L8A8", // 4
    "R5G6B5", // 5
    "A4R4G4B4", // 6
    "R4G4B4A4", // 7
    "B4G4R4A4", // 8
    "A1R5G5B5", // 9
    "R5G5B5A1", // 10
    "R8G8B8", // 11
    "B8G8R8", // 12
    "A8R8G8B8", // 13
    "B8G8R8A8", // 14
    "R8G8B8A8", // 15
    "A8B8G8R8", // 16
    "A2B10G10R10", // 17
    "COMPRESSED_RGB_S3TC_DXT1", // 18
    "COMPRESSED_RGBA_S3TC_DXT1", // 19
    "COMPRESSED_RGBA_S3TC_DXT3", // 20
    "COMPRESSED_RGBA_S3TC_DXT5", // 21
    "COMPRESSED_RGB_PVRTC_2BPP", // 22
    "COMPRESSED_RGBA_PVRTC_2BPP", // 23
    "COMPRESSED_RGB_PVRTC_4BPP", // 24
    "COMPRESSED_RGBA_PVRTC_4BPP", // 25
    "COMPRESSED_RGB_PVRTCII_2BPP", // 26
    "COMPRESSED_RGBA_PVRTCII_2BPP", // 27
    "COMPRESSED_RGB_PVRTCII_4BPP", // 28
    "COMPRESSED_RGBA_PVRTCII_4BPP", // 29
    "COMPRESSED_RGB8_ETC", // 30
    "COMPRESSED_RGB8_ETC", // 31
    "COMPRESSED_RGB8_A4_ETC", // 32
    "COMPRESSED_ATC_RGB", // 33
    "COMPRESSED_ATC_RGBA_EXPLICIT_ALPHA", // 34
    "OMPRESSED_ATC_RGBA_INTERPOLATED_ALPHA", // 35
    "COMPRESSED_3DC_X", // 36
    "COMPRESSED_3DC_XY", // 37
    "RGBA32I", // 38
    "RGB16F", // 39
    "RGBA16F", // 40
    "RGB32F", // 41
    "RGBA32F", // 42
    "EPF_LF", // 43
    "DEPTH16", // 44
    "DEPTH16_NONLINEAR", // 45
    "DEPTH24", // 46
    "DEPTH32", // 47
    "DEPTH24_STENCIL8", // 48
    "STENCIL1", // 49
    "STENCIL4", // 50
    "STENCIL8", // 51
    nullptr,
};
static_assert(sizeof(Names) / sizeof(Names[0]) == EPF_UNKNOWN + 1, "one name per format");

// Bits of E_PIXEL_FORMAT_FLAG: entry 48 is 0x70, that is depth 0x10, stencil 0x20 and packed 0x40.
// An entry missing at the end would still compile and read as 0.
const std::uint32_t Flags[EPF_UNKNOWN] = {
    0x04, 0x04, 0x01, 0x05, 0x05, 0x40, 0x41, 0x41, 0x41, 0x41, 0x41, 0, 0, 0x01, 0x01, 0x01, 0x01, 0x41, 0x08, 0x09, 0x09, 0x09, 0x08, 0x09, 0x08, 0x09, 0x08, 0x09, 0x08, 0x09, 0x08, 0x08, 0x09, 0x08, 0x09, 0x09, 0x08, 0x08, 0x01, 0x02, 0x03, 0x02, 0x03, 0x06, 0x10, 0x10, 0x50, 0x10, 0x70, 0x60, 0x60, 0x20,
};

} // namespace

const char* const* getNames() { return Names; }

// The bound also keeps the closing null at index 52 from being returned.
const char* getName(std::uint32_t format) { return format < EPF_UNKNOWN ? Names[format] : "unknown"; }

std::uint32_t getFlags(std::uint32_t format) { return format < EPF_UNKNOWN ? Flags[format] : 0; }

} // namespace pixel_format
} // namespace video
} // namespace zanith
