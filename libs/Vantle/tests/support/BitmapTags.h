#pragma once

#include "moviebuilder/MovieBuilder.h"

#include <cstdint>

// Bodies of the bitmap tags, for the tests and the fuzz seeds.
namespace vantle_test {

// DefineBitsLossless (20) or DefineBitsLossless2 (36): id, format, size, the
// colour count byte of colour-mapped data, then pixels (the colour table and
// the rows as the format lays them out) compressed with zlib. Without pixels
// the tag ends after the size.
Bytes losslessBody(std::uint16_t id, int format, std::uint16_t width, std::uint16_t height, const Bytes& pixels,
    int colorCountByte = -1);

// NativeImage (200): id, size, the compressed flag and the length, then the
// data (compressed with zlib when compressed is set).
Bytes nativeImageBody(std::uint16_t id, std::uint16_t width, std::uint16_t height, bool compressed,
    std::uint32_t length, const Bytes& data);

// DefineBits (6) and DefineBitsJPEG2 (21): the id and some JPEG bytes.
Bytes jpegBody(std::uint16_t id);
// DefineBitsJPEG3 (35): the id, the JPEG size, the JPEG bytes and an alpha
// plane.
Bytes jpeg3Body(std::uint16_t id);

} // namespace vantle_test
