#include "zanith/core/MemoryPools.h"

#include "Memory/CustomAlloc.h"
#include "brum/SpinLock.h"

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

template struct SAlignedMalloc<4>;
template struct SAlignedMalloc<alignof(std::max_align_t)>;

brum::SpinLock Matrix4PoolLock;

} // namespace core

namespace memory {

boost::pool<core::SAlignedMalloc<4>> Matrix4Pool(64, 32, 0);
boost::object_pool<core::aabbox3d<float>, core::SAlignedMalloc<alignof(std::max_align_t)>> Aabbox3dfPool(32, 0);

} // namespace memory
} // namespace zanith
