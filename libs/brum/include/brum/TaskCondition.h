#pragma once

#include "brum/NonCopyable.h"
#include "brum/Condition.h"
#include "brum/Mutex.h"

#include <atomic>
#include <vector>

namespace brum {

class TaskManager;

// What a consumer sleeps on while all the managers it serves are empty. The test
// for work and the sleep happen under one mutex that Signal takes too, so a push
// that lands between them is not lost.
class TaskCondition : private NonCopyable
{
public:
    TaskCondition();
    virtual ~TaskCondition() = default;

    void AddTaskManager(TaskManager* manager);
    // Removes every occurrence.
    void RemoveTaskManager(TaskManager* manager);

    // Sleeps unless a served manager has work or the condition was stopped.
    void Wait();
    // True when a consumer was sleeping and has been woken.
    bool Signal();
    // Every later Wait returns at once.
    void Stop();

    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_Running{true};
    bool m_Waiting = false;
    Mutex m_Mutex;
    Condition m_Condition;
    std::vector<TaskManager*> m_Managers;
};

} // namespace brum
