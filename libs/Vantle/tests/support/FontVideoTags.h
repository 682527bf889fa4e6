#pragma once

#include "support/MovieBuilder.h"

#include <cstdint>

// Bodies of the font, text-setting and video tags, for the tests and the fuzz
// seeds.
namespace vantle_test {

// DefineFont2 (48) or DefineFont3 (75): the id and an ANSI font named
// "Times New Roman" without glyphs (for DefineFont (10), some offset bytes).
Bytes fontBody(std::uint16_t id);
// DefineFontInfo (13) or DefineFontInfo2 (62, with the language byte): id,
// name with its u8 length, style flags, then codes as the code table.
Bytes fontInfoBody(std::uint16_t id, const char* name, std::uint8_t flags, int tagType, std::uint8_t language,
    const Bytes& codes);
// DefineFontAlignZones (73): id, the table hint in the first two bits, and
// one zone record.
Bytes alignZonesBody(std::uint16_t id, std::uint8_t hint);
// DefineFontName (88): id, name and notice as zero-ended strings.
Bytes fontNameBody(std::uint16_t id, const char* name, const char* notice);
// CSMTextSettings (74): the text id and the settings.
Bytes csmTextSettingsBody(std::uint16_t id);
// DefineVideoStream (60): id, frame count, size, the flag byte (deblocking
// in bits 3 to 1, smoothing in bit 0) and the codec.
Bytes videoStreamBody(std::uint16_t id, std::uint16_t frames, std::uint16_t width, std::uint16_t height,
    std::uint8_t deblocking, bool smoothing, std::uint8_t codec);
// VideoFrame (61): stream id, frame number and some picture bytes.
Bytes videoFrameBody(std::uint16_t id, std::uint16_t frame);

} // namespace vantle_test
