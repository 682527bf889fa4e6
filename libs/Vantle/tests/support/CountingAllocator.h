#pragma once

#include <cstddef>

namespace vantle_test {

// Counts the calls that reach the program-wide allocator (CustomAlloc and
// CustomFree) from the player while an instance lives: the test executable is
// linked with those two wrapped, so only what leaves the pools shows here.
class CountingAllocator
{
public:
    CountingAllocator();
    ~CountingAllocator();
    CountingAllocator(const CountingAllocator&) = delete;
    CountingAllocator& operator=(const CountingAllocator&) = delete;

    int allocations() const;
    int frees() const;
    // The size of the latest request, and the latest block released.
    std::size_t lastSize() const;
    const void* lastFreed() const;
    // While set, every request fails (answers null) instead.
    void failRequests(bool fail);
};

} // namespace vantle_test
