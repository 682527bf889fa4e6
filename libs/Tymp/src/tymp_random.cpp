/*
 * Advances the shared state by compare-exchange, retrying when another thread got in first; seed 1
 * first gives 16838.
 */
#include "tymp_random.h"

namespace tymp {
std::int32_t RandomSource::Next()
{
    std::uint32_t state = m_state.load(std::memory_order_relaxed);
    std::uint32_t next = 0;
    do {
        next = state * 1103515245u + 12345u;
    } while (!m_state.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return std::int32_t((next >> 16) & 0x7FFFu);
}
}
