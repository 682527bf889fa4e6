#pragma once

#include "zanith/collada/animation/CApplicatorInfo.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace animation_track {

// Which material parameter a material track drives: its name (text owned by
// the animation data) and the parameter id, whose low 16 bits the material
// appliers use (all ones until bound).
class CMaterialApplicatorInfo : public CApplicatorInfo
{
public:
    CMaterialApplicatorInfo(const char* parameterName = nullptr, std::uint32_t parameterId = 0xFFFFFFFFu)
        : m_parameterName(parameterName), m_parameterId(parameterId)
    {
    }
    CMaterialApplicatorInfo* clone() const override { return new CMaterialApplicatorInfo(*this); }

    const char* getParameterName() const { return m_parameterName; }
    std::uint32_t getParameterId() const { return m_parameterId; }
    void setParameterId(std::uint32_t id) { m_parameterId = id; }

private:
    const char* m_parameterName;
    std::uint32_t m_parameterId;
};

} // namespace animation_track
} // namespace collada
} // namespace zanith
