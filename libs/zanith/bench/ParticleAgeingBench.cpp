// One step of a particle system holding 10,000 particles of which 10 % die and
// as many are born per step (generation, every model's births and per-step
// pass, compaction and the back-to-front sort), beside a plain loop over an
// array of particle records doing the same models' arithmetic (a ratio).

#include "zanith/collada/particlesystem/CParticleSystemManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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

// The parameters of the system above, as the models read them: a box of 2 x 2
// x 2, white, unit size, no speed, a wander of no strength, no spin, sorted
// back to front. Kept in memory so that the loop below multiplies by them as
// the models do rather than folding them away.
struct SPlainParameters
{
    float birthRate = Particles / 1.f;
    float rateScale = 1.f, rateVariation = 0.f;
    float lifeTime = 1.f, lifeVariation = 0.f;
    core::vector3df size{1.f, 1.f, 1.f}, sizeVariation{0.f, 0.f, 0.f}, sizeScale{1.f, 1.f, 1.f};
    core::vector3df previousCorner{0.f, 0.f, 0.f}, corner{-1.f, -1.f, -1.f};
    core::vector3df edges[3] = {{2.f, 0.f, 0.f}, {0.f, 2.f, 0.f}, {0.f, 0.f, 2.f}};
    float speed = 0.f, speedScale = 0.f;
    float randomFactor = 0.f, randomFactorVariation = 0.f, randomScale = 1.f;
    float spinSpeed = 0.f, spinScale = 0.f;
    core::vector3df axis{0.f, 0.f, 0.f}, axisVariation{0.f, 0.f, 0.f}, pivot{0.f, 0.f, 0.f};
    std::uint32_t color = 0xFFFFFFFFu;
    std::size_t maxParticles = Particles + Particles / 10;
};

// A particle record with the fields the models write.
struct SPlainParticle
{
    core::vector3df position, velocity, direction;
    float speedFactor;
    std::uint32_t color;
    float textureRect[4];
    float age, lifeTime;
    core::vector3df size, baseSize;
    float spinSpeed, spinAngle;
    core::vector3df spinAxis;
    float spinBaseSpeed;
    core::vector3df pivot;
    float motionRandomFactor;
    core::vector3df motionRandomDirection;
    float cameraDistanceSq;
};

// The minimal standard generator, in the same steps as the system's.
float draw(std::int32_t& state)
{
    const std::int32_t hi = state / 44488;
    const std::int32_t lo = state % 44488;
    std::int32_t next = 48271 * lo - 3399 * hi;
    if (next < 0)
        next += 2147483647;
    state = next;
    return static_cast<float>(static_cast<double>(next) * 4.656612875245797e-10);
}

core::vector3df centredDraws(std::int32_t& state)
{
    const float a = draw(state), b = draw(state), c = draw(state);
    return core::vector3df(a - 0.5f, b - 0.5f, c - 0.5f);
}

float pivotRatio(float pivot, float size, float base) { return base != 0.f ? pivot * size / base : 0.f; }

