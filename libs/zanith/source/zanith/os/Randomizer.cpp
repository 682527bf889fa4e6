#include "zanith/os/Randomizer.h"

namespace zanith {
namespace os {

std::int32_t Randomizer::Seed = Randomizer::InitialSeed;

std::int32_t Randomizer::rand()
{
    // Schrage's decomposition keeps every product within 32 bits.
    constexpr std::int32_t m = 2147483399, a = 40692, q = 52774, r = 3791;
    std::int32_t s = a * (Seed % q) - r * (Seed / q);
    if (s < 0)
        s += m;
    Seed = s;
    return s;
}

} // namespace os
} // namespace zanith
