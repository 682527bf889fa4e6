#pragma once

#include "vantle/core/limits.h"

#include <cstdint>

namespace vantle {

// Bounds a walk over prototype, constructor or path links: every link taken
// within one outermost walk counts, and past the limit the walk answers "not
// found". Each kind of walk keeps its own counter (a static of its caller).
class ChainWalk
{
public:
    struct Counter
    {
        std::int32_t depth = 0;
        std::int32_t links = 0;
    };

    explicit ChainWalk(Counter& counter)
        : m_counter(counter)
    {
        if (m_counter.depth++ == 0)
            m_counter.links = 0;
        ++m_counter.links;
    }
    ~ChainWalk() { --m_counter.depth; }
    ChainWalk(const ChainWalk&) = delete;
    ChainWalk& operator=(const ChainWalk&) = delete;

    bool ok() const { return m_counter.links <= limits::kChainLinks; }
    // Counts one more link taken within this walk, as a nested walk would.
    void next() { ++m_counter.links; }

private:
    Counter& m_counter;
};

} // namespace vantle
