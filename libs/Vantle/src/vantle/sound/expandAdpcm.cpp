/*
 * Decodes ADPCM packet by packet. Each packet opens with a raw sample and a step index per
 * channel, and each later code moves the sample by a step-scaled delta and adjusts the index.
 */
#include "vantle/sound/expandAdpcm.h"

#include "vantle/io/Stream.h"

namespace vantle {

namespace {

const std::int32_t kStepSizes[89] = {7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45,
    50, 55, 60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449,
    494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024,
    3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818,
    18500, 20350, 22385, 24623, 27086, 29794, 32767};

// One table per code size, indexed by the code without its sign bit: small magnitudes shrink the
// step, large ones grow it.
const std::int32_t kIndexAdjust2[2] = {-1, 2};
const std::int32_t kIndexAdjust3[4] = {-1, -1, 2, 4};
const std::int32_t kIndexAdjust4[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
const std::int32_t kIndexAdjust5[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
const std::int32_t* const kIndexAdjust[4] = {kIndexAdjust2, kIndexAdjust3, kIndexAdjust4, kIndexAdjust5};

// Decoder state of one channel; index must stay within 0 to 88, the bounds of kStepSizes.
struct Channel
{
    std::int32_t sample = 0;
    std::int32_t index = 0;
};

std::int32_t expandAdpcmClamp(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

void decode(Channel& channel, std::uint32_t code, int codeBits)
{
    const std::uint32_t signBit = 1u << (codeBits - 1);
    const std::int32_t magnitude = std::int32_t(code & (signBit - 1));
    // With index 0 (step 7) and 4-bit codes, code 3 gives (7 * 7) >> 3 = 6; code 11 has the sign
    // bit set and gives -6.
    const std::int32_t delta = (kStepSizes[channel.index] * (2 * magnitude + 1)) >> (codeBits - 1);
    channel.sample = expandAdpcmClamp(code & signBit ? channel.sample - delta : channel.sample + delta, -32768, 32767);
    channel.index = expandAdpcmClamp(channel.index + kIndexAdjust[codeBits - 2][magnitude], 0, 88);
}

} // namespace

std::uint64_t adpcmBits(std::uint32_t sampleCount, int codeBits, bool stereo)
{
    // Counted in 64 bits, so a huge declared sampleCount cannot wrap to a small result.
    const std::uint64_t channels = stereo ? 2 : 1;
    const std::uint64_t packets = (std::uint64_t(sampleCount) + kAdpcmPacketSamples - 1) / kAdpcmPacketSamples;
    // Each packet spends 22 bits per channel on its first sample. For 4097 mono samples of 4 bits:
    // 2 packets, 2 + 44 + 4095 * 4 = 16426 bits.
    return 2 + packets * channels * 22 + (sampleCount - packets) * channels * std::uint64_t(codeBits);
}

void expandAdpcm(Stream* in, int codeBits, std::int16_t* out, std::uint32_t sampleCount, bool stereo)
{
    const int channels = stereo ? 2 : 1;
    Channel state[2];
    std::uint32_t left = sampleCount;
    while (left > 0) {
        const std::uint32_t packet = left < kAdpcmPacketSamples ? left : kAdpcmPacketSamples;
        for (int c = 0; c < channels; ++c) {
            state[c].sample = in->readSInt(16);
            // Six bits reach at most 63, so the index needs no clamp here.
            state[c].index = std::int32_t(in->readUInt(6));
            *out++ = std::int16_t(state[c].sample);
        }
        // Starts at 1 because the packet header already supplied the first sample.
        for (std::uint32_t i = 1; i < packet; ++i) {
            for (int c = 0; c < channels; ++c) {
                decode(state[c], in->readUInt(codeBits), codeBits);
                *out++ = std::int16_t(state[c].sample);
            }
        }
        left -= packet;
    }
}

} // namespace vantle
