#pragma once

#include <cstdint>

#include "webmoor/NonCopyable.h"
#include "webmoor/Result.h"

namespace brum {
class Condition;
}

namespace webmoor {

class Mutex;

// A condition variable bound to one Mutex, which the caller holds around Wait.
// Results: 0 on a wake-up, 0x80000003 on time-out or failure, 0x80000001 when the
// framework condition (or the mutex's own lock) could not be allocated.
class Condition : public NonCopyable
{
public:
    explicit Condition(Mutex& mutex);
    ~Condition() override;

    // 0 waits without a time limit.
    Result Wait(std::uint32_t timeoutMs);
    Result Notify();
    Result NotifyAll();

private:
    brum::Condition* m_condition = nullptr;
};

} // namespace webmoor
