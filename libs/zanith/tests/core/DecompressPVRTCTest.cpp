#include "zanith/core/decompressPVRTC.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using zanith::core::decompressPVRTC;
using zanith::core::getPVRTCDataSize;

namespace {

// Block index in twiddled order, written bit by bit: y bits go to the even and x
// bits to the odd positions while both have bits left, then the rest of the larger.
std::uint32_t twiddleIndex(std::uint32_t x, std::uint32_t y, std::uint32_t xBlocks, std::uint32_t yBlocks)
{
    std::uint32_t index = 0;
    int out = 0;
    int bit = 0;
    while ((1u << bit) < xBlocks && (1u << bit) < yBlocks) {
        index |= ((y >> bit) & 1u) << out++;
        index |= ((x >> bit) & 1u) << out++;
        ++bit;
    }
    const std::uint32_t larger = xBlocks > yBlocks ? x : y;
    const std::uint32_t largerCount = xBlocks > yBlocks ? xBlocks : yBlocks;
    while ((1u << bit) < largerCount) {
        index |= ((larger >> bit) & 1u) << out++;
        ++bit;
    }
    return index;
}

// A tiny encoder: fills a grid of blocks, each from its modulation word and its
// colour word, placed in twiddled order.
struct Image
{
    Image(bool twoBpp, int width, int height)
        : twoBpp(twoBpp), width(width), height(height),
          xBlocks(std::max(2, width / (twoBpp ? 8 : 4))), yBlocks(std::max(2, height / 4)),
          data(static_cast<std::size_t>(xBlocks * yBlocks) * 8, 0)
    {
    }

    void setBlock(int bx, int by, std::uint32_t modulation, std::uint32_t colour)
    {
        std::uint8_t* p = &data[8 * twiddleIndex(bx, by, xBlocks, yBlocks)];
        for (int i = 0; i < 4; ++i) {
            p[i] = static_cast<std::uint8_t>(modulation >> (8 * i));
            p[4 + i] = static_cast<std::uint8_t>(colour >> (8 * i));
        }
    }

    void fill(std::uint32_t modulation, std::uint32_t colour)
    {
        for (int by = 0; by < yBlocks; ++by)
            for (int bx = 0; bx < xBlocks; ++bx)
                setBlock(bx, by, modulation, colour);
    }

    std::vector<std::uint8_t> decode() const
    {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(width * height) * 4, 0xCD);
        EXPECT_TRUE(decompressPVRTC(data.data(), data.size(), twoBpp, width, height, out.data()));
        return out;
    }

    bool twoBpp;
    int width, height, xBlocks, yBlocks;
    std::vector<std::uint8_t> data;
};

// Colour words from channel values (colour A in the low half, its bit 0 the mode flag).
std::uint32_t opaqueB(int r5, int g5, int b5) { return 0x8000u | (r5 << 10) | (g5 << 5) | b5; }
std::uint32_t opaqueA(int r5, int g5, int b4) { return 0x8000u | (r5 << 10) | (g5 << 5) | (b4 << 1); }
std::uint32_t translucentB(int a3, int r4, int g4, int b4) { return (a3 << 12) | (r4 << 8) | (g4 << 4) | b4; }
std::uint32_t translucentA(int a3, int r4, int g4, int b3) { return (a3 << 12) | (r4 << 8) | (g4 << 4) | (b3 << 1); }
std::uint32_t colourWord(std::uint32_t a, std::uint32_t b, bool modeFlag) { return (b << 16) | a | (modeFlag ? 1u : 0u); }

int bits5to8(int v) { return (v << 3) | (v >> 2); }

struct Rgba
{
    int r, g, b, a;
};

void expectEverywhere(const std::vector<std::uint8_t>& pixels, Rgba c)
{
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_EQ(pixels[i], c.r) << "pixel " << i / 4;
        ASSERT_EQ(pixels[i + 1], c.g) << "pixel " << i / 4;
        ASSERT_EQ(pixels[i + 2], c.b) << "pixel " << i / 4;
        ASSERT_EQ(pixels[i + 3], c.a) << "pixel " << i / 4;
    }
}

