/*
 * Keeps one process-wide list of particle systems and a running count of the records reserved for
 * them. Activating moves a system to the front and deactivating moves it to the back, so
 * reclaimParticles can walk from the back and stop at the first active system. List changes happen
 * under m_Lock, while the record count is atomic because allocateParticles and freeParticles do
 * not take that lock themselves.
 */
#include "zanith/collada/particlesystem/CParticleSystemManager.h"

#include "zanith/os/Printer.h"

#include <mutex>

namespace zanith {
namespace collada {
namespace ps {

namespace {

struct SLocked
{
    explicit SLocked(brum::Mutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~SLocked() { m_mutex.Unlock(); }
    brum::Mutex& m_mutex;
};

} // namespace

CParticleSystemManager& CParticleSystemManager::getInstance()
{
    static CParticleSystemManager instance;
    return instance;
}

CParticleSystemManager::CParticleSystemManager() = default;
CParticleSystemManager::~CParticleSystemManager() = default;

CParticleSystem* CParticleSystemManager::createParticleSystem()
{
    SLocked locked(m_Lock);
    CParticleSystem* system = new CParticleSystem;
    m_Systems.push_front(system);
    system->m_ManagerNode = m_Systems.begin();
    system->m_IsListed = true;
    // The systems share one layout, so the first one created serves to fill the table for the
    // rest; the lock keeps two threads from filling it at once.
    if (CParticleSystem::ParameterOffsets.empty())
        fillParameterOffsets(system);
    return system;
}

void CParticleSystemManager::fillParameterOffsets(CParticleSystem* system)
{
    std::vector<std::int32_t> offsets;
    offsets.reserve(CParticleSystem::ParameterCount);
    const char* start = reinterpret_cast<const char*>(system);
    for (std::uint32_t id = 0; id < CParticleSystem::ParameterCount; ++id) {
        // Addresses become distances from the start of the object, so they hold for other
        // CParticleSystem objects too; -1 marks an id that has no parameter.
        const void* address = system->getParameterAddress(id);
        offsets.push_back(address ? static_cast<std::int32_t>(static_cast<const char*>(address) - start) : -1);
    }
    CParticleSystem::ParameterOffsets = std::move(offsets);
}

void CParticleSystemManager::releaseParticleSystem(CParticleSystem* system)
{
    SLocked locked(m_Lock);
    for (auto it = m_Systems.begin(); it != m_Systems.end(); ++it)
        if (*it == system) {
            // The erased iterator can no longer be advanced, so the search has to end here.
            m_Systems.erase(it);
            system->m_IsListed = false;
            return;
        }
}

void CParticleSystemManager::allocateParticles(CParticleSystem* system, std::uint32_t n)
{
    if (n > MaxParticleRecords) {
        os::Printer::logf(3, "Particle storage of %u records refused: at most %u", n, MaxParticleRecords);
        return;
    }
    m_ReservedParticles.fetch_add(n, std::memory_order_relaxed);
    system->m_Particles.reserve(n);
    system->updateDriverBinding();
}

void CParticleSystemManager::freeParticles(CParticleSystem* system)
{
    // A capacity changed since the storage was granted makes the count drift;
    // it never wraps below 0.
    const std::uint32_t capacity = system->m_MaxParticles;
    std::uint32_t reserved = m_ReservedParticles.load(std::memory_order_relaxed);
    // A failed exchange reloads reserved, so the subtraction is worked out afresh from the current
    // count. With 100 reserved and a capacity of 300 the result is 0.
    while (!m_ReservedParticles.compare_exchange_weak(reserved, reserved > capacity ? reserved - capacity : 0,
                                                      std::memory_order_relaxed))
        ;
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    ParticleVector().swap(system->m_Particles);
    system->updateDriverBinding();
}

bool CParticleSystemManager::reclaimParticles(std::int64_t count)
{
    SLocked locked(m_Lock);
    if (count < 1)
        return true;
    for (auto it = m_Systems.end(); it != m_Systems.begin();) {
        CParticleSystem* system = *--it;
        if (!system || system->m_IsActive)
            return false;
        // A system its own thread is stepping may be filling its storage.
        if (!system->m_IsBusy.exchange(true, std::memory_order_acquire)) {
            const std::size_t capacity = system->m_Particles.capacity();
            if (capacity >= 1) {
                count -= static_cast<std::int64_t>(capacity);
                freeParticles(system);
            }
            system->m_IsBusy.store(false, std::memory_order_release);
        }
        if (count <= 0)
            return true;
    }
    return false;
}

void CParticleSystemManager::activate(CParticleSystem* system)
{
    SLocked locked(m_Lock);
    if (system->m_IsActive)
        return;
    // The old entry must go before the new one is added, or the system would be listed twice;
    // m_ManagerNode is then renewed because erase invalidated it.
    if (system->m_IsListed)
        m_Systems.erase(system->m_ManagerNode);
    m_Systems.push_front(system);
    system->m_ManagerNode = m_Systems.begin();
    system->m_IsListed = true;
    system->m_IsActive = true;
}

void CParticleSystemManager::deactivate(CParticleSystem* system)
{
    SLocked locked(m_Lock);
    if (!system->m_IsActive)
        return;
    if (system->m_IsListed)
        m_Systems.erase(system->m_ManagerNode);
    m_Systems.push_back(system);
    system->m_ManagerNode = std::prev(m_Systems.end());
    system->m_IsListed = true;
    system->m_IsActive = false;
}

} // namespace ps
} // namespace collada
} // namespace zanith
