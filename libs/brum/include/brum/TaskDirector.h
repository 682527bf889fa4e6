#pragma once

#include "brum/NonCopyable.h"

#include <pthread.h>

#include <cstdint>
#include <vector>

namespace brum {

class TaskHandlerBase;
class TaskThreadImpl;

template <class Kind, class Init>
class TaskThread;

// Knows which task handlers each thread runs when it asks for help, and the worker
// threads of each kind. Its lists are changed only by the thread that owns the
// handlers (the main thread) and are not locked.
class TaskDirector : private NonCopyable
{
public:
    // The worker threads of one kind.
    template <class Kind, class Init>
    struct ThreadList
    {
        static constexpr std::uint32_t Capacity = 16;
        TaskThread<Kind, Init>* m_Threads[Capacity] = {};
        std::uint32_t m_Count = 0;
    };

    template <class Kind, class Init>
    struct Holder
    {
        static ThreadList<Kind, Init> s_ThreadListInstance;
    };

    static TaskDirector s_TaskDirectorInstance;

    TaskDirector() = default;
    ~TaskDirector();

    void AddHandler(TaskHandlerBase* handler, pthread_t thread);
    // Removes every occurrence.
    void RemoveHandler(TaskHandlerBase* handler, pthread_t thread);
    // Runs every handler registered for the calling thread, in registration order;
    // true when any of them stopped with work left.
    bool ConsumeAll();
    bool HasHandlerOfSameKind(const TaskHandlerBase& handler) const;

    // Stops every worker of the list and moves it to the retiring list; the list
    // becomes empty.
    template <class Kind, class Init>
    void RetireThreads(ThreadList<Kind, Init>& list);
    // Joins and deletes every retiring worker whose run has ended.
    void CleanupThreads();

    std::size_t GetRetiringCount() const { return m_Retiring.size(); }

private:
    struct ThreadHandlers
    {
        pthread_t thread;
        std::vector<TaskHandlerBase*> handlers;
    };

    void Retire(TaskThreadImpl* thread);
    const ThreadHandlers* Find(pthread_t thread) const;

    std::vector<TaskThreadImpl*> m_Retiring;
    std::vector<ThreadHandlers> m_Handlers;
};

template <class Kind, class Init>
TaskDirector::ThreadList<Kind, Init> TaskDirector::Holder<Kind, Init>::s_ThreadListInstance;

template <class Kind, class Init>
void TaskDirector::RetireThreads(ThreadList<Kind, Init>& list)
{
    for (std::uint32_t i = 0; i < list.m_Count; ++i) {
        Retire(list.m_Threads[i]);
        list.m_Threads[i] = nullptr;
    }
    list.m_Count = 0;
}

} // namespace brum