// A slow decoder written pixel by pixel from the format definition, to compare
// against: two low-resolution colour images upscaled bilinearly, modulated by a
// full-resolution weight map.
std::vector<std::uint8_t> referenceDecode(const Image& img)
{
    const int bw = img.twoBpp ? 8 : 4;
    const int W = img.xBlocks * bw;
    const int H = img.yBlocks * 4;
    auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    auto word = [&](int bx, int by, int which) {
        const std::uint8_t* p =
            &img.data[8 * twiddleIndex(wrap(bx, img.xBlocks), wrap(by, img.yBlocks), img.xBlocks, img.yBlocks) + 4 * which];
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    };
    auto field = [](std::uint32_t v, int lo, int count) { return static_cast<int>((v >> lo) & ((1u << count) - 1)); };
    auto replicate = [](int v, int from, int to) {
        int out = 0;
        for (int filled = 0; filled < to; filled += from)
            out = (out << from) | v;
        int total = ((to + from - 1) / from) * from;
        return out >> (total - to);
    };
    // Channels r, g, b at 5 bits, a at 4 bits.
    auto colour = [&](std::uint32_t word32, bool isB, int out[4]) {
        const std::uint32_t c = isB ? word32 >> 16 : word32 & 0xFFFF;
        if (c & 0x8000) {
            out[0] = field(c, 10, 5);
            out[1] = field(c, 5, 5);
            out[2] = isB ? field(c, 0, 5) : replicate(field(c, 1, 4), 4, 5);
            out[3] = 15;
        } else {
            out[3] = replicate(field(c, 12, 3), 3, 4);
            out[0] = replicate(field(c, 8, 4), 4, 5);
            out[1] = replicate(field(c, 4, 4), 4, 5);
            out[2] = isB ? replicate(field(c, 0, 4), 4, 5) : replicate(field(c, 1, 3), 3, 5);
        }
    };

    // Weight map: first the directly stored weights, then the interpolated ones.
    std::vector<int> weights(W * H, -1);
    std::vector<bool> punched(W * H, false);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint32_t mod = word(x / bw, y / 4, 0);
            const bool flag = word(x / bw, y / 4, 1) & 1;
            const int lx = x % bw, ly = y % 4;
            if (!img.twoBpp) {
                const int v = field(mod, 2 * (4 * ly + lx), 2);
                weights[y * W + x] = flag ? (v == 0 ? 0 : v == 3 ? 8 : 4) : (v == 0 ? 0 : v == 1 ? 3 : v == 2 ? 5 : 8);
                punched[y * W + x] = flag && v == 2;
            } else if (!flag) {
                weights[y * W + x] = field(mod, 8 * ly + lx, 1) * 8;
            } else if ((lx + ly) % 2 == 0) {
                const int slot = ly * 4 + lx / 2;
                int v = field(mod, 2 * slot, 2);
                if (slot == 0 || slot == 10)
                    v = (v >> 1) * 3;
                weights[y * W + x] = v == 0 ? 0 : v == 1 ? 3 : v == 2 ? 5 : 8;
            }
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (weights[y * W + x] >= 0)
                continue;
            const std::uint32_t mod = word(x / bw, y / 4, 0);
            const int l = weights[y * W + wrap(x - 1, W)], r = weights[y * W + wrap(x + 1, W)];
            const int u = weights[wrap(y - 1, H) * W + x], d = weights[wrap(y + 1, H) * W + x];
            if (!(mod & 1))
                weights[y * W + x] = (l + r + u + d + 2) / 4;
            else if (mod & (1u << 20))
                weights[y * W + x] = (u + d + 1) / 2;
            else
                weights[y * W + x] = (l + r + 1) / 2;
        }

    std::vector<std::uint8_t> out(static_cast<std::size_t>(img.width * img.height) * 4);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // The block whose centre is at or left of / above the pixel, and the offset from it.
            const int sx = x - bw / 2, sy = y - 2;
            const int bx0 = (sx >= 0 ? sx / bw : -1), by0 = (sy >= 0 ? sy / 4 : -1);
            const int fu = sx - bx0 * bw, fv = sy - by0 * 4;
            int ab[2][4] = {};
            for (int k = 0; k < 2; ++k) {
                int sum[4] = {};
                for (int n = 0; n < 4; ++n) {
                    int c[4];
                    colour(word(bx0 + (n & 1), by0 + (n >> 1), 1), k == 1, c);
                    const int wx = (n & 1) ? fu : bw - fu;
                    const int wy = (n >> 1) ? fv : 4 - fv;
                    for (int ch = 0; ch < 4; ++ch)
                        sum[ch] += c[ch] * wx * wy;
                }
                // sum is the channel with log2(4 * bw) fraction bits; widen by repeating top bits.
                const int fraction = img.twoBpp ? 5 : 4;
                for (int ch = 0; ch < 4; ++ch) {
                    const int bits = ch == 3 ? 4 : 5;
                    const int v = sum[ch];
                    ab[k][ch] = ((v << (8 - bits)) >> fraction) + (v >> (fraction + 2 * bits - 8));
                }
            }
            const int w = weights[y * W + x];
            for (int ch = 0; ch < 4; ++ch)
                out[(y * img.width + x) * 4 + ch] = static_cast<std::uint8_t>((ab[0][ch] * (8 - w) + ab[1][ch] * w) / 8);
            if (punched[y * W + x])
                out[(y * img.width + x) * 4 + 3] = 0;
        }
    return out;
}

} // namespace

