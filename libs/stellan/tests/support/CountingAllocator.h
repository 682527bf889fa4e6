#pragma once

// A counting allocation pair for the library's hooks: it forwards to the
// program-wide allocator, counts every call and can refuse the n-th allocation
// (or every one from then on). Installed for the life of the object.

#include <atomic>
#include <cstddef>

#include "Memory/CustomAlloc.h"
#include "webmoor/internal/webmoor_memory.h"

namespace webmoortest {

class CountingAllocator
{
public:
    // failAt: the 1-based allocation that fails (0: none); failAfter: every
    // allocation from failAt on fails as well.
    explicit CountingAllocator(int failAt = 0, bool failAfter = false)
    {
        s_allocs = 0;
        s_frees = 0;
        s_failAt = failAt;
        s_failAfter = failAfter;
        webmoor::SetAllocatorForTesting(&Alloc, &Free);
    }
    ~CountingAllocator() { webmoor::SetAllocatorForTesting(nullptr, nullptr); }

    int Allocs() const { return s_allocs; }
    int Frees() const { return s_frees; }
    // Refuses the allocation that is n calls from now (1: the next one).
    void FailNext(int n = 1, bool after = false)
    {
        s_failAt = s_allocs + n;
        s_failAfter = after;
    }
    void StopFailing() { s_failAt = 0; }

private:
    static void* Alloc(std::size_t size)
    {
        const int call = ++s_allocs;
        const int failAt = s_failAt;
        if (failAt != 0 && (call == failAt || (s_failAfter && call > failAt)))
            return nullptr;
        return CustomAlloc(size);
    }
    static void Free(void* block)
    {
        ++s_frees;
        CustomFree(block);
    }

    static inline std::atomic<int> s_allocs{0};
    static inline std::atomic<int> s_frees{0};
    static inline std::atomic<int> s_failAt{0};
    static inline std::atomic<bool> s_failAfter{false};
};

} // namespace webmoortest
