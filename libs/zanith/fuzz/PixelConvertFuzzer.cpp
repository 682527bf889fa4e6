/*
 * Runs the pixel conversion functions on formats, sizes and flags taken from the input. The first
 * byte picks a whole-image conversion, a palette expansion, a region copy followed by a scaled
 * one, or a scaled conversion. Each case first sizes its buffers from the formats and dimensions,
 * then repeats the input over the source. No result is compared, so only a failure during the call
 * itself shows.
 */
#include "zanith/video/image/pixelFormatConvert.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using namespace zanith::video::pixel_format;

namespace {

// Bytes of an image of rows × pitch, at least the format's size in bytes (what
// the decoders are promised).
std::size_t imageBytes(E_PIXEL_FORMAT format, std::uint32_t pitch, std::uint32_t width, std::uint32_t height)
{
    // At least 1, as it divides below. Partial blocks count as a row: height 5 with blocks of 4
    // gives (5 + 3) / 4 = 2.
    const std::uint32_t blockHeight = std::max<std::uint32_t>(detail::PFDTable[format].BlockHeight, 1);
    const std::size_t rows = (height + blockHeight - 1) / blockHeight;
    // The extra byte keeps the buffer from being empty when a dimension is 0.
    return std::max<std::size_t>(rows * pitch, computeSizeInBytes(format, width, height)) + 1;
}

std::vector<std::uint8_t> fill(std::size_t size, const std::uint8_t* data, std::size_t available)
{
    std::vector<std::uint8_t> bytes(size);
    // Without input bytes the buffer stays zero, which also avoids a modulo by zero.
    for (std::size_t i = 0; i < size && available; ++i)
        bytes[i] = data[i % available];
    return bytes;
}

} // namespace

// Header of 8 bytes: operation, source and destination formats, sizes, flags;
// the rest is pixel data (repeated to fill the source).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    const int operation = data[0] % 4;
    // The + 1 lets EPF_UNKNOWN itself be drawn, for source and destination alike.
    const auto srcFormat = E_PIXEL_FORMAT(data[1] % (EPF_UNKNOWN + 1));
    const auto dstFormat = E_PIXEL_FORMAT(data[2] % (EPF_UNKNOWN + 1));
    const std::uint32_t width = data[3] % 40, height = data[4] % 40;
    const std::uint32_t dstWidth = data[5] % 40, dstHeight = data[6] % 40;
    const bool flip = data[7] & 1, inPlace = data[7] & 2;
    const std::uint32_t pad = (data[7] >> 2) & 3;
    const std::uint8_t* pixels = data + 8;
    const std::size_t available = size - 8;

    switch (operation)
    {
    case 0: {
        std::uint32_t srcPitch = computePitch(srcFormat, width) + pad;
        std::uint32_t dstPitch = computePitch(dstFormat, width) + pad;
        // In place, both formats share one buffer and so one pitch, the larger: 21 and 41 both
        // become 41.
        if (inPlace)
            srcPitch = dstPitch = std::max(srcPitch, dstPitch);
        // Sized for the larger need, because in place the source buffer also receives the result.
        const std::size_t bytes =
            std::max(imageBytes(srcFormat, srcPitch, width, height), imageBytes(dstFormat, dstPitch, width, height));
        std::vector<std::uint8_t> src = fill(bytes, pixels, available);
        std::vector<std::uint8_t> dst(inPlace ? 0 : bytes);
        convert(srcFormat, src.data(), srcPitch, dstFormat, inPlace ? src.data() : dst.data(), dstPitch, width,
                height, flip);
        break;
    }
    case 1: {
        // Depths are 1, 2, 4 or 8 bits, and rows round up to whole bytes: width 5 at 4 bits takes
        // (20 + 7) / 8 = 3.
        const std::uint32_t bits = 1u << (data[5] % 4);
        const std::uint32_t srcPitch = (width * bits + 7) / 8 + pad;
        std::vector<std::uint8_t> src = fill(std::size_t(srcPitch) * height + 1, pixels, available);
        const std::uint32_t count = data[6] % 257;
        std::vector<std::uint8_t> palette = fill(std::size_t(count) * 4 + 1, pixels, available);
        std::vector<std::uint8_t> dst(imageBytes(dstFormat, computePitch(dstFormat, width), width, height));
        // When byte 5 is 7 modulo 8, a depth of 3 is passed instead; the rows were sized for 8
        // bits, so they are long enough.
        unpackPalettized(src.data(), srcPitch, data[5] % 8 == 7 ? 3 : bits, dstFormat, palette.data(), count,
                         dst.data(), 0, width, height, flip);
        break;
    }
    case 2: {
        std::vector<std::uint8_t> src = fill(imageBytes(srcFormat, computePitch(srcFormat, width), width, height),
                                             pixels, available);
        std::vector<std::uint8_t> dst(imageBytes(dstFormat, computePitch(dstFormat, dstWidth), dstWidth, dstHeight));
        // Signed bytes, 0 past the end of the input, so rectangles and positions can be negative
        // or inverted: 0xFF gives -1.
        const auto at = [&](int i) { return std::int32_t(std::int8_t(i < int(available) ? pixels[i] : 0)); };
        const core::rect<std::int32_t> rect(at(0), at(1), at(2), at(3));
        const core::rect<std::int32_t> clip(at(4), at(5), at(6), at(7));
        copyRegion(src.data(), srcFormat, 0, {width, height}, dst.data(), dstFormat, 0, {dstWidth, dstHeight},
                   {at(8), at(9)}, rect, pad & 1 ? &clip : nullptr);
        // Draws over what the first copy left, with a target size of 0 to 63 each way; -1 & 63
        // gives 63.
        copyRegionScaled(src.data(), srcFormat, 0, {width, height}, dst.data(), dstFormat, 0, {dstWidth, dstHeight},
                         {at(8), at(9)}, {std::uint32_t(at(10) & 63), std::uint32_t(at(11) & 63)}, rect,
                         pad & 1 ? &clip : nullptr);
        break;
    }
    default: {
        std::vector<std::uint8_t> src = fill(imageBytes(srcFormat, computePitch(srcFormat, width), width, height),
                                             pixels, available);
        std::vector<std::uint8_t> dst(imageBytes(dstFormat, computePitch(dstFormat, dstWidth), dstWidth, dstHeight));
        // The last argument is all of byte 7 as a signed value; its flip, in-place and padding
        // bits are not used separately here.
        convertScaled(src.data(), width, height, srcFormat, 0, dst.data(), dstWidth, dstHeight, dstFormat, 0,
                      std::int32_t(std::int8_t(data[7])));
        break;
    }
    }
    return 0;
}
