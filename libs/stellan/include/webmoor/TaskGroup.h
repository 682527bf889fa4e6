#pragma once

#include <cstdint>
#include <list>

#include "webmoor/ThreadPool.h"

namespace webmoor {

// A priority-ordered queue of jobs with its own pool of workers. Jobs are handed
// to workers only by Update, which the library core calls once per period.
class TaskGroup
{
public:
    using CreationSettings = TaskGroupSettings;

    TaskGroup() = default;
    ~TaskGroup() { Clear(); }
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // Empties the queue and restarts the tickets at 1 on success.
    Result Initialize(const CreationSettings& settings);
    // Higher priorities run first, equal priorities in posting order.
    // 0x80000007 before Initialize, 0x80000002 for a null ticket.
    Result PostJob(const Job& job, std::int32_t priority, std::uint32_t* ticket);
    // Removes the queued entries of that ticket (0 also when none was queued);
    // removed tells whether one was, so that the caller knows who finishes the job.
    Result RemoveJob(std::uint32_t ticket, bool* removed = nullptr);
    // Hands queued jobs to workers as capacity allows, then retires idle workers.
    Result Update(std::uint32_t elapsedMs);
    void Clear();

    std::uint32_t GetQueuedCount();
    std::uint32_t GetRunnerCount();
    std::uint32_t GetIdleCount();
    std::list<const char*> GetRunnerNames();

private:
    struct Entry
    {
        Job job;
        std::uint32_t ticket = 0;
        std::int32_t priority = 0;
    };

    std::list<Entry> m_queue;
    ThreadPool m_pool;
    Mutex m_mutex;
    std::uint32_t m_tickets = 0;
};

} // namespace webmoor
