/*
 * Fills a lookup table with a ramp from 0 to 1 between two bounds and names it after them.
 */
#include "zanith/video/material/CLinearLookupTableGenerator.h"

#include <cmath>

namespace zanith {
namespace video {

CLinearLookupTableGenerator::CLinearLookupTableGenerator(float start, float end, std::uint32_t layout)
    : ILookupTableGenerator(layout), m_start(start), m_end(end)
{
}

float CLinearLookupTableGenerator::f(float x) const
{
    if (x <= m_start)
        return 0.0f;
    if (x >= m_end)
        return 1.0f;
    // Reached only when start < x < end, so the divisor is positive: 0.2, 0.7 and x = 0.45 give
    // 0.5.
    return (x - m_start) / (m_end - m_start);
}

void CLinearLookupTableGenerator::generate(float* table, std::uint32_t n) const
{
    fillFromFunction(table, n, [this](float x) { return f(x); }, 1.0f);
}

void CLinearLookupTableGenerator::updateName()
{
    const float parameters[] = {m_start, m_end};
    buildName("Lin", parameters, 2, true);
}

} // namespace video
} // namespace zanith