TEST(DecompressPVRTC, TwiddledBlockOrder)
{
    // 4 x 2 blocks: one interleaved bit each, the rest of x above.
    struct Case
    {
        std::uint32_t x, y, index;
    };
    const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {1, 1, 3}, {2, 0, 4}, {3, 1, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(twiddleIndex(c.x, c.y, 4, 2), c.index);
    EXPECT_EQ(twiddleIndex(1, 3, 2, 4), 1u | 2u | 4u);

    // Each block its own colour; the pixel at a block's centre shows only that block.
    for (bool twoBpp : {false, true}) {
        Image img(twoBpp, twoBpp ? 64 : 32, 16); // 8 x 4 blocks
        for (int by = 0; by < img.yBlocks; ++by)
            for (int bx = 0; bx < img.xBlocks; ++bx)
                img.setBlock(bx, by, 0, colourWord(opaqueA(bx * 4, by * 8, 0), opaqueB(31, 31, 31), false));
        const auto pixels = img.decode();
        const int bw = twoBpp ? 8 : 4;
        for (int by = 0; by < img.yBlocks; ++by)
            for (int bx = 0; bx < img.xBlocks; ++bx) {
                const std::size_t at = ((by * 4 + 2) * img.width + bx * bw + bw / 2) * 4;
                EXPECT_EQ(pixels[at], bits5to8(bx * 4)) << bx << "," << by;
                EXPECT_EQ(pixels[at + 1], bits5to8(by * 8)) << bx << "," << by;
            }
        EXPECT_EQ(pixels, referenceDecode(img));
    }
}

TEST(DecompressPVRTC, UniformColourWhateverTheModulation)
{
    const std::uint32_t opaque = colourWord(opaqueA(17, 5, 0xA), opaqueB(17, 5, 0x15), false);
    const Rgba expectedOpaque = {bits5to8(17), bits5to8(5), bits5to8(0x15), 255};
    // Translucent: alpha 5 -> 0b1011, red 9 -> 0b10011, green 3 -> 0b00110, blue 6 (3 bits) and
    // 0xD (4 bits) -> 0b11011.
    const std::uint32_t translucent = colourWord(translucentA(5, 9, 3, 6), translucentB(5, 9, 3, 0xD), false);
    const Rgba expectedTranslucent = {bits5to8(0x13), bits5to8(0x06), bits5to8(0x1B), 0xBB};

    struct Case
    {
        bool twoBpp;
        bool modeFlag;
        std::uint32_t modulation;
    };
    const Case cases[] = {
        {false, false, 0x00000000}, {false, false, 0xFFFFFFFF}, {false, false, 0x1B6C93E4},
        {false, true, 0x11111111},  {false, true, 0xFFFFFFFF},  {true, false, 0x5A5A0FF0},
        {true, true, 0x00000000},   {true, true, 0xFFFFFFFF},   {true, true, 0x9C3F7E21},
    };
    for (const Case& c : cases) {
        for (bool isOpaque : {true, false}) {
            Image img(c.twoBpp, 16, 8);
            img.fill(c.modulation, (isOpaque ? opaque : translucent) | (c.modeFlag ? 1u : 0u));
            SCOPED_TRACE(testing::Message() << c.twoBpp << " " << c.modeFlag << " " << std::hex << c.modulation);
            expectEverywhere(img.decode(), isOpaque ? expectedOpaque : expectedTranslucent);
        }
    }

    // Punch-through index 2 (binary 10) makes every pixel transparent.
    Image img(false, 8, 8);
    img.fill(0xAAAAAAAA, opaque | 1u);
    expectEverywhere(img.decode(), {expectedOpaque.r, expectedOpaque.g, expectedOpaque.b, 0});
}

TEST(DecompressPVRTC, ModulationWeights)
{
    // Colour A black, colour B white: the channel shows the weight.
    const std::uint32_t blackToWhite = colourWord(opaqueA(0, 0, 0), opaqueB(31, 31, 31), false);
    struct Case
    {
        bool modeFlag;
        int index;
        int value;
        int alpha;
    };
    const Case cases[] = {
        {false, 0, 0, 255}, {false, 1, 95, 255}, {false, 2, 159, 255}, {false, 3, 255, 255},
        {true, 0, 0, 255},  {true, 1, 127, 255}, {true, 2, 127, 0},    {true, 3, 255, 255},
    };
    for (const Case& c : cases) {
        Image img(false, 8, 8);
        std::uint32_t modulation = 0;
        for (int i = 0; i < 16; ++i)
            modulation |= static_cast<std::uint32_t>(c.index) << (2 * i);
        img.fill(modulation, blackToWhite | (c.modeFlag ? 1u : 0u));
        SCOPED_TRACE(testing::Message() << c.modeFlag << " " << c.index);
        expectEverywhere(img.decode(), {c.value, c.value, c.value, c.alpha});
    }

    // 2 bpp direct mode: one bit per pixel, row by row.
    Image direct(true, 16, 8);
    direct.fill(0x00000081u, blackToWhite); // pixels (0, 0) and (7, 0) of each block
    const auto pixels = direct.decode();
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(pixels[x * 4], (x % 8 == 0 || x % 8 == 7) ? 255 : 0) << x;
    EXPECT_EQ(pixels[(16 + 0) * 4], 0);
}

TEST(DecompressPVRTC, TwoBppInterpolatedModes)
{
    const std::uint32_t blackToWhite = colourWord(opaqueA(0, 0, 0), opaqueB(31, 31, 31), true);
    // Four-neighbour mode (bit 0 clear), every stored value 3: all white.
    Image all(true, 16, 8);
    all.fill(0xFFFFFFFEu, blackToWhite);
    expectEverywhere(all.decode(), {255, 255, 255, 255});

    // Horizontal mode (bit 0 set, bit 20 clear): stored (0, 0) is 0 (its high bit is
    // clear), stored (2, 0) is 3, so (1, 0) takes (0 + 8 + 1) / 2 = 4.
    Image horizontal(true, 16, 8);
    horizontal.fill(0x0000000Du, blackToWhite);
    const auto h = horizontal.decode();
    EXPECT_EQ(h[0], 0);
    EXPECT_EQ(h[1 * 4], 127);
    EXPECT_EQ(h[2 * 4], 255);
    EXPECT_EQ(h[3 * 4], 127); // between (2, 0) = 8 and (4, 0) = 0
    EXPECT_EQ(h, referenceDecode(horizontal));

    // Vertical mode (bits 0 and 20 set): (0, 1) is between (0, 0) and (0, 2); slot 10
    // is pixel (4, 2) whose low bit is the flag.
    Image vertical(true, 16, 8);
    vertical.fill(0x00300003u | (1u << 20), blackToWhite);
    const auto v = vertical.decode();
    EXPECT_EQ(v, referenceDecode(vertical));
    EXPECT_EQ(v[(1 * 16 + 0) * 4], 127); // (8 + 0 + 1) / 2 = 4 between (0, 0) = 3 and (0, 2) = 0
    EXPECT_EQ(v[(2 * 16 + 4) * 4], 255); // slot 10: bits 21..20 = 0b11, taken as 3
}

TEST(DecompressPVRTC, ColoursBlendBilinearlyAndWrap)
{
    // Left blocks red 0, right blocks red 31 (both colours), 8 x 8 at 4 bpp.
    Image img(false, 8, 8);
    for (int by = 0; by < 2; ++by) {
        img.setBlock(0, by, 0, colourWord(opaqueA(0, 0, 0), opaqueB(0, 0, 0), false));
        img.setBlock(1, by, 0, colourWord(opaqueA(31, 0, 0), opaqueB(31, 0, 0), false));
    }
    const auto pixels = img.decode();
    const int expected[8] = {127, 63, 0, 63, 127, 191, 255, 191}; // x = 0 and 7 wrap around
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixels[(y * 8 + x) * 4], expected[x]) << x << "," << y;
}

