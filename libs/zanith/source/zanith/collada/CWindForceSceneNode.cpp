/*
 * Copies a wind's settings from its force record into m_Parameters and attaches the wind to
 * particle systems through proxies that are given the address of those parameters.
 */
#include "zanith/collada/CWindForceSceneNode.h"

#include "zanith/collada/particlesystem/CForceProxy.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/collada/particlesystem/CWind.h"

namespace zanith {
namespace collada {

CWindForceSceneNode::CWindForceSceneNode(const CColladaDatabase& database, const res::SRecord& record)
    : CForceSceneNode(database, record)
{
    setParameterBlock(&m_Parameters, &m_Parameters.Transformation);
    // A block that does not lie whole in the image reads as zeros.
    const res::SRecord block = record.relative(12, 24);
    // Six 4-byte values at offsets 0 to 20 make up the 24 bytes asked for above; Mode is the only
    // integer among them.
    m_Parameters.Strength = block.f32(0);
    m_Parameters.Decay = block.f32(4);
    m_Parameters.Mode = block.i32(8);
    m_Parameters.Turbulence = block.f32(12);
    m_Parameters.TurbulenceScale = block.f32(16);
    m_Parameters.Reserved = block.f32(20);
}

std::int32_t CWindForceSceneNode::addForceToEmitter(ps::CParticleSystem& system)
{
    return attach(system, new ps::CForceProxy<ps::CWind>(&m_Parameters, 0, asOwner()));
}

} // namespace collada
} // namespace zanith
