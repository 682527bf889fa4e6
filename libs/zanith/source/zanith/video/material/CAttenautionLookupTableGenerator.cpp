#include "zanith/video/material/CAttenautionLookupTableGenerator.h"

#include <cfloat>
#include <cmath>

namespace zanith {
namespace video {

CAttenautionLookupTableGenerator::CAttenautionLookupTableGenerator(float constant, float linear, float quadratic,
                                                                   std::uint32_t layout)
    : ILookupTableGenerator(layout), m_constant(constant), m_linear(linear), m_quadratic(quadratic)
{
}

float CAttenautionLookupTableGenerator::attenuation(float d) const
{
    const float denominator = m_constant + m_linear * d + m_quadratic * (d * d);
    if (denominator == 0.0f)
        return FLT_MAX;
    const float value = 1.0f / denominator;
    return std::isinf(value) ? std::copysign(FLT_MAX, value) : value;
}

void CAttenautionLookupTableGenerator::generate(float* table, std::uint32_t n) const
{
    if (m_layout == ELTL_PLAIN) {
        for (std::uint32_t i = 0; i < n; ++i)
            table[i] = 1.0f - static_cast<float>(i) / static_cast<float>(n);
        return;
    }
    fillValuesAndSlopes(
        table, n,
        [this](std::uint32_t k, std::uint32_t h) {
            // One value only (h = 1) stands at distance 0.
            const float d = h > 1 ? 1000.0f * static_cast<float>(k) / static_cast<float>(h - 1) : 0.0f;
            return attenuation(d);
        },
        attenuation(1000.0f));
}

void CAttenautionLookupTableGenerator::updateName()
{
    const float parameters[] = {m_constant, m_linear, m_quadratic};
    // The plain table ignores the coefficients, so equal integer parts may
    // share it; the other layout depends on every bit of them.
    buildName("Att", parameters, 3, m_layout != ELTL_PLAIN);
}

} // namespace video
} // namespace zanith
