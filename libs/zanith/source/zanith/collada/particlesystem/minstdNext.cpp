/*
 * Steps a multiplicative random generator whose whole state is one integer held by the caller,
 * first made usable by toRandomState.
 */
#include "zanith/collada/particlesystem/minstdNext.h"

namespace zanith {
namespace collada {
namespace ps {

namespace {

constexpr std::int32_t Modulus = 2147483647;
constexpr double Scale = 4.656612875245797e-10; // 1 / (2^31 - 1)

} // namespace

float minstdNext(std::int32_t& state)
{
    // Schrage's decomposition keeps every product within 32 bits.
    const std::int32_t hi = state / 44488;
    const std::int32_t lo = state % 44488;
    // Uses 2^31 - 1 = 44488 × 48271 + 3399; a state of 1 gives 48271.
    std::int32_t next = 48271 * lo - 3399 * hi;
    if (next < 0)
        next += Modulus;
    state = next;
    return static_cast<float>(static_cast<double>(next) * Scale);
}

std::int32_t toRandomState(std::int32_t seed)
{
    // A negative seed stays negative until the first step: -1 gives -48271, then 2147435376.
    const std::int32_t state = seed % Modulus;
    return state == 0 ? 1 : state;
}

} // namespace ps
} // namespace collada
} // namespace zanith
