/*
 * Draws the live particles as one ribbon and writes nothing for systems in trail mode.
 * createIndexBuffer registers the system for the shared strip indices, and after a refusal there
 * bake leaves both counts at zero. Each bake maps the position, texture and colour streams, writes
 * a pair of vertices per particle and then sets the counts the getters report. The destructor
 * gives the registration back, so it has to run on the drawing thread.
 */
#include "zanith/collada/particlesystem/bakers/CParticleSystemStripBaker.h"

#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/collada/particlesystem/bakers/SMappedStream.h"
#include "brum/Console.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"

#include <algorithm>
#include <atomic>

namespace zanith {
namespace collada {
namespace ps {

namespace {

using core::vector3df;

std::atomic<bool> TrailModeReported{false};

} // namespace

CParticleSystemStripBaker::CParticleSystemStripBaker(CParticleSystem* system)
{
    // In particle-strip mode m_Strips stays empty, so getFreeStripIndex answers 0xFFFF.
    if (!system || system->m_StripFromParticles)
        return;
    // One empty trail per particle of the capacity. No room for points is
    // reserved: nothing adds points, and a capacity and strip length from a
    // file could ask for gigabytes.
    m_Strips.resize(system->m_MaxParticles);
}

CParticleSystemStripBaker::~CParticleSystemStripBaker()
{
    // m_System is set only after a successful registration and serves here purely as the registry
    // key; the system itself is not read.
    if (m_System)
        unregisterSystem(EIK_STRIPS, m_System);
}

bool CParticleSystemStripBaker::wasTrailModeReported() { return TrailModeReported.load(); }

void CParticleSystemStripBaker::createIndexBuffer(CParticleSystem* system, scene::CMeshBuffer*,
                                                  video::CPrimitiveStream& primitives)
{
    primitives.VertexEnd = 0;
    primitives.IndexType = video::EIT_16BIT;
    primitives.IndexCount = 0;
    primitives.PrimitiveType = video::EPT_TRIANGLE_STRIP;
    primitives.VertexStart = 0;
    if (!registerSystem(EIK_STRIPS, system)) {
        m_Refused = true;
        primitives.IndexBuffer.reset();
        return;
    }
    m_System = system;
    m_Refused = false;
    // Registration only secures the room. Refilling does not change the indices of other systems
    // on the same buffer, since a particle's indices depend on its number alone.
    fillStaticIndexBuffer(EIK_STRIPS);
    const boost::intrusive_ptr<video::IBuffer>& buffer = getStaticIndexBuffer(EIK_STRIPS);
    buffer->bind(2, 0);
    primitives.IndexBuffer = buffer;
}

void CParticleSystemStripBaker::bake(CParticleSystem* system, scene::CMeshBuffer*, video::CVertexStreams* streams,
                                     const boost::intrusive_ptr<video::CMaterial>&, std::uint32_t)
{
    // Cleared first so that every early return reports nothing to draw.
    m_StripVertexCount = 0;
    m_StripIndexCount = 0;
    if (!system || !streams || m_Refused)
        return;
    if (!system->m_StripFromParticles) {
        // Trails have no drawing.
        if (!TrailModeReported.exchange(true))
            brum::Println("%s(%d): %s - %s",
                          "libs/zanith/source/zanith/collada/particlesystem/bakers/CParticleSystemStripBaker", 127,
                          "bake", "CParticleSystemStripBaker::bake");
        return;
    }
    updateTextureTransform(system);
    SMappedStream position, texCoord, color;
    SMappedStream* const mapped[3] = {&position, &texCoord, &color};
    const bool ready = position.map(*streams, video::EVA_POSITION, video::EVAVT_FLOAT, 3, 0) &&
                       texCoord.map(*streams, video::EVA_TEXCOORD0, video::EVAVT_FLOAT, 2, 0) &&
                       color.map(*streams, video::EVA_COLOR0, video::EVAVT_UBYTE, 4, 0);
    const ParticleVector& particles = system->m_Particles;
    std::uint32_t count = 0;
    if (ready) {
        // The tightest stream decides, and an odd vertex is left over: room for 7 vertices takes 3
        // particles.
        const std::uint32_t room = std::min({position.room, texCoord.room, color.room});
        count = std::min<std::uint32_t>(static_cast<std::uint32_t>(particles.size()), room / 2);
    }
    // A single particle gives two vertices, too few for a triangle.
    if (count >= 2) {
        const core::CMatrix4& view = system->m_CameraMatrix ? *system->m_CameraMatrix : core::IdentityMatrix;
        const vector3df forward(view[2], view[6], view[10]);
        const bool fixedAxis = system->m_OrientationMode == 1 || system->m_OrientationMode == 3;
        vector3df axis = system->m_RightAxis;
        axis.normalize();
        vector3df previous(0.f, 0.f, 0.f);
        for (std::uint32_t i = 0; i < count; ++i) {
            const SParticle& p = particles[i];
            const float* m = p.textureMatrix;
            const float* r = p.textureRect;
            // The particle's own matrix comes before the atlas transform; the other way round, its
            // offsets would not be scaled into the atlas region.
            core::vector2df first(m[0] * r[0] + m[1] * r[1] + m[2], m[3] * r[0] + m[4] * r[1] + m[5]);
            core::vector2df second(m[0] * r[2] + m[1] * r[3] + m[2], m[3] * r[2] + m[4] * r[3] + m[5]);
            applyTextureTransform(first);
            applyTextureTransform(second);
            vector3df side = axis;
            if (!fixedAxis) {
                // The tangent at a joint is the sum of the segments on both sides.
                const vector3df next =
                    i + 1 < count ? particles[i + 1].position - p.position : vector3df(0.f, 0.f, 0.f);
                // Perpendicular to both forward and the tangent, so the ribbon's width turns with
                // the view. The end particles have one segment, the missing one being zero: with x
                // at 0, 1 and 3 the sums are 1, 3 and 2, and normalizing keeps only the direction.
                side = forward.crossProduct(next + previous);
                side.normalize();
                previous = next;
            }
            // Half the size goes to each side: a size.X of 4 puts the edges 2 away from the
            // particle.
            side *= p.size.X * 0.5f;
            const std::uint32_t v = 2 * i;
            position.write(v, p.position + side);
            position.write(v + 1, p.position - side);
            texCoord.write(v, first);
            texCoord.write(v + 1, second);
            color.write(v, p.color.color);
            color.write(v + 1, p.color.color);
        }
        // One index per vertex: 3 particles give 6 vertices, 6 indices and 4 triangles.
        m_StripVertexCount = 2 * count;
        m_StripIndexCount = 2 * count;
    }
    for (SMappedStream* s : mapped)
        s->release();
}

std::uint16_t CParticleSystemStripBaker::getFreeStripIndex()
{
    // Stops short of 0xFFFF, so a real index cannot be mistaken for the answer that no trail is
    // free.
    for (std::size_t i = 0; i < m_Strips.size() && i < 0xFFFF; ++i)
        if (m_Strips[i].empty())
            return static_cast<std::uint16_t>(i);
    return 0xFFFF;
}

} // namespace ps
} // namespace collada
} // namespace zanith
