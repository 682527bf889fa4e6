/*
 * Holds the forces of one system and applies them to its particles in priority order. Adding a
 * force only marks the list; sorting waits for the next update or reset. A force leaves the list
 * before it is destroyed, and its owner is told while the force still exists.
 */
#include "zanith/collada/particlesystem/CParticleSystemForcesModel.h"

#include "zanith/collada/particlesystem/IForce.h"

#include <algorithm>

namespace zanith {
namespace collada {
namespace ps {

CParticleSystemForcesModel::~CParticleSystemForcesModel()
{
    // The list is emptied first, so an owner that reacts by removing forces finds none here and
    // nothing is deleted twice.
    std::vector<IForce*> forces;
    forces.swap(m_Forces);
    for (IForce* force : forces)
        destroy(force);
}

void CParticleSystemForcesModel::destroy(IForce* force)
{
    if (force->m_Owner)
        force->m_Owner->onForceDropped(*this);
    delete force;
}

// A null force is not added, but the current count is still returned.
std::int32_t CParticleSystemForcesModel::addForce(IForce* force)
{
    if (force) {
        m_Forces.push_back(force);
        m_NeedsSort = true;
    }
    return static_cast<std::int32_t>(m_Forces.size());
}

void CParticleSystemForcesModel::removeForce(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_Forces.size())
        return;
    IForce* force = m_Forces[static_cast<std::size_t>(index)];
    m_Forces.erase(m_Forces.begin() + index);
    destroy(force);
}

void CParticleSystemForcesModel::removeForceBySource(const IForce& force) { removeForceBySource(force.m_Source); }

void CParticleSystemForcesModel::removeForceBySource(const void* source)
{
    // Sources are compared by address, and only the first match goes; further forces with that
    // source stay.
    const auto it = std::find_if(m_Forces.begin(), m_Forces.end(),
                                 [source](const IForce* force) { return force->m_Source == source; });
    if (it == m_Forces.end())
        return;
    IForce* force = *it;
    m_Forces.erase(it);
    m_NeedsSort = true;
    destroy(force);
}

void CParticleSystemForcesModel::sortForces()
{
    // Stability keeps attachment order among equals: priorities 2, 1, 2 run as the second, the
    // first, then the third.
    if (m_NeedsSort && m_Forces.size() >= 2)
        std::stable_sort(m_Forces.begin(), m_Forces.end(),
                         [](const IForce* a, const IForce* b) { return a->m_Priority < b->m_Priority; });
    m_NeedsSort = false;
}

void CParticleSystemForcesModel::updateParticles(SParticle* first, SParticle* last)
{
    sortForces();
    for (IForce* force : m_Forces)
        force->apply(first, last, *this);
}

} // namespace ps
} // namespace collada
} // namespace zanith
