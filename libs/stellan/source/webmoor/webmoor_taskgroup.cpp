/*
 * Puts a priority queue in front of a thread pool. PostJob only queues a job; nothing runs until
 * Update hands queued jobs to the pool, so Update has to be called regularly. One mutex guards the
 * queue, the ticket counter and the pool.
 */
#include "webmoor/TaskGroup.h"

namespace webmoor {

Result TaskGroup::Initialize(const CreationSettings& settings)
{
    LockScope lock(m_mutex);
    const Result result = m_pool.Initialize(settings);
    if (result != kSuccess)
        return result;
    m_queue.clear();
    m_tickets = 0;
    return kSuccess;
}

Result TaskGroup::PostJob(const Job& job, std::int32_t priority, std::uint32_t* ticket)
{
    LockScope lock(m_mutex);
    if (!m_pool.IsInitialized())
        return kErrorPlatformSetup;
    if (!ticket)
        return kErrorInvalidArgument;
    Entry entry;
    entry.job = job;
    // Counting up first makes 1 the first ticket after Initialize.
    entry.ticket = ++m_tickets;
    entry.priority = priority;
    *ticket = entry.ticket;
    // Higher priorities come first and equal ones keep their posting order: with 5, 3, 3 queued, a
    // new 3 goes last and a 4 goes behind the 5.
    auto it = m_queue.begin();
    while (it != m_queue.end() && it->priority >= priority)
        ++it;
    m_queue.insert(it, entry);
    return kSuccess;
}

// Reaches only jobs still queued; one already handed to the pool runs on and removed stays false.
Result TaskGroup::RemoveJob(std::uint32_t ticket, bool* removed)
{
    LockScope lock(m_mutex);
    if (removed)
        *removed = false;
    if (!m_pool.IsInitialized())
        return kErrorPlatformSetup;
    const std::size_t before = m_queue.size();
    m_queue.remove_if([ticket](const Entry& entry) { return entry.ticket == ticket; });
    if (removed)
        *removed = m_queue.size() != before;
    return kSuccess;
}

Result TaskGroup::Update(std::uint32_t elapsedMs)
{
    LockScope lock(m_mutex);
    if (!m_pool.IsInitialized())
        return kErrorPlatformSetup;
    // Capacity is read once and counted down; workers falling idle meanwhile are used at the next
    // Update.
    for (std::uint32_t n = m_queue.empty() ? 0 : m_pool.GetAvailableCapacity(); n > 0 && !m_queue.empty(); --n) {
        const Job job = m_queue.front().job;
        m_queue.pop_front();
        if (!job.IsValid())
            continue;
        const Result result = m_pool.Run(job);
        if (result != kSuccess)
            return result;
    }
    return m_pool.Update(elapsedMs);
}

void TaskGroup::Clear()
{
    LockScope lock(m_mutex);
    m_pool.Clear();
    m_queue.clear();
}

std::uint32_t TaskGroup::GetQueuedCount()
{
    LockScope lock(m_mutex);
    return static_cast<std::uint32_t>(m_queue.size());
}

std::uint32_t TaskGroup::GetRunnerCount()
{
    LockScope lock(m_mutex);
    return m_pool.GetRunnerCount();
}

std::uint32_t TaskGroup::GetIdleCount()
{
    LockScope lock(m_mutex);
    return m_pool.GetIdleCount();
}

std::list<const char*> TaskGroup::GetRunnerNames()
{
    LockScope lock(m_mutex);
    return m_pool.GetRunnerNames();
}

} // namespace webmoor
