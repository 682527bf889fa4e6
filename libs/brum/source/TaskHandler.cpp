#include "brum/TaskHandler.h"

#include "brum/Clock.h"
#include "brum/Task.h"
#include "brum/TaskCondition.h"

namespace brum {

bool TaskHandlerConsumeSingle::ExecuteOne(TaskManager& manager)
{
    Task* task = manager.PopTask();
    if (!task)
        return false;
    // Read first: a task that is not ours to delete may be gone once it has run.
    const bool deleteAfterRun = task->GetDeleteAfterRun();
    task->Execute();
    if (deleteAfterRun)
        delete task;
    return true;
}

bool TaskHandlerConsumeDrain::Consume(TaskManager& manager)
{
    while (ExecuteOne(manager)) {
    }
    return false;
}

bool TaskHandlerConsumeTimeSlice::Consume(TaskManager& manager)
{
    const std::int64_t deadline = GetMicroseconds() + std::int64_t(m_TimeSlice);
    while (ExecuteOne(manager))
        if (GetMicroseconds() >= deadline)
            return true;
    return false;
}

void UnbindTaskCondition(TaskManager* manager, TaskCondition* condition)
{
    manager->RemoveCondition(condition);
    condition->RemoveTaskManager(manager);
}

} // namespace brum
