/*
 * Expands run-length coded TGA and BMP pixels from one memory buffer into another. Both decoders
 * walk the input with a read offset, compare it with inSize before using the bytes, and stop
 * quietly when input or output runs out, leaving what was written so far. The TGA decoder reports
 * how many bytes it filled; the BMP decoder tracks a row start and a column and writes through
 * putPixel, which guards the end of the output.
 */
#include "zanith/video/image/imageRunLength.h"

#include <algorithm>
#include <cstring>

namespace zanith {
namespace video {

std::size_t decodeTGARunLength(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                               std::uint32_t pixelSize)
{
    // A zero size would divide by zero below.
    if (!pixelSize)
        return 0;
    std::size_t read = 0;
    std::size_t written = 0;
    while (written < outSize && read < inSize) {
        const std::uint8_t header = in[read++];
        const std::size_t count = header < 128 ? header + 1u : header - 127u;
        // Whole pixels that still fit. With outSize 10 and pixelSize 4 this is 0 once 8 bytes are
        // written, and the last 2 bytes stay untouched.
        const std::size_t room = (outSize - written) / pixelSize;
        if (header < 128) {
            const std::size_t pixels = std::min({count, room, (inSize - read) / pixelSize});
            std::memcpy(out + written, in + read, pixels * pixelSize);
            written += pixels * pixelSize;
            // This can carry read past inSize when the packet was cut short, so the break must
            // come before read is used again.
            read += count * pixelSize;
            if (pixels < count)
                break;
        } else {
            if (inSize - read < pixelSize)
                break;
            const std::size_t pixels = std::min(count, room);
            for (std::size_t i = 0; i < pixels; ++i, written += pixelSize)
                std::memcpy(out + written, in + read, pixelSize);
            read += pixelSize;
        }
        if (room == 0)
            break;
    }
    return written;
}

namespace {

// Writes pixel x of the row starting at rowStart; false past the end of out.
bool putPixel(std::uint8_t* out, std::size_t outSize, std::size_t rowStart, std::size_t x, std::uint32_t bits,
              std::uint8_t value)
{
    if (bits == 8) {
        const std::size_t at = rowStart + x;
        if (at >= outSize)
            return false;
        out[at] = value;
        return true;
    }
    // Two pixels share a byte, the even one in the high half. The other half is kept, so out must
    // hold initialised bytes beforehand.
    const std::size_t at = rowStart + x / 2;
    if (at >= outSize)
        return false;
    if (x % 2 == 0)
        out[at] = static_cast<std::uint8_t>((out[at] & 0x0F) | (value << 4));
    else
        out[at] = static_cast<std::uint8_t>((out[at] & 0xF0) | (value & 0x0F));
    return true;
}

} // namespace

void decodeBMPRunLength(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                        std::uint32_t stride, std::uint32_t bits)
{
    if (bits != 4 && bits != 8)
        return;
    std::size_t read = 0;
    std::size_t rowStart = 0;
    std::size_t x = 0;
    while (read + 2 <= inSize && rowStart < outSize) {
        const std::uint8_t first = in[read++];
        const std::uint8_t second = in[read++];
        if (first > 0) {
            // The nibble follows i, not x: an RLE4 run of 3 with value 0x5A writes 5, A, 5 even
            // from an odd column.
            for (std::size_t i = 0; i < first; ++i, ++x) {
                const std::uint8_t value =
                    bits == 8 ? second : static_cast<std::uint8_t>(i % 2 == 0 ? second >> 4 : second & 0x0F);
                if (!putPixel(out, outSize, rowStart, x, bits, value))
                    return;
            }
            continue;
        }
        if (second == 0) {
            rowStart += stride;
            x = 0;
        } else if (second == 1) {
            return;
        } else if (second == 2) {
            if (read + 2 > inSize)
                return;
            x += in[read++];
            rowStart += std::size_t(in[read++]) * stride;
        } else {
            const std::size_t bytes = bits == 8 ? second : (second + 1u) / 2;
            if (bytes > inSize - read)
                return;
            for (std::size_t i = 0; i < second; ++i, ++x) {
                const std::uint8_t value =
                    bits == 8 ? in[read + i]
                              : static_cast<std::uint8_t>(i % 2 == 0 ? in[read + i / 2] >> 4 : in[read + i / 2] & 0x0F);
                if (!putPixel(out, outSize, rowStart, x, bits, value))
                    return;
            }
            // Five RLE4 pixels take 3 bytes and skip 4. If the pad byte is absent at the end of
            // the input, read ends one past inSize and the loop condition stops.
            read += bytes + (bytes & 1);
        }
    }
}

} // namespace video
} // namespace zanith
