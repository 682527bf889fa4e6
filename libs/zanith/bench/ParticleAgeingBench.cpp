// One step of a particle system holding 10,000 particles of which 10 % die and
// as many are born per step (generation, every model's births and per-step
// pass, compaction and the back-to-front sort), beside a plain loop over an
// array of particle records doing the same models' arithmetic (a ratio).

#include "PlainParticleStep.h"

#include "zanith/collada/particlesystem/CParticleSystemManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace zanith;
using namespace zanith::collada::ps;

namespace {

constexpr int Particles = 10000;
constexpr float Step = 0.1f;

void perParticle(benchmark::State& state)
{
    // Inverted rate: seconds per unit, with units of 10^-9 particles giving nanoseconds.
    state.counters["ns_per_particle"] = benchmark::Counter(static_cast<double>(state.iterations()) * Particles / 1e9,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParticleSystemStep(benchmark::State& state)
{
    CParticleSystemManager& manager = CParticleSystemManager::getInstance();
    manager.setParticleBudget(20000);
    CParticleSystem* system = manager.createParticleSystem();
    system->m_MaxParticles = Particles + Particles / 10;
    system->m_BirthRate = Particles / 1.f; // lifeTime 1 s: a tenth of them per 0.1 s step
    system->m_LifeTime = 1.f;
    system->reset();
    const video::SColor white(0xFFFFFFFFu);
    for (int i = 0; i < 30; ++i)
        system->update(Step, white);
    for (auto _ : state) {
        system->update(Step, white);
        benchmark::DoNotOptimize(system->m_Particles.data());
    }
    perParticle(state);
    // Both sides hold as many live particles, so both step the same number.
    state.counters["live"] = static_cast<double>(system->m_Particles.size());
    state.SetLabel("peer=BM_PlainArraysStep");
    manager.freeParticles(system);
    manager.releaseParticleSystem(system);
    delete system;
}
BENCHMARK(BM_ParticleSystemStep);

// The same models' arithmetic with the system's parameters on plain arrays.
void BM_PlainArraysStep(benchmark::State& state)
{
    particlebench::SPlainParameters parameters;
    parameters.maxParticles = Particles + Particles / 10;
    parameters.birthRate = Particles / 1.f;
    parameters.lifeTime = 1.f;
    particlebench::PlainParticleStep plain(parameters);
    for (int i = 0; i < 30; ++i)
        plain.step(Step);
    for (auto _ : state) {
        plain.step(Step);
        benchmark::DoNotOptimize(plain.particles.data());
    }
    perParticle(state);
    state.counters["live"] = static_cast<double>(plain.particles.size());
}
BENCHMARK(BM_PlainArraysStep);

} // namespace
