#pragma once

#include "zanith/core/vector3d.h"
#include "zanith/video/material/ILookupTableGenerator.h"

namespace zanith {
namespace video {

// A light's distance attenuation, named "Att". The plain layout is 1 - x
// whatever the coefficients (the name then keeps only their integer parts);
// the values-and-slopes layout is 1 / (c + l d + q d^2) over distances d from
// 0 to 1000.
class CAttenautionLookupTableGenerator : public ILookupTableGenerator
{
public:
    CAttenautionLookupTableGenerator(float constant, float linear, float quadratic, std::uint32_t layout);

    void generate(float* table, std::uint32_t n) const override;
    void updateName() override;
    // 1 / (c + l d + q d^2); the largest finite float where that divides by
    // zero or overflows.
    float attenuation(float d) const;

    float getConstant() const { return m_constant; }
    float getLinear() const { return m_linear; }
    float getQuadratic() const { return m_quadratic; }

private:
    const float m_constant;
    const float m_linear;
    const float m_quadratic;
};

} // namespace video
} // namespace zanith
