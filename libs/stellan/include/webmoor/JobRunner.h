#pragma once

#include <atomic>
#include <cstdint>

#include "webmoor/Condition.h"
#include "webmoor/Mutex.h"
#include "webmoor/Result.h"
#include "webmoor/Thread.h"

namespace webmoor {

// A unit of work: an entry and its two arguments; valid when the entry is set.
struct Job
{
    using Entry = void (*)(void* argument1, void* argument2);

    Entry entry = nullptr;
    void* argument1 = nullptr;
    void* argument2 = nullptr;

    bool IsValid() const { return entry != nullptr; }
    void Run() const { entry(argument1, argument2); }
    void Clear() { *this = Job(); }
};

// One worker thread that runs one job at a time. The job runs with the runner's
// mutex held, so Assign and Stop on a busy runner wait for its job to finish.
class JobRunner
{
public:
    enum State : std::uint32_t
    {
        kStopped = 0,
        kIdle = 1,
        kBusy = 2,
    };

    explicit JobRunner(const char* name);
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Starts the thread and returns once it waits for work; 0x80000003 when
    // already started, 0x80000007 at once when the platform refuses the thread.
    Result Start(std::uint32_t priority);
    // 0x80000003 unless idle; an invalid job is accepted and ignored.
    Result Assign(const Job& job);
    Result Stop();
    bool IsIdle() const { return m_state.load() == kIdle; }
    const char* GetName() const { return m_thread.GetName(); }

    static void RunStatic(void* runner, void*);

private:
    void Loop();

    Job m_job;
    Thread m_thread;
    std::atomic<std::uint32_t> m_state{kStopped};
    Mutex m_mutex;
    Condition m_condition{m_mutex};
};

} // namespace webmoor
