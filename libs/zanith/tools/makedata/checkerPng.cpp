/*
 * Assembles a PNG file in memory, with zlib supplying the compression and the checksums. The
 * picture is first laid out as raw scanlines, then compressed in one go, and the signature and
 * chunks are appended to a single byte vector in the order the format demands. A refused argument
 * or a failed compression gives an empty result.
 */
#include "checkerPng.h"

#include <zlib.h>

#include <string>

namespace zanith {
namespace makedata {

namespace {

void putBigEndian32(bsdb::Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putChunk(bsdb::Bytes& out, const char* type, const bsdb::Bytes& data)
{
    putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so the start is taken after
    // the length is written.
    const std::size_t start = out.size();
    bsdb::putText(out, type);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    putBigEndian32(out, static_cast<std::uint32_t>(crc));
}

} // namespace

bsdb::Bytes makeCheckerPng(std::uint32_t size, std::uint32_t cells, std::uint32_t first, std::uint32_t second)
{
    if (size == 0 || size > 4096 || cells == 0 || cells > size)
        return {};
    // Rows of filter byte 0 followed by RGBA pixels.
    bsdb::Bytes raw;
    raw.reserve(static_cast<std::size_t>(size) * (size * 4 + 1));
    for (std::uint32_t y = 0; y < size; ++y) {
        raw.push_back(0);
        for (std::uint32_t x = 0; x < size; ++x) {
            // Multiplying before dividing spreads the squares evenly: with size 8 and cells 2, x
            // from 0 to 3 gives 0 and 4 to 7 gives 1.
            const bool odd = ((x * cells / size) + (y * cells / size)) % 2 == 1;
            const std::uint32_t color = odd ? second : first;
            raw.push_back(static_cast<std::uint8_t>(color >> 16));
            raw.push_back(static_cast<std::uint8_t>(color >> 8));
            raw.push_back(static_cast<std::uint8_t>(color));
            raw.push_back(static_cast<std::uint8_t>(color >> 24));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    bsdb::Bytes packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        return {};
    // compress has replaced the upper bound in packedSize with the length really written.
    packed.resize(packedSize);

    bsdb::Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bsdb::Bytes header;
    putBigEndian32(header, size);
    putBigEndian32(header, size);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits per channel, RGBA, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return png;
}

} // namespace makedata
} // namespace zanith
