#pragma once

#include <cstdint>

namespace vantle {

class Stream;

// Samples per channel in one ADPCM packet.
constexpr std::uint32_t kAdpcmPacketSamples = 4096;

// The bits that sampleCount ADPCM samples per channel take with codes of
// codeBits bits (the 2-bit code size included).
std::uint64_t adpcmBits(std::uint32_t sampleCount, int codeBits, bool stereo);

// Expands the movie format's ADPCM data that follows the 2-bit code size in
// the stream (codes of codeBits, code size + 2, bits) into 16-bit samples, interleaved left and right
// when stereo: out holds sampleCount samples per channel. The caller has
// checked that the stream holds them (adpcmBits).
void expandAdpcm(Stream* in, int codeBits, std::int16_t* out, std::uint32_t sampleCount, bool stereo);

} // namespace vantle
