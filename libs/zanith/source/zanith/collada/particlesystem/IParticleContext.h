#pragma once

#include "zanith/collada/animation/CAnimationBlock.h"
#include "zanith/collada/particlesystem/CSmoothRandomGenerator.h"
#include "zanith/collada/particlesystem/SParticle.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/memory/allocate.h"
#include "zanith/scene/ISceneNodeAnimator.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace collada {
namespace ps {

class CParticleSystem;

using ParticleVector = std::vector<SParticle, core::SAllocator<SParticle>>;

// The state a particle system shares with its models: every model and the
// system derive virtually from it, so one system holds one context. Curve
// parameters are animation records of the scene database (a null record:
// none bound) whose keys lie in m_AnimationBlock.
class IParticleContext
{
public:
    IParticleContext() = default;
    virtual ~IParticleContext();
    IParticleContext(const IParticleContext&) = delete;
    IParticleContext& operator=(const IParticleContext&) = delete;

    // The storage of parameter id, or null when nothing has it.
    virtual void* getParameterAddress(std::uint32_t id) = 0;
    virtual CParticleSystem* getParticleSystem() = 0;

    // Resizes to n records; new ones take the default particle.
    void resizeParticles(std::uint32_t n) { m_Particles.resize(n); }
    // Resizes to n records but never past the capacity, so it never allocates.
    void setParticleCount(std::int32_t n);

    std::int32_t m_OrientationMode = 0;
    core::vector3df m_RightAxis{0.5f, 0.f, 0.f};
    core::vector3df m_UpAxis{0.f, 0.5f, 0.f};
    std::uint32_t m_AxesRelative = 0;
    ParticleVector m_Particles;
    float m_Time = 0.f;
    float m_PreviousTime = 0.f;
    float m_DeltaTime = 0.f;
    float m_BirthInterval = 0.f;
    bool m_LocalSpace = false;
    bool m_ScaleSizes = false;
    bool m_ScaleVelocities = false;
    core::vector3df m_WorldScale{1.f, 1.f, 1.f};
    boost::intrusive_ptr<CAnimationBlock> m_AnimationBlock;
    // Written together as one pair of floats (parameter 92): keep them adjacent.
    float m_LodNearDistance = 50.f;
    float m_LodFarDistance = 500.f;
    float m_LodFactor = 0.f;
    std::int32_t m_RandomState = 123456789;
    // 0 asks the engine's rand15 for a seed at reset.
    std::int32_t m_RandomSeed = 123456789;
    CSmoothRandomGenerator m_SmoothRandom;
    const core::CMatrix4* m_WorldMatrix = nullptr;
    core::CMatrix4 m_LastWorldMatrix;
    const core::CMatrix4* m_CameraMatrix = nullptr;
    std::int32_t m_BakerKind = 0;
    boost::intrusive_ptr<scene::ISceneNodeAnimator> m_Animator;
};

} // namespace ps
} // namespace collada
} // namespace zanith
