#include "brum/TaskCondition.h"

#include "brum/TaskManager.h"

#include <algorithm>

namespace brum {

TaskCondition::TaskCondition() : m_Mutex(0), m_Condition(&m_Mutex)
{
}

void TaskCondition::AddTaskManager(TaskManager* manager)
{
    m_Mutex.Lock();
    m_Managers.push_back(manager);
    m_Mutex.Unlock();
}

void TaskCondition::RemoveTaskManager(TaskManager* manager)
{
    m_Mutex.Lock();
    m_Managers.erase(std::remove(m_Managers.begin(), m_Managers.end(), manager), m_Managers.end());
    m_Mutex.Unlock();
}

void TaskCondition::Wait()
{
    m_Mutex.Lock();
    if (!IsRunning()) {
        m_Mutex.Unlock();
        return;
    }
    for (TaskManager* manager : m_Managers) {
        if (manager->GetTaskCount() > 0 && !manager->IsStopped()) {
            m_Mutex.Unlock();
            return;
        }
    }
    m_Waiting = true;
    m_Condition.Wait(0);
    // Cleared here too, so that after a spurious wake-up Signal does not report a
    // sleeper that is no longer there.
    m_Waiting = false;
    m_Mutex.Unlock();
}

bool TaskCondition::Signal()
{
    m_Mutex.Lock();
    const bool wasWaiting = m_Waiting;
    if (wasWaiting) {
        m_Waiting = false;
        m_Condition.Notify();
    }
    m_Mutex.Unlock();
    return wasWaiting;
}

void TaskCondition::Stop()
{
    m_Mutex.Lock();
    m_Running.store(false, std::memory_order_release);
    if (m_Waiting) {
        m_Waiting = false;
        m_Condition.Notify();
    }
    m_Mutex.Unlock();
}

} // namespace brum
