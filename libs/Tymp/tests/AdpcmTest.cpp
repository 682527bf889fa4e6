#include "tymp_adpcm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using tymp::AdpcmDecoder;

namespace {

// Mono IMA block: 4-byte header, then one 4-byte word of 8 nibbles (low first).
std::vector<std::int16_t> DecodeIma(std::int16_t predictor, std::uint8_t index, const std::uint8_t nibbles[8])
{
    std::vector<std::uint8_t> block = {std::uint8_t(predictor), std::uint8_t(std::uint16_t(predictor) >> 8), index,
                                       0};
    for (int i = 0; i < 8; i += 2)
        block.push_back(std::uint8_t(nibbles[i] | nibbles[i + 1] << 4));
    std::vector<std::int16_t> out(9);
    EXPECT_EQ(AdpcmDecoder::DecodeImaBlock(block.data(), std::int32_t(block.size()), 1, out.data()), 9);
    return out;
}

TEST(TympAdpcm, ImaNibblesClampSamplesAndIndex)
{
    struct Case {
        const char* what;
        std::int16_t predictor;
        std::uint8_t index;
        std::uint8_t nibbles[8];
        std::int16_t expected[9];
    };
    const Case cases[] = {
        // Index 0 stays 0 on small nibbles; 4 adds the step (7) and moves the index
        // to 2 (step 9); 1 then adds 9/8 + 9/4 = 3.
        {"index floor", 0, 0, {0, 0, 0, 4, 1, 9, 0, 0}, {0, 0, 0, 0, 7, 10, 7, 7, 7}},
        // Nibble 0 still adds step / 8: at the ceiling it stays there.
        {"sample ceiling and index ceiling", 32760, 88, {7, 7, 0, 0, 0, 0, 0, 0},
         {32760, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767}},
        {"sample floor", -32760, 80, {15, 15, 15, 15, 15, 15, 15, 15},
         {-32760, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768}},
        // A header index beyond the table is taken as 88: -(32767 >> 3), then
        // + (29794 >> 3), + (27086 >> 3), ... as the index walks down.
        {"header index beyond the table", 0, 200, {8, 0, 0, 0, 0, 0, 0, 0},
         {0, -4095, -371, 3014, 6091, 8889, 11432, 13744, 15846}},
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> out = DecodeIma(c.predictor, c.index, c.nibbles);
        EXPECT_EQ(out, std::vector<std::int16_t>(c.expected, c.expected + 9)) << c.what;
    }
}

TEST(TympAdpcm, MsDeltaNeverDropsBelowSixteen)
{
    static const std::int16_t coefficients[256][2] = {{256, 0}};
    // Mono: predictor 0, delta 16, sample1 0, sample2 0, then nibbles 0, 0, 7, 8.
    const std::uint8_t block[] = {0, 16, 0, 0, 0, 0, 0, 0x00, 0x78};
    std::int16_t out[6] = {};
    ASSERT_EQ(AdpcmDecoder::DecodeMsBlock(block, sizeof block, 1, coefficients, out), 6);
    // delta: 16 -> 14 raised to 16 -> 16 -> (614 * 16) >> 8 = 38.
    const std::int16_t expected[6] = {0, 0, 0, 0, 112, 112 - 8 * 38};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;

    // The first frames are sample 2, then sample 1; samples clamp at 16 bits.
    const std::uint8_t loud[] = {0, 0xE8, 0x03, 0x00, 0x7D, 0x05, 0x00, 0x77};
    std::int16_t clamped[4] = {};
    ASSERT_EQ(AdpcmDecoder::DecodeMsBlock(loud, sizeof loud, 1, coefficients, clamped), 4);
    EXPECT_EQ(clamped[0], 5);
    EXPECT_EQ(clamped[1], 32000);
    EXPECT_EQ(clamped[2], 32767);
    EXPECT_EQ(clamped[3], 32767);
}

TEST(TympAdpcm, BlocksTooSmallForTheirHeadersDecodeNothing)
{
    static const std::int16_t coefficients[256][2] = {};
    std::uint8_t block[16] = {};
    std::int16_t out[64] = {};
    EXPECT_EQ(AdpcmDecoder::DecodeImaBlock(block, 7, 2, out), 0);
    EXPECT_EQ(AdpcmDecoder::DecodeMsBlock(block, 13, 2, coefficients, out), 0);
    EXPECT_EQ(AdpcmDecoder::DecodeMsBlock(block, 16, 3, coefficients, out), 0);
    EXPECT_EQ(AdpcmDecoder::DecodeImaBlock(block, 16, 9, out), 0);
    // A stereo IMA block with a partial word group decodes only whole groups.
    EXPECT_EQ(AdpcmDecoder::ImaFramesInBlock(8 + 8 + 5, 2), 9);
}

}
