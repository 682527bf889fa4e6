#pragma once

#include <cstdint>

namespace zanith {
namespace video {

// Every layout of pixel data the engine knows. Whole-byte formats name their
// channels in memory order; packed formats name their bit fields from the most
// significant bit of their little-endian word down. EPF_UNKNOWN is "no format"
// and also the number of formats.
enum E_PIXEL_FORMAT : std::uint32_t
{
    EPF_L8 = 0,
    EPF_L16,
    EPF_A8,
    EPF_A8L8,
    EPF_L8A8,
    EPF_R5G6B5,
    EPF_A4R4G4B4,
    EPF_R4G4B4A4,
    EPF_B4G4R4A4,
    EPF_A1R5G5B5,
    EPF_R5G5B5A1,
    EPF_R8G8B8,
    EPF_B8G8R8,
    EPF_A8R8G8B8,
    EPF_B8G8R8A8,
    EPF_R8G8B8A8,
    EPF_A8B8G8R8,
    EPF_A2B10G10R10,
    EPF_COMPRESSED_RGB_S3TC_DXT1,
    EPF_COMPRESSED_RGBA_S3TC_DXT1,
    EPF_COMPRESSED_RGBA_S3TC_DXT3,
    EPF_COMPRESSED_RGBA_S3TC_DXT5,
    EPF_COMPRESSED_RGB_PVRTC_2BPP,
    EPF_COMPRESSED_RGBA_PVRTC_2BPP,
    EPF_COMPRESSED_RGB_PVRTC_4BPP,
    EPF_COMPRESSED_RGBA_PVRTC_4BPP,
    EPF_COMPRESSED_RGB_PVRTCII_2BPP,
    EPF_COMPRESSED_RGBA_PVRTCII_2BPP,
    EPF_COMPRESSED_RGB_PVRTCII_4BPP,
    EPF_COMPRESSED_RGBA_PVRTCII_4BPP,
    EPF_COMPRESSED_RGB8_ETC,
    EPF_COMPRESSED_RGB8_ETC_ALT,
    EPF_COMPRESSED_RGB8_A4_ETC,
    EPF_COMPRESSED_ATC_RGB,
    EPF_COMPRESSED_ATC_RGBA_EXPLICIT_ALPHA,
    EPF_COMPRESSED_ATC_RGBA_INTERPOLATED_ALPHA,
    EPF_COMPRESSED_3DC_X,
    EPF_COMPRESSED_3DC_XY,
    EPF_RGBA32I,
    EPF_RGB16F,
    EPF_RGBA16F,
    EPF_RGB32F,
    EPF_RGBA32F,
    EPF_LF,
    EPF_DEPTH16,
    EPF_DEPTH16_NONLINEAR,
    EPF_DEPTH24,
    EPF_DEPTH32,
    EPF_DEPTH24_STENCIL8,
    EPF_STENCIL1,
    EPF_STENCIL4,
    EPF_STENCIL8,
    EPF_UNKNOWN
};

namespace pixel_format {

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

enum E_PIXEL_COMPONENT_TYPE : std::uint8_t
{
    EPCT_U8 = 0,
    EPCT_U16 = 1,
    EPCT_U32 = 2,
    EPCT_F16 = 3,
    EPCT_F32 = 4,
    EPCT_NONE = 255
};

// One format's layout. Masks apply to the pixel read as one little-endian word of
// its storage unit; indices count elements of the component type (255: none).
// For compressed formats BytesPerPixel is the bytes of one block.
struct SPixelFormatDesc
{
    std::uint32_t Flags;
    std::uint32_t RedMask, GreenMask, BlueMask, AlphaMask;
    std::uint8_t ComponentType;
    std::uint8_t BytesPerPixel;
    std::uint8_t BitsPerPixel;
    std::uint8_t ComponentCount;
    std::uint8_t RedBits, GreenBits, BlueBits, AlphaBits;
    std::uint8_t RedShift, GreenShift, BlueShift, AlphaShift;
    std::uint8_t RedIndex, GreenIndex, BlueIndex, AlphaIndex;
    std::uint8_t BlockWidth, BlockHeight, BlockDepth;
    std::uint8_t MinDataSize;
};

namespace detail {
// Indexed by E_PIXEL_FORMAT, EPF_UNKNOWN included (all zero, indices 255).
extern const SPixelFormatDesc PFDTable[EPF_UNKNOWN + 1];
} // namespace detail

// A format's descriptor flags (EPFF_*); 0 for EPF_UNKNOWN and beyond.
inline std::uint32_t getFlags(std::uint32_t format)
{
    return format < EPF_UNKNOWN ? detail::PFDTable[format].Flags : 0;
}

// Depth and stencil in one format.
inline bool isPackedDepthStencil(std::uint32_t format)
{
    return (getFlags(format) & (EPFF_DEPTH | EPFF_STENCIL)) == (EPFF_DEPTH | EPFF_STENCIL);
}

// The printed names of the formats in value order, ended by a null entry.
const char* const* getNames();
// A format's printed name for messages; "unknown" for EPF_UNKNOWN (and beyond).
const char* getName(E_PIXEL_FORMAT format);

// The storage unit the converters read and write a pixel in: 0 an 8-bit word,
// 1 a 16-bit word, 2 a 32-bit word (three-byte formats included), 4 EPF_LF,
// 255 none.
std::uint8_t getConversionClass(E_PIXEL_FORMAT format);

// The element map of a pure reordering: destination element k takes source
// element map[k]. Entries no channel writes keep their contents; destination
// channels without an element of their own (index 255) are not written.
std::uint8_t* computeChannelSwizzle(E_PIXEL_FORMAT src, E_PIXEL_FORMAT dst, std::uint8_t* map);

// The first format with these four masks, else EPF_UNKNOWN.
E_PIXEL_FORMAT findByMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha);

// Sizes in bytes. The arithmetic is unsigned 32-bit and wraps for huge images:
// code that sizes memory from outside data uses checkedSizeInBytes instead.
std::uint32_t computePitch(E_PIXEL_FORMAT format, std::uint32_t width);
std::uint32_t computeSizeInBytes(E_PIXEL_FORMAT format, std::uint32_t width, std::uint32_t height);
std::uint32_t computeSizeInBytes(E_PIXEL_FORMAT format, std::uint32_t width, std::uint32_t height,
                                 std::uint32_t depth);
std::uint32_t computeMipmapSizeInBytes(E_PIXEL_FORMAT format, std::uint32_t width, std::uint32_t height,
                                       std::uint8_t level, bool uniformPitch);
std::uint32_t computeMipmapSizeInBytes(E_PIXEL_FORMAT format, std::uint32_t width, std::uint32_t height,
                                       std::uint32_t depth, std::uint8_t level, bool uniformPitch);
std::uint32_t computeMipmapChainSizeInBytes(E_PIXEL_FORMAT format, std::uint32_t width, std::uint32_t height,
                                            std::uint8_t levelCount, bool uniformPitch);
std::uint32_t computeMipmapChainSizeInBytes(E_PIXEL_FORMAT format, std::uint32_t width, std::uint32_t height,
                                            std::uint32_t depth, std::uint8_t levelCount, bool uniformPitch);

// The same size as computeSizeInBytes without wrapping: exact in 64 bits,
// saturating at the largest 64-bit value. Pair with fitsIn32 before allocating.
std::uint64_t checkedSizeInBytes(E_PIXEL_FORMAT format, std::uint32_t width, std::uint32_t height,
                                 std::uint32_t depth = 1);
constexpr bool fitsIn32(std::uint64_t size) { return size <= 0xFFFFFFFFu; }

// Swaps 16-bit units (U16, F16) or 32-bit words (other types) of src into dst,
// which may be the same buffer. False, touching nothing, for compressed and
// 8-bit formats and when the data is already in the machine's order.
bool swapByteOrder(E_PIXEL_FORMAT format, const void* src, std::uint32_t size, bool nativeOrder, void* dst);

// Position of block (x, y) of a width × height block grid in PVRTC's twiddled order.
std::uint32_t computeTwiddledIndex(std::uint32_t width, std::uint32_t height, std::uint32_t x, std::uint32_t y);

} // namespace pixel_format
} // namespace video
} // namespace zanith
