// The billboard bake of 1,000 particles into a mapped client buffer, facing
// the screen (mode 0) and following each particle's motion (mode 4), beside a
// plain loop making the same quads (the same axes, pivot offset, spin rotation,
// size and texture rectangle) and writing the same four interleaved vertices
// per particle (a ratio).

#include "CpuBuffer.h"

#include "zanith/collada/particlesystem/CParticleSystemManager.h"
#include "zanith/collada/particlesystem/bakers/CParticleSystemBillboardBaker.h"
#include "zanith/video/CVertexStreams.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada::ps;

namespace {

constexpr std::uint32_t Particles = 1000;
constexpr std::uint32_t Mask = (1u << video::EVA_POSITION) | (1u << video::EVA_TEXCOORD0) | (1u << video::EVA_COLOR0);
// A vertex is 12 bytes of position, 8 of texture coordinates and 4 of colour, 24 in all, which the
// three attributes in Mask have to add up to.
constexpr std::uint32_t VertexSize = 24;

void perParticle(benchmark::State& state)
{
    // kIsRate divides the value by the elapsed seconds and kInvert turns the quotient over. With
    // 1,000 iterations in 0.05 s the value is 1e6 / 1e9 = 0.001, the rate 0.02 and the result 50
    // ns per particle.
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
        // Only particle 0 has a zero angle, so the plain loop rotates the other 999.
        p.spinAngle = f * 0.001f;
        p.spinAxis = core::vector3df(1.f, 0.f, 0.f);
        // Alpha is 255 throughout, so the plain loop's skip of transparent particles is not taken
        // and both sides have 1,000 quads to write. The index in the low bits makes each colour
        // different.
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
    // The system gets the address of this local, so the matrix has to stay in scope for as long as
    // the system bakes.
    system->m_CameraMatrix = &view;
    system->m_OrientationMode = static_cast<std::int32_t>(state.range(0));
    const std::vector<SParticle> particles = makeParticles();
    // The particles are put in after reset and no update runs, so the bake works on this prepared
    // set rather than on generated births.
    system->m_Particles.assign(particles.begin(), particles.end());

    const boost::intrusive_ptr<video::CVertexStreams> streams = video::CVertexStreams::allocate(Mask);
    // Four vertices of 24 bytes for 1,000 particles make 96,000 bytes.
    const boost::intrusive_ptr<buffertest::CpuBuffer> buffer(
        new buffertest::CpuBuffer(video::EBT_VERTEX, std::vector<std::uint8_t>(Particles * 4 * VertexSize)));
    streams->setStreams(buffer, Mask, false, false);
    {
        // The inner block ends the baker's life before the system it was built on is deleted.
        CParticleSystemBillboardBaker baker(system, false);
        for (auto _ : state) {
            baker.bake(system, nullptr, streams.get(), system->m_Material, 0);
            benchmark::DoNotOptimize(buffer->bytes.data());
        }
        // A bake that wrote anything but 4,000 vertices did other work than the plain loop, so its
        // time is reported as an error.
        if (baker.getVertexCount() != Particles * 4)
            state.SkipWithError("the bake wrote too few vertices");
    }
    perParticle(state);
    // The mode is part of the peer's name, so mode 4 is compared with BM_PlainQuadLoop/4.
    state.SetLabel("peer=BM_PlainQuadLoop/" + std::to_string(state.range(0)));
    manager.releaseParticleSystem(system);
    delete system;
}
BENCHMARK(BM_BillboardBake)->Arg(0)->Arg(4);

core::vector3df unit(core::vector3df v) { return v.normalize(); }

// v turned by angle radians about the unit axis n.
core::vector3df turned(const core::vector3df& v, const core::vector3df& n, float angle)
{
    // Quaternion rotation without a matrix: v + 2w(q x v) + 2q x (q x v). Turning (1, 0, 0) by 90
    // degrees about (0, 0, 1) adds (0, 1, 0) and (-1, 0, 0), which gives (0, 1, 0). A turn axis
    // that is not of unit length would also change the size.
    const core::vector3df q = n * std::sin(angle * 0.5f);
    const float w = std::cos(angle * 0.5f);
    const core::vector3df t = q.crossProduct(v);
    return v + t * (2.f * w) + q.crossProduct(t) * 2.f;
}

// The same quads written by hand: facing the screen of an identity view or
// turned along the particle's motion, offset by the pivot, rotated by the
// spin angle, scaled by the size, with the texture rectangle through the
// particle's texture matrix.
void BM_PlainQuadLoop(benchmark::State& state)
{
    const std::int32_t mode = static_cast<std::int32_t>(state.range(0));
    const std::vector<SParticle> particles = makeParticles();
    std::vector<std::uint8_t> bytes(Particles * 4 * VertexSize);
    const core::vector3df forward(0.f, 0.f, 1.f);
    // Half-length axes, since each corner lies one axis to either side of the centre: a size of 1
    // gives a quad one unit wide.
    const core::vector3df screenRight = unit(core::vector3df(1.f, 0.f, 0.f)) * 0.5f;
    const core::vector3df screenUp = unit(core::vector3df(0.f, 1.f, 0.f)) * 0.5f;
    for (auto _ : state) {
        std::uint8_t* out = bytes.data();
        for (const SParticle& p : particles) {
            if (p.color.getAlpha() == 0)
                continue;
            core::vector3df right = screenRight, up = screenUp;
            if (mode == 4) {
                core::vector3df d = p.velocity;
                // A particle at rest has no direction to normalize, so it stands upright.
                if (d.X == 0.f && d.Y == 0.f && d.Z == 0.f)
                    d = core::vector3df(0.f, 1.f, 0.f);
                else
                    d.normalize();
                // For motion along (0, 1, 0) the cross product gives (1, 0, 0), the same right
                // axis as in mode 0.
                right = unit(d.crossProduct(forward)) * 0.5f;
                up = d * 0.5f;
            }
            // The factor 2 undoes the half length of the axes. The offset is taken before the axes
            // are scaled, so the particle's size does not change it.
            core::vector3df offset = (right * p.pivot.X + up * p.pivot.Y) * 2.f;
            if (p.spinAngle != 0.f) {
                core::vector3df n = unit(right.crossProduct(up));
                // The sign of the spin axis's X picks the sense of the turn.
                if (p.spinAxis.X <= 0.f)
                    n = -n;
                right = turned(right, n, p.spinAngle);
                up = turned(up, n, p.spinAngle);
                // Turning the offset as well makes the quad swing about the particle's position
                // instead of about its own centre.
                offset = turned(offset, n, p.spinAngle);
            }
            const core::vector3df centre = p.position + offset;
            right *= p.size.X;
            up *= p.size.Y;
            // Upper left, lower left, lower right, upper right; the texture coordinates in uv
            // follow the same order.
            const core::vector3df corners[4] = {centre - right + up, centre - right - up, centre + right - up,
                                                centre + right + up};
            const float* m = p.textureMatrix;
            const float* r = p.textureRect;
            // The first six matrix values act as two rows of three, the third of each being a
            // shift. Rows (1, 0, 0) and (0, 1, 0) leave the rectangle as it is.
            const float u0 = m[0] * r[0] + m[1] * r[1] + m[2], v0 = m[3] * r[0] + m[4] * r[1] + m[5];
            const float u1 = m[0] * r[2] + m[1] * r[3] + m[2], v1 = m[3] * r[2] + m[4] * r[3] + m[5];
            const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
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
BENCHMARK(BM_PlainQuadLoop)->Arg(0)->Arg(4);

} // namespace
