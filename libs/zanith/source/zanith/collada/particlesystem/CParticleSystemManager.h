#pragma once

#include "zanith/collada/particlesystem/CParticleSystem.h"

#include "brum/Mutex.h"

#include <atomic>
#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// Creates every particle system of the process and shares one budget of
// particle records between them. Systems holding live particles sit towards
// the front of its list, the most recently emptied ones at the back; when a
// system starting to emit would take the reserved total over the budget, the
// storage of idle systems is taken back first, from the back. The budget is a
// threshold for reclaiming, not a hard limit.
class CParticleSystemManager
{
public:
    static constexpr std::uint32_t DefaultParticleBudget = 1500;
    // The most records one system may reserve: their bytes must fit in 32 bits.
    static constexpr std::uint32_t MaxParticleRecords = 0xFFFFFFFFu / sizeof(SParticle);

    static CParticleSystemManager& getInstance();

    CParticleSystemManager();
    ~CParticleSystemManager();
    CParticleSystemManager(const CParticleSystemManager&) = delete;
    CParticleSystemManager& operator=(const CParticleSystemManager&) = delete;

    // A new system at the front of the list, not active; the caller owns it.
    CParticleSystem* createParticleSystem();
    // Takes the system out of the list (nothing when it is not listed); its
    // reserved records are not given back.
    void releaseParticleSystem(CParticleSystem* system);

    // Reserves storage for n records in the system and counts them as
    // reserved; refused with a log line above MaxParticleRecords.
    void allocateParticles(CParticleSystem* system, std::uint32_t n);
    // Frees the system's storage and gives its capacity (m_MaxParticles) back;
    // its driver binding follows on the drawing thread (updateDriverBinding).
    void freeParticles(CParticleSystem* system);
    // Frees the storage of idle systems from the back of the list until count
    // records are freed: true when they were. Stops at the first active system;
    // systems being stepped or reset on another thread are passed over.
    bool reclaimParticles(std::int64_t count);

    void activate(CParticleSystem* system);
    void deactivate(CParticleSystem* system);

    void setParticleBudget(std::uint32_t budget) { m_ParticleBudget.store(budget, std::memory_order_relaxed); }
    std::uint32_t getParticleBudget() const { return m_ParticleBudget.load(std::memory_order_relaxed); }
    std::uint32_t getReservedParticles() const { return m_ReservedParticles.load(std::memory_order_relaxed); }

    // The systems in list order; stable only while no other thread changes the list.
    const ParticleSystemList& getSystems() const { return m_Systems; }

private:
    void fillParameterOffsets(CParticleSystem* system);

    std::atomic<std::uint32_t> m_ParticleBudget{DefaultParticleBudget};
    std::atomic<std::uint32_t> m_ReservedParticles{0};
    ParticleSystemList m_Systems;
    brum::Mutex m_Lock{1};
};

} // namespace ps
} // namespace collada
} // namespace zanith
