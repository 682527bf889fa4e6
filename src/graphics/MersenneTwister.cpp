/*
 * Draws pseudo-random 32-bit words from a block of state and shapes pairs of them into normally
 * distributed doubles. Seeding fills the block and marks it used up, so the first draw rebuilds
 * it.
 */
#include "graphics/MersenneTwister.h"

#include <cmath>

namespace {

constexpr std::int32_t kShift = 397;
constexpr std::uint32_t kMatrixA = 0x9908B0DFu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7FFFFFFFu;

} // namespace

void MersenneTwister::Seed(std::uint32_t seed)
{
    // An odd first word times an odd multiplier keeps the whole fill odd, hence never all zero;
    // seeds 4 and 5 give the same sequence.
    m_state[0] = seed | 1u;
    for (std::int32_t i = 1; i < k_stateSize; ++i)
        m_state[i] = 69069u * m_state[i - 1];
    m_index = k_stateSize;
}

void MersenneTwister::Regenerate()
{
    // Works in place and in order: from i = 227 on, i + 397 wraps to words already renewed in this
    // pass.
    for (std::int32_t i = 0; i < k_stateSize; ++i) {
        const std::uint32_t y = (m_state[i] & kUpperMask) | (m_state[(i + 1) % k_stateSize] & kLowerMask);
        m_state[i] = m_state[(i + kShift) % k_stateSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    }
    m_index = 0;
}

std::uint32_t MersenneTwister::Next()
{
    if (m_index >= k_stateSize)
        Regenerate();
    std::uint32_t y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

double MersenneTwister::Gaussian(double mean, double deviation)
{
    // 2^-31: Next() over [0, 2).
    const double scale = 1.0 / 2147483648.0;
    double u, v, s;
    do {
        u = -1.0 + Next() * scale;
        v = -1.0 + Next() * scale;
        s = v * v + u * u;
        // s = 0 (both draws exactly 2^31) would divide by zero: draw again.
    } while (s >= 1.0 || s == 0.0);
    return mean + deviation * u * std::sqrt(-2.0 * std::log(s) / s);
}
