#pragma once

#include <cstdint>

namespace tymp {
// Block decoders of the two ADPCM formats of WAVE files (tags 17 and 2), also
// used by the ADPCM segments of the native format. Blocks are self-contained:
// each starts from its own header. Output is interleaved 16-bit PCM.
class AdpcmDecoder {
public:
    static const std::int16_t cAdpcmStepSizeTable[89];
    static const std::int8_t cAdpcmIndexTable[16];
    static const std::int16_t cMsAdaptationTable[16];

    // Frames a block of the given size yields (0 when it cannot hold the headers).
    static std::int32_t ImaFramesInBlock(std::int32_t bytes, std::int32_t channels);
    static std::int32_t MsFramesInBlock(std::int32_t bytes, std::int32_t channels);

    // Decode one block into out, which has room for the frames the block yields;
    // answer the frames written.
    static std::int32_t DecodeImaBlock(const std::uint8_t* block, std::int32_t bytes, std::int32_t channels,
                                       std::int16_t* out);
    // coefficients: 256 pairs (coefficient 1, coefficient 2).
    static std::int32_t DecodeMsBlock(const std::uint8_t* block, std::int32_t bytes, std::int32_t channels,
                                      const std::int16_t (*coefficients)[2], std::int16_t* out);
};
}
