#include "zanith/core/decompressPVRTC.h"

#include "zanith/os/Printer.h"

#include <cstring>

namespace zanith::core {

namespace {

constexpr int BlockHeight = 4;

bool isPowerOfTwo(std::int32_t v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// Index of block (x, y) in twiddled order: the bits of y and x interleaved (y in
// the even positions) for as many bits as the smaller dimension needs, the rest
// of the larger coordinate above them.
std::uint32_t twiddle(std::uint32_t x, std::uint32_t y, std::uint32_t xBlocks, std::uint32_t yBlocks)
{
    const std::uint32_t smaller = xBlocks < yBlocks ? xBlocks : yBlocks;
    std::uint32_t index = 0;
    int shift = 0;
    std::uint32_t bit = 1;
    for (; bit < smaller; bit <<= 1, shift += 2) {
        if (y & bit)
            index |= 1u << shift;
        if (x & bit)
            index |= 1u << (shift + 1);
    }
    // bit is now the smaller dimension; the larger coordinate's remaining bits go above.
    const std::uint32_t rest = (xBlocks > yBlocks ? x : y) / bit;
    return index | (rest << shift);
}

// Colour with 5-bit red, green, blue and 4-bit alpha.
struct Colour
{
    int r, g, b, a;
};

// Colour B (16 bits) or colour A (the low 16 bits with bit 0 as the mode flag).
Colour unpackColour(std::uint32_t c, bool isA)
{
    Colour out;
    if (c & 0x8000) {
        out.r = (c >> 10) & 0x1F;
        out.g = (c >> 5) & 0x1F;
        if (isA) {
            const int b4 = (c >> 1) & 0xF;
            out.b = (b4 << 1) | (b4 >> 3);
        } else {
            out.b = c & 0x1F;
        }
        out.a = 0xF;
    } else {
        const int a3 = (c >> 12) & 0x7;
        const int r4 = (c >> 8) & 0xF;
        const int g4 = (c >> 4) & 0xF;
        out.a = (a3 << 1) | (a3 >> 2);
        out.r = (r4 << 1) | (r4 >> 3);
        out.g = (g4 << 1) | (g4 >> 3);
        if (isA) {
            const int b3 = (c >> 1) & 0x7;
            out.b = (b3 << 2) | (b3 >> 1);
        } else {
            const int b4 = c & 0xF;
            out.b = (b4 << 1) | (b4 >> 3);
        }
    }
    return out;
}

class Decoder
{
public:
    Decoder(const std::uint8_t* data, bool twoBpp, std::int32_t width, std::int32_t height)
        : m_data(data), m_twoBpp(twoBpp), m_blockWidth(twoBpp ? 8 : 4)
    {
        m_xBlocks = static_cast<std::uint32_t>(width / m_blockWidth);
        m_yBlocks = static_cast<std::uint32_t>(height / BlockHeight);
        if (m_xBlocks < 2)
            m_xBlocks = 2;
        if (m_yBlocks < 2)
            m_yBlocks = 2;
    }

    void decode(std::int32_t width, std::int32_t height, std::uint8_t* output) const;

private:
    std::uint32_t word(std::uint32_t bx, std::uint32_t by, int which) const
    {
        const std::uint8_t* p = m_data + 8u * twiddle(bx & (m_xBlocks - 1), by & (m_yBlocks - 1), m_xBlocks, m_yBlocks)
            + 4 * which;
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
            | (std::uint32_t(p[3]) << 24);
    }

    // Weight 0..8 of pixel (x, y) of the block grid (wrapping), and whether the
    // pixel is punched through (alpha 0).
    int weight(std::int32_t x, std::int32_t y, bool& punch) const;
    // The weight of a pixel that a 2 bpp block stores directly.
    int storedWeight(std::uint32_t modulation, bool interpolated, int lx, int ly) const;

    const std::uint8_t* m_data;
    bool m_twoBpp;
    int m_blockWidth;
    std::uint32_t m_xBlocks;
    std::uint32_t m_yBlocks;
};

constexpr int NormalWeights[4] = {0, 3, 5, 8};
constexpr int PunchWeights[4] = {0, 4, 4, 8};

int Decoder::storedWeight(std::uint32_t modulation, bool interpolated, int lx, int ly) const
{
    if (!interpolated)
        return (modulation >> (ly * 8 + lx)) & 1 ? 8 : 0;
    const int index = ly * 4 + lx / 2;
    int value = (modulation >> (index * 2)) & 3;
    // The low bits of values 0 and 10 carry the interpolation mode; such a value
    // takes its high bit in their place.
    if (index == 0 || index == 10)
        value = (value & 2) ? 3 : 0;
    return NormalWeights[value];
}

int Decoder::weight(std::int32_t x, std::int32_t y, bool& punch) const
{
    const std::uint32_t width = m_xBlocks * m_blockWidth;
    const std::uint32_t height = m_yBlocks * BlockHeight;
    const std::uint32_t ux = static_cast<std::uint32_t>(x) & (width - 1);
    const std::uint32_t uy = static_cast<std::uint32_t>(y) & (height - 1);
    const std::uint32_t bx = ux / m_blockWidth;
    const std::uint32_t by = uy / BlockHeight;
    const int lx = static_cast<int>(ux % m_blockWidth);
    const int ly = static_cast<int>(uy % BlockHeight);
    const std::uint32_t modulation = word(bx, by, 0);
    const bool modeFlag = word(bx, by, 1) & 1;
    punch = false;

    if (!m_twoBpp) {
        const int value = (modulation >> ((ly * 4 + lx) * 2)) & 3;
        if (modeFlag) {
            punch = value == 2;
            return PunchWeights[value];
        }
        return NormalWeights[value];
    }
    if (!modeFlag || ((lx + ly) & 1) == 0)
        return storedWeight(modulation, modeFlag, lx, ly);

    // A pixel between the stored ones: interpolated from its neighbours, which may
    // lie in neighbouring blocks (of any mode).
    bool unused;
    const int left = weight(x - 1, y, unused);
    const int right = weight(x + 1, y, unused);
    if ((modulation & 1) == 0) {
        const int up = weight(x, y - 1, unused);
        const int down = weight(x, y + 1, unused);
        return (left + right + up + down + 2) / 4;
    }
    if (modulation & (1u << 20))
        return (weight(x, y - 1, unused) + weight(x, y + 1, unused) + 1) / 2;
    return (left + right + 1) / 2;
}

// Widens a bilinearly upscaled channel (a `bits`-bit value times `scale`) to 8 bits
// by repeating its top bits.
inline int widen(int v, int bits, int scale)
{
    return v * (1 << (8 - bits)) / scale + v / (scale << (2 * bits - 8));
}

void Decoder::decode(std::int32_t width, std::int32_t height, std::uint8_t* output) const
{
    const int bw = m_blockWidth;
    const int half = bw / 2;
    const int scale = bw * BlockHeight;
    // Each pass covers the pixels between the centres of four neighbouring blocks.
    for (std::uint32_t by = 0; by < m_yBlocks; ++by) {
        for (std::uint32_t bx = 0; bx < m_xBlocks; ++bx) {
            Colour colours[2][4]; // [A or B][top-left, top-right, bottom-left, bottom-right]
            for (int n = 0; n < 4; ++n) {
                const std::uint32_t c = word(bx + (n & 1), by + (n >> 1), 1);
                colours[0][n] = unpackColour(c & 0xFFFF, true);
                colours[1][n] = unpackColour(c >> 16, false);
            }
            for (int v = 0; v < BlockHeight; ++v) {
                const std::int32_t py = static_cast<std::int32_t>(by) * BlockHeight + BlockHeight / 2 + v;
                const std::int32_t y = py & static_cast<std::int32_t>(m_yBlocks * BlockHeight - 1);
                if (y >= height)
                    continue;
                for (int u = 0; u < bw; ++u) {
                    const std::int32_t px = static_cast<std::int32_t>(bx) * bw + half + u;
                    const std::int32_t x = px & static_cast<std::int32_t>(m_xBlocks * bw - 1);
                    if (x >= width)
                        continue;
                    const int w[4] = {(bw - u) * (BlockHeight - v), u * (BlockHeight - v), (bw - u) * v, u * v};
                    int ab[2][4];
                    for (int k = 0; k < 2; ++k) {
                        int r = 0, g = 0, b = 0, a = 0;
                        for (int n = 0; n < 4; ++n) {
                            r += colours[k][n].r * w[n];
                            g += colours[k][n].g * w[n];
                            b += colours[k][n].b * w[n];
                            a += colours[k][n].a * w[n];
                        }
                        ab[k][0] = widen(r, 5, scale);
                        ab[k][1] = widen(g, 5, scale);
                        ab[k][2] = widen(b, 5, scale);
                        ab[k][3] = widen(a, 4, scale);
                    }
                    bool punch;
                    const int mod = weight(x, y, punch);
                    std::uint8_t* pixel = output + (static_cast<std::size_t>(y) * width + x) * 4;
                    for (int c = 0; c < 4; ++c)
                        pixel[c] = static_cast<std::uint8_t>((ab[0][c] * 8 + (ab[1][c] - ab[0][c]) * mod) >> 3);
                    if (punch)
                        pixel[3] = 0;
                }
            }
        }
    }
}

} // namespace

std::size_t getPVRTCDataSize(bool twoBitsPerPixel, std::int32_t width, std::int32_t height)
{
    if (width < 1 || height < 1)
        return 0;
    std::size_t xBlocks = static_cast<std::size_t>(width) / (twoBitsPerPixel ? 8 : 4);
    std::size_t yBlocks = static_cast<std::size_t>(height) / BlockHeight;
    if (xBlocks < 2)
        xBlocks = 2;
    if (yBlocks < 2)
        yBlocks = 2;
    return xBlocks * yBlocks * 8;
}

bool decompressPVRTC(const void* data, std::size_t dataSize, bool twoBitsPerPixel, std::int32_t width,
                     std::int32_t height, std::uint8_t* output)
{
    if (width < 1 || height < 1)
        return false;
    if (!isPowerOfTwo(width) || !isPowerOfTwo(height)) {
        os::Printer::logf(2, "PVRTC decompression: image size %dx%d is not a power of two", width, height);
        return false;
    }
    const std::size_t needed = getPVRTCDataSize(twoBitsPerPixel, width, height);
    if (!data || !output || dataSize < needed) {
        os::Printer::logf(2, "PVRTC decompression: %lu bytes of data for a %dx%d image that needs %lu", dataSize,
                          width, height, needed);
        return false;
    }
    Decoder(static_cast<const std::uint8_t*>(data), twoBitsPerPixel, width, height).decode(width, height, output);
    return true;
}

} // namespace zanith::core
