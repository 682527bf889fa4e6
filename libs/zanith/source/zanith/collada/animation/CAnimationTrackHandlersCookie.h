#pragma once

#include <cstdint>
#include <vector>

namespace zanith {
namespace collada {

// Data blocks of one fixed size under rising numeric ids. Blocks are retired a
// generation at a time; retired blocks wait on a free list and are handed out
// again before new ones are made. What a block holds is its user's business.
// Ids only grow, so no id is ever handed out twice.
class CAnimationTrackHandlersCookie
{
public:
    CAnimationTrackHandlersCookie();
    ~CAnimationTrackHandlersCookie();
    CAnimationTrackHandlersCookie(const CAnimationTrackHandlersCookie&) = delete;
    CAnimationTrackHandlersCookie& operator=(const CAnimationTrackHandlersCookie&) = delete;

    // The block of the id; null for ids not live (below the first id or from
    // the next id on).
    std::uint8_t* getBlock(std::uint32_t id) const;
    // A block under a new id, stored into id; null (id untouched) when no
    // memory is left.
    std::uint8_t* allocateBlock(std::uint32_t& id);
    // Moves the previous generation (ids from the first id up to the mark) to
    // the free list and starts a new generation at the next id.
    void retireGeneration();

    void setBlockSize(std::uint32_t size) { m_blockSize = size; }
    std::uint32_t getBlockSize() const { return m_blockSize; }

private:
    std::uint32_t m_firstId;
    std::uint32_t m_generationMark;
    std::uint32_t m_nextId;
    std::vector<std::uint8_t*> m_blocks;
    std::vector<std::uint8_t*> m_freeBlocks;
    // Set by the owning track handlers once they are built.
    std::uint32_t m_blockSize = 0;
};

} // namespace collada
} // namespace zanith
