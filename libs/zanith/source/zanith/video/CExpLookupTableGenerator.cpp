/*
 * Fills lookup tables with samples of e^(x - m_p) for x from 0 towards 1.
 */
#include "zanith/video/CExpLookupTableGenerator.h"

#include <cmath>

namespace zanith {
namespace video {

CExpLookupTableGenerator::CExpLookupTableGenerator(float p, std::uint32_t layout)
    : ILookupTableGenerator(layout), m_p(p)
{
}

float CExpLookupTableGenerator::f(float x) const
{
    return std::exp(x - m_p);
}

// The plain layout samples at i / n, so n = 4 gives x = 0, 0.25, 0.5 and 0.75 and never 1. Other
// layouts pass the function and its end value f(1) to fillValuesAndSlopes.
void CExpLookupTableGenerator::generate(float* table, std::uint32_t n) const
{
    if (m_layout == ELTL_PLAIN) {
        for (std::uint32_t i = 0; i < n; ++i)
            table[i] = f(static_cast<float>(i) / static_cast<float>(n));
        return;
    }
    fillValuesAndSlopes(
        table, n, [this](std::uint32_t k, std::uint32_t h) { return f(static_cast<float>(k) / static_cast<float>(h)); },
        f(1.0f));
}

void CExpLookupTableGenerator::updateName()
{
    const float parameters[] = {m_p};
    buildName("Exp", parameters, 1, true);
}

} // namespace video
} // namespace zanith
