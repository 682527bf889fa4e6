/*
 * Gives newborns a life span and a starting age, then ages them by the step's share of that span.
 * Age is a fraction, so it passes 1 when the life is over, and updateParticles skips those
 * initParticles marked dead.
 */
#include "zanith/collada/particlesystem/CParticleSystemLifeModel.h"

#include "zanith/collada/particlesystem/minstdNext.h"

namespace zanith {
namespace collada {
namespace ps {

CParticleSystemLifeModel::~CParticleSystemLifeModel() = default;

void CParticleSystemLifeModel::initParticles(SParticle* first, SParticle* last)
{
    float t = m_Time - m_DeltaTime;
    // Starts in the past because updateParticles adds the whole step again. With a step of 0.1 and
    // an interval of 0.025, newborns start at -0.075, -0.05, -0.025 and 0 seconds.
    float a = m_BirthInterval - m_DeltaTime;
    for (SParticle* p = first; p != last; ++p) {
        float r;
        if (m_LifeNoiseFrequency == 0.f) {
            r = minstdNext(m_RandomState);
        } else {
            t += m_BirthInterval;
            r = m_SmoothRandom.get(17, m_LifeNoiseFrequency, t);
        }
        p->age = 0.f;
        p->lifeTime = m_LifeTime + (r - 0.5f) * m_LifeVariation;
        if (p->lifeTime != 0.f) {
            p->age = a / p->lifeTime;
            a += m_BirthInterval;
        }
        // Written as a negation so that a not-a-number span also counts as dead.
        if (!(p->lifeTime > 0.f)) {
            p->age = 2.f;
            p->lifeTime = -1.f;
        }
    }
}

void CParticleSystemLifeModel::updateParticles(SParticle* first, SParticle* last)
{
    for (SParticle* p = first; p != last; ++p)
        if (p->lifeTime > 0.f)
            p->age += m_DeltaTime / p->lifeTime;
}

void* CParticleSystemLifeModel::getParameterAddress(std::uint32_t id)
{
    switch (id) {
    case 66: return &m_LifeTime;
    case 67: return &m_LifeVariation;
    case 68: return &m_LifeNoiseFrequency;
    default: return nullptr;
    }
}

} // namespace ps
} // namespace collada
} // namespace zanith
