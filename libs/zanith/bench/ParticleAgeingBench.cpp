// One step of a particle system holding 10,000 particles of which 10 % die and
// as many are born per step (generation, life model and compaction), beside a
// plain loop over a struct-of-arrays doing the same ageing, compaction and births.

#include "zanith/collada/particlesystem/CParticleSystemManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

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
    state.SetLabel("peer=BM_PlainArraysStep");
    manager.freeParticles(system);
    manager.releaseParticleSystem(system);
    delete system;
}
BENCHMARK(BM_ParticleSystemStep);

// The same work on separate arrays of ages, life spans and positions.
struct SArrays
{
    std::vector<float> age, life, x, y, z;
    void push(float a, float l)
    {
        age.push_back(a);
        life.push_back(l);
        x.push_back(0.f);
        y.push_back(0.f);
        z.push_back(0.f);
    }
    void resize(std::size_t n)
    {
        for (std::vector<float>* v : {&age, &life, &x, &y, &z})
            v->resize(n);
    }
};

void BM_PlainArraysStep(benchmark::State& state)
{
    SArrays a;
    for (std::vector<float>* v : {&a.age, &a.life, &a.x, &a.y, &a.z})
        v->reserve(Particles + Particles / 10);
    for (int i = 0; i < Particles; ++i)
        a.push(static_cast<float>(i % 10) * 0.1f + 0.05f, 1.f);
    for (auto _ : state) {
        const int born = Particles / 10;
        for (int k = 0; k < born; ++k)
            a.push(static_cast<float>(k + 1) * Step / (born * 1.f) - Step, 1.f);
        std::size_t n = a.age.size();
        for (std::size_t i = 0; i < n; ++i)
            a.age[i] += Step / a.life[i];
        for (std::size_t i = 0; i < n;) {
            if (a.age[i] < 1.f) {
                ++i;
                continue;
            }
            --n;
            a.age[i] = a.age[n];
            a.life[i] = a.life[n];
            a.x[i] = a.x[n];
            a.y[i] = a.y[n];
            a.z[i] = a.z[n];
        }
        a.resize(n);
        benchmark::DoNotOptimize(a.age.data());
    }
    perParticle(state);
}
BENCHMARK(BM_PlainArraysStep);

} // namespace
