#pragma once

#include <atomic>
#include <cstdint>

namespace tymp {
// The engine's one random source (emitter modulation, sound-pack events): a
// linear congruential generator shared by every thread, giving 15-bit integers.
class RandomSource {
public:
    explicit RandomSource(std::uint32_t seed = 1) : m_state(seed) {}
    void Seed(std::uint32_t seed) { m_state.store(seed, std::memory_order_relaxed); }
    // 0 to 32767.
    std::int32_t Next();

private:
    std::atomic<std::uint32_t> m_state;
};
}
