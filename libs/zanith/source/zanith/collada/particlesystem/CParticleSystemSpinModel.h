#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"
#include "zanith/collada/particlesystem/SAnimatedParameter.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// Rotation: an axis, a starting angle and an angular speed drawn at birth;
// over life the angle either turns by the speed or follows the velocity's
// direction on screen. Also keeps each particle's pivot in step with its size.
class CParticleSystemSpinModel : public virtual IParticleContext
{
public:
    ~CParticleSystemSpinModel() override;
    void initParticles(SParticle* first, SParticle* last);
    void updateParticles(SParticle* first, SParticle* last);
    void reset() {}
    void* getParameterAddress(std::uint32_t id) override;
    virtual bool isAxisInEmitterSpace() const { return m_AxisInEmitterSpace > 0; }

    // Degrees per second.
    float m_SpinSpeed = 0.f;
    float m_SpinSpeedVariation = 0.f;
    // Non-zero: smooth variations instead of plain draws.
    float m_SpinSpeedVariationFrequency = 0.f;
    // Degrees.
    float m_Angle = 0.f;
    float m_AngleVariation = 0.f;
    float m_AngleVariationFrequency = 0.f;
    core::vector3df m_Axis{0.f, 0.f, 0.f};
    core::vector3df m_AxisVariation{0.f, 0.f, 0.f};
    core::vector3df m_AxisVariationFrequency{0.f, 0.f, 0.f};
    // 0 random, 1 fixed, 2 from the velocity on screen; others start at angle 0.
    std::int32_t m_AngleMode = 0;
    // Greater than 0: the angle follows the velocity on screen.
    std::int32_t m_AlignToVelocity = 0;
    core::vector3df m_Pivot{0.f, 0.f, 0.f};
    SAnimatedParameter<float> m_SpinScale;
    // Non-zero: newborn axes turn with the emitter.
    std::int32_t m_AxisInEmitterSpace = 0;
};

} // namespace ps
} // namespace collada
} // namespace zanith
