#pragma once

#include "zanith/collada/particlesystem/bakers/IParticleSystemBaker.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// One quad per live particle, oriented by the system's orientation mode: to
// the screen, about a fixed axis, in a fixed plane or along the particle's
// motion; spun, offset by its pivot and sized per particle. The centre-vertex
// layout adds a fifth vertex in the middle and normals for lighting.
class CParticleSystemBillboardBaker : public IParticleSystemBaker
{
public:
    // The system is not kept: registration happens in createIndexBuffer.
    CParticleSystemBillboardBaker(CParticleSystem* system, bool centerVertex);
    ~CParticleSystemBillboardBaker() override;

    void createIndexBuffer(CParticleSystem* system, scene::CMeshBuffer* geometry,
                           video::CPrimitiveStream& primitives) override;
    // Writes at most the particles whose vertices fit the mapped buffers, and
    // nothing when the streams lack a position, first texture coordinate or
    // colour (or normal, for the centre layout) or a buffer cannot be mapped.
    void bake(CParticleSystem* system, scene::CMeshBuffer* geometry, video::CVertexStreams* streams,
              const boost::intrusive_ptr<video::CMaterial>& material, std::uint32_t firstVertex) override;
    std::int32_t getVertexCountPerParticle() const override { return m_CenterVertex ? 5 : 4; }
    std::int32_t getIndexCountPerParticle() const override { return m_CenterVertex ? 12 : 6; }
    std::uint32_t getVertexCount() const override
    {
        return m_ParticleCount * static_cast<std::uint32_t>(getVertexCountPerParticle());
    }
    std::uint32_t getIndexCount() const override
    {
        return m_ParticleCount * static_cast<std::uint32_t>(getIndexCountPerParticle());
    }
    std::uint16_t getFreeStripIndex() override { return 0; }

    // Maps the shared buffer of this baker's kind and writes its pattern.
    bool fillStaticIndexBuffer() { return IParticleSystemBaker::fillStaticIndexBuffer(m_IndexKind); }

    std::uint32_t m_ParticleCount = 0;
    bool m_CenterVertex;
    CParticleSystem* m_System = nullptr;
    std::uint32_t m_IndexKind;
    // Set when the registration of createIndexBuffer was refused: the system
    // then has no indices to draw with, and bakes write nothing.
    bool m_Refused = false;
};

} // namespace ps
} // namespace collada
} // namespace zanith
