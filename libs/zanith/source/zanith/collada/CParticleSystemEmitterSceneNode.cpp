#include "zanith/collada/CParticleSystemEmitterSceneNode.h"

#include "zanith/collada/particlesystem/CParticleSystem.h"

namespace zanith {
namespace collada {

CParticleSystemEmitterSceneNode::CParticleSystemEmitterSceneNode(const CColladaDatabase& database,
                                                                 const res::SRecord& record)
    : CSceneNode(database, record)
{
}

CParticleSystemEmitterSceneNode::~CParticleSystemEmitterSceneNode() = default;

void CParticleSystemEmitterSceneNode::setParticleSystem(ps::CParticleSystem* system)
{
    m_system.reset(system);
}

void CParticleSystemEmitterSceneNode::SDeleter::operator()(ps::CParticleSystem* system) const
{
    delete system;
}

} // namespace collada
} // namespace zanith
