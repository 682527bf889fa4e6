/*
 * Prepares the vertex streams and the dynamic vertex buffer that batched particle systems share.
 * initialize must succeed first, as it creates the streams that allocateVertexBuffer lays over a
 * new buffer whenever the batch size changes.
 */
#include "zanith/collada/particlesystem/CParticleSystemBatcher.h"

#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/collada/particlesystem/particleBuffers.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IVideoDriver.h"


namespace zanith {
namespace collada {
namespace ps {

CParticleSystemBatcher::CParticleSystemBatcher(video::IVideoDriver* driver) : m_Driver(driver) {}

CParticleSystemBatcher::~CParticleSystemBatcher() = default;

bool CParticleSystemBatcher::initialize(CParticleSystem* system, std::uint32_t particles)
{
    m_Streams = video::CVertexStreams::allocate(system->m_VertexAttributeMask);
    if (!m_Streams)
        return false;
    m_Streams->setStreams(nullptr, system->m_VertexAttributeMask, false, false);
    return allocateVertexBuffer(system, particles);
}

bool CParticleSystemBatcher::allocateVertexBuffer(CParticleSystem* system, std::uint32_t particles)
{
    if (!m_Streams || !m_Driver)
        return false;
    const std::uint32_t mask = system->m_VertexAttributeMask;
    // Laying out the streams without a buffer yields the vertex size, which is needed before a
    // buffer can be sized.
    const std::uint32_t vertexSize = m_Streams->setStreams(nullptr, mask, false, false);
    // The product is formed in 64 bits so that it cannot wrap at 32: 32 bytes for 20000 particles
    // of 4 vertices make 2560000.
    const std::uint64_t size = std::uint64_t(vertexSize) * particles * system->getVertexCountPerParticle();
    if (!size)
        return false;
    const boost::intrusive_ptr<video::IBuffer> buffer = createParticleBuffer(
        m_Driver, video::EBT_VERTEX, video::EBU_DYNAMIC, video::IBuffer::EBS_OWNS_CLIENT_DATA, 3);
    if (!buffer || !giveNewBlock(*buffer, size))
        return false;
    buffer->bind(3, 0);
    m_Streams->setStreams(buffer, mask, false, false);
    return true;
}

void CParticleSystemBatcher::resetVertexCount()
{
    // Only the append cursor goes back to 0; the buffer stays for the next frame.
    if (m_Streams)
        m_Streams->vertexCount = 0;
}

} // namespace ps
} // namespace collada
} // namespace zanith
