#include "zanith/collada/CDeflectorForceSceneNode.h"

#include "zanith/collada/particlesystem/CDeflector.h"
#include "zanith/collada/particlesystem/CForceProxy.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"

namespace zanith {
namespace collada {

CDeflectorForceSceneNode::CDeflectorForceSceneNode(const CColladaDatabase& database, const res::SRecord& record)
    : CForceSceneNode(database, record)
{
    setParameterBlock(&m_Parameters, &m_Parameters.Transformation);
    // A block that does not lie whole in the image reads as zeros.
    const res::SRecord block = record.relative(12, 28);
    m_Parameters.Bounce = block.f32(0);
    m_Parameters.BounceVariation = block.f32(4);
    m_Parameters.Chaos = block.f32(8);
    m_Parameters.Friction = block.f32(12);
    m_Parameters.InheritVelocity = block.f32(16);
    m_Parameters.Width = block.f32(20);
    m_Parameters.Length = block.f32(24);
}

std::int32_t CDeflectorForceSceneNode::addForceToEmitter(ps::CParticleSystem& system)
{
    // Deflectors run after every other force of the system.
    return attach(system, new ps::CForceProxy<ps::CDeflector>(&m_Parameters, 1, asOwner()));
}

} // namespace collada
} // namespace zanith
