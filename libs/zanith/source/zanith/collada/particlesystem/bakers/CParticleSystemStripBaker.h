#pragma once

#include "zanith/collada/particlesystem/bakers/IParticleSystemBaker.h"
#include "zanith/memory/allocate.h"

#include <cstdint>
#include <vector>

namespace zanith {
namespace collada {
namespace ps {

// Strips. In particle-strip mode the whole system is one ribbon: a triangle
// strip through the live particles in storage order, two vertices per
// particle, as wide as each particle's size.x, turned to face the camera or
// laid along the right axis (orientation modes 1 and 3). In trail mode one
// trail per particle of the capacity is reserved, but trails have no drawing:
// a bake writes nothing and says so once per run.
class CParticleSystemStripBaker : public IParticleSystemBaker
{
public:
    // A trail point: its content is not used by any drawing yet.
    struct SPoint
    {
        std::uint32_t words[9];
    };
    using Trail = std::vector<SPoint, core::SAllocator<SPoint>>;

    explicit CParticleSystemStripBaker(CParticleSystem* system);
    ~CParticleSystemStripBaker() override;

    void createIndexBuffer(CParticleSystem* system, scene::CMeshBuffer* geometry,
                           video::CPrimitiveStream& primitives) override;
    // Always from the streams' first vertex; at most the particles whose
    // vertices fit the streams.
    void bake(CParticleSystem* system, scene::CMeshBuffer* geometry, video::CVertexStreams* streams,
              const boost::intrusive_ptr<video::CMaterial>& material, std::uint32_t firstVertex) override;
    std::int32_t getVertexCountPerParticle() const override { return 2; }
    std::int32_t getIndexCountPerParticle() const override { return 2; }
    std::uint32_t getVertexCount() const override { return m_StripVertexCount; }
    std::uint32_t getIndexCount() const override { return m_StripIndexCount; }
    // The first trail without points; 0xFFFF when there is none.
    std::uint16_t getFreeStripIndex() override;

    // Whether a trail-mode bake has been reported in this run.
    static bool wasTrailModeReported();

    std::uint32_t m_StripVertexCount = 0;
    std::uint32_t m_StripIndexCount = 0;
    CParticleSystem* m_System = nullptr;
    std::vector<Trail, core::SAllocator<Trail>> m_Strips;
    // Set when the registration of createIndexBuffer was refused: nothing is drawn.
    bool m_Refused = false;
};

} // namespace ps
} // namespace collada
} // namespace zanith
