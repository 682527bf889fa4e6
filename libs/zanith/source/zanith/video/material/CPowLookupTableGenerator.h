#pragma once

#include "zanith/video/material/ILookupTableGenerator.h"

namespace zanith {
namespace video {

// f(x) = x raised to the exponent; named "Pow".
class CPowLookupTableGenerator : public ILookupTableGenerator
{
public:
    CPowLookupTableGenerator(float exponent, std::uint32_t layout);

    void generate(float* table, std::uint32_t n) const override;
    void updateName() override;
    float f(float x) const;
    float getExponent() const { return m_exponent; }

private:
    const float m_exponent;
};

} // namespace video
} // namespace zanith
