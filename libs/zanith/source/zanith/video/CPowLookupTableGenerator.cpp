/*
 * Fills a lookup table with x raised to a fixed exponent, either as plain samples or as values
 * with slopes, depending on the layout.
 */
#include "zanith/video/CPowLookupTableGenerator.h"

#include <cmath>

namespace zanith {
namespace video {

CPowLookupTableGenerator::CPowLookupTableGenerator(float exponent, std::uint32_t layout)
    : ILookupTableGenerator(layout), m_exponent(exponent)
{
}

float CPowLookupTableGenerator::f(float x) const
{
    return std::pow(x, m_exponent);
}

void CPowLookupTableGenerator::generate(float* table, std::uint32_t n) const
{
    if (m_layout == ELTL_PLAIN) {
        // Samples start at 0 and stop short of 1: n = 4 gives x = 0, 0.25, 0.5 and 0.75.
        for (std::uint32_t i = 0; i < n; ++i)
            table[i] = f(static_cast<float>(i) / static_cast<float>(n));
        return;
    }
    fillValuesAndSlopes(
        table, n, [this](std::uint32_t k, std::uint32_t h) { return f(static_cast<float>(k) / static_cast<float>(h)); },
        1.0f);
}

void CPowLookupTableGenerator::updateName()
{
    const float parameters[] = {m_exponent};
    buildName("Pow", parameters, 1, true);
}

} // namespace video
} // namespace zanith
