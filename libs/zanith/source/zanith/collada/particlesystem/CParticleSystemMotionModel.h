#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"
#include "zanith/collada/particlesystem/SAnimatedParameter.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// Directions and velocities of newborns, and the motion of every particle:
// the velocity scaled by a speed factor over life, plus a wandering motion
// whose direction turns each time the particle's age crosses a change time.
class CParticleSystemMotionModel : public virtual IParticleContext
{
public:
    ~CParticleSystemMotionModel() override;
    void initParticles(SParticle* first, SParticle* last);
    void updateSpeedFactors(SParticle* first, SParticle* last);
    void integrate(SParticle* first, SParticle* last);
    void reset() {}
    void* getParameterAddress(std::uint32_t id) override;

    // Seconds between refreshes of the context's m_LastWorldMatrix.
    static constexpr float UpdateLastWorldMatrixPeriod = 1.f / 30.f;

    core::vector3df m_Direction{0.f, 0.f, 0.f};
    core::vector3df m_DirectionVariation{0.f, 0.f, 0.f};
    // Non-zero: smooth variation instead of plain draws.
    core::vector3df m_DirectionVariationFrequency{0.f, 0.f, 0.f};
    // Units per second.
    float m_Speed = 0.f;
    float m_SpeedVariation = 0.f;
    float m_SpeedVariationFrequency = 0.f;
    SAnimatedParameter<float> m_SpeedScale;
    // Share of the emitter's own velocity given to newborns.
    float m_InheritEmitterVelocity = 0.f;
    // 0: newborn directions turn with the emitter.
    std::uint8_t m_IgnoreEmitterRotation = 0;
    float m_RandomFactor = 0.f;
    float m_RandomFactorVariation = 0.f;
    // Seconds between turns of the wandering direction.
    SAnimatedParameter<float> m_RandomChangeTime;
    // How far one turn goes.
    SAnimatedParameter<float> m_Randomness;
    // Speed of the wandering motion.
    SAnimatedParameter<float> m_RandomScale{1.f, res::SRecord(), 1};
};

} // namespace ps
} // namespace collada
} // namespace zanith
