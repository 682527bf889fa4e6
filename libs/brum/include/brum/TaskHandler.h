#pragma once

#include "brum/NonCopyable.h"
#include "brum/TaskManager.h"

#include <pthread.h>

#include <cstdint>
#include <utility>

namespace brum {

class TaskCondition;

// A consumer of one task kind, run by the thread it is registered for with the task
// director, or by a worker thread's loop.
class TaskHandlerBase : private NonCopyable
{
public:
    virtual ~TaskHandlerBase() = default;
    // True when the handler stopped because its time slice ran out (work may
    // remain), false when the manager became empty.
    virtual bool Consume() = 0;
    virtual bool HandlesSameKind(const TaskHandlerBase& other) const { return GetTaskManager() == other.GetTaskManager(); }
    virtual TaskManager* GetTaskManager() const = 0;
};

// Consume policies.
struct TaskHandlerConsumeSingle
{
    // Pops one task and runs it (deleting it afterwards when it asks for that);
    // false when there was none.
    static bool ExecuteOne(TaskManager& manager);
};

// Runs tasks until the manager is empty.
struct TaskHandlerConsumeDrain : TaskHandlerConsumeSingle
{
    bool Consume(TaskManager& manager);
};

// Runs tasks until the manager is empty or the slice (in microseconds) is spent; at
// least one queued task runs per call, even with a slice of 0.
struct TaskHandlerConsumeTimeSlice : TaskHandlerConsumeSingle
{
    explicit TaskHandlerConsumeTimeSlice(std::uint64_t timeSlice = 0) : m_TimeSlice(timeSlice) {}
    bool Consume(TaskManager& manager);

    std::uint64_t m_TimeSlice;
};

// The policy of a kind; engine kinds declare theirs beside their kind.
template <class Kind>
struct TaskHandlerConsumePolicy;

template <>
struct TaskHandlerConsumePolicy<CPU_TASK> : TaskHandlerConsumeDrain
{
};

template <class Kind>
class TaskHandlerImpl : public TaskHandlerBase
{
public:
    explicit TaskHandlerImpl(TaskCondition* condition = nullptr) : m_Condition(condition) {}
    // Unbinds the consumer's condition and the manager from each other.
    ~TaskHandlerImpl() override;

    TaskManager* GetTaskManager() const override { return &TaskManager::Holder<Kind>::s_TaskManagerInstance; }

    TaskCondition* m_Condition;
    // The thread it is registered for with the director.
    bool m_HasThread = false;
    pthread_t m_Thread{};
};

template <class Kind, class Policy = TaskHandlerConsumePolicy<Kind>>
class TaskHandler : public TaskHandlerImpl<Kind>, public Policy
{
public:
    template <class... PolicyArguments>
    explicit TaskHandler(TaskCondition* condition = nullptr, PolicyArguments&&... arguments)
        : TaskHandlerImpl<Kind>(condition), Policy(std::forward<PolicyArguments>(arguments)...)
    {
    }

    bool Consume() override { return Policy::Consume(*this->GetTaskManager()); }
};

// Not a template member: keeps TaskCondition out of this header.
void UnbindTaskCondition(TaskManager* manager, TaskCondition* condition);

template <class Kind>
TaskHandlerImpl<Kind>::~TaskHandlerImpl()
{
    if (m_Condition)
        UnbindTaskCondition(GetTaskManager(), m_Condition);
}

} // namespace brum
