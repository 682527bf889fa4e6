/*
 * Draws newborn positions from a normal distribution around a centre, which setTransform replaces
 * with the matrix translation. Each position advances the caller's random state by at least four
 * draws.
 */
#include "zanith/collada/particlesystem/CBlobDomain.h"

#include "zanith/collada/particlesystem/minstdNext.h"

#include <cmath>

namespace zanith {
namespace collada {
namespace ps {

namespace {

// Two standard normal values by the polar method.
void gaussianPair(std::int32_t& state, float& first, float& second)
{
    float x, y, q;
    do {
        const float a = minstdNext(state);
        const float b = minstdNext(state);
        x = 2.f * a - 1.f;
        y = 2.f * b - 1.f;
        // Points outside the unit circle are redrawn, as is zero, which would break the logarithm
        // and the division below.
        q = x * x + y * y;
    } while (q > 1.f || q == 0.f);
    const float f = std::sqrt(-2.f * std::log(q) / q);
    first = f * x;
    second = f * y;
}

} // namespace

core::vector3df CBlobDomain::generatePosition(std::int32_t& randomState, float)
{
    float g1, g2, g3, unused;
    gaussianPair(randomState, g1, g2);
    // Three coordinates need two pairs; the fourth value is dropped.
    gaussianPair(randomState, g3, unused);
    const float s = *m_Deviation;
    return m_Centre + core::vector3df(s * g1, s * g2, s * g3);
}

void CBlobDomain::setTransform(const core::CMatrix4& matrix) { m_Centre = matrix.getTranslation(); }

} // namespace ps
} // namespace collada
} // namespace zanith
