/*
 * Copies a vortex's settings from its force record into m_Parameters and attaches the vortex to
 * particle systems through proxies. The proxies are given the address of m_Parameters, so the
 * constructor has to fill it before a system is attached.
 */
#include "zanith/collada/CVortexForceSceneNode.h"

#include "zanith/collada/particlesystem/CForceProxy.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/collada/particlesystem/CVortex.h"

namespace zanith {
namespace collada {

CVortexForceSceneNode::CVortexForceSceneNode(const CColladaDatabase& database, const res::SRecord& record)
    : CForceSceneNode(database, record)
{
    setParameterBlock(&m_Parameters, &m_Parameters.Transformation);
    // A block that does not lie whole in the image reads as zeros.
    const res::SRecord block = record.relative(12, 51);
    // Twelve floats take bytes 0 to 47 and three single bytes follow at 48, 49 and 50, which gives
    // the 51 bytes asked for above. A new field has to raise that size too.
    m_Parameters.AxialStrength = block.f32(0);
    m_Parameters.Reserved1[0] = block.f32(4);
    m_Parameters.Reserved1[1] = block.f32(8);
    m_Parameters.AxialDamping = block.f32(12);
    m_Parameters.OrbitalStrength = block.f32(16);
    m_Parameters.OrbitalRange = block.f32(20);
    m_Parameters.Reserved2[0] = block.f32(24);
    m_Parameters.Reserved2[1] = block.f32(28);
    m_Parameters.RadialPull = block.f32(32);
    m_Parameters.RadialRange = block.f32(36);
    m_Parameters.Reserved3[0] = block.f32(40);
    m_Parameters.Reserved3[1] = block.f32(44);
    m_Parameters.RadialMode = block.u8(48);
    m_Parameters.Clockwise = block.u8(49) != 0;
    m_Parameters.Reserved4 = block.u8(50) != 0;
}

std::int32_t CVortexForceSceneNode::addForceToEmitter(ps::CParticleSystem& system)
{
    return attach(system, new ps::CForceProxy<ps::CVortex>(&m_Parameters, 0, asOwner()));
}

} // namespace collada
} // namespace zanith
