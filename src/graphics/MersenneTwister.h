#pragma once

#include <cstdint>

// The MT19937 generator of the water waves: 624 words of state, seeded by a
// linear congruential fill, with the standard regeneration and tempering,
// and normally distributed values by the polar method.
class MersenneTwister
{
public:
    static constexpr std::int32_t k_stateSize = 624;

    explicit MersenneTwister(std::uint32_t seed = 4357) { Seed(seed); }

    // x[0] = seed | 1, x[i] = 69069 x[i - 1]; the first Next regenerates.
    void Seed(std::uint32_t seed);
    std::uint32_t Next();
    // mean + deviation x a standard normal value, in double precision.
    double Gaussian(double mean, double deviation);

private:
    void Regenerate();

    std::uint32_t m_state[k_stateSize];
    std::int32_t m_index = k_stateSize;
};
