/*
 * Serializes the bodies of font-info, font-name, text-setting and video tags for use as test
 * input. Each function is independent and fills a fresh BitWriter in field order, starting with
 * the 16-bit id; no tag code or length is written.
 */
#include "support/FontVideoTags.h"

#include <cstring>

namespace vantle_test {

Bytes fontInfoBody(std::uint16_t id, const char* name, std::uint8_t flags, int tagType, std::uint8_t language,
    const Bytes& codes)
{
    BitWriter body;
    body.writeU16(id);
    // The name goes out without its terminator, so this single byte must hold its whole length: at
    // most 255.
    body.writeU8(std::uint8_t(std::strlen(name)));
    body.writeBytes(Bytes(name, name + std::strlen(name)));
    body.writeU8(flags);
    if (tagType == 62)
        body.writeU8(language);
    // Copied as given; the caller makes the code width agree with the flags.
    body.writeBytes(codes);
    return body.bytes();
}

Bytes fontNameBody(std::uint16_t id, const char* name, const char* notice)
{
    BitWriter body;
    body.writeU16(id);
    body.writeString(name);
    body.writeString(notice);
    return body.bytes();
}

Bytes csmTextSettingsBody(std::uint16_t id)
{
    BitWriter body;
    body.writeU16(id);
    body.writeU8(0x48);
    body.writeU32(0);
    body.writeU32(0);
    body.writeU8(0);
    return body.bytes();
}

Bytes videoStreamBody(std::uint16_t id, std::uint16_t frames, std::uint16_t width, std::uint16_t height,
    std::uint8_t deblocking, bool smoothing, std::uint8_t codec)
{
    BitWriter body;
    body.writeU16(id);
    body.writeU16(frames);
    body.writeU16(width);
    body.writeU16(height);
    // The three fields add up to one byte: deblocking 2 with smoothing gives 2 * 2 + 1 = 5.
    body.writeUInt(0, 4);
    body.writeUInt(deblocking, 3);
    body.writeUInt(smoothing ? 1 : 0, 1);
    body.writeU8(codec);
    return body.bytes();
}

Bytes videoFrameBody(std::uint16_t id, std::uint16_t frame)
{
    BitWriter body;
    body.writeU16(id);
    body.writeU16(frame);
    // The same for every frame, so two bodies differ only in stream id and frame number.
    body.writeBytes({0x12, 0x34, 0x56});
    return body.bytes();
}

} // namespace vantle_test
