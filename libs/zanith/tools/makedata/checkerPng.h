#pragma once

// A checkerboard picture as an RGBA PNG file, for the generated scenes.

#include "bsdb/ByteWriting.h"

#include <cstdint>

namespace zanith {
namespace makedata {

// size × size pixels in cells × cells squares, first and second alternating
// from the top-left square; colours are 0xAARRGGBB. Empty when size is 0 or
// above 4096, or cells is 0 or above size.
bsdb::Bytes makeCheckerPng(std::uint32_t size, std::uint32_t cells, std::uint32_t first, std::uint32_t second);

} // namespace makedata
} // namespace zanith