// The same models' arithmetic on a plain array of particle records: the births
// with their random draws (rate, life, size, box position, direction, wander,
// spin angle and axis), ageing and compaction, then the per-step passes these
// parameters leave live (speed factors, integration with the wander, spin,
// camera distances and bounds) and the back-to-front sort.
void BM_PlainArraysStep(benchmark::State& state)
{
    SPlainParameters m;
    benchmark::DoNotOptimize(&m);
    std::vector<SPlainParticle> particles;
    particles.reserve(m.maxParticles);
    std::int32_t random = 12345;
    float carry = 0.f;
    const float dt = Step;

    auto step = [&] {
        // Generation.
        const float base = carry + m.birthRate * m.rateScale * dt;
        const float extra = m.rateVariation * dt * (2.f * draw(random) - 1.f);
        const std::int64_t n = static_cast<std::int64_t>(base) + static_cast<std::int64_t>(extra);
        carry = base + extra - static_cast<float>(n);
        const std::size_t before = particles.size();
        std::size_t target = n > 0 ? before + static_cast<std::size_t>(n) : before;
        if (target > m.maxParticles)
            target = m.maxParticles;
        particles.resize(target);
        SPlainParticle* const born = particles.data() + before;
        SPlainParticle* const end = particles.data() + particles.size();
        const std::size_t newborns = target - before;
        if (newborns > 0) {
            const float interval = dt / static_cast<float>(newborns);
            float lifeShift = interval - dt;
            for (SPlainParticle* p = born; p != end; ++p) {
                p->lifeTime = m.lifeTime + (draw(random) - 0.5f) * m.lifeVariation;
                p->age = 0.f;
                if (p->lifeTime != 0.f) {
                    p->age = lifeShift / p->lifeTime;
                    lifeShift += interval;
                }
                if (!(p->lifeTime > 0.f)) {
                    p->age = 2.f;
                    p->lifeTime = -1.f;
                }
            }
            for (SPlainParticle* p = born; p != end; ++p) {
                p->textureRect[0] = p->textureRect[1] = 0.f;
                p->textureRect[2] = p->textureRect[3] = 1.f;
                p->color = m.color;
            }
            for (SPlainParticle* p = born; p != end; ++p) {
                float* b = &p->baseSize.X;
                for (int i = 0; i < 3; ++i)
                    b[i] = ((&m.size.X)[i] - (&m.sizeVariation.X)[i]) + 2.f * (&m.sizeVariation.X)[i] * draw(random);
                p->size = p->baseSize * m.sizeScale;
            }
            const float fractionStep = 1.f / static_cast<float>(newborns);
            float fraction = 0.f;
            for (SPlainParticle* p = born; p != end; ++p) {
                fraction += fractionStep;
                const float u1 = draw(random), u2 = draw(random), u3 = draw(random);
                p->position = m.previousCorner + (m.corner - m.previousCorner) * fraction + m.edges[0] * u1 +
                              m.edges[1] * u2 + m.edges[2] * u3;
            }
            const float batch = 2.f * m.randomFactorVariation * (draw(random) - 0.5f);
            float shift = interval - dt;
            for (SPlainParticle* p = born; p != end; ++p) {
                const core::vector3df d = centredDraws(random).normalize();
                p->direction = d;
                p->velocity = d * m.speed;
                p->motionRandomFactor = m.randomFactor + batch;
                p->motionRandomDirection = centredDraws(random);
                p->position += p->velocity * shift;
                shift += interval;
            }
            for (SPlainParticle* p = born; p != end; ++p) {
                p->spinBaseSpeed = m.spinSpeed;
                p->spinSpeed = p->spinBaseSpeed * m.spinScale;
                p->pivot = core::vector3df(pivotRatio(m.pivot.X, p->size.X, p->baseSize.X),
                                           pivotRatio(m.pivot.Y, p->size.Y, p->baseSize.Y),
                                           pivotRatio(m.pivot.Z, p->size.Z, p->baseSize.Z));
                p->spinAngle = std::fmod(draw(random) * 6.2831855f, 6.2831855f);
                core::vector3df axis;
                for (int i = 0; i < 3; ++i)
                    (&axis.X)[i] = ((&m.axis.X)[i] - (&m.axisVariation.X)[i]) +
                                   2.f * (&m.axisVariation.X)[i] * draw(random);
                p->spinAxis = axis.normalize();
            }
        }

        // Ageing, then the dead swapped out for the live at the back.
        for (SPlainParticle& p : particles)
            if (p.lifeTime > 0.f)
                p.age += dt / p.lifeTime;
        SPlainParticle* front = particles.data();
        SPlainParticle* last = front + particles.size();
        std::size_t live = particles.size();
        while (front != last) {
            if (front->age < 1.f) {
                ++front;
                continue;
            }
            --live;
            SPlainParticle* back = last - 1;
            while (back != front && !(back->age < 1.f)) {
                --live;
                --back;
            }
            if (back == front)
                break;
            std::swap(*front, *back);
            last = back;
            ++front;
        }
        particles.resize(live);

        core::vector3df low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
        const core::vector3df camera(0.f, 0.f, 0.f);
        for (SPlainParticle& p : particles) {
            p.speedFactor = m.speedScale;
            p.position += p.velocity * (p.speedFactor * dt);
            p.position += p.motionRandomDirection * (m.randomScale * p.motionRandomFactor * dt);
            p.pivot = core::vector3df(pivotRatio(m.pivot.X, p.size.X, p.baseSize.X),
                                      pivotRatio(m.pivot.Y, p.size.Y, p.baseSize.Y),
                                      pivotRatio(m.pivot.Z, p.size.Z, p.baseSize.Z));
            p.spinSpeed = p.spinBaseSpeed * m.spinScale;
            p.spinAngle += dt * 0.017453292f * p.spinSpeed;
            p.cameraDistanceSq = p.position.getDistanceFromSQ(camera);
            for (const core::vector3df& corner : {p.position - p.size, p.position + p.size}) {
                low.X = std::min(low.X, corner.X), low.Y = std::min(low.Y, corner.Y), low.Z = std::min(low.Z, corner.Z);
                high.X = std::max(high.X, corner.X), high.Y = std::max(high.Y, corner.Y),
                high.Z = std::max(high.Z, corner.Z);
            }
        }
        std::sort(particles.begin(), particles.end(), [](const SPlainParticle& a, const SPlainParticle& b) {
            return a.cameraDistanceSq > b.cameraDistanceSq;
        });
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(high);
    };

    for (int i = 0; i < 30; ++i)
        step();
    for (auto _ : state) {
        step();
        benchmark::DoNotOptimize(particles.data());
    }
    perParticle(state);
}
BENCHMARK(BM_PlainArraysStep);

} // namespace
