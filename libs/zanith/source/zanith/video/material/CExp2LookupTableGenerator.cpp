/*
 * Fills a lookup table from a bell curve that peaks at 1 where x equals p. With p = 1, f(0) is
 * about 0.368 and f(1), handed over separately as the end value, is 1.
 */
#include "zanith/video/material/CExp2LookupTableGenerator.h"

#include <cmath>

namespace zanith {
namespace video {

CExp2LookupTableGenerator::CExp2LookupTableGenerator(float p, std::uint32_t layout)
    : ILookupTableGenerator(layout), m_p(p)
{
}

float CExp2LookupTableGenerator::f(float x) const
{
    const float t = m_p - x;
    return std::exp(-(t * t));
}

void CExp2LookupTableGenerator::generate(float* table, std::uint32_t n) const
{
    fillFromFunction(table, n, [this](float x) { return f(x); }, f(1.0f));
}

void CExp2LookupTableGenerator::updateName()
{
    const float parameters[] = {m_p};
    buildName("Exp2", parameters, 1, true);
}

} // namespace video
} // namespace zanith
