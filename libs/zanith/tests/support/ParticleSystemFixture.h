#pragma once

// Particle systems made through the process-wide manager, given back (storage
// freed, taken out of the list, deleted) when the test ends, so that every test
// starts with nothing reserved.

#include "zanith/collada/particlesystem/CParticleSystemManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace zanith {
namespace test {

struct ParticleSystems
{
    using CParticleSystem = collada::ps::CParticleSystem;
    using CParticleSystemManager = collada::ps::CParticleSystemManager;

    ~ParticleSystems()
    {
        for (CParticleSystem* system : systems) {
            if (system->m_Particles.capacity() > 0)
                manager.freeParticles(system);
            manager.releaseParticleSystem(system);
            delete system;
        }
        manager.setParticleBudget(CParticleSystemManager::DefaultParticleBudget);
    }

    // A reset system with long-lived particles and room for capacity of them.
    CParticleSystem* make(std::uint32_t capacity = 100, float birthRate = 0.f, float lifeTime = 1000.f)
    {
        CParticleSystem* system = manager.createParticleSystem();
        systems.push_back(system);
        system->m_MaxParticles = capacity;
        system->m_BirthRate = birthRate;
        system->m_LifeTime = lifeTime;
        system->reset();
        return system;
    }

    static void step(CParticleSystem* system, float seconds) { system->update(seconds, video::SColor(0xFFFFFFFFu)); }

    CParticleSystemManager& manager = CParticleSystemManager::getInstance();
    std::vector<CParticleSystem*> systems;
};

struct ParticleSystemFixture : ::testing::Test, ParticleSystems
{
};

} // namespace test
} // namespace zanith
