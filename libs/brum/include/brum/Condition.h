#pragma once

#include <cstdint>

namespace brum {

class Mutex;

// A condition variable bound for its whole life to one Mutex, which the caller
// holds around Wait. Spurious wake-ups are passed on: callers re-test their
// predicate in a loop.
class Condition
{
public:
    explicit Condition(Mutex* mutex);
    ~Condition();

    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    // Waits for a notification, at most timeoutMs milliseconds (0: no limit).
    // False on timeout or error; the mutex is held again on return either way.
    bool Wait(std::uint32_t timeoutMs);
    // A notification with no waiter is lost.
    bool Notify();
    bool NotifyAll();

private:
    void* m_impl;
};

} // namespace brum
