// One step of a steady 1,000-particle system (box domain, 500 births a
// second, speed and direction variation, wandering motion, size, spin and
// colour variation, no curves), beside a plain loop over an array of particle
// records doing the same models' arithmetic (a ratio).

#include "PlainParticleStep.h"

#include "zanith/collada/particlesystem/CParticleSystemManager.h"

#include <benchmark/benchmark.h>

using namespace zanith;
using namespace zanith::collada::ps;

namespace {

constexpr int Particles = 1000;
constexpr float Step = 1.f / 30.f;

void perParticle(benchmark::State& state)
{
    state.counters["ns_per_particle"] = benchmark::Counter(static_cast<double>(state.iterations()) * Particles / 1e9,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParticleMotionStep(benchmark::State& state)
{
    CParticleSystemManager& manager = CParticleSystemManager::getInstance();
    CParticleSystem* system = manager.createParticleSystem();
    system->m_MaxParticles = Particles + 100;
    system->m_BirthRate = 500.f;
    system->m_LifeTime = 2.f; // 500 a second living 2 s: a steady 1,000
    system->m_Speed = 3.f;
    system->m_SpeedVariation = 1.f;
    system->m_Direction = core::vector3df(0.f, 1.f, 0.f);
    system->m_DirectionVariation = core::vector3df(0.3f, 0.f, 0.3f);
    system->m_RandomFactor = 1.f;
    system->m_RandomChangeTime.Value = 0.25f;
    system->m_Randomness.Value = 0.5f;
    system->m_SizeVariation = core::vector3df(0.2f, 0.2f, 0.2f);
    system->m_SpinSpeed = 90.f;
    system->m_SpinSpeedVariation = 30.f;
    system->m_SpinScale.Value = 1.f;
    system->m_ColorVariation[0] = 20.f;
    system->m_ColorVariation[3] = 0.2f;
    const core::CMatrix4 world;
    system->m_WorldMatrix = &world;
    system->reset();
    const video::SColor white(0xFFFFFFFFu);
    for (int i = 0; i < 90; ++i)
        system->update(Step, white);
    for (auto _ : state) {
        system->update(Step, white);
        benchmark::DoNotOptimize(system->m_Particles.data());
    }
    perParticle(state);
    // Both sides hold as many live particles, so both step the same number.
    state.counters["live"] = static_cast<double>(system->m_Particles.size());
    state.SetLabel("peer=BM_PlainMotionStep");
    manager.freeParticles(system);
    manager.releaseParticleSystem(system);
    delete system;
}
BENCHMARK(BM_ParticleMotionStep);

// The same models' arithmetic with the system's parameters on plain arrays.
void BM_PlainMotionStep(benchmark::State& state)
{
    const core::CMatrix4 world;
    particlebench::SPlainParameters p;
    p.maxParticles = Particles + 100;
    p.birthRate = 500.f;
    p.lifeTime = 2.f;
    p.speed = 3.f;
    p.speedVariation = 1.f;
    p.direction = core::vector3df(0.f, 1.f, 0.f);
    p.directionVariation = core::vector3df(0.3f, 0.f, 0.3f);
    p.randomFactor = 1.f;
    p.randomChangeTime = 0.25f;
    p.randomness = 0.5f;
    p.sizeVariation = core::vector3df(0.2f, 0.2f, 0.2f);
    p.spinSpeed = 90.f;
    p.spinSpeedVariation = 30.f;
    p.spinScale = 1.f;
    p.colorVariation[0] = 20.f;
    p.colorVariation[3] = 0.2f;
    p.world = &world;
    particlebench::PlainParticleStep plain(p);
    for (int i = 0; i < 90; ++i)
        plain.step(Step);
    for (auto _ : state) {
        plain.step(Step);
        benchmark::DoNotOptimize(plain.particles.data());
    }
    perParticle(state);
    state.counters["live"] = static_cast<double>(plain.particles.size());
}
BENCHMARK(BM_PlainMotionStep);

} // namespace
