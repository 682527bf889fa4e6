#pragma once

#include "zanith/video/material/ILookupTableGenerator.h"

namespace zanith {
namespace video {

// f(x) = 0 when x <= start, 1 when x >= end, linear in between; named "Lin".
class CLinearLookupTableGenerator : public ILookupTableGenerator
{
public:
    CLinearLookupTableGenerator(float start, float end, std::uint32_t layout);

    void generate(float* table, std::uint32_t n) const override;
    void updateName() override;
    float f(float x) const;
    float getStart() const { return m_start; }
    float getEnd() const { return m_end; }

private:
    const float m_start;
    const float m_end;
};

} // namespace video
} // namespace zanith
