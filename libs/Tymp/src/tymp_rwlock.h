#pragma once

#include "tymp_mutex.h"

#include <cstdint>

namespace tymp {
// A reader-writer lock that polls every millisecond while it waits. Readers wait
// only while a writer is inside, so a reader already inside may enter again even
// while a writer waits; a writer waits until no reader and no writer is inside.
// Writers must not re-enter.
class RWLock {
public:
    void ReadLock();
    void ReadUnlock();
    void WriteLock();
    void WriteUnlock();

    // The counters, read under the guard.
    std::int32_t GetReaders();
    std::int32_t GetWriter();

private:
    std::int32_t m_readers = 0;
    std::int32_t m_writer = 0;
    Mutex m_guard;
};
}
