/*
 * Hands out equally sized memory blocks under rising ids and recycles them by generation. Live ids
 * run from m_firstId up to but not including m_nextId, and m_generationMark splits them into an
 * older and a newer part.
 */
#include "zanith/collada/animation/CAnimationTrackHandlersCookie.h"

#include "Memory/CustomAlloc.h"

#include <limits>

namespace zanith {
namespace collada {

CAnimationTrackHandlersCookie::CAnimationTrackHandlersCookie() : m_firstId(0), m_generationMark(0), m_nextId(0)
{
}

CAnimationTrackHandlersCookie::~CAnimationTrackHandlersCookie()
{
    // A block sits in just one of the two lists, so none is freed twice.
    for (std::uint8_t* block : m_blocks)
        ZanithFree(block);
    for (std::uint8_t* block : m_freeBlocks)
        ZanithFree(block);
}

std::uint8_t* CAnimationTrackHandlersCookie::getBlock(std::uint32_t id) const
{
    if (id < m_firstId || id >= m_nextId)
        return nullptr;
    return m_blocks[id - m_firstId];
}

std::uint8_t* CAnimationTrackHandlersCookie::allocateBlock(std::uint32_t& id)
{
    // The last id stays unused: the table would otherwise wrap onto live ids.
    if (m_nextId == std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    std::uint8_t* block;
    if (!m_freeBlocks.empty()) {
        block = m_freeBlocks.back();
        m_freeBlocks.pop_back();
    } else {
        // A block size of 0 still requests one byte.
        block = static_cast<std::uint8_t*>(ZanithAlloc(m_blockSize ? m_blockSize : 1));
        if (!block)
            return nullptr;
    }
    m_blocks.push_back(block);
    id = m_nextId++;
    return block;
}

// A block survives the first call after its allocation and is recycled by the second. Ids 0 to 2
// pass the first call, which sets the mark to 3; the next call moves them to the free list, and
// getBlock then answers null for them.
void CAnimationTrackHandlersCookie::retireGeneration()
{
    const std::size_t retired = m_generationMark - m_firstId;
    for (std::size_t i = 0; i < retired; ++i)
        if (m_blocks[i])
            m_freeBlocks.push_back(m_blocks[i]);
    m_blocks.erase(m_blocks.begin(), m_blocks.begin() + static_cast<std::ptrdiff_t>(retired));
    m_firstId = m_generationMark;
    m_generationMark = m_nextId;
}

} // namespace collada
} // namespace zanith
