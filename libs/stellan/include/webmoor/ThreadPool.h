#pragma once

#include <cstdint>
#include <list>

#include "webmoor/JobRunner.h"

namespace webmoor {

// Limits of a task group's workers.
struct TaskGroupSettings
{
    std::uint32_t minThreads = 0;  // started at once and never retired for idleness
    std::uint32_t maxThreads = 0;  // 0xFFFFFFFF: no bound in practice
    std::uint32_t threadPriority = 2;
    std::uint32_t idleTimeMs = 0;  // idle time before a surplus idle worker retires
};

// The workers of one task group: created on demand up to maxThreads, retired
// again when idle, never below minThreads.
class ThreadPool
{
public:
    ThreadPool() = default;
    ~ThreadPool() { Clear(); }
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Starts minThreads workers; 0x80000009 when both limits are 0.
    Result Initialize(const TaskGroupSettings& settings);
    // Hands the job to the first idle worker, or to a new one below maxThreads.
    Result Run(const Job& job);
    // Retires idle workers above minThreads (see TaskGroupSettings::idleTimeMs).
    Result Update(std::uint32_t elapsedMs);
    // Stops (each after its job) and destroys every worker.
    void Clear();

    bool IsInitialized() const { return m_settings.minThreads != 0 || m_settings.maxThreads != 0; }
    std::uint32_t GetRunnerCount() const { return IsInitialized() ? m_count : 0; }
    std::uint32_t GetIdleCount() const;
    std::uint32_t GetAvailableCapacity() const;
    bool AreAllIdle() const { return GetIdleCount() == m_count; }
    // The names of the workers, in creation order.
    std::list<const char*> GetRunnerNames() const;

private:
    Result AddRunner(std::uint32_t number, JobRunner*& runner);

    std::list<JobRunner*> m_runners;
    std::uint32_t m_count = 0;
    TaskGroupSettings m_settings{0, 0, 2, 0};
    std::uint32_t m_idleMs = 0;
};

} // namespace webmoor
