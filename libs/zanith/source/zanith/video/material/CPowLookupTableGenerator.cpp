/*
 * Fills a lookup table with x raised to a fixed exponent, using the fill and name helpers of the
 * base class.
 */
#include "zanith/video/material/CPowLookupTableGenerator.h"

#include <cmath>

namespace zanith {
namespace video {

CPowLookupTableGenerator::CPowLookupTableGenerator(float exponent, std::uint32_t layout)
    : ILookupTableGenerator(layout), m_exponent(exponent)
{
}

float CPowLookupTableGenerator::f(float x) const
{
    // With exponent 2, x = 0.5 gives 0.25; exponent 0 gives 1 for every x.
    return std::pow(x, m_exponent);
}

void CPowLookupTableGenerator::generate(float* table, std::uint32_t n) const
{
    fillFromFunction(table, n, [this](float x) { return f(x); }, 1.0f);
}

void CPowLookupTableGenerator::updateName()
{
    const float parameters[] = {m_exponent};
    buildName("Pow", parameters, 1, true);
}

} // namespace video
} // namespace zanith
