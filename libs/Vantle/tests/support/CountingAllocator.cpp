/*
 * Intercepts the player's allocation and free functions through linker wrapping and counts the
 * calls while a CountingAllocator is alive. The wrappers and the object share one static record,
 * so a new object resets the counts for every other.
 */
#include "support/CountingAllocator.h"

#include <cstddef>

// The real entry points, under the names the linker's --wrap gives them.
extern "C" void* __real__Z11CustomAllocm(std::size_t size);
extern "C" void __real__Z10CustomFreePv(void* pointer);

namespace {

struct Counts
{
    bool active = false;
    bool failing = false;
    int allocations = 0;
    int frees = 0;
    std::size_t lastSize = 0;
    const void* lastFreed = nullptr;
};
Counts s_counts;

} // namespace

extern "C" void* __wrap__Z11CustomAllocm(std::size_t size)
{
    if (s_counts.active) {
        ++s_counts.allocations;
        s_counts.lastSize = size;
        // A refused request is still counted and its size kept, but it never reaches the real
        // allocator.
        if (s_counts.failing)
            return nullptr;
    }
    return __real__Z11CustomAllocm(size);
}

extern "C" void __wrap__Z10CustomFreePv(void* pointer)
{
    // Null frees are passed on but not counted.
    if (s_counts.active && pointer) {
        ++s_counts.frees;
        s_counts.lastFreed = pointer;
    }
    __real__Z10CustomFreePv(pointer);
}

namespace vantle_test {

CountingAllocator::CountingAllocator()
{
    s_counts = Counts{};
    s_counts.active = true;
}

CountingAllocator::~CountingAllocator()
{
    // Also ends forced failures, since the wrapper checks failing only while active.
    s_counts.active = false;
}

int CountingAllocator::allocations() const
{
    return s_counts.allocations;
}

int CountingAllocator::frees() const
{
    return s_counts.frees;
}

std::size_t CountingAllocator::lastSize() const
{
    return s_counts.lastSize;
}

const void* CountingAllocator::lastFreed() const
{
    return s_counts.lastFreed;
}

void CountingAllocator::failRequests(bool fail)
{
    s_counts.failing = fail;
}

} // namespace vantle_test
