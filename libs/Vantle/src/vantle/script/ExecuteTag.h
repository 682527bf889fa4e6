#pragma once

#include "vantle/core/BlockAllocator.h"

#include <cstddef>
#include <cstdint>

namespace vantle {

class Character;

// The base of the actions a movie definition keeps per frame (actions,
// placements, removals, ...). Tags live in their player's block memory:
// deleting one runs its destructor and leaves the memory to the blocks.
class ExecuteTag
{
public:
    ExecuteTag() = default;
    ExecuteTag(const ExecuteTag&) = delete;
    ExecuteTag& operator=(const ExecuteTag&) = delete;
    virtual ~ExecuteTag() = default;

    static void* operator new(std::size_t size, BlockAllocator& blocks) { return blocks.allocate(size); }
    static void operator delete(void*, BlockAllocator&) {}
    static void operator delete(void*) {}

    // Runs the tag on the character that plays its frame.
    virtual void execute(Character* character);
    // Rebuilds the frame's display state only.
    virtual void executeState(Character* character);
    virtual void executeStateReverse(Character* character, std::int32_t frame);
    virtual bool isRemoveTag() const;
    virtual bool isActionTag() const;
    virtual std::int32_t getDepthIdOfReplaceOrAddTag() const;
    virtual std::int32_t getDepth() const;
    // Where the tag's actions began in the movie file, or -1.
    virtual std::int32_t getSourcePosition() const;
    virtual bool isPlaceTag() const;
};

} // namespace vantle
