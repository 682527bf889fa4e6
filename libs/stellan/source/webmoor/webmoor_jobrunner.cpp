#include "webmoor/JobRunner.h"

namespace webmoor {

JobRunner::JobRunner(const char* name) : m_thread(&JobRunner::RunStatic, this, nullptr, name) {}

JobRunner::~JobRunner()
{
    Stop();
}

Result JobRunner::Start(std::uint32_t priority)
{
    {
        LockScope lock(m_mutex);
        if (m_state.load() != kStopped || m_thread.GetState() != Thread::kNotRunning)
            return kErrorInvalidState;
    }
    m_thread.Start(priority);
    if (m_thread.GetState() == Thread::kRefused)
        return kErrorPlatformSetup;
    // The runner announces its first wait on the condition.
    LockScope lock(m_mutex);
    while (m_state.load() != kIdle)
        m_condition.Wait(100);
    return kSuccess;
}

Result JobRunner::Assign(const Job& job)
{
    LockScope lock(m_mutex);
    if (m_state.load() != kIdle)
        return kErrorInvalidState;
    if (!job.IsValid())
        return kSuccess;
    m_job = job;
    m_state.store(kBusy);
    return m_condition.NotifyAll();
}

Result JobRunner::Stop()
{
    {
        LockScope lock(m_mutex);
        if (m_state.load() == kStopped)
            return kSuccess;
        m_state.store(kStopped);
        m_condition.NotifyAll();
    }
    m_thread.Join();
    return kSuccess;
}

void JobRunner::RunStatic(void* runner, void*)
{
    if (runner)
        static_cast<JobRunner*>(runner)->Loop();
}

void JobRunner::Loop()
{
    LockScope lock(m_mutex);
    for (;;) {
        m_state.store(kIdle);
        m_condition.NotifyAll();
        while (!m_job.IsValid() && m_state.load() != kStopped)
            m_condition.Wait(0);
        if (!m_job.IsValid())
            break; // told to stop
        m_job.Run();
        m_job.Clear();
        if (m_state.load() == kStopped)
            break;
    }
}

} // namespace webmoor
