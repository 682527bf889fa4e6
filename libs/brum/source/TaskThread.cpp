/*
 * Stops a worker through its running flag and its current condition, and takes or returns a
 * graphics context through the application.
 */
#include "brum/TaskThread.h"

#include "brum/App.h"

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
    App* app = App::GetInstance();
    // A context already held also gives false, so true means that this very call acquired one.
    return app && !app->HasGraphicsContext() && app->AcquireGraphicsContext();
}

void ReleaseWorkerGraphicsContext()
{
    if (App* app = App::GetInstance())
        app->ReleaseGraphicsContext();
}

} // namespace brum
