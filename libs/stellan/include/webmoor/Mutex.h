#pragma once

#include "webmoor/NonCopyable.h"

namespace brum {
class Mutex;
}

namespace webmoor {

class Condition;

// A plain (non-recursive) lock over the framework's mutex. When the framework
// mutex could not be allocated the lock is inert: Lock and Unlock do nothing and
// TryLock answers true.
class Mutex : public NonCopyable
{
public:
    Mutex();
    ~Mutex() override;

    void Lock();
    void Unlock();
    bool TryLock();

private:
    friend class Condition;
    brum::Mutex* m_mutex;
};

// Holds a mutex for the length of a scope.
class LockScope : public NonCopyable
{
public:
    explicit LockScope(Mutex& mutex) : m_mutex(&mutex) { m_mutex->Lock(); }
    ~LockScope() override { m_mutex->Unlock(); }

private:
    Mutex* m_mutex;
};

} // namespace webmoor
