#include "webmoor/Condition.h"

#include "webmoor/ExternalAlloc.h"
#include "webmoor/Mutex.h"

#include "brum/Condition.h"

namespace webmoor {

Condition::Condition(Mutex& mutex)
{
    // Over an inert mutex there is nothing to wait with: the condition is inert too.
    if (mutex.m_mutex)
        m_condition = ExternalAlloc::New<brum::Condition>(mutex.m_mutex);
}

Condition::~Condition()
{
    ExternalAlloc::Delete(m_condition);
    m_condition = nullptr;
}

Result Condition::Wait(std::uint32_t timeoutMs)
{
    if (!m_condition)
        return kErrorInvalidHandle;
    return m_condition->Wait(timeoutMs) ? kSuccess : kErrorInvalidState;
}

Result Condition::Notify()
{
    if (!m_condition)
        return kErrorInvalidHandle;
    return m_condition->Notify() ? kSuccess : kErrorInvalidState;
}

Result Condition::NotifyAll()
{
    if (!m_condition)
        return kErrorInvalidHandle;
    return m_condition->NotifyAll() ? kSuccess : kErrorInvalidState;
}

} // namespace webmoor
