#pragma once

#include "brum/NonCopyable.h"

#include <atomic>
#include <cstdint>
#include <utility>

namespace brum {

class Mutex;
class Condition;

namespace task_detail {

// What a task runs.
class Runnable
{
public:
    virtual ~Runnable() = default;
    virtual void Run() = 0;
};

// A runnable holding a copy of a function object (a structure with the task's data
// and a call operator, or a bound member function with its arguments).
template <class T>
class TRunnable : public Runnable
{
public:
    explicit TRunnable(T function) : m_Function(std::move(function)) {}
    void Run() override { m_Function(); }

private:
    T m_Function;
};

} // namespace task_detail

// A task's completion signal; its mutex and condition exist only once somebody waits.
struct TaskSignal
{
    enum : std::uint32_t { WAITING = 2, DONE = 4 };

    TaskSignal() = default;
    ~TaskSignal();

    Mutex* m_Mutex = nullptr;
    Condition* m_Condition = nullptr;
    std::uint32_t m_Flags = 0;
    std::atomic<bool> m_Initialised{false};
};

// A unit of work moved between threads through a task manager. A task pushed with
// the delete-after-run flag belongs to its consumer, which deletes it after running
// it; any other task belongs to its producer, which may wait for it. At most one
// thread waits on a task at a time.
class Task : private NonCopyable
{
public:
    enum State : std::int32_t {
        STATE_NONE = 0,       // nobody waits yet
        STATE_PREPARING = 1,  // a waiter is creating the signal
        STATE_SIGNAL = 2,     // the signal exists
        STATE_FINISHING = 3,  // finishing, and nobody waited
        STATE_DONE = 4,
    };

    // Takes ownership of the runnable.
    explicit Task(task_detail::Runnable* runnable, bool deleteAfterRun = false)
        : m_Runnable(runnable), m_DeleteAfterRun(deleteAfterRun)
    {
    }
    virtual ~Task();

    virtual void Run();
    // Runs the task and signals its completion. The task may be gone once it returns.
    void Execute();
    // Marks the task done and wakes its waiter.
    void SignalDone();
    // Waits for the task to finish, at most timeoutMs milliseconds (0: no limit).
    // False when a timed wait ran out (the task can be waited for again), and when
    // another thread is already waiting on this task.
    bool Wait(std::uint32_t timeoutMs);

    bool GetDeleteAfterRun() const { return m_DeleteAfterRun != 0; }
    void SetDeleteAfterRun(bool value) { m_DeleteAfterRun = value ? 1 : 0; }
    std::int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    const TaskSignal& GetSignal() const { return m_Signal; }

private:
    bool WaitOnSignal(std::uint32_t timeoutMs);
    void SpinUntil(std::int32_t state) const;

    TaskSignal m_Signal;
    std::atomic<std::int32_t> m_State{STATE_NONE};
    task_detail::Runnable* m_Runnable;
    std::uint8_t m_DeleteAfterRun;
};

} // namespace brum
