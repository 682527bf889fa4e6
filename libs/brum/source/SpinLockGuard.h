#pragma once

#include "brum/SpinLock.h"

namespace brum {

// Holds a spin lock for the lifetime of the guard.
class SpinLockGuard
{
public:
    explicit SpinLockGuard(SpinLock& lock) : mLock(lock) { mLock.Lock(); }
    ~SpinLockGuard() { mLock.Unlock(); }

    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    SpinLock& mLock;
};

} // namespace brum
