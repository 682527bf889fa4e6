/*
 * Assembles bitmap tag bodies field by field with a bit writer, without the tag header. Pixel data
 * is compressed here, so callers pass it plain.
 */
#include "support/BitmapTags.h"

namespace vantle_test {

Bytes losslessBody(std::uint16_t id, int format, std::uint16_t width, std::uint16_t height, const Bytes& pixels,
    int colorCountByte)
{
    BitWriter body;
    body.writeU16(id);
    body.writeU8(std::uint8_t(format));
    body.writeU16(width);
    body.writeU16(height);
    // A negative count leaves the byte out; zero is still written.
    if (colorCountByte >= 0)
        body.writeU8(std::uint8_t(colorCountByte));
    if (!pixels.empty())
        body.writeBytes(compress(pixels));
    return body.bytes();
}

Bytes nativeImageBody(std::uint16_t id, std::uint16_t width, std::uint16_t height, bool compressed,
    std::uint32_t length, const Bytes& data)
{
    BitWriter body;
    body.writeU16(id);
    body.writeU16(width);
    body.writeU16(height);
    body.writeU8(compressed ? 1 : 0);
    // The length is written as given, not taken from data, so a caller can make the two disagree.
    body.writeU32(length);
    body.writeBytes(compressed ? compress(data) : data);
    return body.bytes();
}

Bytes jpegBody(std::uint16_t id)
{
    BitWriter body;
    body.writeU16(id);
    body.writeBytes({0xFF, 0xD8, 0xFF, 0xD9});
    return body.bytes();
}

Bytes jpeg3Body(std::uint16_t id)
{
    BitWriter body;
    body.writeU16(id);
    // Counts the four JPEG bytes that follow; the compressed alpha data starts right after them.
    body.writeU32(4);
    body.writeBytes({0xFF, 0xD8, 0xFF, 0xD9});
    body.writeBytes(compress(Bytes{0xFF}));
    return body.bytes();
}

} // namespace vantle_test
