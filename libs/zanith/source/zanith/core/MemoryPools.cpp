/*
 * Defines the process-wide pools for matrices and boxes, fed by the engine allocator. Matrix
 * blocks pass through allocateMatrix4 and freeMatrix4, which hold a spin lock around the pool call
 * and count the blocks in use. The box pool has neither lock nor count.
 */
#include "zanith/core/MemoryPools.h"

#include "Memory/CustomAlloc.h"
#include "brum/SpinLock.h"

#include <atomic>

namespace zanith {
namespace core {

template <unsigned char Align>
char* SAlignedMalloc<Align>::malloc(size_type bytes)
{
    return static_cast<char*>(ZanithAlloc(bytes, 0));
}

template <unsigned char Align>
void SAlignedMalloc<Align>::free(char* block)
{
    ZanithFree(block);
}

// The header declares these two extern and the bodies are only here, so another alignment needs
// its own line.
template struct SAlignedMalloc<4>;
template struct SAlignedMalloc<alignof(std::max_align_t)>;

brum::SpinLock Matrix4PoolLock;

} // namespace core

namespace memory {

// Starts with room for 32 chunks; the final 0 sets no limit on growth.
boost::pool<core::SAlignedMalloc<4>> Matrix4Pool(64, 32, 0);
boost::object_pool<core::aabbox3d<float>, core::SAlignedMalloc<alignof(std::max_align_t)>> Aabbox3dfPool(32, 0);

namespace {
// Atomic because it changes outside the lock.
std::atomic<std::size_t> matrix4BlocksInUse{0};
}

void* allocateMatrix4()
{
    core::Matrix4PoolLock.Lock();
    void* block = Matrix4Pool.malloc();
    core::Matrix4PoolLock.Unlock();
    if (block)
        matrix4BlocksInUse.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void freeMatrix4(void* block)
{
    if (!block)
        return;
    core::Matrix4PoolLock.Lock();
    Matrix4Pool.free(block);
    core::Matrix4PoolLock.Unlock();
    matrix4BlocksInUse.fetch_sub(1, std::memory_order_relaxed);
}

std::size_t getMatrix4BlocksInUse() { return matrix4BlocksInUse.load(std::memory_order_relaxed); }

} // namespace memory
} // namespace zanith
