/*
 * Runs threads on top of pthreads and supplies sleep and clock helpers. Start creates the thread,
 * Run executes the entry function on it, and Join, also called by the destructor, waits for it and
 * takes it off the list of live threads. Exists searches that list, which is guarded by one lock.
 */
#include "webmoor/Thread.h"

#include "webmoor/ExternalAlloc.h"
#include "webmoor/Managed.h"
#include "webmoor/internal/webmoor_thread.h"

#include "brum/Clock.h"

#include <cerrno>
#include <ctime>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>
#include <pthread.h>
#include <unistd.h>

namespace webmoor {

namespace {

std::atomic<ThreadCreateFunction> g_create{&pthread_create};

// The library's own record of its live threads: started and not yet joined.
// Neither the record nor its lock is ever destroyed: a thread still running
// while the process exits (a worker starting another) must find both whole.
std::mutex& LiveMutex()
{
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
}
std::vector<const Thread*>& LiveThreads()
{
    static std::vector<const Thread*>* const live = new std::vector<const Thread*>;
    return *live;
}

} // namespace

// Passing null restores pthread_create.
void SetThreadCreateForTesting(ThreadCreateFunction create)
{
    g_create.store(create ? create : &pthread_create);
}

Thread::Thread(Entry entry, void* argument1, void* argument2, const char* name)
    : m_entry(entry), m_argument1(argument1), m_argument2(argument2)
{
    if (name)
        m_name = ExternalAlloc::Strdup(name);
    // If this allocation fails, Start returns without creating a thread.
    m_threadId = ExternalAlloc::Calloc(1, sizeof(pthread_t));
}

Thread::~Thread()
{
    // Must come before the frees, because the running thread still reads this object and its name.
    Join();
    ExternalAlloc::Free(m_threadId);
    ExternalAlloc::Free(m_name);
}

void Thread::Join()
{
    if (!m_joinable)
        return;
    pthread_join(*static_cast<pthread_t*>(m_threadId), nullptr);
    m_joinable = false;
    // Taken only after the wait: the thread being joined may itself start another and need this
    // lock, which would otherwise deadlock.
    std::lock_guard<std::mutex> lock(LiveMutex());
    auto& live = LiveThreads();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void Thread::Start(std::uint32_t)
{
    // A thread that has finished but was not joined cannot be started again.
    if (!m_threadId || m_joinable)
        return;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kThreadStackBytes);
    // Set before creation because the new thread may finish before the create call returns;
    // storing kRunning afterwards would overwrite its kNotRunning.
    m_state.store(kRunning);
    const int result = g_create.load()(static_cast<pthread_t*>(m_threadId), &attributes, &Thread::Run, this);
    pthread_attr_destroy(&attributes);
    if (result == 0) {
        m_joinable = true;
        std::lock_guard<std::mutex> lock(LiveMutex());
        LiveThreads().push_back(this);
    } else {
        m_state.store(kRefused);
    }
}

bool Thread::Exists(const char* name)
{
    if (!name)
        return false;
    // Holding the lock during the search also keeps the names valid, since a thread leaves the
    // list before its destructor frees its name.
    std::lock_guard<std::mutex> lock(LiveMutex());
    for (const Thread* thread : LiveThreads())
        if (thread->m_name && std::strcmp(thread->m_name, name) == 0)
            return true;
    return false;
}

void* Thread::Run(void* record)
{
    auto* thread = static_cast<Thread*>(record);
    if (!thread)
        return nullptr;
    if (thread->m_name) {
        // Linux keeps 15 characters of a thread name; the name is a debugging aid.
        char shortName[16] = {};
        // A name such as "Worker Thread[12]" is shortened to "Worker Thread[1", while Exists
        // compares the full name.
        for (int i = 0; i < 15 && thread->m_name[i]; ++i)
            shortName[i] = thread->m_name[i];
        pthread_setname_np(pthread_self(), shortName);
    }
    if (thread->m_entry)
        thread->m_entry(thread->m_argument1, thread->m_argument2);
    thread->m_state.store(kNotRunning);
    return nullptr;
}

void SleepMs(std::uint32_t milliseconds)
{
    timespec delay;
    delay.tv_sec = milliseconds / 1000;
    delay.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // When a signal interrupts the sleep, nanosleep stores the remaining time in delay, so the
    // loop sleeps only for the rest.
    while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
    }
}

std::uint32_t GetTime()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}

std::uint64_t GetMilliseconds()
{
    static std::once_flag once;
    static std::int64_t frequency = 0;
    std::call_once(once, [] { frequency = brum::GetTickFrequency(); });
    const std::int64_t ticks = brum::GetTicks();
    // Whole seconds and the remainder are converted separately so that ticks is never multiplied
    // by 1000 as a whole, which could overflow. At 1000000000 ticks a second, 2500000000 ticks
    // give 2000 + 500.
    return frequency > 0 ? static_cast<std::uint64_t>(ticks / frequency * 1000 + ticks % frequency * 1000 / frequency)
                         : 0;
}

std::uint32_t WaitUntilDeletable(Managed* object, std::uint32_t timeoutMs)
{
    if (!object)
        return 0;
    std::uint64_t elapsed = 0;
    while (!object->IsDeletable() && elapsed < timeoutMs) {
        const std::uint64_t start = GetMilliseconds();
        SleepMs(10);
        // The time really spent is added, as a sleep can last longer than the 10 ms asked for.
        elapsed += GetMilliseconds() - start;
    }
    return 0;
}

} // namespace webmoor
