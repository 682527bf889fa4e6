/*
 * Keeps the index side of batched billboard quads: a primitive stream that says what to draw, and
 * a static index buffer with six indices per particle. createPrimitives makes both and must come
 * first, since until then the setters do nothing and a resize fails. Resizing zeroes the counts
 * and rewrites the indices; later draws only move the stream's window over them.
 */
#include "zanith/collada/particlesystem/CParticleSystemBillboardBatcher.h"

#include "zanith/collada/particlesystem/bakers/IParticleSystemBaker.h"
#include "zanith/collada/particlesystem/particleBuffers.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>

namespace zanith {
namespace collada {
namespace ps {

CParticleSystemBillboardBatcher::CParticleSystemBillboardBatcher(video::IVideoDriver* driver)
    : CParticleSystemBatcher(driver)
{
}

CParticleSystemBillboardBatcher::~CParticleSystemBillboardBatcher() = default;

void CParticleSystemBillboardBatcher::setCounts(bool add, std::uint32_t vertices, std::uint32_t indices)
{
    if (!m_Primitives)
        return;
    // With add the counts grow by the given amounts, without it they are replaced; both windows
    // restart at 0.
    m_Primitives->IndexCount = indices + (add ? m_Primitives->IndexCount : 0);
    m_Primitives->VertexEnd = vertices + (add ? m_Primitives->VertexEnd : 0);
    m_Primitives->IndexOffset = 0;
    m_Primitives->VertexStart = 0;
}

void CParticleSystemBillboardBatcher::setVertexRange(std::uint32_t first, std::uint32_t last)
{
    if (!m_Primitives)
        return;
    // Segments hold whole quads from a multiple of 4 on; an empty segment
    // ends one before its first vertex and draws no index.
    m_Primitives->VertexStart = first;
    m_Primitives->VertexEnd = last + 1;
    // The offset is in bytes, 12 per quad. For vertices 8 to 15 it is 8 / 2 * 6 = 24, where quad 2
    // starts, and the count is 8 / 2 * 3 = 12 indices.
    m_Primitives->IndexOffset = first / 2 * 6;
    m_Primitives->IndexCount = (last - first + 1) / 2 * 3;
}

bool CParticleSystemBillboardBatcher::createPrimitives(CParticleSystem* system, std::uint32_t particles)
{
    m_Primitives.reset(new video::CPrimitiveStream());
    m_IndexBuffer = createParticleBuffer(m_Driver, video::EBT_INDEX, video::EBU_STATIC, 0, 1);
    if (!m_IndexBuffer)
        return false;
    return resizeIndexBuffer(system, particles);
}

bool CParticleSystemBillboardBatcher::resizeIndexBuffer(CParticleSystem*, std::uint32_t particles)
{
    if (!m_Primitives || !m_IndexBuffer)
        return false;
    m_Primitives->IndexCount = 0;
    m_Primitives->VertexStart = 0;
    m_Primitives->VertexEnd = 0;
    m_Primitives->IndexType = video::EIT_16BIT;
    bool changed = false;
    // Six 16-bit indices make 12 bytes per particle; the product is taken in 64 bits so that a
    // large count cannot wrap.
    if (!giveNewBlock(*m_IndexBuffer, std::uint64_t(particles) * 12, &changed) || !changed)
        return false;
    fillIndexBuffer(particles);
    m_IndexBuffer->bind(3, 0);
    m_Primitives->IndexBuffer = m_IndexBuffer;
    return true;
}

void CParticleSystemBillboardBatcher::fillIndexBuffer(std::uint32_t particles)
{
    void* data = m_IndexBuffer ? m_IndexBuffer->map(1, 0, m_IndexBuffer->getSize()) : nullptr;
    if (!data)
        return;
    // The cap keeps the pattern inside the mapped block when particles asks for more than it
    // holds.
    IParticleSystemBaker::writeIndexPattern(IParticleSystemBaker::EIK_QUADS, static_cast<std::uint16_t*>(data),
                                            std::min(particles, m_IndexBuffer->getSize() / 12));
    m_IndexBuffer->unmap();
}

} // namespace ps
} // namespace collada
} // namespace zanith
