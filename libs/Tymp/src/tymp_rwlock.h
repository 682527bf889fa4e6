#pragma once

#include "tymp_mutex.h"

#include <atomic>
#include <cstdint>

namespace tymp {
// A reader-writer lock that polls every millisecond while it waits. Readers wait
// only while a writer is inside, so a reader already inside may enter again even
// while a writer waits; a writer waits until no reader and no writer is inside.
// Writers must not re-enter.
//
// Every call into the engine takes a read lock, so the two counters share one
// atomic word rather than sit behind a mutex: entering and leaving as a reader
// is one atomic add each, and a writer enters only from a word that is all 0.
class RWLock {
public:
    // Inline: a read is one atomic add in and one out; only a reader that finds
    // a writer inside leaves the caller to wait.
    void ReadLock()
    {
        if (static_cast<std::uint32_t>(m_state.fetch_add(kReader, std::memory_order_acquire)) != 0)
            WaitToRead();
    }
    void ReadUnlock() { m_state.fetch_sub(kReader, std::memory_order_release); }
    void WriteLock();
    void WriteUnlock();

    // The counters, as one reading of the word. A reader that finds a writer
    // inside counts for the moment it takes to step back out.
    std::int32_t GetReaders();
    std::int32_t GetWriter();

private:
    // Steps back out while a writer is inside, then enters.
    void WaitToRead();

    // Readers in the high 32 bits, the writer in the low 32.
    static constexpr std::uint64_t kReader = std::uint64_t(1) << 32;
    std::atomic<std::uint64_t> m_state{0};
};
}
