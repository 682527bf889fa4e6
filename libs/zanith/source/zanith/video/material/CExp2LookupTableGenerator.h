#pragma once

#include "zanith/video/material/ILookupTableGenerator.h"

namespace zanith {
namespace video {

// f(x) = e raised to -(p - x)^2; named "Exp2".
class CExp2LookupTableGenerator : public ILookupTableGenerator
{
public:
    CExp2LookupTableGenerator(float p, std::uint32_t layout);

    void generate(float* table, std::uint32_t n) const override;
    void updateName() override;
    float f(float x) const;
    float getP() const { return m_p; }

private:
    const float m_p;
};

} // namespace video
} // namespace zanith
