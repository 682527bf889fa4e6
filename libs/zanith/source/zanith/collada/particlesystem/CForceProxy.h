#pragma once

#include "zanith/collada/particlesystem/IForce.h"

namespace zanith {
namespace collada {
namespace ps {

// One attachment of a force of kind T to a system: the forces model owns it
// and deletes it through IForce.
template <class T>
class CForceProxy final : public IForce, public T
{
public:
    CForceProxy(const typename T::Parameters* parameters, std::int32_t priority, IForceOwner* owner)
        : IForce(parameters, priority, owner), T(parameters)
    {
    }
    void apply(SParticle* first, SParticle* last, IParticleContext& context) override
    {
        T::apply(first, last, context);
    }
};

} // namespace ps
} // namespace collada
} // namespace zanith
