#pragma once

#include <cstdint>

namespace zanith {
namespace os {

// The engine's random numbers: L'Ecuyer's multiplicative generator with one
// process-wide seed.
class Randomizer
{
public:
    static constexpr std::int32_t InitialSeed = 0xF0F0F0F;

    static void reset() { Seed = InitialSeed; }
    // From 0 up to, not including, 2147483399.
    static std::int32_t rand();

    static std::int32_t Seed;
};

} // namespace os
} // namespace zanith
