/*
 * Keeps a set of worker threads between a minimum and a maximum. Run gives a job to an idle worker
 * or starts a new one, and Update retires surplus workers after a quiet period. The pool owns its
 * workers, holds no queue and takes no lock; TaskGroup calls it under its own mutex.
 */
#include "webmoor/ThreadPool.h"

#include "webmoor/ExternalAlloc.h"

#include <string>

namespace webmoor {

// Creates and starts a worker but leaves adding it to m_runners and m_count to the caller. On
// failure runner is null.
Result ThreadPool::AddRunner(std::uint32_t number, JobRunner*& runner)
{
    const std::string name = "Worker Thread[" + std::to_string(number) + "]";
    runner = ExternalAlloc::New<JobRunner>(name.c_str());
    if (!runner)
        return kErrorCreationFailed;
    const Result result = runner->Start(m_settings.threadPriority);
    if (result != kSuccess) {
        ExternalAlloc::Delete(runner);
        runner = nullptr;
    }
    return result;
}

Result ThreadPool::Initialize(const TaskGroupSettings& settings)
{
    // Checked before Clear, so refused settings leave existing workers alone.
    if (settings.minThreads == 0 && settings.maxThreads == 0)
        return kErrorPoolSettings;
    Clear();
    // The priority is needed for the first workers already.
    m_settings.threadPriority = settings.threadPriority;
    for (std::uint32_t i = 0; i < settings.minThreads; ++i) {
        JobRunner* runner = nullptr;
        const Result result = AddRunner(i, runner);
        if (result != kSuccess) {
            Clear();
            return result;
        }
        m_runners.push_back(runner);
        ++m_count;
    }
    // The limits are stored only once all minimum workers have started; after a failure Clear has
    // left them at 0.
    m_settings = settings;
    m_idleMs = 0;
    return kSuccess;
}

Result ThreadPool::Run(const Job& job)
{
    if (!IsInitialized())
        return kErrorInvalidState;
    for (JobRunner* runner : m_runners)
        if (runner->IsIdle())
            return runner->Assign(job);
    if (m_count >= m_settings.maxThreads)
        return kErrorNotAvailable;
    JobRunner* runner = nullptr;
    const Result result = AddRunner(m_count, runner);
    if (result != kSuccess)
        return result;
    m_runners.push_back(runner);
    ++m_count;
    m_idleMs = 0;
    return runner->Assign(job);
}

// One clock serves the whole pool. With an idle time of 1000 and calls 400 apart, the third call
// reaches 1200 and retires one idle worker.
Result ThreadPool::Update(std::uint32_t elapsedMs)
{
    if (m_count <= m_settings.minThreads)
        return kSuccess;
    m_idleMs += elapsedMs;
    if (m_idleMs <= m_settings.idleTimeMs)
        return kSuccess;
    for (auto it = m_runners.begin(); it != m_runners.end() && m_count > m_settings.minThreads;) {
        if (!(*it)->IsIdle()) {
            ++it;
            continue;
        }
        ExternalAlloc::Delete(*it);
        it = m_runners.erase(it);
        --m_count;
        m_idleMs = 0;
        // A retirement restarts the clock, so workers go one per period; with an idle time of 0
        // all idle surplus goes at once.
        if (m_settings.idleTimeMs != 0)
            break;
    }
    return kSuccess;
}

void ThreadPool::Clear()
{
    for (JobRunner* runner : m_runners)
        ExternalAlloc::Delete(runner);
    m_runners.clear();
    m_count = 0;
    m_settings.minThreads = 0;
    m_settings.maxThreads = 0;
    m_idleMs = 0;
}

std::uint32_t ThreadPool::GetIdleCount() const
{
    std::uint32_t idle = 0;
    for (const JobRunner* runner : m_runners)
        idle += runner->IsIdle() ? 1 : 0;
    return idle;
}

std::uint32_t ThreadPool::GetAvailableCapacity() const
{
    if (!IsInitialized())
        return 0;
    // Initialize accepts a minimum above the maximum, so a plain subtraction could wrap: a maximum
    // of 2 with 4 workers must give 0.
    const std::uint32_t room = m_settings.maxThreads > m_count ? m_settings.maxThreads - m_count : 0;
    return GetIdleCount() + room;
}

std::list<const char*> ThreadPool::GetRunnerNames() const
{
    std::list<const char*> names;
    for (const JobRunner* runner : m_runners)
        names.push_back(runner->GetName());
    return names;
}

} // namespace webmoor
