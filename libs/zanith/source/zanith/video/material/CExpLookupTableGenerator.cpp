/*
 * Fills a lookup table from an exponential that reaches 1 at x = p. With p = 1, f(0) is about
 * 0.368 and f(1), the separate end value, is 1.
 */
#include "zanith/video/material/CExpLookupTableGenerator.h"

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

void CExpLookupTableGenerator::generate(float* table, std::uint32_t n) const
{
    fillFromFunction(table, n, [this](float x) { return f(x); }, f(1.0f));
}

void CExpLookupTableGenerator::updateName()
{
    const float parameters[] = {m_p};
    buildName("Exp", parameters, 1, true);
}

} // namespace video
} // namespace zanith