TEST(DecompressPVRTC, MatchesReferenceOnRandomImages)
{
    std::mt19937 random(12345);
    struct Size
    {
        bool twoBpp;
        int width, height;
    };
    const Size sizes[] = {{false, 8, 8}, {false, 16, 8}, {true, 16, 8}, {true, 8, 8}, {false, 4, 16}, {true, 32, 16}, {false, 2, 1}};
    for (const Size& s : sizes)
        for (int round = 0; round < 4; ++round) {
            Image img(s.twoBpp, s.width, s.height);
            for (auto& byte : img.data)
                byte = static_cast<std::uint8_t>(random());
            SCOPED_TRACE(testing::Message() << s.twoBpp << " " << s.width << "x" << s.height << " #" << round);
            EXPECT_EQ(img.decode(), referenceDecode(img));
        }
}

TEST(DecompressPVRTC, RefusesWhatItCannotDecode)
{
    EXPECT_EQ(getPVRTCDataSize(false, 4, 4), 32u); // the minimum grid is 2 x 2 blocks
    EXPECT_EQ(getPVRTCDataSize(true, 4, 4), 32u);
    EXPECT_EQ(getPVRTCDataSize(false, 64, 32), 16u * 8 * 8);
    EXPECT_EQ(getPVRTCDataSize(true, 64, 32), 8u * 8 * 8);
    EXPECT_EQ(getPVRTCDataSize(false, 0, 32), 0u);

    std::vector<std::uint8_t> data(4096, 0xFF);
    struct Case
    {
        bool twoBpp;
        int width, height;
        std::size_t size;
    };
    const Case cases[] = {
        {false, 8, 0, 4096},   // nothing to do
        {false, 0, 8, 4096},
        {false, -8, 8, 4096},
        {false, 12, 8, 4096},  // not powers of two
        {true, 16, 24, 4096},
        {false, 4, 4, 31},     // four blocks needed
        {true, 32, 8, 4 * 2 * 8 - 1},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out(64 * 64 * 4, 0xCD);
        EXPECT_FALSE(decompressPVRTC(data.data(), c.size, c.twoBpp, c.width, c.height, out.data()));
        EXPECT_EQ(out, std::vector<std::uint8_t>(64 * 64 * 4, 0xCD)) << c.width << "x" << c.height;
    }
    // Exactly four blocks is enough for 4 x 4, and only width x height pixels are written.
    std::vector<std::uint8_t> out(4 * 4 * 4 + 8, 0xCD);
    EXPECT_TRUE(decompressPVRTC(data.data(), 32, false, 4, 4, out.data()));
    EXPECT_EQ(out[4 * 4 * 4], 0xCD);
}
