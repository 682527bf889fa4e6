#include "support/BitmapTags.h"

namespace vantle_test {

namespace {

void put16(Bytes& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void put32(Bytes& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

Bytes losslessBody(std::uint16_t id, int format, std::uint16_t width, std::uint16_t height, const Bytes& pixels,
    int colorCountByte)
{
    Bytes body;
    put16(body, id);
    body.push_back(std::uint8_t(format));
    put16(body, width);
    put16(body, height);
    if (colorCountByte >= 0)
        body.push_back(std::uint8_t(colorCountByte));
    if (!pixels.empty()) {
        const Bytes packed = compress(pixels);
        body.insert(body.end(), packed.begin(), packed.end());
    }
    return body;
}

Bytes nativeImageBody(std::uint16_t id, std::uint16_t width, std::uint16_t height, bool compressed,
    std::uint32_t length, const Bytes& data)
{
    Bytes body;
    put16(body, id);
    put16(body, width);
    put16(body, height);
    body.push_back(compressed ? 1 : 0);
    put32(body, length);
    const Bytes payload = compressed ? compress(data) : data;
    body.insert(body.end(), payload.begin(), payload.end());
    return body;
}

Bytes jpegBody(std::uint16_t id)
{
    Bytes body;
    put16(body, id);
    body.insert(body.end(), {0xFF, 0xD8, 0xFF, 0xD9});
    return body;
}

Bytes jpeg3Body(std::uint16_t id)
{
    Bytes body;
    put16(body, id);
    put32(body, 4);
    body.insert(body.end(), {0xFF, 0xD8, 0xFF, 0xD9});
    const Bytes alpha = compress(Bytes{0xFF});
    body.insert(body.end(), alpha.begin(), alpha.end());
    return body;
}

} // namespace vantle_test
