#pragma once

#include "brum/NonCopyable.h"
#include "brum/SpinLock.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace brum {

class Task;
class TaskCondition;

// The framework's task kind: work for the background worker threads.
struct CPU_TASK
{
};

// The queue of one task kind. Producers and consumers take separate ticket locks,
// on separate cache lines, so a push and a pop proceed at the same time; each side
// is served strictly in arrival order.
class TaskManager : private NonCopyable
{
public:
    // The one manager of a kind.
    template <class Kind>
    struct Holder
    {
        static TaskManager s_TaskManagerInstance;
    };

    TaskManager();
    ~TaskManager(); // frees its nodes; tasks still queued are not deleted

    // Appends a task and wakes one sleeping consumer.
    void PushTask(Task* task);
    // The oldest task, or null when the queue is empty or stopped.
    Task* PopTask();

    void AddCondition(TaskCondition* condition);
    // Removes every occurrence.
    void RemoveCondition(TaskCondition* condition);
    void WakeOneWaiter();

    // Read without a lock by sleeping consumers.
    std::uint32_t GetTaskCount() const { return m_TaskCount.load(std::memory_order_acquire); }
    bool IsStopped() const { return m_Stopped.load(std::memory_order_acquire) != 0; }
    void SetStopped(bool stopped) { m_Stopped.store(stopped ? 1 : 0, std::memory_order_release); }

    // While set, producers run their tasks at once on their own thread instead of
    // pushing them. Nothing in the framework sets it.
    std::uint8_t m_RunInPlace = 0;

private:
    struct Node
    {
        std::atomic<Node*> next{nullptr};
        Task* task = nullptr;
    };
    struct alignas(64) TicketLock
    {
        std::atomic<std::uint32_t> next{0};
        std::atomic<std::uint32_t> serving{0};
        void Lock();
        void Unlock() { serving.fetch_add(1, std::memory_order_release); }
    };

    TicketLock m_ConsumerLock;
    TicketLock m_ProducerLock;
    alignas(64) Node* m_Head; // the dummy node; the node after it holds the oldest task
    Node* m_Tail;
    std::atomic<std::uint32_t> m_TaskCount{0};
    SpinLock m_ConditionsLock;
    std::vector<TaskCondition*> m_Conditions;
    std::atomic<std::uint8_t> m_Stopped{0};
};

template <class Kind>
TaskManager TaskManager::Holder<Kind>::s_TaskManagerInstance;

} // namespace brum
