#pragma once

#include "zanith/collada/particlesystem/CParticleSystemColorModel.h"
#include "zanith/collada/particlesystem/CParticleSystemEmitterModel.h"
#include "zanith/collada/particlesystem/CParticleSystemForcesModel.h"
#include "zanith/collada/particlesystem/CParticleSystemGenerationModel.h"
#include "zanith/collada/particlesystem/CParticleSystemLifeModel.h"
#include "zanith/collada/particlesystem/CParticleSystemMotionModel.h"
#include "zanith/collada/particlesystem/CParticleSystemRenderDataModel.h"
#include "zanith/collada/particlesystem/CParticleSystemSizeModel.h"
#include "zanith/collada/particlesystem/CParticleSystemSpinModel.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

namespace zanith {
namespace collada {
namespace ps {

class CParticleSystem;
using ParticleSystemList = std::list<CParticleSystem*, core::SAllocator<CParticleSystem*>>;

// One particle effect: the context and nine models, each owning one aspect of
// a particle's life, stepped together by update. Created through the manager,
// which shares the particle budget between systems; the creator owns it.
class CParticleSystem final : public virtual IParticleContext,
                              public CParticleSystemGenerationModel,
                              public CParticleSystemEmitterModel,
                              public CParticleSystemLifeModel,
                              public CParticleSystemSizeModel,
                              public CParticleSystemMotionModel,
                              public CParticleSystemSpinModel,
                              public CParticleSystemColorModel,
                              public CParticleSystemRenderDataModel,
                              public CParticleSystemForcesModel
{
public:
    static constexpr std::uint32_t ParameterCount = 102;
    // Per parameter id, its storage's offset from the start of a system, or -1
    // when nothing has the id. Filled once, when the first system is created.
    static std::vector<std::int32_t> ParameterOffsets;

    // Systems live in the engine's memory.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer);

    CParticleSystem() = default;
    ~CParticleSystem() override;

    // Advances by timeStep seconds; the modulation colour goes to the colour model.
    void update(float timeStep, const video::SColor& modulation);
    // Restarts: seeds the random state, drops the particles and their storage
    // and resets the time and the models.
    void reset();

    void* getParameterAddress(std::uint32_t id) override;
    CParticleSystem* getParticleSystem() override { return this; }

    // Manager bookkeeping: the node in its list while listed, and whether the
    // system held live particles after its last step. Both change under the
    // manager's lock.
    ParticleSystemList::iterator m_ManagerNode{};
    bool m_IsListed = false;
    bool m_IsActive = false;
    float m_StepAccumulator = 0.f;
    float m_SnapshotTimer = 0.f;
    res::SRecord m_UpdateRateLod;

    // Held while the system's own thread steps or resets it, and by a reclaim
    // while it frees the storage, so that neither touches the particle storage
    // while the other does.
    std::atomic<bool> m_IsBusy{false};

private:
    void updateLod();
    float getStepThreshold();
    // Moves the live particles to the front and drops the rest.
    void compact();
};

} // namespace ps
} // namespace collada
} // namespace zanith
