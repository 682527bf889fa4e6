/*
 * Converts, copies, flips and scales images between pixel formats. convert is the hub: it uses the
 * format table to choose between a plain copy, decompression, a luminance sum, moving whole
 * elements and the mask-based converters. The region functions clip their rectangles in 64 bits
 * and reduce them to start addresses and sizes for convert, convertScaled or, for PVRTC data, the
 * block copier. convertScaled itself calls convert to get in and out of working images of four
 * bytes a pixel. A pitch of 0 passed to the public functions means rows without padding; the
 * region and scaling functions report no result to their caller.
 */
#include "zanith/video/image/pixelFormatConvert.h"

#include "zanith/core/ProcessBuffer.h"
#include "zanith/os/Printer.h"
#include "zanith/video/image/pixelConverters.h"

#include "Memory/CustomAlloc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zanith {
namespace video {
namespace pixel_format {

using detail::PFDTable;

namespace {

const std::uint8_t* bytes(const void* p) { return static_cast<const std::uint8_t*>(p); }
std::uint8_t* bytes(void* p) { return static_cast<std::uint8_t*>(p); }

// Assembling the value byte by byte works for unaligned pixels and on machines of either byte
// order. Bytes 0x34, 0x12 give 0x1234, and a three-byte pixel leaves the top byte 0.
std::uint32_t loadLE(const std::uint8_t* p, std::uint32_t size)
{
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < size && i < 4; ++i)
        value |= std::uint32_t(p[i]) << (8 * i);
    return value;
}

// Float to an unsigned value of at most max, truncating; negative and NaN give 0.
std::uint32_t truncateTo(float value, std::uint32_t max)
{
    // Written as a negated comparison because NaN fails every comparison and so returns 0 here as
    // well.
    if (!(value > 0.0f))
        return 0;
    // Converting a float that is out of range to an integer is undefined, so the limit is applied
    // first. For 0xFFFFFFFF the limit rounds up to 2^32 as a float, and each smaller float still
    // fits.
    if (value >= float(max))
        return max;
    return std::uint32_t(value);
}

// Counts the rows that a pitch steps over: pixel rows, or rows of blocks for compressed formats,
// where a height of 5 makes 2 rows of 4-high blocks.
std::uint32_t rowCount(E_PIXEL_FORMAT format, std::uint32_t height)
{
    const std::uint32_t blockHeight = PFDTable[format].BlockHeight;
    return blockHeight <= 1 ? height : (blockHeight - 1 + height) / blockHeight;
}

// The start of the destination row that source row y goes to.
std::uint8_t* dstRow(std::uint8_t* dst, std::uint32_t dstPitch, std::uint32_t rows, std::uint32_t y, bool flip)
{
    // With 4 rows and flip set, source row 0 goes to row 3. The row number is widened before the
    // multiplication so that offsets beyond 32 bits stay correct.
    return dst + std::size_t(flip ? rows - 1 - y : y) * dstPitch;
}

// Serves equal formats, the one case in which compressed data is copied as it stands. Separate
// buffers are copied row by row or at once; within a single buffer only a flip leaves work to do.
bool copyIdentical(E_PIXEL_FORMAT format, const void* src, std::uint32_t srcPitch, void* dst,
                   std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip)
{
    // Reversing the block rows would still leave the pixels inside each block in their old order,
    // so the result would not be a mirrored image.
    if ((PFDTable[format].Flags & EPFF_COMPRESSED) && flip)
    {
        os::Printer::log("flipping compressed pixel format not supported", 3);
        return false;
    }
    const std::uint32_t rowBytes = computePitch(format, width);
    const std::uint32_t rows = rowCount(format, height);
    if (src != dst)
    {
        if (!rowBytes || !rows)
            return true;
        // A single copy is possible only if neither image has padding between rows. Otherwise the
        // loop below copies just the pixel bytes and leaves the destination's padding as it was.
        if (!flip && srcPitch == rowBytes && dstPitch == rowBytes)
        {
            std::memcpy(dst, src, std::size_t(rows) * rowBytes);
            return true;
        }
        for (std::uint32_t y = 0; y < rows; ++y)
            std::memcpy(dstRow(bytes(dst), dstPitch, rows, y, flip), bytes(src) + std::size_t(y) * srcPitch, rowBytes);
        return true;
    }
    if (srcPitch != dstPitch)
    {
        os::Printer::log("Bad conversion parameters", "in-place conversion with different pitch", 3);
        return false;
    }
    // The data is already in place, and a single row mirrors onto itself. Leaving here also keeps
    // rows - 1 below from wrapping when there are no rows.
    if (!flip || !rowBytes || rows < 2)
        return true;
    // The fallback setting is shared with other users of the process buffer, so the old value is
    // put back straight after the allocation, before the result is even tested.
    const bool fallback = core::getProcessBufferFallback();
    core::setProcessBufferFallback(true);
    void* buffer = core::allocProcessBuffer(rowBytes);
    core::setProcessBufferFallback(fallback);
    if (!buffer)
    {
        os::Printer::log("not enough memory to flip an image", 3);
        return false;
    }
    // Swaps rows from the outside in, using one row of scratch space. With 5 rows it swaps 0 with
    // 4 and 1 with 3, and row 2 stays where it is.
    for (std::size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom)
    {
        std::uint8_t* t = bytes(dst) + top * dstPitch;
        std::uint8_t* b = bytes(dst) + bottom * dstPitch;
        std::memcpy(buffer, b, rowBytes);
        std::memcpy(b, t, rowBytes);
        std::memcpy(t, buffer, rowBytes);
    }
    core::releaseProcessBuffer(buffer);
    return true;
}

const char* const LuminanceRefused = "conversion to luminance from float format not implemented yet";

// Forms 0.3 red + 0.59 green + 0.11 blue on a scale from 0 to 1 and stores it in 8 or 16 bits,
// with alpha beside it if the destination has one. convert sends only sources here that are not
// luminance formats themselves.
bool convertToLuminance(E_PIXEL_FORMAT srcFormat, const void* src, std::uint32_t srcPitch, E_PIXEL_FORMAT dstFormat,
                        void* dst, std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip)
{
    const SPixelFormatDesc& s = PFDTable[srcFormat];
    const SPixelFormatDesc& d = PFDTable[dstFormat];
    const std::uint8_t srcClass = getConversionClass(srcFormat);
    // A source pixel has to fit the single 32-bit word that loadLE builds, with its channels found
    // by integer masks. That leaves classes 1 and 2; a float on either side is refused.
    if ((srcClass != 1 && srcClass != 2) || (d.ComponentType != EPCT_U8 && d.ComponentType != EPCT_U16)
        || ((s.Flags | d.Flags) & EPFF_FLOAT))
    {
        os::Printer::log(LuminanceRefused, 3);
        return false;
    }
    // Must come before the flipping loop, where height - 1 would wrap for an empty image.
    if (!width || !height)
        return true;

    const std::uint32_t masks[3] = {s.RedMask, s.GreenMask, s.BlueMask};
    const std::uint32_t shifts[3] = {s.RedShift, s.GreenShift, s.BlueShift};
    const float factors[3] = {0.3f, 0.59f, 0.11f};
    float weights[3] = {};
    for (int c = 0; c < 3; ++c)
    {
        // The shifted mask is the channel's largest value, so one weight both normalises and
        // scales: red in R5G6B5 reaches 0xF800 >> 11 = 31 and gets 0.3 / 31. A channel without a
        // mask gets weight 0, which also avoids dividing by 0.
        const std::uint32_t max = shifts[c] < 32 ? masks[c] >> shifts[c] : 0;
        weights[c] = max ? factors[c] / float(max) : 0.0f;
    }
    const bool withAlpha = d.ComponentCount == 2;
    const bool srcAlpha = (s.Flags & EPFF_ALPHA) && s.AlphaMask && s.AlphaShift < 32;
    // Stretches the source alpha to 0 to 255: a 4-bit alpha has a maximum of 15 and is multiplied
    // by 17, a 1-bit alpha by 255.
    const float alphaFactor = srcAlpha ? 255.0f / float(s.AlphaMask >> s.AlphaShift) : 0.0f;
    const std::uint32_t srcBytes = s.BytesPerPixel;
    // The destinations that get past the checks above are L8, L16, A8L8 and L8A8, and all but L8
    // take two bytes.
    const std::uint32_t dstBytes = dstFormat == EPF_L8 ? 1 : 2;
    const bool sixteen = d.ComponentType == EPCT_U16;

    // Takes the pixel by value and fills a small buffer, so the caller can load everything it
    // needs before it overwrites any of the image.
    auto convertPixel = [&](std::uint32_t p, std::uint8_t out[2]) {
        float l = float((p & masks[0]) >> shifts[0]) * weights[0];
        l = l + float((p & masks[1]) >> shifts[1]) * weights[1];
        l = l + float((p & masks[2]) >> shifts[2]) * weights[2];
        if (sixteen)
        {
            const std::uint32_t v = truncateTo(l * 65535.0f, 0xFFFF);
            // The low byte goes first, giving a little-endian 16-bit value whatever machine this
            // runs on.
            out[0] = std::uint8_t(v);
            out[1] = std::uint8_t(v >> 8);
            return;
        }
        // The fraction is cut off, not rounded: full red alone gives 0.3 * 255 = 76.5 and is
        // stored as 76.
        const std::uint8_t lum = std::uint8_t(truncateTo(l * 255.0f, 255));
        if (!withAlpha)
        {
            out[0] = lum;
            return;
        }
        // A source without alpha counts as fully opaque.
        const std::uint8_t alpha = srcAlpha
            ? std::uint8_t(truncateTo(float((p & s.AlphaMask) >> s.AlphaShift) * alphaFactor, 255))
            : 255;
        // The table's element index decides the byte order: A8L8 puts luminance in byte 1 and
        // alpha in byte 0, L8A8 the other way round. The mask keeps both indices inside the
        // two-byte buffer.
        out[d.RedIndex & 1] = lum;
        out[d.AlphaIndex & 1] = alpha;
    };
    auto store = [&](std::uint8_t* at, const std::uint8_t out[2]) { std::memcpy(at, out, dstBytes); };

    // In-place calls reach this point only with equal row sizes and pitches, so a pixel has the
    // same size before and after. Each pair of mirrored pixels is converted in full before either
    // is stored, as each one overwrites the other's source.
    if (src == dst && flip)
    {
        // The comparison includes equality because the middle row of an odd height, though it does
        // not move, still has to be converted.
        for (std::size_t top = 0, bottom = height - 1; top <= bottom; ++top, --bottom)
        {
            std::uint8_t* t = bytes(dst) + top * dstPitch;
            std::uint8_t* b = bytes(dst) + bottom * dstPitch;
            for (std::uint32_t i = 0; i < width; ++i)
            {
                std::uint8_t fromTop[2], fromBottom[2];
                convertPixel(loadLE(t + i * srcBytes, srcBytes), fromTop);
                convertPixel(loadLE(b + i * srcBytes, srcBytes), fromBottom);
                store(b + i * dstBytes, fromTop);
                store(t + i * dstBytes, fromBottom);
            }
            // Leaving here keeps the unsigned bottom from being decremented below 0, and stops
            // after the middle row.
            if (top == bottom || bottom == 0)
                break;
        }
        return true;
    }
    // Also serves an in-place conversion without flip: each pixel is read before its own place, of
    // the same size, is written.
    for (std::uint32_t y = 0; y < height; ++y)
    {
        const std::uint8_t* row = bytes(src) + std::size_t(y) * srcPitch;
        std::uint8_t* out = dstRow(bytes(dst), dstPitch, height, y, flip);
        for (std::uint32_t i = 0; i < width; ++i)
        {
            std::uint8_t value[2];
            convertPixel(loadLE(row + i * srcBytes, srcBytes), value);
            store(out + i * dstBytes, value);
        }
    }
    return true;
}

// Moves whole elements; a destination channel without a source element gets 0.
template <class T>
bool swizzleElements(E_PIXEL_FORMAT srcFormat, const void* src, std::uint32_t srcPitch, E_PIXEL_FORMAT dstFormat,
                     void* dst, std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip)
{
    const SPixelFormatDesc& s = PFDTable[srcFormat];
    const std::uint32_t count = PFDTable[dstFormat].ComponentCount;
    const std::uint32_t srcCount = s.BytesPerPixel / sizeof(T);
    // Begins as the identity because computeChannelSwizzle leaves entries alone that no channel
    // writes.
    std::uint8_t map[4] = {0, 1, 2, 3};
    computeChannelSwizzle(srcFormat, dstFormat, map);
    const std::size_t srcStep = s.BytesPerPixel, dstStep = count * sizeof(T);

    // Builds the pixel in a separate array, since writing straight into the image would destroy
    // elements still to be moved when both share a buffer. For R8G8B8 to B8G8R8 the map is 2, 1,
    // 0, so (10, 20, 30) becomes (30, 20, 10).
    auto reorder = [&](const std::uint8_t* in, T out[4]) {
        for (std::uint32_t k = 0; k < count; ++k)
        {
            T element = 0;
            // An entry of 255, or one past the end of the source pixel, leaves the element at 0.
            // The copy goes through memcpy because rows need not be aligned for T.
            if (map[k] < srcCount)
                std::memcpy(&element, in + map[k] * sizeof(T), sizeof(T));
            out[k] = element;
        }
    };

    // Both mirrored pixels are loaded before either is stored. As in the luminance conversion, the
    // middle row is included, because its elements still have to be reordered.
    if (src == dst && flip)
    {
        for (std::size_t top = 0, bottom = height - 1; top <= bottom; ++top, --bottom)
        {
            std::uint8_t* t = bytes(dst) + top * dstPitch;
            std::uint8_t* b = bytes(dst) + bottom * dstPitch;
            for (std::uint32_t i = 0; i < width; ++i)
            {
                T fromBottom[4], fromTop[4];
                reorder(b + i * srcStep, fromBottom);
                reorder(t + i * srcStep, fromTop);
                std::memcpy(b + i * dstStep, fromTop, dstStep);
                std::memcpy(t + i * dstStep, fromBottom, dstStep);
            }
            if (top == bottom || bottom == 0)
                break;
        }
        return true;
    }
    for (std::uint32_t y = 0; y < height; ++y)
    {
        const std::uint8_t* row = bytes(src) + std::size_t(y) * srcPitch;
        std::uint8_t* out = dstRow(bytes(dst), dstPitch, height, y, flip);
        for (std::uint32_t i = 0; i < width; ++i)
        {
            T pixel[4];
            reorder(row + i * srcStep, pixel);
            std::memcpy(out + i * dstStep, pixel, dstStep);
        }
    }
    return true;
}

bool swizzle(E_PIXEL_FORMAT srcFormat, const void* src, std::uint32_t srcPitch, E_PIXEL_FORMAT dstFormat, void* dst,
             std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip)
{
    const std::uint32_t count = PFDTable[dstFormat].ComponentCount;
    // The pixel buffers in swizzleElements hold four elements, and single-channel destinations are
    // not handled by this route.
    if (count < 2 || count > 4)
        return false;
    // Empty images stop here because the in-place flip computes height - 1. The result still tells
    // whether the component type is one the switch below supports.
    if (!width || !height)
        return PFDTable[srcFormat].ComponentType <= EPCT_F32;
    // Only the element size matters, so half floats travel as 16-bit and floats as 32-bit
    // integers. Their bits arrive unchanged, with no float arithmetic on the way.
    switch (PFDTable[srcFormat].ComponentType)
    {
    case EPCT_U8:
        return swizzleElements<std::uint8_t>(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
    case EPCT_U16:
    case EPCT_F16:
        return swizzleElements<std::uint16_t>(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
    case EPCT_U32:
    case EPCT_F32:
        return swizzleElements<std::uint32_t>(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
    default:
        return false;
    }
}

using ConverterFn = bool (*)(E_PIXEL_FORMAT, const void*, std::uint32_t, E_PIXEL_FORMAT, void*, std::uint32_t,
                             std::uint32_t, std::uint32_t, bool);

// The first index is the class of the source and the second that of the destination. There are no
// entries for classes 4 and 255, so both must be checked against 2 before the lookup.
const ConverterFn Converters[3][3] = {
    {detail::convertChannels<0, 0>, detail::convertChannels<0, 1>, detail::convertChannels<0, 2>},
    {detail::convertChannels<1, 0>, detail::convertChannels<1, 1>, detail::convertChannels<1, 2>},
    {detail::convertChannels<2, 0>, detail::convertChannels<2, 1>, detail::convertChannels<2, 2>},
};

} // namespace

// The tests run from special to general and their order matters: each branch relies on the earlier
// ones having taken their cases away. Reaching the table at the end means that neither side is
// compressed, float or of 32-bit components.
bool convert(E_PIXEL_FORMAT srcFormat, const void* src, std::uint32_t srcPitch, E_PIXEL_FORMAT dstFormat, void* dst,
             std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip)
{
    if (!srcPitch)
        srcPitch = computePitch(srcFormat, width);
    if (!dstPitch)
        dstPitch = computePitch(dstFormat, width);

    // Comes before the format checks, so formats that no converter handles, compressed ones
    // included, can still be copied unchanged.
    if (srcFormat == dstFormat)
        return copyIdentical(srcFormat, src, srcPitch, dst, dstPitch, width, height, flip);

    // The converters go through a shared buffer pixel by pixel. If destination pixels were larger
    // than source pixels, writing one would destroy source pixels not yet read.
    if (src == dst && (computePitch(srcFormat, width) != computePitch(dstFormat, width) || srcPitch != dstPitch))
    {
        os::Printer::log("in place conversion with different format pitches not supported", 3);
        return false;
    }

    const SPixelFormatDesc& s = PFDTable[srcFormat];
    const SPixelFormatDesc& d = PFDTable[dstFormat];
    if (d.Flags & EPFF_COMPRESSED)
    {
        os::Printer::log("Compressed destination format not supported", getName(dstFormat), 3);
        return false;
    }
    if (s.Flags & EPFF_COMPRESSED)
        return decompress(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);

    // Has to come before the swizzle test: R8G8B8A8 to L8A8 would pass that test too, and would
    // then take red alone as the luminance. Between two luminance formats no weighting is needed,
    // so those go on to the later routes.
    if ((d.Flags & EPFF_LUMINANCE) && !(s.Flags & EPFF_LUMINANCE))
        return convertToLuminance(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);

    // Moving elements is enough when both sides store whole elements of the same type. A
    // destination with alpha needs a source with alpha, since swizzling fills missing elements
    // with 0, which would mean transparent. A8 is kept out because it has no colour elements to
    // pair up.
    if (s.ComponentType == d.ComponentType && !((s.Flags | d.Flags) & EPFF_PACKED)
        && (!(d.Flags & EPFF_ALPHA) || (s.Flags & EPFF_ALPHA)) && srcFormat != EPF_A8 && dstFormat != EPF_A8)
        return swizzle(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);

    // Float pairs that only needed reordering have already left through the swizzle, so what
    // remains would need real arithmetic.
    if ((s.Flags | d.Flags) & EPFF_FLOAT)
    {
        os::Printer::log("handling floating point conversion (except swizzle from RGBA to RGB with same component "
                         "type) not implemented yet",
                         3);
        return false;
    }
    // This also stops A2B10G10R10 and the 32-bit depth formats, whose component type is a single
    // 32-bit word.
    if (s.ComponentType == EPCT_U32 || d.ComponentType == EPCT_U32)
    {
        os::Printer::log("handling integer (32 bits per component) conversion (except swizzle from RGBA to RGB with "
                         "same component type) not implemented yet",
                         3);
        return false;
    }
    // These sources would be given class 2, whose converters work on 32-bit words, so they are
    // sent to the converter for three-byte pixels instead.
    if (srcFormat == EPF_R8G8B8 || srcFormat == EPF_B8G8R8)
        return detail::convertChannels24(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
    const std::uint8_t cs = getConversionClass(srcFormat), cd = getConversionClass(dstFormat);
    // Catches the formats without a storage unit, such as STENCIL1 and STENCIL4; unlike the
    // refusals above, this one logs nothing.
    if (cs > 2 || cd > 2)
        return false;
    return Converters[cs][cd](srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
}

// Replaces each index by a copy of its palette entry, so the destination is in the palette's own
// format and no channel is converted. Indices are packed from the highest bit of each byte down,
// and each row starts on a new byte.
bool unpackPalettized(const void* src, std::uint32_t srcPitch, std::uint32_t bitsPerIndex,
                      E_PIXEL_FORMAT paletteFormat, const void* palette, std::uint32_t paletteCount, void* dst,
                      std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip)
{
    if (src == dst)
    {
        os::Printer::log("in-place unpacking of palettized image not supported", 3);
        return false;
    }
    if (bitsPerIndex != 1 && bitsPerIndex != 2 && bitsPerIndex != 4 && bitsPerIndex != 8)
    {
        os::Printer::log("invalid bpp value", "should be 1, 2, 4 or 8", 3);
        return false;
    }
    // Entries are whole pixels of 1, 2 or 4 bytes; the sub-byte stencil formats,
    // whose rows are shorter than a byte a pixel, cannot be written pixel by pixel.
    const std::uint32_t entrySize = PFDTable[paletteFormat].BytesPerPixel;
    if ((entrySize != 1 && entrySize != 2 && entrySize != 4) || PFDTable[paletteFormat].BitsPerPixel != entrySize * 8)
    {
        os::Printer::log("palette format not supported", getName(paletteFormat), 3);
        return false;
    }
    // At least one entry is required because indices that are out of range fall back to entry 0.
    if (!paletteCount)
    {
        os::Printer::log("palette is empty", 3);
        return false;
    }
    // Rows are rounded up to whole bytes: 5 pixels of 2 bits are 10 bits and take 2 bytes. The
    // product is formed in 64 bits so that a large width does not wrap.
    if (!srcPitch)
        srcPitch = std::uint32_t((std::uint64_t(width) * bitsPerIndex + 7) / 8);
    if (!dstPitch)
        dstPitch = computePitch(paletteFormat, width);
    const std::uint32_t indexMask = (1u << bitsPerIndex) - 1;
    const auto* entries = bytes(palette);
    for (std::uint32_t y = 0; y < height; ++y)
    {
        const std::uint8_t* row = bytes(src) + std::size_t(y) * srcPitch;
        std::uint8_t* out = dstRow(bytes(dst), dstPitch, height, y, flip);
        for (std::uint32_t i = 0; i < width; ++i)
        {
            const std::uint64_t bit = std::uint64_t(i) * bitsPerIndex;
            // With 2 bits an index, pixel 5 starts at bit 10, which is bit 2 of byte 1; shifting
            // right by 8 - 2 - 2 = 4 brings it down to the lowest bits. The allowed widths all
            // divide 8, so an index never spans two bytes.
            std::uint32_t index = (row[bit / 8] >> (8 - bitsPerIndex - bit % 8)) & indexMask;
            // Image data may name entries the palette does not have; using entry 0 keeps the read
            // inside the palette.
            if (index >= paletteCount)
                index = 0;
            std::memcpy(out + std::size_t(i) * entrySize, entries + std::size_t(index) * entrySize, entrySize);
        }
    }
    return true;
}

namespace {

bool pixelFormatConvertIsPVRTC(E_PIXEL_FORMAT format)
{
    // Relies on the PVRTC and PVRTC-II values standing next to each other in E_PIXEL_FORMAT. A
    // format inserted between them would be treated as twiddled too.
    return format >= EPF_COMPRESSED_RGB_PVRTC_2BPP && format <= EPF_COMPRESSED_RGBA_PVRTCII_4BPP;
}

// Byte offset of pixel (x, y); block formats need a position on a block corner.
bool pixelOffset(E_PIXEL_FORMAT format, std::uint32_t pitch, std::int32_t x, std::int32_t y, std::size_t& offset)
{
    // x and y must not be negative, which copyRegion ensures by clipping first. The block sides
    // are raised to at least 1 so that EPF_UNKNOWN, with sides of 0, causes no division by 0.
    const SPixelFormatDesc& d = PFDTable[format];
    const std::uint32_t bw = d.BlockWidth ? d.BlockWidth : 1, bh = d.BlockHeight ? d.BlockHeight : 1;
    if (x % bw || y % bh)
        return false;
    if (bw > 1)
    {
        // The pitch spans one row of blocks: for DXT1 with a pitch of 32, pixel (8, 4) lies at 1 *
        // 32 + 2 * 8 = 48.
        offset = std::size_t(y / bh) * pitch + std::size_t(x / bw) * d.BytesPerPixel;
        return true;
    }
    // Formats of fewer than 8 bits a pixel are addressed at whole bytes only.
    const std::uint64_t bits = std::uint64_t(x) * d.BitsPerPixel;
    // With 4 bits a pixel, x = 2 starts at bit 8 and is accepted, while x = 3 starts at bit 12, in
    // the middle of a byte, and is refused.
    if (bits % 8)
        return false;
    offset = std::size_t(y) * pitch + std::size_t(bits / 8);
    return true;
}

// The part of the destination that may be written: the clip rectangle (or the
// whole destination) within the destination.
core::rect<std::int64_t> clipArea(const core::dimension2d<std::uint32_t>& dstSize,
                                  const core::rect<std::int32_t>* clipRect)
{
    // Image sizes are unsigned 32-bit values and may exceed a signed 32-bit coordinate, hence the
    // 64-bit rectangle.
    core::rect<std::int64_t> area(0, 0, dstSize.Width, dstSize.Height);
    if (clipRect)
        area.clipAgainst(core::rect<std::int64_t>(clipRect->UpperLeftCorner.X, clipRect->UpperLeftCorner.Y,
                                                  clipRect->LowerRightCorner.X, clipRect->LowerRightCorner.Y));
    return area;
}

} // namespace

// Clips the source rectangle to the source image and the target to the clip area, moving both by
// the same amount so that each pixel kept still lands where it would have without clipping. What
// is left goes to convert, or to copyTwiddledBlocks for PVRTC data. If nothing is left, or the
// position cannot be addressed, the call returns without writing.
void copyRegion(const void* src, E_PIXEL_FORMAT srcFormat, std::uint32_t srcPitch,
                const core::dimension2d<std::uint32_t>& srcSize, void* dst, E_PIXEL_FORMAT dstFormat,
                std::uint32_t dstPitch, const core::dimension2d<std::uint32_t>& dstSize,
                const core::vector2d<std::int32_t>& dstPosition, const core::rect<std::int32_t>& srcRect,
                const core::rect<std::int32_t>* clipRect)
{
    if (!src || !dst)
        return;
    // 64-bit arithmetic: positions and rectangles may be anywhere in 32 bits.
    std::int64_t sx0 = srcRect.UpperLeftCorner.X, sy0 = srcRect.UpperLeftCorner.Y;
    std::int64_t sx1 = srcRect.LowerRightCorner.X, sy1 = srcRect.LowerRightCorner.Y;
    std::int64_t x = dstPosition.X, y = dstPosition.Y;

    // The source rectangle stays inside the source image.
    if (sx0 < 0)
        x -= sx0, sx0 = 0;
    // What is cut off at the start of the source also moves the target: a rectangle starting at -3
    // and drawn at 10 begins with source row 0 at row 13.
    if (sy0 < 0)
        y -= sy0, sy0 = 0;
    sx1 = std::min<std::int64_t>(sx1, srcSize.Width);
    sy1 = std::min<std::int64_t>(sy1, srcSize.Height);

    const core::rect<std::int64_t> clip = clipArea(dstSize, clipRect);
    // A start exactly on the right or lower edge passes this test, but the trimming below then
    // leaves a width or height of 0.
    if (x > clip.LowerRightCorner.X || y > clip.LowerRightCorner.Y)
        return;
    // The start is trimmed before the end, because the end is worked out from the final x and sx0.
    // Drawing at -4 with the clip area starting at 0 skips 4 source columns.
    if (x < clip.UpperLeftCorner.X)
        sx0 += clip.UpperLeftCorner.X - x, x = clip.UpperLeftCorner.X;
    if (y < clip.UpperLeftCorner.Y)
        sy0 += clip.UpperLeftCorner.Y - y, y = clip.UpperLeftCorner.Y;
    // With x = 90, a width of 20 and a clip edge at 100, the span would end at 110, so sx1 drops
    // by 10.
    if (x + (sx1 - sx0) > clip.LowerRightCorner.X)
        sx1 -= x + (sx1 - sx0) - clip.LowerRightCorner.X;
    if (y + (sy1 - sy0) > clip.LowerRightCorner.Y)
        sy1 -= y + (sy1 - sy0) - clip.LowerRightCorner.Y;
    const std::int64_t width = sx1 - sx0, height = sy1 - sy0;
    // Rectangles that were empty, inverted or entirely outside all end up here.
    if (width <= 0 || height <= 0)
        return;

    // PVRTC blocks lie in twiddled order and not in rows, so a start address with a pitch cannot
    // describe a region of them. They are moved block by block and are never converted on the way.
    if (pixelFormatConvertIsPVRTC(srcFormat))
    {
        if (dstFormat != srcFormat)
            return;
        // Local copies are passed because copyTwiddledBlocks rewrites its rectangle and position
        // in block units.
        core::rect<std::int32_t> blocks{std::int32_t(sx0), std::int32_t(sy0), std::int32_t(sx1), std::int32_t(sy1)};
        core::vector2d<std::int32_t> position{std::int32_t(x), std::int32_t(y)};
        copyTwiddledBlocks(srcFormat, src, srcSize.Width, srcSize.Height, blocks, dst, dstSize.Width, dstSize.Height,
                           position);
        return;
    }
    // The default pitch has to come from the width of the whole image. If 0 were left for convert
    // to fill in, it would use the clipped width and step to the wrong rows.
    if (!srcPitch)
        srcPitch = computePitch(srcFormat, srcSize.Width);
    if (!dstPitch)
        dstPitch = computePitch(dstFormat, dstSize.Width);
    std::size_t srcOffset = 0, dstOffset = 0;
    // For block formats both starts have to be block corners after clipping; otherwise nothing is
    // copied.
    if (!pixelOffset(srcFormat, srcPitch, std::int32_t(sx0), std::int32_t(sy0), srcOffset)
        || !pixelOffset(dstFormat, dstPitch, std::int32_t(x), std::int32_t(y), dstOffset))
        return;
    convert(srcFormat, bytes(src) + srcOffset, srcPitch, dstFormat, bytes(dst) + dstOffset, dstPitch,
            std::uint32_t(width), std::uint32_t(height), false);
}

void copyRegion(const void* src, E_PIXEL_FORMAT srcFormat, std::uint32_t srcPitch,
                const core::dimension2d<std::uint32_t>& srcSize, void* dst, E_PIXEL_FORMAT dstFormat,
                std::uint32_t dstPitch, const core::dimension2d<std::uint32_t>& dstSize,
                const core::vector2d<std::int32_t>& dstPosition)
{
    // Rectangle coordinates are signed, so larger sides are limited to INT32_MAX instead of
    // turning negative.
    const core::rect<std::int32_t> whole(0, 0, std::int32_t(std::min<std::uint32_t>(srcSize.Width, INT32_MAX)),
                                         std::int32_t(std::min<std::uint32_t>(srcSize.Height, INT32_MAX)));
    copyRegion(src, srcFormat, srcPitch, srcSize, dst, dstFormat, dstPitch, dstSize, dstPosition, whole, nullptr);
}

// Copies every block that the rectangle touches, whole and unchanged. srcRect and dstPosition are
// outputs as well: on return they hold block units instead of pixels, so callers must not go on
// using them as pixel values.
void copyTwiddledBlocks(E_PIXEL_FORMAT format, const void* src, std::uint32_t srcWidth, std::uint32_t srcHeight,
                        core::rect<std::int32_t>& srcRect, void* dst, std::uint32_t dstWidth,
                        std::uint32_t dstHeight, core::vector2d<std::int32_t>& dstPosition)
{
    const SPixelFormatDesc& d = PFDTable[format];
    const std::int64_t bw = d.BlockWidth ? d.BlockWidth : 1, bh = d.BlockHeight ? d.BlockHeight : 1;
    // Integer division in C++ rounds towards zero, which would shift negative positions by one
    // block: -5 with blocks of 4 has to give -2, not -1.
    auto floorDiv = [](std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    auto ceilDiv = [&](std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); };
    const std::int64_t px = floorDiv(dstPosition.X, bw), py = floorDiv(dstPosition.Y, bh);
    std::int64_t x0 = floorDiv(srcRect.UpperLeftCorner.X, bw), y0 = floorDiv(srcRect.UpperLeftCorner.Y, bh);
    // The start is rounded down and the end up, so pixels 2 to 9 with blocks of 4 become blocks 0
    // to 3, the end not included.
    std::int64_t x1 = ceilDiv(srcRect.LowerRightCorner.X, bw), y1 = ceilDiv(srcRect.LowerRightCorner.Y, bh);
    srcRect = core::rect<std::int32_t>(std::int32_t(x0), std::int32_t(y0), std::int32_t(x1), std::int32_t(y1));
    dstPosition = core::vector2d<std::int32_t>(std::int32_t(px), std::int32_t(py));

    const std::uint32_t srcGridW = std::uint32_t(srcWidth / bw), srcGridH = std::uint32_t(srcHeight / bh);
    const std::uint32_t dstGridW = std::uint32_t(dstWidth / bw), dstGridH = std::uint32_t(dstHeight / bh);
    const std::size_t blockBytes = d.BytesPerPixel;
    // Twiddled places of grids whose sides are not powers of two can lie beyond
    // the image's blocks: those blocks are skipped.
    const std::uint32_t srcBlocks = blockBytes ? computeSizeInBytes(format, srcWidth, srcHeight) / blockBytes : 0;
    const std::uint32_t dstBlocks = blockBytes ? computeSizeInBytes(format, dstWidth, dstHeight) / blockBytes : 0;
    for (std::int64_t j = 0; j < y1 - y0; ++j)
    {
        const std::int64_t sy = y0 + j, dy = py + j;
        // The negative tests must precede the casts to unsigned below, where a negative position
        // would turn into a huge one. Blocks outside either grid are skipped while the others are
        // still copied.
        if (sy < 0 || dy < 0 || sy >= srcGridH || dy >= dstGridH)
            continue;
        for (std::int64_t i = 0; i < x1 - x0; ++i)
        {
            const std::int64_t sx = x0 + i, dx = px + i;
            if (sx < 0 || dx < 0 || sx >= srcGridW || dx >= dstGridW)
                continue;
            // Source and destination need an index each, because the same block position has a
            // different twiddled index in grids of different shape.
            const std::uint32_t from = computeTwiddledIndex(srcGridW, srcGridH, std::uint32_t(sx), std::uint32_t(sy));
            const std::uint32_t to = computeTwiddledIndex(dstGridW, dstGridH, std::uint32_t(dx), std::uint32_t(dy));
            if (from >= srcBlocks || to >= dstBlocks)
                continue;
            std::memcpy(bytes(dst) + to * blockBytes, bytes(src) + from * blockBytes, blockBytes);
        }
    }
}

namespace {

// A heap image owned by a scope.
struct TempImage
{
    // A size of 0 allocates nothing and leaves data null; convertScaled uses that to mean that no
    // working image is needed.
    explicit TempImage(std::size_t size) : data(size ? static_cast<std::uint8_t*>(ZanithAlloc(size)) : nullptr) {}
    ~TempImage() { ZanithFree(data); }
    // Copying is ruled out because two owners would free the same memory.
    TempImage(const TempImage&) = delete;
    TempImage& operator=(const TempImage&) = delete;
    std::uint8_t* data;
};

bool isDirectScalable(E_PIXEL_FORMAT format)
{
    const SPixelFormatDesc& d = PFDTable[format];
    // The scaler averages each of a pixel's four bytes separately. A2B10G10R10 also has 32 bits,
    // but its channels cross byte borders, so packed formats are turned down.
    return !(d.Flags & EPFF_PACKED) && d.BitsPerPixel == 32;
}

} // namespace

// Scales by area: every destination pixel is the average of the source pixels under it, each
// weighted by the share that is covered. Formats the scaler cannot handle directly are converted
// to R8G8B8A8 before the loop or from it afterwards. The bias is added to each channel's weighted
// sum before the division.
void convertScaled(const void* src, std::uint32_t srcWidth, std::uint32_t srcHeight, E_PIXEL_FORMAT srcFormat,
                   std::uint32_t srcPitch, void* dst, std::uint32_t dstWidth, std::uint32_t dstHeight,
                   E_PIXEL_FORMAT dstFormat, std::uint32_t dstPitch, std::int32_t bias)
{
    if (!dst || !dstWidth || !dstHeight || !src || !srcWidth || !srcHeight)
        return;
    if (!dstPitch)
        dstPitch = computePitch(dstFormat, dstWidth);
    if (!srcPitch)
        srcPitch = computePitch(srcFormat, srcWidth);
    // Without scaling or bias a plain conversion gives the result, and it avoids the working
    // images.
    if (srcWidth == dstWidth && srcHeight == dstHeight && bias == 0)
    {
        convert(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, dstWidth, dstHeight, false);
        return;
    }
    // Working rows of four bytes a pixel must keep their pitch within 32 bits.
    if (srcWidth > 0x3FFFFFFF || dstWidth > 0x3FFFFFFF)
        return;

    // Working images of four bytes a pixel.
    const std::uint8_t* in = bytes(src);
    std::uint32_t inPitch = srcPitch;
    E_PIXEL_FORMAT inFormat = srcFormat;
    TempImage srcTemp(isDirectScalable(srcFormat) ? 0 : std::size_t(srcWidth) * 4 * srcHeight);
    // If the allocation or the conversion fails, the function leaves before anything has been
    // written to dst; the working image is freed by its destructor.
    if (!isDirectScalable(srcFormat))
    {
        if (!srcTemp.data
            || !convert(srcFormat, src, srcPitch, EPF_R8G8B8A8, srcTemp.data, srcWidth * 4, srcWidth, srcHeight, false))
            return;
        in = srcTemp.data, inPitch = srcWidth * 4, inFormat = EPF_R8G8B8A8;
    }
    std::uint8_t* out = bytes(dst);
    std::uint32_t outPitch = dstPitch;
    E_PIXEL_FORMAT outFormat = dstFormat;
    TempImage dstTemp(isDirectScalable(dstFormat) ? 0 : std::size_t(dstWidth) * 4 * dstHeight);
    if (!isDirectScalable(dstFormat))
    {
        if (!dstTemp.data)
            return;
        out = dstTemp.data, outPitch = dstWidth * 4, outFormat = EPF_R8G8B8A8;
    }
    std::uint8_t map[4] = {0, 1, 2, 3};
    // Channels are reordered as pixels are stored, so two direct formats with different byte
    // orders need no working image between them. If both sides use R8G8B8A8 the map is the
    // identity.
    computeChannelSwizzle(inFormat, outFormat, map);

    // Source pixels per destination pixel: scaling 8 columns to 4 gives 2.0, scaling 2 to 4 gives
    // 0.5.
    const float scaleX = float(srcWidth) / float(dstWidth);
    const float scaleY = float(srcHeight) / float(dstHeight);
    float y0 = 0.0f;
    for (std::uint32_t j = 0; j < dstHeight; ++j)
    {
        // The end of the span is computed afresh from the row number instead of adding scaleY each
        // time, so rounding errors do not build up. The next row starts exactly where this one
        // ends.
        const float y1 = float(j + 1) * scaleY;
        float x0 = 0.0f;
        for (std::uint32_t i = 0; i < dstWidth; ++i)
        {
            const float x1 = float(i + 1) * scaleX;
            float sums[4] = {};
            float total = 0.0f;
            // Rounding may carry a span a hair past the last row or column.
            std::uint32_t r = std::min(truncateTo(std::floor(y0 + 0.0001f), 0xFFFFFFFF), srcHeight - 1);
            for (;;)
            {
                // The three cases are a row the span starts inside, a row it covers fully and a
                // row it ends inside. At a scale of 1.5, the second pixel spans 1.5 to 3 and takes
                // 0.5 of row 1 and all of row 2. If a span starts and ends inside one row, the
                // weight is too large, but that row is then the only one and the division by the
                // total cancels it.
                const float rowWeight = y0 > float(r) ? float(r) + 1.0f - y0 : y1 >= float(r) + 1.0f ? 1.0f : y1 - float(r);
                std::uint32_t c = std::min(truncateTo(std::floor(x0 + 0.0001f), 0xFFFFFFFF), srcWidth - 1);
                for (;;)
                {
                    const float colWeight =
                        x0 > float(c) ? float(c) + 1.0f - x0 : x1 >= float(c) + 1.0f ? 1.0f : x1 - float(c);
                    const float weight = rowWeight * colWeight;
                    const std::uint8_t* p = in + std::size_t(r) * inPitch + std::size_t(c) * 4;
                    for (int k = 0; k < 4; ++k)
                        sums[k] += weight * float(p[k]);
                    total += weight;
                    // Stops when the span ends within this column, or at the last column if
                    // rounding carried x1 beyond it.
                    if (!(x1 > float(c) + 1.0f) || c + 1 >= srcWidth)
                        break;
                    ++c;
                }
                if (!(y1 > float(r) + 1.0f) || r + 1 >= srcHeight)
                    break;
                ++r;
            }
            std::uint8_t* q = out + std::size_t(j) * outPitch + std::size_t(i) * 4;
            // Dividing by the weights actually summed, not by the nominal area, keeps the
            // brightness right when a span was cut short at the edge.
            const float inverse = total > 0.0f ? 1.0f / total : 0.0f;
            // With a total weight of 4, as when halving both sides, a bias of 4 raises a channel
            // by 1. Results are limited to 0 to 255, and an element without a source channel is
            // set to 0.
            for (int k = 0; k < 4; ++k)
                q[k] = map[k] < 4 ? std::uint8_t(truncateTo((sums[map[k]] + float(bias)) * inverse, 255)) : 0;
            x0 = x1;
        }
        y0 = y1;
    }
    // Only now is the caller's image written if its format needed a working image; otherwise the
    // loop has already stored into it directly.
    if (dstTemp.data)
        convert(EPF_R8G8B8A8, dstTemp.data, dstWidth * 4, dstFormat, dst, dstPitch, dstWidth, dstHeight, false);
}

// Works out which part of the drawn rectangle is visible, takes the matching part of the source
// and has convertScaled fit one to the other. The source is cropped in proportion because the clip
// area must hide parts of the picture, not squeeze it.
void copyRegionScaled(const void* src, E_PIXEL_FORMAT srcFormat, std::uint32_t srcPitch,
                      const core::dimension2d<std::uint32_t>& srcSize, void* dst, E_PIXEL_FORMAT dstFormat,
                      std::uint32_t dstPitch, const core::dimension2d<std::uint32_t>& dstSize,
                      const core::vector2d<std::int32_t>& dstPosition,
                      const core::dimension2d<std::uint32_t>& dstDrawSize, const core::rect<std::int32_t>& srcRect,
                      const core::rect<std::int32_t>* clipRect)
{
    if (!src || !dst || !dstDrawSize.Width || !dstDrawSize.Height)
        return;
    const core::rect<std::int64_t> clip = clipArea(dstSize, clipRect);
    const std::int64_t x = dstPosition.X, y = dstPosition.Y;
    if (x > clip.LowerRightCorner.X || y > clip.LowerRightCorner.Y)
        return;
    // The offsets below count whole pixels, while compressed formats can only be addressed by
    // blocks.
    if ((PFDTable[srcFormat].Flags | PFDTable[dstFormat].Flags) & EPFF_COMPRESSED)
        return;

    // The source rectangle, inside the source image.
    core::rect<std::int64_t> source(srcRect.UpperLeftCorner.X, srcRect.UpperLeftCorner.Y,
                                    srcRect.LowerRightCorner.X, srcRect.LowerRightCorner.Y);
    // What remains of the source is stretched over the full drawn size; unlike in copyRegion,
    // cutting the source does not move or shrink the target.
    source.clipAgainst(core::rect<std::int64_t>(0, 0, srcSize.Width, srcSize.Height));
    const std::int64_t sw = source.getWidth(), sh = source.getHeight();
    if (sw <= 0 || sh <= 0)
        return;

    // The drawn rectangle, and what of it is visible; the source shrinks in proportion.
    const std::int64_t dw = dstDrawSize.Width, dh = dstDrawSize.Height;
    core::rect<std::int64_t> visible(x, y, x + dw, y + dh);
    visible.clipAgainst(clip);
    if (visible.getWidth() <= 0 || visible.getHeight() <= 0)
        return;
    // The visible span measured from the corner of the drawn rectangle, which is what the
    // proportions below need.
    const std::int64_t vx0 = visible.UpperLeftCorner.X - x, vx1 = visible.LowerRightCorner.X - x;
    const std::int64_t vy0 = visible.UpperLeftCorner.Y - y, vy1 = visible.LowerRightCorner.Y - y;
    // Multiplying before dividing keeps the precision, and 64 bits leave room for the product.
    // With 10 source columns drawn 4 wide and columns 1 to 3 visible, the crop starts at 1 * 10 /
    // 4 = 2.
    const std::int64_t cx0 = source.UpperLeftCorner.X + vx0 * sw / dw;
    // The end is rounded up so that a partly covered source column is included: in the same
    // example (3 * 10 + 3) / 4 = 8, so columns 2 to 7 are used.
    const std::int64_t cx1 = source.UpperLeftCorner.X + (vx1 * sw + dw - 1) / dw;
    const std::int64_t cy0 = source.UpperLeftCorner.Y + vy0 * sh / dh;
    const std::int64_t cy1 = source.UpperLeftCorner.Y + (vy1 * sh + dh - 1) / dh;
    if (cx1 <= cx0 || cy1 <= cy0)
        return;

    // As in copyRegion, the defaults come from the full image widths, since convertScaled would
    // derive them from the cropped ones.
    if (!srcPitch)
        srcPitch = computePitch(srcFormat, srcSize.Width);
    if (!dstPitch)
        dstPitch = computePitch(dstFormat, dstSize.Width);
    const std::size_t srcOffset = std::size_t(cy0) * srcPitch + std::size_t(cx0) * PFDTable[srcFormat].BytesPerPixel;
    const std::size_t dstOffset = std::size_t(visible.UpperLeftCorner.Y) * dstPitch
                                + std::size_t(visible.UpperLeftCorner.X) * PFDTable[dstFormat].BytesPerPixel;
    // The sizes passed are those of the crop and of the visible part, so the scale is recomputed
    // from them and can differ slightly from the full drawing's, because the crop was rounded
    // outwards to whole pixels.
    convertScaled(bytes(src) + srcOffset, std::uint32_t(cx1 - cx0), std::uint32_t(cy1 - cy0), srcFormat, srcPitch,
                  bytes(dst) + dstOffset, std::uint32_t(visible.getWidth()), std::uint32_t(visible.getHeight()),
                  dstFormat, dstPitch, 0);
}

} // namespace pixel_format
} // namespace video
} // namespace zanith
