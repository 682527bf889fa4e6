#pragma once

#include "brum/Mutex.h"

namespace vantle {

// The movie player's lock: the framework's mutex under the player's names, so
// that std::lock_guard and std::unique_lock can hold it. Type 1 is recursive.
class Mutex
{
public:
    explicit Mutex(int type = 1)
        : m_mutex(type)
    {
    }

    void lock() { m_mutex.Lock(); }
    void unlock() { m_mutex.Unlock(); }
    // True when the lock was taken; false when another thread holds it.
    bool try_lock() { return m_mutex.TryLock(); }

private:
    brum::Mutex m_mutex;
};

} // namespace vantle
