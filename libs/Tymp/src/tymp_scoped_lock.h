#pragma once

#include "tymp_mutex.h"

namespace tymp {
// Holds a Mutex for a scope; a missing mutex (out of memory) is not locked.
class ScopedLock {
public:
    explicit ScopedLock(Mutex* mutex) : m_mutex(mutex)
    {
        if (m_mutex)
            m_mutex->Lock();
    }
    ~ScopedLock()
    {
        if (m_mutex)
            m_mutex->Unlock();
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Mutex* m_mutex;
};
}
