#pragma once

namespace brum {

// Holds a framework lock (Mutex, SpinLock) for the life of a scope.
template <class Lockable>
class ScopedLock
{
public:
    explicit ScopedLock(Lockable& lock) : m_lock(lock) { m_lock.Lock(); }
    ~ScopedLock() { m_lock.Unlock(); }

    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Lockable& m_lock;
};

} // namespace brum
