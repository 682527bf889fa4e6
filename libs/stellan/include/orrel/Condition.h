#pragma once

#include <cstdint>

#include "webmoor/Condition.h"
#include "webmoor/Mutex.h"

namespace orrel {

// A mutex and a condition variable: the waiter locks, waits (the mutex is
// released while waiting and held again on return) and unlocks; the signaller
// locks, changes the guarded state, signals and unlocks.
class Condition
{
public:
    Condition() : m_condition(m_mutex) {}
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    void Lock() { m_mutex.Lock(); }
    void Unlock() { m_mutex.Unlock(); }
    // Wakes one waiter.
    void Signal() { m_condition.Notify(); }
    void Wait() { m_condition.Wait(0); }
    // Wakes on a signal or after about timeoutMs (at least 1); the caller
    // checks its state and its own deadline either way.
    void WaitFor(std::uint32_t timeoutMs) { m_condition.Wait(timeoutMs > 0 ? timeoutMs : 1); }

private:
    webmoor::Mutex m_mutex;
    webmoor::Condition m_condition;
};

} // namespace orrel
