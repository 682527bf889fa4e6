#pragma once

#include "zanith/collada/CForceSceneNode.h"
#include "zanith/collada/particlesystem/CForceProxy.h"

namespace zanith {
namespace collada {

// A force scene node of one kind: T is the force (CGravity, CWind, CVortex or
// CDeflector), whose parameter block the node reads from its record and
// holds; Priority orders the kind's forces in a system (deflectors, 1, run
// after the others, 0).
template <class T, std::int32_t Priority>
class TForceSceneNode final : public CForceSceneNode
{
public:
    using Parameters = typename T::Parameters;

    TForceSceneNode(const CColladaDatabase& database, const res::SRecord& record)
        : CForceSceneNode(database, record)
    {
        readForceParameters(record, m_Parameters);
        setParameterBlock(&m_Parameters, &m_Parameters.Transformation);
    }
    std::int32_t addForceToEmitter(ps::CParticleSystem& system) override
    {
        return attach(system, new ps::CForceProxy<T>(&m_Parameters, Priority, asOwner()));
    }
    const Parameters& getParameters() const { return m_Parameters; }

private:
    Parameters m_Parameters;
};

} // namespace collada
} // namespace zanith
