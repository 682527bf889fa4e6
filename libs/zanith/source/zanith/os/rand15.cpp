/*
 * Draws 15-bit pseudo-random numbers from one atomic state, which srand15 overwrites.
 */
#include "zanith/os/rand15.h"

#include <atomic>

namespace zanith {
namespace os {

namespace {

std::atomic<std::uint32_t> State{1};

} // namespace

std::int32_t rand15()
{
    std::uint32_t current = State.load(std::memory_order_relaxed);
    std::uint32_t next;
    // A failed exchange reloads current, so next is computed again from the value another thread
    // left.
    do
        next = current * 1103515245u + 12345u;
    while (!State.compare_exchange_weak(current, next, std::memory_order_relaxed));
    return static_cast<std::int32_t>((next / 65536u) % 32768u);
}

void srand15(std::uint32_t seed) { State.store(seed, std::memory_order_relaxed); }

} // namespace os
} // namespace zanith
