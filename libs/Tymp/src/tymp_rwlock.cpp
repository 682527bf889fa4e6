#include "tymp_rwlock.h"

#include "tymp_utils.h"

namespace tymp {
void RWLock::WaitToRead()
{
    // Step back out and wait while a writer is inside: a writer only enters
    // from a word with no reader, so it never sees this one.
    do {
        m_state.fetch_sub(kReader, std::memory_order_relaxed);
        do {
            SleepMs(1);
        } while (static_cast<std::uint32_t>(m_state.load(std::memory_order_relaxed)) != 0);
    } while (static_cast<std::uint32_t>(m_state.fetch_add(kReader, std::memory_order_acquire)) != 0);
}

void RWLock::WriteLock()
{
    std::uint64_t expected = 0;
    while (!m_state.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
        SleepMs(1);
        expected = 0;
    }
}

void RWLock::WriteUnlock()
{
    m_state.fetch_sub(1, std::memory_order_release);
}

std::int32_t RWLock::GetReaders()
{
    return static_cast<std::int32_t>(m_state.load(std::memory_order_acquire) >> 32);
}

std::int32_t RWLock::GetWriter()
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_state.load(std::memory_order_acquire)));
}
}
