/*
 * Turns one block of IMA or Microsoft ADPCM into interleaved 16-bit samples, four bits per sample
 * after the header. Each decoder first asks its frame-count function how many frames the block
 * yields, loads the per-channel state from the block's header, then runs the nibbles through that
 * state, because each sample is a correction to a prediction made from earlier ones. The state
 * lives on the stack and the tables are constant, so blocks can be decoded in any order.
 */
#include "tymp_adpcm.h"

namespace tymp {
const std::int16_t AdpcmDecoder::cAdpcmStepSizeTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Movement of the step index by nibble: magnitudes 0 to 3 lower it by one, larger ones raise it by
// 2 to 8. The sign bit (8) makes no difference, so the two halves are equal.
const std::int8_t AdpcmDecoder::cAdpcmIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Q8 factors for the next delta, indexed by the raw nibble: 256 would keep it, 230 shrinks it, and
// 768 (nibble 8, meaning -8) triples it.
const std::int16_t AdpcmDecoder::cMsAdaptationTable[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                                           768, 614, 512, 409, 307, 230, 230, 230};

namespace {
std::int16_t ReadI16(const std::uint8_t* p)
{
    return std::int16_t(std::uint16_t(p[0] | (p[1] << 8)));
}

std::int16_t Clamp16(std::int32_t v)
{
    return std::int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

struct ImaState {
    std::int32_t predictor;
    std::uint8_t index;
};

// Sums the fractions of the step that the nibble's bits select, plus a constant eighth. At index 0
// (step 7) nibble 7 gives 0 + 7 + 3 + 1 = 11, and the index moves to 8.
std::int16_t ImaNibble(ImaState& s, std::uint8_t n)
{
    std::int32_t step = AdpcmDecoder::cAdpcmStepSizeTable[s.index];
    std::int32_t difference = step >> 3;
    if (n & 4)
        difference += step;
    if (n & 2)
        difference += step >> 1;
    if (n & 1)
        difference += step >> 2;
    if (n & 8)
        s.predictor -= difference;
    else
        s.predictor += difference;
    s.predictor = Clamp16(s.predictor);
    // The index moves in 8 bits: a result with the top bit set means below 0.
    std::uint8_t index = std::uint8_t(s.index + AdpcmDecoder::cAdpcmIndexTable[n]);
    // From 0, a move of -1 wraps to 255 and becomes 0; 88 + 8 = 96 is cut to 88, the last table
    // entry.
    if (index & 0x80)
        index = 0;
    else if (index > 88)
        index = 88;
    s.index = index;
    return std::int16_t(s.predictor);
}
}

// The 4-byte header of each channel holds the first frame, and every further 4 bytes per channel
// hold eight more; an incomplete group is dropped. Mono, 36 bytes: 1 + 8 * 8 = 65 frames.
std::int32_t AdpcmDecoder::ImaFramesInBlock(std::int32_t bytes, std::int32_t channels)
{
    if (channels < 1 || bytes < 4 * channels)
        return 0;
    return 1 + 8 * ((bytes - 4 * channels) / (4 * channels));
}

// The 7 header bytes of each channel carry two frames, and each later byte holds two samples.
// Stereo, 1024 bytes: 1010 * 2 / 2 + 2 = 1012 frames.
std::int32_t AdpcmDecoder::MsFramesInBlock(std::int32_t bytes, std::int32_t channels)
{
    if (channels < 1 || channels > 2 || bytes < 7 * channels)
        return 0;
    return (bytes - 7 * channels) * 2 / channels + 2;
}

std::int32_t AdpcmDecoder::DecodeImaBlock(const std::uint8_t* block, std::int32_t bytes, std::int32_t channels,
                                          std::int16_t* out)
{
    std::int32_t frames = ImaFramesInBlock(bytes, channels);
    if (frames < 1)
        return 0;
    ImaState states[8];
    if (channels > 8)
        return 0;
    for (std::int32_t c = 0; c < channels; ++c) {
        states[c].predictor = ReadI16(block + 4 * c);
        std::uint8_t index = block[4 * c + 2];
        // ImaNibble indexes the step table without a check, so the header's index is limited here.
        states[c].index = index > 88 ? 88 : index;
        out[c] = std::int16_t(states[c].predictor);
    }
    const std::uint8_t* p = block + 4 * channels;
    std::int32_t groups = (frames - 1) / 8;
    for (std::int32_t g = 0; g < groups; ++g) {
        std::int32_t firstFrame = 1 + 8 * g;
        // Channels alternate in runs of 4 bytes. A run holds eight consecutive samples of one
        // channel, so they are written one frame apart, the low nibble of each byte first.
        for (std::int32_t c = 0; c < channels; ++c) {
            for (std::int32_t b = 0; b < 4; ++b) {
                std::uint8_t byte = *p++;
                out[(firstFrame + 2 * b) * channels + c] = ImaNibble(states[c], byte & 0x0F);
                out[(firstFrame + 2 * b + 1) * channels + c] = ImaNibble(states[c], byte >> 4);
            }
        }
    }
    return frames;
}

std::int32_t AdpcmDecoder::DecodeMsBlock(const std::uint8_t* block, std::int32_t bytes, std::int32_t channels,
                                         const std::int16_t (*coefficients)[2], std::int16_t* out)
{
    std::int32_t frames = MsFramesInBlock(bytes, channels);
    if (frames < 1)
        return 0;
    std::uint8_t predictor[2];
    std::int32_t delta[2];
    std::int32_t sample1[2];
    std::int32_t sample2[2];
    const std::uint8_t* p = block;
    for (std::int32_t c = 0; c < channels; ++c)
        predictor[c] = *p++;
    for (std::int32_t c = 0; c < channels; ++c, p += 2)
        delta[c] = std::uint16_t(p[0] | (p[1] << 8));
    for (std::int32_t c = 0; c < channels; ++c, p += 2)
        sample1[c] = ReadI16(p);
    for (std::int32_t c = 0; c < channels; ++c, p += 2)
        sample2[c] = ReadI16(p);
    // The header stores the newer sample first, but the older one, sample2, is played first.
    for (std::int32_t c = 0; c < channels; ++c) {
        out[c] = std::int16_t(sample2[c]);
        out[channels + c] = std::int16_t(sample1[c]);
    }
    std::int32_t produced = 2 * channels;
    const std::int32_t total = frames * channels;
    std::int32_t channel = 0;
    auto nibble = [&](std::uint8_t n) {
        // The header byte can have any value, which is why the caller's table needs all 256 pairs.
        // Coefficients are Q8: the pair (256, 0) predicts the previous sample unchanged.
        const std::int16_t* pair = coefficients[predictor[channel]];
        std::int32_t prediction = (sample1[channel] * pair[0] + sample2[channel] * pair[1]) >> 8;
        std::int32_t signedNibble = n >= 8 ? std::int32_t(n) - 16 : std::int32_t(n);
        std::int32_t value = Clamp16(prediction + signedNibble * delta[channel]);
        sample2[channel] = sample1[channel];
        sample1[channel] = value;
        std::int32_t next = (cMsAdaptationTable[n] * delta[channel]) >> 8;
        // The floor keeps the delta from dying away: at 16, nibble 0 gives 230 * 16 >> 8 = 14,
        // which goes back to 16.
        delta[channel] = next < 16 ? 16 : (next & 0xFFFF);
        out[produced++] = std::int16_t(value);
        channel = (channel + 1) % channels;
    };
    const std::uint8_t* end = block + bytes;
    while (p < end && produced + 2 <= total) {
        std::uint8_t byte = *p++;
        // The high nibble comes first here, unlike in IMA. In stereo it belongs to the first
        // channel and the low one to the second, as the channel advances after each nibble.
        nibble(byte >> 4);
        nibble(byte & 0x0F);
    }
    return frames;
}
}
