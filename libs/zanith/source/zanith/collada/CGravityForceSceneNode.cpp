#include "zanith/collada/CGravityForceSceneNode.h"

#include "zanith/collada/particlesystem/CForceProxy.h"
#include "zanith/collada/particlesystem/CGravity.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"

namespace zanith {
namespace collada {

CGravityForceSceneNode::CGravityForceSceneNode(const CColladaDatabase& database, const res::SRecord& record)
    : CForceSceneNode(database, record)
{
    setParameterBlock(&m_Parameters, &m_Parameters.Transformation);
    // A block that does not lie whole in the image reads as zeros.
    const res::SRecord block = record.relative(12, 12);
    m_Parameters.Strength = block.f32(0);
    m_Parameters.Decay = block.f32(4);
    m_Parameters.Spherical = block.i32(8);
}

std::int32_t CGravityForceSceneNode::addForceToEmitter(ps::CParticleSystem& system)
{
    return attach(system, new ps::CForceProxy<ps::CGravity>(&m_Parameters, 0, asOwner()));
}

} // namespace collada
} // namespace zanith
