/*
 * Draws raw matrix chunks and one constructed box from the shared memory pools and gives them
 * back. The matrix pool is used only while Matrix4PoolLock is held, frees included.
 */
#include "brum/SpinLock.h"
#include "zanith/core/MemoryPools.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

TEST(MemoryPools, MatrixChunksAndBoxesAreDistinctUsableAndReturned)
{
    using namespace zanith;
    // Every chunk stays allocated until the loop ends, so a repeated address would mean one chunk
    // was handed out twice.
    std::set<void*> chunks;
    core::Matrix4PoolLock.Lock();
    for (int i = 0; i < 40; ++i) { // more than the first growth of 32
        void* chunk = memory::Matrix4Pool.malloc();
        ASSERT_NE(chunk, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk) % 4, 0u);
        std::memset(chunk, 0xAB, 64); // ASan checks the chunk holds a whole matrix
        EXPECT_TRUE(chunks.insert(chunk).second);
    }
    for (void* chunk : chunks)
        memory::Matrix4Pool.free(chunk);
    core::Matrix4PoolLock.Unlock();

    core::aabbox3d<float>* box = memory::Aabbox3dfPool.construct(core::vector3d<float>(1, 2, 3));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->MinEdge, core::vector3d<float>(1, 2, 3));
    // Pairs with construct, as free pairs with malloc above.
    memory::Aabbox3dfPool.destroy(box);
}
