#include "brum/Task.h"

#include "brum/Clock.h"
#include "brum/Condition.h"
#include "brum/Mutex.h"
#include "brum/Thread.h"

namespace brum {

TaskSignal::~TaskSignal()
{
    delete m_Condition;
    delete m_Mutex;
}

Task::~Task()
{
    delete m_Runnable;
}

void Task::Run()
{
    if (m_Runnable)
        m_Runnable->Run();
}

void Task::Execute()
{
    Run();
    SignalDone();
}

void Task::SpinUntil(std::int32_t state) const
{
    for (int spins = 0; m_State.load(std::memory_order_acquire) != state; ++spins)
        if (spins >= 64)
            Thread::Sleep(0);
}

void Task::SignalDone()
{
    std::int32_t state = STATE_NONE;
    if (m_State.compare_exchange_strong(state, STATE_FINISHING, std::memory_order_acq_rel)) {
        // Nobody waited: a later waiter sees the task done without a signal. Nothing
        // is touched after this store, the producer may destroy the task at once.
        m_State.store(STATE_DONE, std::memory_order_release);
        return;
    }
    if (state == STATE_PREPARING) {
        // A waiter is creating the signal.
        SpinUntil(STATE_SIGNAL);
        state = STATE_SIGNAL;
    }
    if (state != STATE_SIGNAL)
        return; // already finished
    m_Signal.m_Mutex->Lock();
    m_Signal.m_Flags |= TaskSignal::DONE;
    if (m_Signal.m_Flags & TaskSignal::WAITING)
        m_Signal.m_Condition->Notify();
    // Set under the mutex: a waiter that sees the state done passes the mutex once
    // before it returns, so the task outlives this call.
    m_State.store(STATE_DONE, std::memory_order_release);
    m_Signal.m_Mutex->Unlock();
}

bool Task::Wait(std::uint32_t timeoutMs)
{
    std::int32_t state = STATE_NONE;
    if (m_State.compare_exchange_strong(state, STATE_PREPARING, std::memory_order_acq_rel)) {
        m_Signal.m_Mutex = new Mutex(0);
        m_Signal.m_Condition = new Condition(m_Signal.m_Mutex);
        m_Signal.m_Initialised.store(true, std::memory_order_release);
        m_State.store(STATE_SIGNAL, std::memory_order_release);
        return WaitOnSignal(timeoutMs);
    }
    switch (state) {
    case STATE_PREPARING:
        return false; // another thread is already waiting
    case STATE_SIGNAL:
        return WaitOnSignal(timeoutMs);
    case STATE_FINISHING:
        SpinUntil(STATE_DONE);
        return true;
    default:
        if (m_Signal.m_Initialised.load(std::memory_order_acquire)) {
            // Let a SignalDone that is still inside the signal finish first.
            m_Signal.m_Mutex->Lock();
            m_Signal.m_Mutex->Unlock();
        }
        return true;
    }
}

bool Task::WaitOnSignal(std::uint32_t timeoutMs)
{
    const std::int64_t deadline = timeoutMs ? GetMilliseconds() + timeoutMs : 0;
    m_Signal.m_Mutex->Lock();
    if (m_Signal.m_Flags & TaskSignal::WAITING) {
        m_Signal.m_Mutex->Unlock();
        return false; // another thread is already waiting
    }
    bool done = (m_Signal.m_Flags & TaskSignal::DONE) != 0;
    while (!done) {
        std::uint32_t wait = 0;
        if (deadline) {
            const std::int64_t left = deadline - GetMilliseconds();
            if (left <= 0)
                break;
            wait = std::uint32_t(left);
        }
        m_Signal.m_Flags |= TaskSignal::WAITING;
        m_Signal.m_Condition->Wait(wait);
        m_Signal.m_Flags &= ~std::uint32_t(TaskSignal::WAITING);
        // A wake-up without the done flag is spurious or a timeout: test again.
        done = (m_Signal.m_Flags & TaskSignal::DONE) != 0;
    }
    m_Signal.m_Mutex->Unlock();
    return done;
}

} // namespace brum
