#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"

#include <cstdint>
#include <vector>

namespace zanith {
namespace collada {
namespace ps {

class IForce;

// The forces model: the forces placed in the scene that act on a system's
// particles in each step, run in ascending priority (attachment order among
// equals). The model owns its forces; the owner of a force is told when the
// model drops it, so a force scene node can remove its forces from every
// system that still holds them when it goes away first.
class CParticleSystemForcesModel : public virtual IParticleContext
{
public:
    ~CParticleSystemForcesModel() override;

    // Takes ownership; answers the new number of forces.
    std::int32_t addForce(IForce* force);
    // Deletes the force at index; a bad index does nothing.
    void removeForce(std::int32_t index);
    // Deletes the first force with the same source as force (the block it reads).
    void removeForceBySource(const IForce& force);
    void removeForceBySource(const void* source);
    void sortForces();
    const std::vector<IForce*>& getForces() const { return m_Forces; }

    void initParticles(SParticle*, SParticle*) {}
    void updateParticles(SParticle* first, SParticle* last);
    void reset() { sortForces(); }
    void* getParameterAddress(std::uint32_t id) override { return id == 1 ? &m_Forces : nullptr; }

private:
    void destroy(IForce* force);

    std::vector<IForce*> m_Forces;
    bool m_NeedsSort = false;
};

} // namespace ps
} // namespace collada
} // namespace zanith
