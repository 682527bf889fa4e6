// The billboard bake of 1,000 particles into a mapped client buffer, facing
// the screen (mode 0) and following each particle's motion (mode 4), beside a
// plain loop writing four interleaved vertices per particle: its quads are
// never rotated by the particles' spin nor turned along their motion, so the
// two are a self-check (both times, no ratio).

#include "CpuBuffer.h"

#include "zanith/collada/particlesystem/CParticleSystemManager.h"
#include "zanith/collada/particlesystem/bakers/CParticleSystemBillboardBaker.h"
#include "zanith/video/CVertexStreams.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace zanith;
using namespace zanith::collada::ps;

namespace {

constexpr std::uint32_t Particles = 1000;
constexpr std::uint32_t Mask = (1u << video::EVA_POSITION) | (1u << video::EVA_TEXCOORD0) | (1u << video::EVA_COLOR0);
constexpr std::uint32_t VertexSize = 24;

void perParticle(benchmark::State& state)
{
    state.counters["ns_per_particle"] = benchmark::Counter(static_cast<double>(state.iterations()) * Particles / 1e9,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Particles spread over a cube, moving and spinning a little differently.
std::vector<SParticle> makeParticles()
{
    std::vector<SParticle> out(Particles);
    for (std::uint32_t i = 0; i < Particles; ++i) {
        SParticle& p = out[i];
        const float f = static_cast<float>(i);
        p.position = core::vector3df(f * 0.01f, f * 0.02f - 5.f, -10.f - f * 0.003f);
        p.velocity = core::vector3df(1.f, 0.5f + f * 0.001f, 0.f);
        p.size = core::vector3df(0.5f, 0.5f, 0.5f);
        p.spinAngle = f * 0.001f;
        p.spinAxis = core::vector3df(1.f, 0.f, 0.f);
        p.color = video::SColor(0xFF000000u | i);
    }
    return out;
}

void BM_BillboardBake(benchmark::State& state)
{
    CParticleSystemManager& manager = CParticleSystemManager::getInstance();
    CParticleSystem* system = manager.createParticleSystem();
    system->m_MaxParticles = Particles;
    system->reset();
    const core::CMatrix4 view;
    system->m_CameraMatrix = &view;
    system->m_OrientationMode = static_cast<std::int32_t>(state.range(0));
    const std::vector<SParticle> particles = makeParticles();
    system->m_Particles.assign(particles.begin(), particles.end());

    const boost::intrusive_ptr<video::CVertexStreams> streams = video::CVertexStreams::allocate(Mask);
    const boost::intrusive_ptr<buffertest::CpuBuffer> buffer(
        new buffertest::CpuBuffer(video::EBT_VERTEX, std::vector<std::uint8_t>(Particles * 4 * VertexSize)));
    streams->setStreams(buffer, Mask, false, false);
    {
        CParticleSystemBillboardBaker baker(system, false);
        for (auto _ : state) {
            baker.bake(system, nullptr, streams.get(), system->m_Material, 0);
            benchmark::DoNotOptimize(buffer->bytes.data());
        }
        if (baker.getVertexCount() != Particles * 4)
            state.SkipWithError("the bake wrote too few vertices");
    }
    perParticle(state);
    state.SetLabel("check=BM_PlainQuadLoop");
    manager.releaseParticleSystem(system);
    delete system;
}
BENCHMARK(BM_BillboardBake)->Arg(0)->Arg(4);

// Four vertices per particle, screen-facing and unrotated, written by hand.
void BM_PlainQuadLoop(benchmark::State& state)
{
    const std::vector<SParticle> particles = makeParticles();
    std::vector<std::uint8_t> bytes(Particles * 4 * VertexSize);
    const core::vector3df right(0.5f, 0.f, 0.f);
    const core::vector3df up(0.f, 0.5f, 0.f);
    for (auto _ : state) {
        std::uint8_t* out = bytes.data();
        for (const SParticle& p : particles) {
            const core::vector3df r = right * p.size.X;
            const core::vector3df u = up * p.size.Y;
            const core::vector3df corners[4] = {p.position - r + u, p.position - r - u, p.position + r - u,
                                                p.position + r + u};
            const float uv[4][2] = {{p.textureRect[0], p.textureRect[1]},
                                    {p.textureRect[0], p.textureRect[3]},
                                    {p.textureRect[2], p.textureRect[3]},
                                    {p.textureRect[2], p.textureRect[1]}};
            for (int k = 0; k < 4; ++k, out += VertexSize) {
                std::memcpy(out, &corners[k], 12);
                std::memcpy(out + 12, uv[k], 8);
                std::memcpy(out + 20, &p.color.color, 4);
            }
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    perParticle(state);
}
BENCHMARK(BM_PlainQuadLoop);

} // namespace
