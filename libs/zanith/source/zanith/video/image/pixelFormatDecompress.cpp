/*
 * Picks a decoder by source format and brings its output into the requested destination format.
 * ETC1 is decoded here block by block, while PVRTC goes to core::decompressPVRTC as a whole image.
 * Both paths write straight into the destination when its format and layout allow it, and
 * otherwise fill a tightly packed temporary that convert turns into the destination format. As
 * convert itself calls decompress, the calls back into it pass only uncompressed R8G8B8 or
 * R8G8B8A8 sources, so the two do not recurse endlessly.
 */
#include "zanith/video/image/pixelFormatConvert.h"

#include "zanith/core/decompressPVRTC.h"
#include "zanith/os/Printer.h"

#include "Memory/CustomAlloc.h"

#include <cstdint>
#include <cstring>

namespace zanith {
namespace video {
namespace pixel_format {

namespace {

// The row is a 3-bit table number from the block, the column a pixel's 2-bit index: 0 and 1 add
// the small and large step, 2 and 3 subtract them.
const int ETCModifiers[8][4] = {{2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},   {13, 42, -13, -42},
                                {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183}};

// Frees its memory on every return path. The constructor does not check the allocation, so users
// must test data before writing to it.
struct HeapBuffer
{
    explicit HeapBuffer(std::size_t size) : data(static_cast<std::uint8_t*>(ZanithAlloc(size))) {}
    ~HeapBuffer() { ZanithFree(data); }
    // A copy would free the same memory twice.
    HeapBuffer(const HeapBuffer&) = delete;
    HeapBuffer& operator=(const HeapBuffer&) = delete;
    std::uint8_t* data;
};

std::uint8_t clampChannel(int value) { return std::uint8_t(value < 0 ? 0 : value > 255 ? 255 : value); }

// Shifting bytes together gives the same value on any host byte order and needs no alignment.
std::uint32_t loadBE(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// One 4 × 4 block into R8G8B8 rows; only pixels inside the image are written.
void decodeETC1Block(const std::uint8_t* block, std::uint8_t* out, std::uint32_t outPitch, std::uint32_t blockX,
                     std::uint32_t blockY, std::uint32_t width, std::uint32_t height, bool flip)
{
    const std::uint32_t high = loadBE(block), indices = loadBE(block + 4);
    int base[2][3];
    for (int c = 0; c < 3; ++c)
    {
        const std::uint32_t byte = (high >> (24 - 8 * c)) & 0xFF;
        if (high & 2)
        {
            // Differential: a 5-bit colour and a signed 3-bit delta for the second.
            const int first = int(byte >> 3);
            // Sign-extends three bits: 011 gives 3, 100 gives -4, 111 gives 3 - 4 = -1.
            const int delta = int(byte & 3) - int(byte & 4);
            // The mask wraps sums outside 0 to 31, so 31 + 1 becomes 0 and the shifts below stay
            // in range.
            const int second = (first + delta) & 31;
            // Repeating the top bits in the low ones spans the full range: 31 becomes 248 | 7 =
            // 255.
            base[0][c] = (first << 3) | (first >> 2);
            base[1][c] = (second << 3) | (second >> 2);
        }
        else
        {
            base[0][c] = int(byte >> 4) * 17;
            base[1][c] = int(byte & 0xF) * 17;
        }
    }
    const int* table[2] = {ETCModifiers[(high >> 5) & 7], ETCModifiers[(high >> 2) & 7]};
    // Bits run down the columns, as x * 4 + y. 0xCCCC marks y 2 and 3, the lower half; 0xFF00
    // marks x 2 and 3, the right half.
    const std::uint32_t secondMask = (high & 1) ? 0xCCCC : 0xFF00;
    for (std::uint32_t y = 0; y < 4; ++y)
    {
        const std::uint32_t imageY = blockY * 4 + y;
        if (imageY >= height)
            break;
        // The check above keeps the subtraction from wrapping. With flip and height 5, image row 0
        // lands in row 4.
        std::uint8_t* row = out + std::size_t(flip ? height - 1 - imageY : imageY) * outPitch;
        for (std::uint32_t x = 0; x < 4; ++x)
        {
            const std::uint32_t imageX = blockX * 4 + x;
            if (imageX >= width)
                break;
            const std::uint32_t bit = x * 4 + y;
            // The index is split over two planes: its high bit lies in the upper 16 bits, its low
            // bit in the lower 16.
            const std::uint32_t index = ((indices >> (16 + bit)) & 1) << 1 | ((indices >> bit) & 1);
            const int sub = (secondMask >> bit) & 1;
            std::uint8_t* pixel = row + std::size_t(imageX) * 3;
            for (int c = 0; c < 3; ++c)
                pixel[c] = clampChannel(base[sub][c] + table[sub][index]);
        }
    }
}

bool decompressETC1(const std::uint8_t* src, std::uint32_t srcPitch, E_PIXEL_FORMAT dstFormat, std::uint8_t* dst,
                    std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip)
{
    // Decoding straight into the destination needs a separate R8G8B8 buffer.
    const bool direct = dstFormat == EPF_R8G8B8 && dst != src;
    std::uint8_t* out = dst;
    std::uint32_t outPitch = dstPitch;
    HeapBuffer temp(direct ? 0 : std::size_t(width) * 3 * height);
    if (!direct)
    {
        if (!temp.data)
        {
            os::Printer::log("not enough memory to decompress an image", 3);
            return false;
        }
        out = temp.data;
        outPitch = width * 3;
    }
    // Rounds up to whole blocks, so width 5 gives 2. The 64-bit sum keeps sizes near the 32-bit
    // limit from wrapping.
    const std::uint32_t blocksX = std::uint32_t((std::uint64_t(width) + 3) / 4);
    const std::uint32_t blocksY = std::uint32_t((std::uint64_t(height) + 3) / 4);
    for (std::uint32_t by = 0; by < blocksY; ++by)
    {
        const std::uint8_t* row = src + std::size_t(by) * srcPitch;
        for (std::uint32_t bx = 0; bx < blocksX; ++bx)
            decodeETC1Block(row + std::size_t(bx) * 8, out, outPitch, bx, by, width, height, flip);
    }
    if (direct)
        return true;
    // The rows were already flipped while decoding, so flip must be false here or it would be
    // undone.
    return convert(EPF_R8G8B8, temp.data, width * 3, dstFormat, dst, dstPitch, width, height, false);
}

bool decompressPVRTCImage(E_PIXEL_FORMAT srcFormat, const std::uint8_t* src, std::uint32_t srcPitch,
                          E_PIXEL_FORMAT dstFormat, std::uint8_t* dst, std::uint32_t dstPitch, std::uint32_t width,
                          std::uint32_t height, bool flip)
{
    // The decoder takes no source pitch, so the rows of blocks must be contiguous.
    if (srcPitch != computePitch(srcFormat, width))
    {
        os::Printer::log("decompressing PVRTC formats with non \"natural\" pitch size not supported", 3);
        return false;
    }
    // The decoder takes signed 32-bit sizes; larger values would turn negative in the casts below.
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    // The decoder must not write over its own input, so in place goes through a temporary.
    const bool direct =
        dstFormat == EPF_R8G8B8A8 && dstPitch == computePitch(EPF_R8G8B8A8, width) && dst != src;
    if (!direct)
        os::Printer::log("slow path decompression",
                         "destination is not R8G8B8A8 or does not have the \"natural\" pitch of that format", 2);
    HeapBuffer temp(direct ? 0 : std::size_t(width) * 4 * height);
    if (!direct && !temp.data)
    {
        os::Printer::log("not enough memory to decompress an image", 3);
        return false;
    }
    std::uint8_t* out = direct ? dst : temp.data;
    const bool twoBpp = srcFormat == EPF_COMPRESSED_RGB_PVRTC_2BPP || srcFormat == EPF_COMPRESSED_RGBA_PVRTC_2BPP;
    // The caller vouches for computeSizeInBytes bytes; the decoder refuses an image
    // that would need more.
    if (!core::decompressPVRTC(src, computeSizeInBytes(srcFormat, width, height), twoBpp, std::int32_t(width),
                               std::int32_t(height), out))
        return false;
    // The decoder has no flip parameter, so the rows are reversed afterwards, in place, with equal
    // formats and pitches.
    if (direct)
        return !flip || convert(EPF_R8G8B8A8, dst, dstPitch, EPF_R8G8B8A8, dst, dstPitch, width, height, true);
    // Unlike in the ETC1 path, the temporary is still unflipped, so convert applies flip along
    // with the format change.
    return convert(EPF_R8G8B8A8, temp.data, width * 4, dstFormat, dst, dstPitch, width, height, flip);
}

} // namespace

bool decompress(E_PIXEL_FORMAT srcFormat, const void* src, std::uint32_t srcPitch, E_PIXEL_FORMAT dstFormat,
                void* dst, std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip)
{
    const auto* in = static_cast<const std::uint8_t*>(src);
    auto* out = static_cast<std::uint8_t*>(dst);
    // Temporary rows of four bytes a pixel keep their pitch within 32 bits.
    const bool tooWide = width > 0x3FFFFFFF;
    switch (srcFormat)
    {
    case EPF_COMPRESSED_RGB_S3TC_DXT1:
    case EPF_COMPRESSED_RGBA_S3TC_DXT1:
    case EPF_COMPRESSED_RGBA_S3TC_DXT3:
    case EPF_COMPRESSED_RGBA_S3TC_DXT5:
        os::Printer::log("decompression of DXT formats not implemented", 3);
        return false;
    case EPF_COMPRESSED_RGB8_ETC:
        // An empty image succeeds with nothing written, and is tested before the width limit.
        if (!width || !height)
            return true;
        return !tooWide && decompressETC1(in, srcPitch, dstFormat, out, dstPitch, width, height, flip);
    case EPF_COMPRESSED_RGB_PVRTC_2BPP:
    case EPF_COMPRESSED_RGBA_PVRTC_2BPP:
    case EPF_COMPRESSED_RGB_PVRTC_4BPP:
    case EPF_COMPRESSED_RGBA_PVRTC_4BPP:
        // An empty image succeeds only with the natural pitch; with another pitch it goes on to
        // the refusal in decompressPVRTCImage.
        if (srcPitch == computePitch(srcFormat, width) && (!width || !height))
            return true;
        return !tooWide && decompressPVRTCImage(srcFormat, in, srcPitch, dstFormat, out, dstPitch, width, height, flip);
    default:
        // Their data is not PVRTC: decoding it as such would give a wrong image and,
        // at two bits per pixel, read past the source.
        os::Printer::logf(3, "decompression of %s not implemented", getName(srcFormat));
        return false;
    }
}

} // namespace pixel_format
} // namespace video
} // namespace zanith
