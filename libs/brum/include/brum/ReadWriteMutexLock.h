#pragma once

#include "brum/Condition.h"
#include "brum/Mutex.h"

#include <pthread.h>

#include <cstdint>

namespace brum {

// A readers-writer lock whose writer may re-enter and may also take read locks
// without waiting. Readers wait only while a write lock is held, so a waiting
// writer does not hold back new readers. A read lock is never upgraded.
// Timeouts are milliseconds, 0 meaning no limit; a lock that times out leaves
// the state as it was.
class ReadWriteMutexLock
{
public:
    ReadWriteMutexLock();
    ~ReadWriteMutexLock() = default;

    ReadWriteMutexLock(const ReadWriteMutexLock&) = delete;
    ReadWriteMutexLock& operator=(const ReadWriteMutexLock&) = delete;

    bool ReadLock(std::uint32_t timeoutMs = 0);
    bool TryReadLock();
    bool ReadUnlock();

    bool WriteLock(std::uint32_t timeoutMs = 0);
    bool TryWriteLock();
    bool WriteUnlock();

private:
    bool IsWriter() const;

    Mutex m_mutex;
    Condition m_readers;
    Condition m_writers;
    std::uint32_t m_readerCount;
    std::uint32_t m_writeDepth;
    bool m_hasWriter;
    pthread_t m_writer;
};

} // namespace brum
