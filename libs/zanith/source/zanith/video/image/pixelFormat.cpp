/*
 * Answers questions about pixel layouts from one constant table: names, channel positions, storage
 * units and byte sizes. The format functions read the row their enum value selects and do not
 * check its range; getName and the search in findByMasks are the exceptions. Sizes are built in
 * layers, from row pitch to image, mipmap level and mipmap chain, while checkedSizeInBytes repeats
 * the image sum in 64 bits. Byte swapping and the twiddled block index serve code that handles the
 * data itself. Nothing here changes after start-up, so calls need no order.
 */
#include "zanith/video/image/pixelFormat.h"

#include <cstring>

namespace zanith {
namespace video {
namespace pixel_format {

namespace {

// X marks a channel with no element of its own. It must stay above 3, because
// computeChannelSwizzle tells real elements from missing ones by testing for an index below 4.
constexpr std::uint8_t U8 = EPCT_U8, U16 = EPCT_U16, U32 = EPCT_U32, F16 = EPCT_F16, F32 = EPCT_F32,
                       NONE = EPCT_NONE, X = 255;

// Uncompressed row: flags, masks, type, bytes, bits, count, sizes, shifts, indices.
constexpr SPixelFormatDesc row(std::uint32_t flags, std::uint32_t rm, std::uint32_t gm, std::uint32_t bm,
                               std::uint32_t am, std::uint8_t type, std::uint8_t bytes, std::uint8_t bits,
                               std::uint8_t count, std::uint8_t rb, std::uint8_t gb, std::uint8_t bb,
                               std::uint8_t ab, std::uint8_t rs, std::uint8_t gs, std::uint8_t bs,
                               std::uint8_t as, std::uint8_t ri, std::uint8_t gi, std::uint8_t bi,
                               std::uint8_t ai)
{
    // The closing values give a block of one pixel and no minimum size, which sends these formats
    // down the per-pixel branches of the size functions.
    return SPixelFormatDesc{flags, rm, gm, bm, am, type, bytes, bits, count, rb, gb, bb, ab,
                            rs, gs, bs, as, ri, gi, bi, ai, 1, 1, 1, 0};
}

// Compressed row: flags, bytes per block, average bits, count, block size, minimum.
constexpr SPixelFormatDesc block(std::uint32_t flags, std::uint8_t bytes, std::uint8_t bits, std::uint8_t count,
                                 std::uint8_t bw, std::uint8_t bh, std::uint8_t min)
{
    // Masks, bit counts and shifts are zero and the indices are 255, since a compressed pixel has
    // no position of its own. The average bits follow from the block: 8 bytes over 8 by 4 pixels
    // is 64 / 32 = 2 bits.
    return SPixelFormatDesc{flags, 0, 0, 0, 0, U8, bytes, bits, count, 0, 0, 0, 0,
                            0, 0, 0, 0, X, X, X, X, bw, bh, 1, min};
}

// The order must match E_PIXEL_FORMAT, because getName indexes by the enum value. The null entry
// sits at EPF_UNKNOWN and ends the list for callers of getNames. The two ETC entries print the
// same text, so a name does not always identify one format.
const char* const Names[EPF_UNKNOWN + 1] = {
    "L8", "L16", "A8", "A8L8", "L8A8", "R5G6B5", "A4R4G4B4", "R4G4B4A4", "B4G4R4A4", "A1R5G5B5",
    "R5G5B5A1", "R8G8B8", "B8G8R8", "A8R8G8B8", "B8G8R8A8", "R8G8B8A8", "A8B8G8R8", "A2B10G10R10",
    "COMPRESSED_RGB_S3TC_DXT1", "COMPRESSED_RGBA_S3TC_DXT1", "COMPRESSED_RGBA_S3TC_DXT3",
    "COMPRESSED_RGBA_S3TC_DXT5", "COMPRESSED_RGB_PVRTC_2BPP", "COMPRESSED_RGBA_PVRTC_2BPP",
    "COMPRESSED_RGB_PVRTC_4BPP", "COMPRESSED_RGBA_PVRTC_4BPP", "COMPRESSED_RGB_PVRTCII_2BPP",
    "COMPRESSED_RGBA_PVRTCII_2BPP", "COMPRESSED_RGB_PVRTCII_4BPP", "COMPRESSED_RGBA_PVRTCII_4BPP",
    "COMPRESSED_RGB8_ETC", "COMPRESSED_RGB8_ETC", "COMPRESSED_RGB8_A4_ETC", "COMPRESSED_ATC_RGB",
    "COMPRESSED_ATC_RGBA_EXPLICIT_ALPHA", "OMPRESSED_ATC_RGBA_INTERPOLATED_ALPHA", "COMPRESSED_3DC_X",
    "COMPRESSED_3DC_XY", "RGBA32I", "RGB16F", "RGBA16F", "RGB32F", "RGBA32F", "EPF_LF", "DEPTH16",
    "DEPTH16_NONLINEAR", "DEPTH24", "DEPTH32", "DEPTH24_STENCIL8", "STENCIL1", "STENCIL4", "STENCIL8",
    nullptr};

// C++ leaves a shift of a 32-bit value by 32 or more undefined, so such counts are answered with 0
// here.
constexpr std::uint32_t shr(std::uint32_t value, std::uint32_t count) { return count >= 32 ? 0 : value >> count; }

// On overflow the result is the largest 64-bit value, which fitsIn32 rejects, so an impossible
// size cannot wrap round to a small one that looks valid.
constexpr std::uint64_t saturatingMul(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t result = 0;
    return __builtin_mul_overflow(a, b, &result) ? ~std::uint64_t(0) : result;
}

// Each level halves the side, rounding down, and never goes below 1: a base of 5 gives 5, 2, 1, 1
// for levels 0 to 3.
std::uint32_t levelSize(std::uint32_t base, std::uint8_t level)
{
    const std::uint32_t size = shr(base, level);
    return size ? size : 1;
}

} // namespace

namespace detail {

// Rows must stay in the order of E_PIXEL_FORMAT. The array length is fixed by the enum, so a
// forgotten row would not fail to compile: later rows would move up and the last would be zero.
// Luminance rows repeat one mask and one index for red, green and blue, so reading any colour
// channel yields the luminance. Each shift is the position of the lowest bit of its mask, as with
// red in R5G6B5: 0xF800 starts at bit 11.
const SPixelFormatDesc PFDTable[EPF_UNKNOWN + 1] = {
    row(0x04, 0xFF, 0xFF, 0xFF, 0, U8, 1, 8, 1, 8, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0, X), // L8
    row(0x04, 0xFFFF, 0xFFFF, 0xFFFF, 0, U16, 2, 16, 1, 16, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0, X), // L16
    row(0x01, 0, 0, 0, 0xFF, U8, 1, 8, 1, 0, 0, 0, 8, 0, 0, 0, 0, X, X, X, 0), // A8
    row(0x05, 0xFF00, 0xFF00, 0xFF00, 0xFF, U8, 2, 16, 2, 8, 8, 8, 8, 8, 8, 8, 0, 1, 1, 1, 0), // A8L8
    row(0x05, 0xFF, 0xFF, 0xFF, 0xFF00, U8, 2, 16, 2, 8, 8, 8, 8, 0, 0, 0, 8, 0, 0, 0, 1), // L8A8
    row(0x40, 0xF800, 0x07E0, 0x001F, 0, U16, 2, 16, 3, 5, 6, 5, 0, 11, 5, 0, 0, X, X, X, X), // R5G6B5
    row(0x41, 0x0F00, 0x00F0, 0x000F, 0xF000, U16, 2, 16, 4, 4, 4, 4, 4, 8, 4, 0, 12, X, X, X, X),
    row(0x41, 0xF000, 0x0F00, 0x00F0, 0x000F, U16, 2, 16, 4, 4, 4, 4, 4, 12, 8, 4, 0, X, X, X, X),
    row(0x41, 0x00F0, 0x0F00, 0xF000, 0x000F, U16, 2, 16, 4, 4, 4, 4, 4, 4, 8, 12, 0, X, X, X, X),
    row(0x41, 0x7C00, 0x03E0, 0x001F, 0x8000, U16, 2, 16, 4, 5, 5, 5, 1, 10, 5, 0, 15, X, X, X, X),
    row(0x41, 0xF800, 0x07C0, 0x003E, 0x0001, U16, 2, 16, 4, 5, 5, 5, 1, 11, 6, 1, 0, X, X, X, X),
    row(0, 0xFF, 0xFF00, 0xFF0000, 0, U8, 3, 24, 3, 8, 8, 8, 0, 0, 8, 16, 0, 0, 1, 2, X), // R8G8B8
    row(0, 0xFF0000, 0xFF00, 0xFF, 0, U8, 3, 24, 3, 8, 8, 8, 0, 16, 8, 0, 0, 2, 1, 0, X), // B8G8R8
    row(0x01, 0xFF00, 0xFF0000, 0xFF000000, 0xFF, U8, 4, 32, 4, 8, 8, 8, 8, 8, 16, 24, 0, 1, 2, 3, 0),
    row(0x01, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, U8, 4, 32, 4, 8, 8, 8, 8, 16, 8, 0, 24, 2, 1, 0, 3),
    row(0x01, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, U8, 4, 32, 4, 8, 8, 8, 8, 0, 8, 16, 24, 0, 1, 2, 3),
    row(0x01, 0xFF000000, 0xFF0000, 0xFF00, 0xFF, U8, 4, 32, 4, 8, 8, 8, 8, 24, 16, 8, 0, 3, 2, 1, 0),
    row(0x41, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, U32, 4, 32, 4, 10, 10, 10, 2, 0, 10, 20, 30, X, X, X,
        X), // A2B10G10R10
    block(0x08, 8, 4, 3, 4, 4, 0), // DXT1 RGB
    block(0x09, 8, 4, 4, 4, 4, 0), // DXT1 RGBA
    block(0x09, 16, 8, 4, 4, 4, 0), // DXT3
    block(0x09, 16, 8, 4, 4, 4, 0), // DXT5
    block(0x08, 8, 2, 3, 8, 4, 32), // PVRTC
    block(0x09, 8, 2, 4, 8, 4, 32),
    block(0x08, 8, 4, 3, 4, 4, 32),
    block(0x09, 8, 4, 4, 4, 4, 32),
    block(0x08, 8, 2, 3, 8, 4, 32), // PVRTC-II
    block(0x09, 8, 2, 4, 8, 4, 32),
    block(0x08, 8, 4, 3, 4, 4, 32),
    block(0x09, 8, 4, 4, 4, 4, 32),
    block(0x08, 8, 4, 3, 4, 4, 8), // ETC
    block(0x08, 8, 4, 3, 4, 4, 8),
    block(0x09, 16, 8, 4, 4, 4, 16),
    block(0x08, 8, 4, 3, 4, 4, 8), // ATC
    block(0x09, 16, 8, 4, 4, 4, 16),
    block(0x09, 16, 8, 4, 4, 4, 16),
    block(0x08, 8, 4, 1, 4, 4, 8), // 3DC
    block(0x08, 16, 8, 2, 4, 4, 16),
    row(0x01, 0, 0, 0, 0, U32, 16, 128, 4, 32, 32, 32, 32, 0, 0, 0, 0, 0, 1, 2, 3), // RGBA32I
    row(0x02, 0, 0, 0, 0, F16, 6, 48, 3, 16, 16, 16, 0, 0, 0, 0, 0, 0, 1, 2, X), // RGB16F
    row(0x03, 0, 0, 0, 0, F16, 8, 64, 4, 16, 16, 16, 16, 0, 0, 0, 0, 0, 1, 2, 3),
    row(0x02, 0, 0, 0, 0, F32, 12, 96, 3, 32, 32, 32, 0, 0, 0, 0, 0, 0, 1, 2, X),
    row(0x03, 0, 0, 0, 0, F32, 16, 128, 4, 32, 32, 32, 32, 0, 0, 0, 0, 0, 1, 2, 3),
    // A 32-bit float luminance: four bytes a pixel, so 32 bits and a 32-bit mask.
    row(0x06, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, F32, 4, 32, 1, 32, 32, 32, 0, 0, 0, 0, 0, 0, 0, 0, X),
    row(0x10, 0xFFFF, 0, 0, 0, U16, 2, 16, 1, 16, 0, 0, 0, 0, 0, 0, 0, 0, X, X, X), // DEPTH16
    row(0x10, 0xFFFF, 0, 0, 0, U16, 2, 16, 1, 16, 0, 0, 0, 0, 0, 0, 0, 0, X, X, X),
    row(0x50, 0xFFFFFF00, 0, 0, 0, U32, 4, 32, 1, 24, 0, 0, 0, 8, 0, 0, 0, 0, X, X, X), // DEPTH24
    row(0x10, 0xFFFFFFFF, 0, 0, 0, U32, 4, 32, 1, 32, 0, 0, 0, 0, 0, 0, 0, 0, X, X, X), // DEPTH32
    row(0x70, 0xFFFFFF00, 0xFF, 0, 0, U32, 4, 32, 2, 24, 8, 0, 0, 8, 0, 0, 0, X, X, X, X),
    // Stencil masks are the bits of the stencil value.
    row(0x60, 0x1, 0, 0, 0, NONE, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, X, X, X, X), // STENCIL1
    row(0x60, 0xF, 0, 0, 0, NONE, 1, 4, 1, 4, 0, 0, 0, 0, 0, 0, 0, X, X, X, X), // STENCIL4
    row(0x20, 0xFF, 0, 0, 0, U8, 1, 8, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0, X, X, X), // STENCIL8
    SPixelFormatDesc{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, X, X, X, X, 0, 0, 0, 0}, // UNKNOWN
};

} // namespace detail

using detail::PFDTable;

const char* const* getNames() { return Names; }

// The range test also keeps EPF_UNKNOWN away from its null table entry, so the result can always
// be printed.
const char* getName(E_PIXEL_FORMAT format) { return format < EPF_UNKNOWN ? Names[format] : "unknown"; }

// Works because the first three component type values, 0, 1 and 2, equal the class numbers of 8-,
// 16- and 32-bit words. Compressed rows carry type U8 and so also get a class from 0 to 2; convert
// has to sort them out before it asks.
std::uint8_t getConversionClass(E_PIXEL_FORMAT format)
{
    const SPixelFormatDesc& d = PFDTable[format];
    // A packed pixel or a single channel is one word of its component type: R5G6B5 gives 1 and
    // EPF_LF gives 4.
    if ((d.Flags & EPFF_PACKED) || d.ComponentCount == 1)
        return d.ComponentType;
    if (d.ComponentType == EPCT_U8)
    {
        // Two byte channels, as in A8L8, are handled together as one 16-bit word.
        if (d.ComponentCount == 2)
            return 1;
        if (d.ComponentCount == 3 || d.ComponentCount == 4)
            return 2;
    }
    if (d.ComponentType == EPCT_U16 && d.ComponentCount == 2)
        return 2;
    // Formats with several 16-bit float, 32-bit float or 32-bit integer channels end here, as does
    // EPF_UNKNOWN, whose component count is 0.
    return 255;
}

// Pairs the two formats channel by channel. For R8G8B8 to B8G8R8, red goes from element 0 to 2,
// green stays at 1 and blue goes from 2 to 0, giving 2, 1, 0 and leaving map[3] as the caller set
// it. A source channel without an element is entered as 255, so callers must test each entry
// before using it as an index.
std::uint8_t* computeChannelSwizzle(E_PIXEL_FORMAT src, E_PIXEL_FORMAT dst, std::uint8_t* map)
{
    const SPixelFormatDesc& s = PFDTable[src];
    const SPixelFormatDesc& d = PFDTable[dst];
    auto set = [map](std::uint8_t dstIndex, std::uint8_t srcIndex) {
        if (dstIndex < 4)
            map[dstIndex] = srcIndex;
    };
    set(d.RedIndex, s.RedIndex);
    // In a luminance destination the three colours share one element, so writing green and blue as
    // well would replace the red entry just set.
    if (!(d.Flags & EPFF_LUMINANCE))
    {
        set(d.GreenIndex, s.GreenIndex);
        set(d.BlueIndex, s.BlueIndex);
    }
    // Without alpha on both sides the alpha entry keeps the caller's value, which is why callers
    // fill the map first.
    if ((s.Flags & EPFF_ALPHA) && (d.Flags & EPFF_ALPHA))
        set(d.AlphaIndex, s.AlphaIndex);
    return map;
}

// The table order decides between formats with equal masks: DEPTH16 and DEPTH16_NONLINEAR share
// theirs, and the search returns DEPTH16.
E_PIXEL_FORMAT findByMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha)
{
    for (std::uint32_t f = 0; f < EPF_UNKNOWN; ++f)
    {
        const SPixelFormatDesc& d = PFDTable[f];
        if (d.RedMask == red && d.GreenMask == green && d.BlueMask == blue && d.AlphaMask == alpha)
            return E_PIXEL_FORMAT(f);
    }
    return EPF_UNKNOWN;
}

std::uint32_t computePitch(E_PIXEL_FORMAT format, std::uint32_t width)
{
    const SPixelFormatDesc& d = PFDTable[format];
    // This branch also takes EPF_UNKNOWN, whose block width is 0; it gets a pitch of 0 and the
    // division by the block width below is avoided.
    if (d.BlockWidth <= 1)
        return d.BitsPerPixel * width / 8;
    // A partly filled block still takes a whole one: DXT1 at width 5 needs (3 + 5) / 4 = 2 blocks,
    // or 16 bytes.
    return (d.BlockWidth - 1u + width) / d.BlockWidth * d.BytesPerPixel;
}

std::uint32_t computeSizeInBytes(E_PIXEL_FORMAT format, std::uint32_t width, std::uint32_t height)
{
    const SPixelFormatDesc& d = PFDTable[format];
    // For block formats the pitch covers one row of blocks, so the height is counted in block rows
    // too, rounded up.
    const std::uint32_t rows = d.BlockHeight <= 1 ? height : (d.BlockHeight - 1u + height) / d.BlockHeight;
    const std::uint32_t size = rows * computePitch(format, width);
    // Small images are raised to the format's minimum: an 8 by 8 PVRTC image at 2 bits a pixel
    // computes to 2 rows of 8 bytes, yet takes 32.
    return size < d.MinDataSize ? d.MinDataSize : size;
}

std::uint32_t computeSizeInBytes(E_PIXEL_FORMAT format, std::uint32_t width, std::uint32_t height,
                                 std::uint32_t depth)
{
    // The minimum size has already been applied to each slice, so it counts once per slice and not
    // once per volume.
    return computeSizeInBytes(format, width, height) * depth;
}

std::uint32_t computeMipmapSizeInBytes(E_PIXEL_FORMAT format, std::uint32_t width, std::uint32_t height,
                                       std::uint8_t level, bool uniformPitch)
{
    // A depth of 1 stays 1 at every level, so the volume version gives the right size for flat
    // images.
    return computeMipmapSizeInBytes(format, width, height, 1, level, uniformPitch);
}

std::uint32_t computeMipmapSizeInBytes(E_PIXEL_FORMAT format, std::uint32_t width, std::uint32_t height,
                                       std::uint32_t depth, std::uint8_t level, bool uniformPitch)
{
    // With uniformPitch each level keeps the row length of the base and only height and depth
    // shrink. For a 16 by 16 L8 image, level 2 takes 4 * 4 = 16 bytes normally and 16 * 4 = 64
    // with a uniform pitch.
    const std::uint32_t w = uniformPitch ? width : levelSize(width, level);
    return levelSize(depth, level) * computeSizeInBytes(format, w, levelSize(height, level));
}

std::uint32_t computeMipmapChainSizeInBytes(E_PIXEL_FORMAT format, std::uint32_t width, std::uint32_t height,
                                            std::uint8_t levelCount, bool uniformPitch)
{
    return computeMipmapChainSizeInBytes(format, width, height, 1, levelCount, uniformPitch);
}

std::uint32_t computeMipmapChainSizeInBytes(E_PIXEL_FORMAT format, std::uint32_t width, std::uint32_t height,
                                            std::uint32_t depth, std::uint8_t levelCount, bool uniformPitch)
{
    std::uint32_t total = 0;
    // A 4 by 4 image of four bytes a pixel with 3 levels adds up to 64 + 16 + 4 = 84. Levels past
    // 1 by 1 are counted again at that size, so levelCount should be the real number of levels.
    for (std::uint32_t level = 0; level < levelCount; ++level)
        total += computeMipmapSizeInBytes(format, width, height, depth, std::uint8_t(level), uniformPitch);
    return total;
}

// Must follow the same steps as computePitch and computeSizeInBytes, so that both agree whenever
// the result fits in 32 bits. A change to one needs the same change in the other.
std::uint64_t checkedSizeInBytes(E_PIXEL_FORMAT format, std::uint32_t width, std::uint32_t height,
                                 std::uint32_t depth)
{
    const SPixelFormatDesc& d = PFDTable[format];
    std::uint64_t pitch = 0;
    // Widening one factor before the multiplication keeps the product exact; a pitch alone cannot
    // overflow 64 bits, but rows times pitch can, hence the saturating product below.
    if (d.BlockWidth <= 1)
        pitch = std::uint64_t(d.BitsPerPixel) * width / 8;
    else
        pitch = (d.BlockWidth - 1u + std::uint64_t(width)) / d.BlockWidth * d.BytesPerPixel;
    const std::uint64_t rows =
        d.BlockHeight <= 1 ? height : (d.BlockHeight - 1u + std::uint64_t(height)) / d.BlockHeight;
    std::uint64_t size = saturatingMul(rows, pitch);
    if (size < d.MinDataSize)
        size = d.MinDataSize;
    // A size that has already saturated stays at the maximum for any depth from 1 up; a depth of 0
    // gives 0.
    return saturatingMul(size, depth);
}

bool swapByteOrder(E_PIXEL_FORMAT format, const void* src, std::uint32_t size, bool nativeOrder, void* dst)
{
    const SPixelFormatDesc& d = PFDTable[format];
    if ((d.Flags & EPFF_COMPRESSED) || nativeOrder || d.ComponentType == EPCT_U8)
        return false;
    const auto* in = static_cast<const std::uint8_t*>(src);
    auto* out = static_cast<std::uint8_t*>(dst);
    // The loop handles complete groups of four bytes; what is left over is dealt with after it.
    const std::uint32_t whole = size / 4 * 4;
    const bool halves = d.ComponentType == EPCT_U16 || d.ComponentType == EPCT_F16;
    for (std::uint32_t i = 0; i < whole; i += 4)
    {
        std::uint8_t b[4];
        // The four bytes are copied out before any is written, which is what lets dst be the same
        // buffer as src.
        std::memcpy(b, in + i, 4);
        if (halves)
        {
            out[i] = b[1], out[i + 1] = b[0], out[i + 2] = b[3], out[i + 3] = b[2];
        }
        else
        {
            out[i] = b[3], out[i + 1] = b[2], out[i + 2] = b[1], out[i + 3] = b[0];
        }
    }
    // Two or three left-over bytes still hold one 16-bit unit: with a size of 6, bytes 4 and 5 are
    // swapped here. Other left-over bytes are not written to dst.
    if (halves && size % 4 >= 2)
    {
        const std::uint8_t b0 = in[whole], b1 = in[whole + 1];
        out[whole] = b1;
        out[whole + 1] = b0;
    }
    return true;
}

// Interleaves the low bits of x and y, as many as the shorter side needs, and puts the rest of the
// longer side's coordinate above them. On a grid 8 wide and 4 high, block (5, 2) has n = 2: the
// interleaved bits give 6, the remaining 5 >> 2 = 1 lands at bit 4, and the index is 22.
std::uint32_t computeTwiddledIndex(std::uint32_t width, std::uint32_t height, std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t m = width < height ? width : height;
    const std::uint32_t along = height >= width ? y : x;
    // In a grid one block wide or high there is nothing to interleave, so the position along the
    // other side is the index.
    if (m <= 1)
        return along;
    std::uint32_t n = 0;
    // Finds the number of bits that covers the shorter side, rounding up: 4 gives 2 and 5 gives 3.
    // For sides that are not powers of two the index can therefore exceed the number of blocks,
    // and callers have to check it.
    while (n < 32 && (std::uint64_t(1) << n) < m)
        ++n;
    std::uint64_t index = 0;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        // y takes the even bits and x the odd ones, so block (1, 0) has index 2 and block (0, 1)
        // index 1.
        index |= std::uint64_t((y >> i) & 1) << (2 * i);
        index |= std::uint64_t((x >> i) & 1) << (2 * i + 1);
    }
    const std::uint64_t high = shr(along, n);
    // With n = 32 the interleaved bits fill all 64 and the shift would be undefined; nothing of
    // the coordinate is left to add then.
    if (2 * n < 64)
        index |= high << (2 * n);
    return std::uint32_t(index);
}

} // namespace pixel_format
} // namespace video
} // namespace zanith
