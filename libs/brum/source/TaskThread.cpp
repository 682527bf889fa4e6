#include "brum/TaskThread.h"

namespace brum {

void (*TaskThreadImpl::s_ScratchHeapSetup)(std::uint32_t size) = nullptr;

void TaskThreadImpl::SetCondition(TaskCondition* condition)
{
    m_ConditionLock.Lock();
    m_Condition = condition;
    m_ConditionLock.Unlock();
}

void TaskThreadImpl::Stop()
{
    m_Running.store(false, std::memory_order_release);
    m_ConditionLock.Lock();
    if (m_Condition)
        m_Condition->Stop();
    m_ConditionLock.Unlock();
}

bool AcquireWorkerGraphicsContext()
{
    // PENDING: the application's shared contexts
    return false;
}

void ReleaseWorkerGraphicsContext()
{
}

} // namespace brum
