#pragma once

#include "brum/Mutex.h"
#include "brum/TaskCondition.h"
#include "brum/TaskHandler.h"
#include "brum/Thread.h"

#include <atomic>
#include <cstdint>

namespace brum {

// The default initialisation type of worker threads: nothing to set up.
struct null_t
{
};

// A worker thread: drains the managers it serves and sleeps while they are empty,
// until it is stopped.
class TaskThreadImpl : public Thread
{
public:
    TaskThreadImpl() : Thread(65536) {}

    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
    // Binds the condition the run loop sleeps on (null when the loop ends).
    void SetCondition(TaskCondition* condition);
    // Clears the running flag and wakes a sleeping loop so that it ends. A loop
    // that is draining finishes the drain first.
    void Stop();

    // Sets up the calling thread's engine scratch heap with the given size; set by
    // the engine when it starts (the framework itself has no such heap).
    static void (*s_ScratchHeapSetup)(std::uint32_t size);

protected:
    // The loop of a worker of one kind, with its handler on this thread's stack.
    template <class Kind>
    void RunLoop(std::uint32_t heapSize);

private:
    std::atomic<bool> m_Running{true};
    Mutex m_ConditionLock; // Stop may run while the loop builds or ends its condition
    TaskCondition* m_Condition = nullptr;
};

template <class Kind, class Init = null_t>
class TaskThread : public TaskThreadImpl
{
public:
    explicit TaskThread(std::uint32_t heapSize = 0) : m_HeapSize(heapSize) {}
    ~TaskThread() override { Join(); }

    void Run() override { RunLoop<Kind>(m_HeapSize); }

    std::uint32_t m_HeapSize;
};

// Asks the application for a graphics context when the thread has none; answers
// whether one was acquired (and must be released at the end).
bool AcquireWorkerGraphicsContext();
void ReleaseWorkerGraphicsContext();

template <class Kind>
void TaskThreadImpl::RunLoop(std::uint32_t heapSize)
{
    const bool acquiredContext = AcquireWorkerGraphicsContext();
    if (s_ScratchHeapSetup)
        s_ScratchHeapSetup(heapSize);
    {
        TaskCondition condition;
        TaskHandler<Kind, TaskHandlerConsumeDrain> handler(&condition);
        TaskManager* manager = handler.GetTaskManager();
        SetCondition(&condition);
        manager->AddCondition(&condition);
        condition.AddTaskManager(manager);
        while (IsRunning()) {
            handler.TaskHandlerConsumeDrain::Consume(*manager);
            condition.Wait();
        }
        SetCondition(nullptr);
    }
    if (acquiredContext)
        ReleaseWorkerGraphicsContext();
}

} // namespace brum
