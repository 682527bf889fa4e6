/*
 * Forwards allocate and release to ZanithAlloc and ZanithFree, passing the hint along unchanged.
 */
#include "zanith/memory/allocate.h"

#include "Memory/CustomAlloc.h"

namespace zanith {
namespace memory {

void* allocate(std::size_t size, E_MEMORY_HINT hint) { return ZanithAlloc(size, hint); }

void release(void* pointer) { ZanithFree(pointer); }

} // namespace memory
} // namespace zanith
