/*
 * Calls a function repeatedly on its own pthread, aiming at 33 ms from one start to the next. The
 * constructor starts the loop; a pass calls the function, times it, sleeps and rereads the flags,
 * until Stop clears them and joins. Both threads use the flags, so they go through m_guard once
 * the loop exists, while m_lastPassStart belongs to the loop.
 */
#include "tymp_thread.h"

#include "tymp_memory.h"
#include "tymp_utils.h"

#include <cstdint>
#include <cstring>

namespace tymp {
namespace {
constexpr std::int64_t kPassMs = 33;

// Whole milliseconds in a time span, truncated toward 0; bounded so that any
// clock value converts safely (the first pass measures from 0.0).
std::int64_t WholeMs(double seconds)
{
    double ms = seconds * 1000.0;
    // Negated so that NaN, which fails every ordered comparison, ends here too and does not reach
    // the cast, where it would be undefined.
    if (!(ms > -1e15))
        return -1000000000000000;
    if (ms > 1e15)
        return 1000000000000000;
    return static_cast<std::int64_t>(ms);
}
}

TympThread::TympThread(TympThreadFunction function, void* first, void* second, const char* name,
                       const TympThreadTiming* timing)
    : m_function(function), m_first(first), m_second(second)
{
    if (timing)
        m_timing = *timing;
    if (!m_function) {
        m_running = false;
        return;
    }
    void* block = TYMP_ALLOC(sizeof(pthread_t), "TympThread");
    if (!block) {
        m_running = false;
        return;
    }
    m_thread = static_cast<pthread_t*>(block);
    const char* source = name ? name : "TympThread";
    std::size_t length = strnlen(source, sizeof(m_name) - 1);
    std::memcpy(m_name, source, length);
    m_name[length] = '\0';
    if (pthread_create(m_thread, nullptr, &TympRunnable::Run, this) != 0) {
        // A thread that never started behaves as one whose loop has ended.
        TympFree(m_thread);
        m_thread = nullptr;
        m_guard.Lock();
        m_running = false;
        m_guard.Unlock();
    }
}

TympThread::~TympThread()
{
    Stop();
}

void TympThread::Stop()
{
    m_guard.Lock();
    m_active = false;
    m_running = false;
    m_guard.Unlock();
    // The mutex is released before the join: the loop needs it in ReadFlags to see the flags, so
    // holding it here would deadlock. Clearing m_thread lets the destructor call Stop again
    // without a second join.
    if (m_thread) {
        pthread_join(*m_thread, nullptr);
        TympFree(m_thread);
        m_thread = nullptr;
    }
}

bool TympThread::IsRunning()
{
    m_guard.Lock();
    bool running = m_running;
    m_guard.Unlock();
    return running;
}

bool TympThread::IsActive()
{
    m_guard.Lock();
    bool active = m_active;
    m_guard.Unlock();
    return active;
}

double TympThread::Now()
{
    return m_timing.now ? m_timing.now(m_timing.context) : GetTime();
}

void TympThread::Sleep(int milliseconds)
{
    if (m_timing.sleepMs)
        m_timing.sleepMs(m_timing.context, milliseconds);
    else
        SleepMs(milliseconds);
}

bool TympThread::ReadFlags(bool& active)
{
    m_guard.Lock();
    bool running = m_running;
    active = m_active;
    m_guard.Unlock();
    return running;
}

void* TympRunnable::Run(void* argument)
{
    TympThread* thread = static_cast<TympThread*>(argument);
    bool active = false;
    if (!thread->ReadFlags(active))
        return nullptr;
    for (;;) {
        double t0 = thread->Now();
        if (active)
            thread->m_function(thread->m_first, thread->m_second);
        double t1 = thread->Now();
        std::int64_t since = WholeMs(t0 - thread->m_lastPassStart);
        std::int64_t work = WholeMs(t1 - t0);
        thread->m_lastPassStart = t0;
        // A late period is made up for in the next: with since 40 and work 5 the pause is 66 - 40
        // - 5 = 21, so this period lasts 26 and the two average 33.
        std::int64_t pause = 2 * kPassMs - since - work;
        if (pause < 1)
            pause = 1;
        if (pause > kPassMs)
            pause = kPassMs;
        thread->Sleep(static_cast<int>(pause));
        if (!thread->ReadFlags(active))
            break;
    }
    return nullptr;
}
}
