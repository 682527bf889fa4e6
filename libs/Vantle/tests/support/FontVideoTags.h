#pragma once

#include "moviebuilder/MovieBuilder.h"

#include <cstdint>

// Bodies of the font-info, font-name, text-setting and video tags, for the
// tests and the fuzz seeds (the font and text bodies are FontTextTags').
namespace vantle_test {

// DefineFontInfo (13) or DefineFontInfo2 (62, with the language byte): id,
// name with its u8 length, style flags, then codes as the code table.
Bytes fontInfoBody(std::uint16_t id, const char* name, std::uint8_t flags, int tagType, std::uint8_t language,
    const Bytes& codes);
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
