// The forces of one step on 1,000 particles: a gravity, a vortex and a
// deflector through a forces model, beside a plain loop applying gravity
// alone to an array of velocities (a self-check: the loop leaves out two of
// the three forces, so both times are printed, no ratio).

#include "zanith/collada/particlesystem/CDeflector.h"
#include "zanith/collada/particlesystem/CForceProxy.h"
#include "zanith/collada/particlesystem/CGravity.h"
#include "zanith/collada/particlesystem/CParticleSystemManager.h"
#include "zanith/collada/particlesystem/CVortex.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace zanith;
using namespace zanith::collada::ps;

namespace {

constexpr int Particles = 1000;
constexpr float Step = 1.f / 30.f;

void perParticle(benchmark::State& state)
{
    // The value is in units of 1e9 particles and the rate is inverted, so the counter reads
    // nanoseconds: 2,000 iterations in 0.1 s are 2e6 particles at 50 ns each.
    state.counters["ns_per_particle"] = benchmark::Counter(static_cast<double>(state.iterations()) * Particles / 1e9,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParticleForces(benchmark::State& state)
{
    CParticleSystemManager& manager = CParticleSystemManager::getInstance();
    CParticleSystem* system = manager.createParticleSystem();
    // The parameters of all three forces point to this one identity matrix, which therefore has to
    // outlive the timed loop.
    const core::CMatrix4 placement;
    SGravityParameters gravity;
    gravity.Transformation = &placement;
    gravity.Strength = 0.01f;
    SVortexParameters vortex;
    vortex.Transformation = &placement;
    vortex.AxialStrength = 1.f;
    vortex.OrbitalStrength = 1.f;
    vortex.OrbitalRange = 50.f;
    vortex.RadialPull = 1.f;
    vortex.RadialRange = 50.f;
    SDeflectorParameters deflector;
    deflector.Transformation = &placement;
    deflector.Bounce = 0.8f;
    deflector.Friction = 0.2f;
    deflector.Width = 100.f;
    deflector.Length = 100.f;
    system->addForce(new CForceProxy<CDeflector>(&deflector, 1, nullptr));
    system->addForce(new CForceProxy<CGravity>(&gravity, 0, nullptr));
    system->addForce(new CForceProxy<CVortex>(&vortex, 0, nullptr));
    // The step length is set by hand because this benchmark calls the forces pass directly and
    // never the system's update.
    system->m_DeltaTime = Step;
    std::vector<SParticle> particles(Particles);
    for (int i = 0; i < Particles; ++i) {
        // A grid of 40 columns and 25 rows in seven layers. Particle 85 lands at x = 5 - 20 = -15,
        // y = 2 - 12 = -10 and z = 0.2 + 0.05 = 0.25.
        particles[i].position = core::vector3df(static_cast<float>(i % 40) - 20.f, static_cast<float>(i / 40) - 12.f,
                                                static_cast<float>(i % 7) * 0.2f + 0.05f);
        // At -3 units a second a step covers 0.1 along z, enough to take the layer at 0.05 across
        // z = 0.
        particles[i].velocity = core::vector3df(1.f, 0.f, -3.f);
    }
    for (auto _ : state) {
        // The qualified name calls the forces model's own version without virtual dispatch, so no
        // other model's pass is timed. The array is not set back between iterations: each pass
        // starts from what the last one left.
        system->CParticleSystemForcesModel::updateParticles(particles.data(), particles.data() + Particles);
        benchmark::DoNotOptimize(particles.data());
    }
    perParticle(state);
    state.SetLabel("check=BM_PlainGravity");
    manager.releaseParticleSystem(system);
    delete system;
}
BENCHMARK(BM_ParticleForces);

void BM_PlainGravity(benchmark::State& state)
{
    std::vector<float> vz(Particles, -3.f);
    // The strength of 0.01 is the one given to the gravity above. One step adds 1000 * 0.01 / 30,
    // about 0.333, so a velocity starting at -3 reaches about zero after nine passes.
    const float push = 1000.f * 0.01f * Step;
    for (auto _ : state) {
        for (float& v : vz)
            v += push;
        benchmark::DoNotOptimize(vz.data());
    }
    perParticle(state);
}
BENCHMARK(BM_PlainGravity);

} // namespace
