/*
 * Changes the particle count within the storage already held: with a capacity of 200, asking for
 * 500 gives 200 and -3 gives 0.
 */
#include "zanith/collada/particlesystem/IParticleContext.h"

namespace zanith {
namespace collada {
namespace ps {

IParticleContext::~IParticleContext() = default;

void IParticleContext::setParticleCount(std::int32_t n)
{
    const std::size_t capacity = m_Particles.capacity();
    std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (count > capacity)
        count = capacity;
    m_Particles.resize(count);
}

} // namespace ps
} // namespace collada
} // namespace zanith
