#pragma once

#include <cstddef>
#include <cstdint>

namespace zanith {
namespace video {

// Expands TGA run-length packets of pixelSize-byte pixels into out until out
// is full or the packets end: a header byte h below 128 is followed by h + 1
// raw pixels, h of 128 or more by one pixel repeated h - 127 times. No packet
// writes past the end of out. Answers the bytes written.
std::size_t decodeTGARunLength(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                               std::uint32_t pixelSize);

// Expands BMP RLE8 (bits 8) or RLE4 (bits 4) codes into rows of stride bytes:
// (n, v) repeats v (RLE4: its two nibbles alternately) n times; 0,0 ends the
// row; 0,1 ends the bitmap; 0,2,dx,dy moves dx pixels on and dy rows on; 0,n
// with n of 3 or more copies n pixels and skips the pad to a 16-bit boundary.
// Skipped pixels are not written. Nothing is written past the end of out.
void decodeBMPRunLength(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                        std::uint32_t stride, std::uint32_t bits);

} // namespace video
} // namespace zanith
