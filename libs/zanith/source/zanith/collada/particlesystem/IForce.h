#pragma once

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

class CParticleSystemForcesModel;
class IParticleContext;
struct SParticle;

// Told when a forces model drops a force it was given, so that the owner
// (a force scene node) stops tracking that model.
class IForceOwner
{
public:
    virtual void onForceDropped(const CParticleSystemForcesModel& model) = 0;

protected:
    ~IForceOwner() = default;
};

// A force acting on a range of particles in a system's step. The source is
// the address of the parameter block the force reads (its identity among the
// system's forces); forces run in ascending priority.
class IForce
{
public:
    IForce(const void* source, std::int32_t priority, IForceOwner* owner)
        : m_Source(source), m_Priority(priority), m_Owner(owner)
    {
    }
    virtual ~IForce();
    IForce(const IForce&) = delete;
    IForce& operator=(const IForce&) = delete;

    // Acts on the particles [first, last) with the system's context.
    virtual void apply(SParticle* first, SParticle* last, IParticleContext& context) = 0;

    const void* m_Source;
    std::int32_t m_Priority;
    IForceOwner* m_Owner;
};

} // namespace ps
} // namespace collada
} // namespace zanith
