#pragma once

// A CustomAllocator that counts what is asked of it and takes its blocks from
// malloc, pushed on the calling thread for its lifetime. Readers of outside
// data run under it to show that no request is larger than the input could
// hold. It allocates nothing itself: recording a request must not make one.

#include <cstddef>
#include <cstdlib>

#include "Memory/CustomAlloc.h"
#include "Memory/CustomAllocator.h"

namespace gametest {

class CountingAllocator : public CustomAllocator
{
public:
    CountingAllocator() { PushCustomAllocator(this); }
    ~CountingAllocator() override { PopCustomAllocator(); }

    void* Allocate(std::size_t size) override
    {
        ++m_calls;
        m_total += size;
        m_last = size;
        if (size > m_largest)
            m_largest = size;
        return std::malloc(size);
    }
    // The blocks are malloc's: CustomFree gives them to free.
    void Free(void*) override {}

    int Calls() const { return m_calls; }
    std::size_t Largest() const { return m_largest; }
    std::size_t Last() const { return m_last; }
    std::size_t Total() const { return m_total; }

private:
    int m_calls = 0;
    std::size_t m_largest = 0;
    std::size_t m_last = 0;
    std::size_t m_total = 0;
};

} // namespace gametest
