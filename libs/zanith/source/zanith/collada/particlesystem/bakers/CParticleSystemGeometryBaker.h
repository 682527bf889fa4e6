#pragma once

#include "zanith/collada/particlesystem/bakers/IParticleSystemBaker.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// Every live particle as a copy of a small mesh (the system's particle
// geometry): scaled by the particle's size against the system's size, turned
// by its spin and by the emitter's rotation (never its translation or scale),
// and moved to the particle's position. Builds its own index buffer of
// copies of the mesh's indices, one per particle, and is never batched.
//
// The geometry comes from content: it needs a three-float position stream
// and 16-bit indices below its vertex count; otherwise nothing is drawn
// (logged once per reset).
class CParticleSystemGeometryBaker : public IParticleSystemBaker
{
public:
    // The most vertices all copies of the mesh may have, so that 16-bit
    // indices reach every copy.
    static constexpr std::uint32_t MaxVertices = 65536;

    explicit CParticleSystemGeometryBaker(CParticleSystem* system);

    void createIndexBuffer(CParticleSystem* system, scene::CMeshBuffer* geometry,
                           video::CPrimitiveStream& primitives) override;
    // Always from the streams' first vertex, and at most as many particles as
    // the index buffer and the destination streams hold.
    void bake(CParticleSystem* system, scene::CMeshBuffer* geometry, video::CVertexStreams* streams,
              const boost::intrusive_ptr<video::CMaterial>& material, std::uint32_t firstVertex) override;
    std::int32_t getVertexCountPerParticle() const override { return -1; }
    std::int32_t getIndexCountPerParticle() const override { return -1; }
    std::uint32_t getVertexCount() const override { return m_ParticleCount * m_MeshVertexCount; }
    std::uint32_t getIndexCount() const override { return m_ParticleCount * m_MeshIndexCount; }
    std::uint16_t getFreeStripIndex() override { return 0; }

    std::uint32_t m_ParticleCount = 0;
    std::uint32_t m_MeshVertexCount = 0;
    std::uint32_t m_MeshIndexCount = 0;
    // Copies of the mesh in the index buffer; 0 for a geometry that cannot be drawn.
    std::uint32_t m_Copies = 0;

private:
    bool m_ReportedReferenceSize = false;
};

} // namespace ps
} // namespace collada
} // namespace zanith
