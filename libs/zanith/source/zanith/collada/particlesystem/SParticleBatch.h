#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace zanith {
namespace video {
class CMaterial;
}
namespace collada {
namespace ps {

class CParticleSystemRenderDataModel;

// The state of one batch kind over a frame: the systems drawn in it, and the
// segments of the shared vertices closed so far, each drawn with one call.
struct SParticleBatch
{
    SParticleBatch();
    ~SParticleBatch();
    SParticleBatch(const SParticleBatch&) = delete;
    SParticleBatch& operator=(const SParticleBatch&) = delete;

    // Empties the segments for the next frame, giving their storage and
    // materials back.
    void clearSegments();

    // The sum of the capacities of the registered systems; the shared buffers
    // are sized for it.
    std::uint32_t m_TotalParticles = 0;
    // The first vertex of the system appended last in the frame.
    std::uint32_t m_LastFirstVertex = 0;
    std::uint32_t m_NextSegment = 0;
    // The last vertex of each closed segment, inclusive: segment i covers the
    // vertices after the end of segment i - 1 up to its own end.
    std::vector<std::uint32_t> m_SegmentEnds;
    std::vector<boost::intrusive_ptr<video::CMaterial>> m_SegmentMaterials;
    // One entry per registered system, with the capacity it was counted with.
    std::vector<std::pair<const CParticleSystemRenderDataModel*, std::uint32_t>> m_Systems;
    // The particles the shared buffers were last sized for, and the vertex
    // attributes they are laid out for: every system of a batch has them.
    std::uint32_t m_SizedParticles = 0;
    std::uint32_t m_AttributeMask = 0;
};

} // namespace ps
} // namespace collada
} // namespace zanith
