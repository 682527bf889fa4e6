/*
 * Draws a copy of a mesh for each particle by writing transformed vertices on the CPU.
 * createIndexBuffer validates the mesh and repeats its indices once per possible copy, and
 * m_Copies becomes non-zero only when that succeeds. bake depends on that count: it does nothing
 * at 0 and otherwise writes at most that many copies, packed from vertex 0 to match the repeated
 * indices. Each copy is scaled, moved by its pivot, turned and then placed at the particle's
 * position.
 */
#include "zanith/collada/particlesystem/bakers/CParticleSystemGeometryBaker.h"

#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/collada/particlesystem/bakers/SMappedStream.h"
#include "zanith/collada/particlesystem/particleBuffers.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"

#include <algorithm>
#include <cmath>

namespace zanith {
namespace collada {
namespace ps {

namespace {

using core::vector3df;

// A 3 × 3 rotation, row-major: out = m · v.
struct SRotation
{
    // Starts as the identity, which is what rotationOf returns when there is no world matrix.
    float m[9] = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f};

    vector3df operator*(const vector3df& v) const
    {
        return vector3df(m[0] * v.X + m[1] * v.Y + m[2] * v.Z, m[3] * v.X + m[4] * v.Y + m[5] * v.Z,
                         m[6] * v.X + m[7] * v.Y + m[8] * v.Z);
    }
    SRotation operator*(const SRotation& o) const
    {
        // The right-hand rotation acts first: (a * b) * v equals a * (b * v).
        SRotation r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[3 * i + j] = m[3 * i] * o.m[j] + m[3 * i + 1] * o.m[3 + j] + m[3 * i + 2] * o.m[6 + j];
        return r;
    }
};

// The rotation of a transformation without its scale: its axes made unit length.
SRotation rotationOf(const core::CMatrix4* world)
{
    SRotation r;
    if (!world)
        return r;
    // Each group of four matrix elements holds one axis, which becomes a column here. An axis of
    // (0, 2, 0) is stored as (0, 1, 0), so the world's scale does not reach the mesh.
    for (unsigned c = 0; c < 3; ++c) {
        vector3df axis((*world)[4 * c], (*world)[4 * c + 1], (*world)[4 * c + 2]);
        axis.normalize();
        r.m[c] = axis.X;
        r.m[3 + c] = axis.Y;
        r.m[6 + c] = axis.Z;
    }
    return r;
}

// The matrix of the quaternion (axis × sin(angle / 2), cos(angle / 2)); the axis
// is used as given.
SRotation fromQuaternion(const vector3df& axis, float angle)
{
    // For the axis (0, 0, 1) and a quarter turn, z and w are both about 0.707, so m[1] is -1 and
    // m[3] is 1: the X axis turns onto Y. An axis that is not of unit length yields a matrix that
    // is not a pure rotation.
    const float s = std::sin(angle * 0.5f);
    const float x = axis.X * s, y = axis.Y * s, z = axis.Z * s, w = std::cos(angle * 0.5f);
    SRotation r;
    r.m[0] = 1.f - 2.f * (y * y + z * z);
    r.m[1] = 2.f * (x * y - z * w);
    r.m[2] = 2.f * (x * z + y * w);
    r.m[3] = 2.f * (x * y + z * w);
    r.m[4] = 1.f - 2.f * (x * x + z * z);
    r.m[5] = 2.f * (y * z - x * w);
    r.m[6] = 2.f * (x * z - y * w);
    r.m[7] = 2.f * (y * z + x * w);
    r.m[8] = 1.f - 2.f * (x * x + y * y);
    return r;
}

bool hasAttribute(const video::CVertexStreams& streams, std::uint32_t attribute)
{
    // The attribute number is the position of its bit in the mask.
    return (streams.attributeMask >> attribute) & 1;
}

} // namespace

CParticleSystemGeometryBaker::CParticleSystemGeometryBaker(CParticleSystem*) {}

void CParticleSystemGeometryBaker::createIndexBuffer(CParticleSystem* system, scene::CMeshBuffer* geometry,
                                                     video::CPrimitiveStream& primitives)
{
    // Cleared before any check, so each early return below leaves bake with nothing to write.
    m_Copies = 0;
    m_ReportedReferenceSize = false;
    primitives.IndexBuffer.reset();
    primitives.IndexCount = 0;
    primitives.VertexStart = 0;
    primitives.VertexEnd = 0;
    primitives.IndexType = video::EIT_16BIT;
    if (!system || !geometry || !geometry->VertexStreams)
        return;
    const video::CVertexStreams& streams = *geometry->VertexStreams;
    const video::CPrimitiveStream& source = geometry->PrimitiveStream;
    const std::uint32_t vertices = streams.vertexCount;
    const std::uint32_t indices = source.IndexCount;
    const std::uint32_t position = streams.findStream(video::EVA_POSITION);
    // The position index is tested against the stream count before it is used, which also keeps an
    // out-of-range search result from being read. A mesh without indices is accepted and then
    // needs no index buffer of its own.
    if (!vertices || vertices > MaxVertices || position >= streams.streams.size() ||
        streams.streams[position].valueType != video::EVAVT_FLOAT || streams.streams[position].componentCount < 3 ||
        (indices && (!source.IndexBuffer || source.IndexType != video::EIT_16BIT))) {
        os::Printer::log("Particle geometry refused: it needs vertices with three-float positions and 16-bit indices",
                         3);
        return;
    }

    // Past this many copies 16-bit indices would wrap onto earlier copies.
    const std::uint32_t copies = std::min(system->m_MaxParticles, MaxVertices / vertices);
    const boost::intrusive_ptr<video::IBuffer> buffer = createParticleBuffer(
        system->m_Driver, video::EBT_INDEX, video::EBU_STATIC, video::IBuffer::EBS_OWNS_CLIENT_DATA, 1);
    if (!buffer)
        return;
    // Widened to 64 bits before multiplying so that large counts cannot wrap; 100 copies of 36
    // indices need 7200 bytes. With no indices or no copies the size is 0, and the buffer is kept
    // without a block.
    const std::uint64_t size = std::uint64_t(copies) * indices * 2;
    if (size) {
        if (!giveNewBlock(*buffer, size)) {
            os::Printer::logf(3, "Particle geometry index buffer of %llu bytes could not be had",
                              static_cast<unsigned long long>(size));
            return;
        }
        const auto* from = static_cast<const std::uint16_t*>(source.IndexBuffer->map(0, source.IndexOffset, indices * 2));
        auto* to = static_cast<std::uint16_t*>(buffer->map(1, 0, static_cast<std::uint32_t>(size)));
        // Source indices are all checked before the first one is written. One at or beyond the
        // vertex count would reach into the next copy's vertices, or past the last copy.
        bool valid = from && to;
        for (std::uint32_t j = 0; valid && j < indices; ++j)
            valid = from[j] < vertices;
        if (valid)
            for (std::uint32_t i = 0; i < copies; ++i)
                for (std::uint32_t j = 0; j < indices; ++j)
                    to[std::size_t(i) * indices + j] = static_cast<std::uint16_t>(from[j] + i * vertices);
        // Each buffer is unmapped only if its own map succeeded, and before the validity test, so
        // a refusal leaves neither mapped.
        if (from)
            source.IndexBuffer->unmap();
        if (to)
            buffer->unmap();
        if (!valid) {
            os::Printer::log("Particle geometry refused: its indices cannot be read or reach past its vertices", 3);
            return;
        }
    }
    // The stream receives the buffer only once its contents are complete; until here it holds
    // none.
    buffer->bind(2, 0);
    primitives.IndexBuffer = buffer;
    m_Copies = copies;
}

void CParticleSystemGeometryBaker::bake(CParticleSystem* system, scene::CMeshBuffer* geometry,
                                        video::CVertexStreams* streams, const boost::intrusive_ptr<video::CMaterial>&,
                                        std::uint32_t)
{
    // Reset before the checks, so a bake that returns early does not leave the previous frame's
    // count behind.
    m_ParticleCount = 0;
    if (!system || !geometry || !geometry->VertexStreams || !streams || !m_Copies)
        return;
    const video::CVertexStreams& source = *geometry->VertexStreams;
    m_MeshVertexCount = source.vertexCount;
    m_MeshIndexCount = geometry->PrimitiveStream.IndexCount;
    const std::uint32_t vertices = m_MeshVertexCount;

    SMappedStream from, fromNormal, fromTexCoord, position, normal, texCoord, color;
    SMappedStream* const mapped[] = {&from, &fromNormal, &fromTexCoord, &position, &normal, &texCoord, &color};
    // Normals and texture coordinates are written only when the mesh has them too.
    const bool wantNormal = hasAttribute(*streams, video::EVA_NORMAL) && hasAttribute(source, video::EVA_NORMAL);
    const bool wantTexCoord =
        hasAttribute(*streams, video::EVA_TEXCOORD0) && hasAttribute(source, video::EVA_TEXCOORD0);
    const bool wantColor = hasAttribute(*streams, video::EVA_COLOR0);
    // Source and destination streams are mapped in pairs, and any failure stops the rest and
    // leaves a capacity of 0.
    bool ready = from.map(source, video::EVA_POSITION, video::EVAVT_FLOAT, 3, 0, false) &&
                 position.map(*streams, video::EVA_POSITION, video::EVAVT_FLOAT, 3, 0);
    ready = ready && (!wantNormal || (fromNormal.map(source, video::EVA_NORMAL, video::EVAVT_FLOAT, 3, 0, false) &&
                                      normal.map(*streams, video::EVA_NORMAL, video::EVAVT_FLOAT, 3, 0)));
    ready = ready &&
            (!wantTexCoord || (fromTexCoord.map(source, video::EVA_TEXCOORD0, video::EVAVT_FLOAT, 2, 0, false) &&
                               texCoord.map(*streams, video::EVA_TEXCOORD0, video::EVAVT_FLOAT, 2, 0)));
    ready = ready && (!wantColor || color.map(*streams, video::EVA_COLOR0, video::EVAVT_UBYTE, 4, 0));
    // Streams that are not mapped do not limit anything, so both minimums start at the largest
    // value.
    std::uint32_t sourceRoom = ~0u, room = ~0u;
    for (const SMappedStream* s : {&from, &fromNormal, &fromTexCoord})
        if (s->buffer)
            sourceRoom = std::min(sourceRoom, s->room);
    for (const SMappedStream* s : {&position, &normal, &texCoord, &color})
        if (s->buffer)
            room = std::min(room, s->room);
    // The source must hold the whole mesh, as each copy reads all its vertices. Room for 100
    // vertices and a 24-vertex mesh gives 4 copies, or fewer if m_Copies is lower. The division
    // relies on the mesh still having the vertices createIndexBuffer found.
    const std::uint32_t capacity =
        ready && sourceRoom >= vertices ? std::min(m_Copies, room / vertices) : 0;

    updateTextureTransform(system);
    // Only the rotation is taken from the world matrix; its translation is not added to the
    // particle positions below.
    const SRotation world = rotationOf(system->m_WorldMatrix);
    // Per axis, the share of the reference size (the system's size) a
    // particle's size gives the mesh; a reference of 0 would divide by 0, so
    // that axis keeps the mesh's own size.
    const vector3df& reference = system->m_Size;
    const bool scaled[3] = {reference.X != 0.f, reference.Y != 0.f, reference.Z != 0.f};
    // Logged once rather than at each bake; createIndexBuffer clears the flag and so allows
    // another report.
    if (!(scaled[0] && scaled[1] && scaled[2]) && !m_ReportedReferenceSize) {
        os::Printer::log("Particle geometry with a reference size of 0: that axis keeps the mesh's size", 2);
        m_ReportedReferenceSize = true;
    }

    for (const SParticle& p : system->m_Particles) {
        // Skipped particles take no copy, so the copies written stay contiguous from vertex 0.
        if (system->m_SkipTransparent && p.color.getAlpha() == 0)
            continue;
        if (m_ParticleCount >= capacity)
            break;
        const std::uint32_t first = m_ParticleCount * vertices;
        ++m_ParticleCount;
        // The spin acts on the mesh first and the world rotation second. Negating the axis
        // reverses the direction of the turn, and a particle without spin avoids the sine and
        // cosine.
        const SRotation turn = p.spinAngle != 0.f ? world * fromQuaternion(-p.spinAxis, p.spinAngle) : world;
        // A particle size of 3 against a reference of 2 stretches the mesh by 1.5 on that axis.
        const vector3df size(scaled[0] ? p.size.X / reference.X : 1.f, scaled[1] ? p.size.Y / reference.Y : 1.f,
                             scaled[2] ? p.size.Z / reference.Z : 1.f);
        for (std::uint32_t v = 0; v < vertices; ++v) {
            // The pivot is subtracted after scaling, so it does not grow with the particle: X = 2
            // with a scale of 1.5 and a pivot of 1 gives 2. Subtracting before the turn makes the
            // mesh rotate about the pivot.
            const vector3df local = from.read<vector3df>(v) * size - p.pivot;
            position.write(first + v, turn * local + p.position);
            // Normals are directions, so they take the rotation but neither pivot nor position.
            if (wantNormal)
                normal.write(first + v, turn * fromNormal.read<vector3df>(v));
            if (wantTexCoord) {
                // Texture coordinates come from the mesh and get the baker's transform alone; the
                // particle's textureMatrix and textureRect are not used here.
                core::vector2df uv = fromTexCoord.read<core::vector2df>(v);
                applyTextureTransform(uv);
                texCoord.write(first + v, uv);
            }
            if (wantColor)
                color.write(first + v, p.color.color);
        }
    }
    // Covers failed bakes as well, where some of the streams may have been mapped before one was
    // refused.
    for (SMappedStream* s : mapped)
        s->release();
}

} // namespace ps
} // namespace collada
} // namespace zanith
