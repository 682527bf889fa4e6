/*
 * Resets a batch's closed segments between frames, leaving its registered systems and buffer sizes
 * untouched.
 */
#include "zanith/collada/particlesystem/SParticleBatch.h"

#include "zanith/video/material/CMaterial.h"

namespace zanith {
namespace collada {
namespace ps {

SParticleBatch::SParticleBatch() = default;
SParticleBatch::~SParticleBatch() = default;

void SParticleBatch::clearSegments()
{
    // Swapping with an empty temporary frees the storage, which clear() would keep.
    std::vector<std::uint32_t>().swap(m_SegmentEnds);
    std::vector<boost::intrusive_ptr<video::CMaterial>>().swap(m_SegmentMaterials);
    m_NextSegment = 0;
    m_LastFirstVertex = 0;
}

} // namespace ps
} // namespace collada
} // namespace zanith
