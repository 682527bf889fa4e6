// One step of a steady 1,000-particle system (box domain, 500 births a
// second, speed and direction variation, wandering motion, size, spin and
// colour variation, no curves), beside a plain loop over a struct-of-arrays
// doing only the integration, ageing and dead-particle removal: it draws no
// random variation, wanders nothing and keeps no size, spin or colour, so the
// two are a self-check (both times, no ratio).

#include "zanith/collada/particlesystem/CParticleSystemManager.h"

#include <benchmark/benchmark.h>

#include <vector>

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
    state.SetLabel("check=BM_PlainMotionStep");
    manager.freeParticles(system);
    manager.releaseParticleSystem(system);
    delete system;
}
BENCHMARK(BM_ParticleMotionStep);

struct SArrays
{
    std::vector<float> age, life, x, y, z, vx, vy, vz;
    std::vector<float*> all() { return {&age[0], &life[0], &x[0], &y[0], &z[0], &vx[0], &vy[0], &vz[0]}; }
};

void BM_PlainMotionStep(benchmark::State& state)
{
    SArrays a;
    for (std::vector<float>* v : {&a.age, &a.life, &a.x, &a.y, &a.z, &a.vx, &a.vy, &a.vz})
        v->assign(Particles + 100, 0.f);
    std::size_t n = Particles;
    for (std::size_t i = 0; i < n; ++i) {
        a.age[i] = static_cast<float>(i) / Particles;
        a.life[i] = 2.f;
        a.vy[i] = 3.f;
    }
    const int born = 17; // about 500 a second at 30 steps a second
    for (auto _ : state) {
        for (int k = 0; k < born; ++k, ++n) {
            a.age[n] = 0.f;
            a.life[n] = 2.f;
            a.x[n] = a.y[n] = a.z[n] = 0.f;
            a.vx[n] = 0.1f, a.vy[n] = 3.f, a.vz[n] = 0.1f;
        }
        for (std::size_t i = 0; i < n; ++i) {
            a.age[i] += Step / a.life[i];
            a.x[i] += a.vx[i] * Step;
            a.y[i] += a.vy[i] * Step;
            a.z[i] += a.vz[i] * Step;
        }
        for (std::size_t i = 0; i < n;) {
            if (a.age[i] < 1.f) {
                ++i;
                continue;
            }
            --n;
            for (float* column : a.all())
                column[i] = column[n];
        }
        benchmark::DoNotOptimize(a.x.data());
    }
    perParticle(state);
}
BENCHMARK(BM_PlainMotionStep);

} // namespace
