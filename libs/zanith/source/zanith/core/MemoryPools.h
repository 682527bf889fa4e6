#pragma once

#include "zanith/core/aabbox3d.h"

#include <boost/pool/object_pool.hpp>
#include <boost/pool/pool.hpp>

#include <cstddef>

namespace brum {
class SpinLock;
}

namespace zanith {
namespace core {

// Block allocator of the process-wide pools: memory from the engine allocator,
// aligned to at least Align bytes.
template <unsigned char Align>
struct SAlignedMalloc
{
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;

    static_assert(Align <= alignof(std::max_align_t), "the engine allocator aligns as malloc does");
    static char* malloc(size_type bytes);
    static void free(char* block);
};

extern template struct SAlignedMalloc<4>;
extern template struct SAlignedMalloc<alignof(std::max_align_t)>;

// Guards every use of Matrix4Pool.
extern brum::SpinLock Matrix4PoolLock;

} // namespace core

namespace memory {

// 64-byte chunks, one 4x4 float matrix each; shared, used under Matrix4PoolLock.
extern boost::pool<core::SAlignedMalloc<4>> Matrix4Pool;
// A 64-byte block for one matrix from Matrix4Pool, taken under Matrix4PoolLock;
// null when there is no memory.
void* allocateMatrix4();
// Returns a block of allocateMatrix4 under Matrix4PoolLock; null does nothing.
void freeMatrix4(void* block);
// Blocks taken and not yet returned, for leak checks.
std::size_t getMatrix4BlocksInUse();

// Boxes of floats; not locked.
extern boost::object_pool<core::aabbox3d<float>, core::SAlignedMalloc<alignof(std::max_align_t)>> Aabbox3dfPool;

} // namespace memory
} // namespace zanith
