#pragma once

#include "zanith/collada/CSceneNode.h"

#include <memory>

namespace zanith {
namespace collada {
namespace ps {
class CParticleSystem;
}

// The scene node that carries a particle system. So far only what the
// animation binding reads: the node owns its system and hands it out.
class CParticleSystemEmitterSceneNode : public CSceneNode
{
public:
    CParticleSystemEmitterSceneNode(const CColladaDatabase& database, const res::SRecord& record);
    ~CParticleSystemEmitterSceneNode() override;

    ps::CParticleSystem* getParticleSystem() const { return m_system.get(); }
    // Takes the system over, destroying the one it had.
    void setParticleSystem(ps::CParticleSystem* system);

private:
    struct SDeleter
    {
        void operator()(ps::CParticleSystem* system) const;
    };
    std::unique_ptr<ps::CParticleSystem, SDeleter> m_system;
};

} // namespace collada
} // namespace zanith
