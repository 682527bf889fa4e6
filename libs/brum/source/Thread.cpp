#include "brum/Thread.h"

#include "brum/ThreadRegistry.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <cerrno>
#include <cstdio>

namespace brum {

// The platform side of a Thread. Its thread id is written by the starting
// thread and by the new thread itself (the same value), so either may read it
// first.
class Thread::Impl
{
public:
    explicit Impl(Thread* owner) : m_owner(owner) {}

    // Priorities are recorded only.
    void SetPriority(int priority) { m_priority = priority; }

    Thread* m_owner;
    std::atomic<bool> m_hasThread{false};
    std::atomic<pthread_t> m_thread{};
    bool m_adopted = false;
    int m_priority = 0;
};

std::atomic<std::uint32_t> Thread::usedThreadId{0};
const std::uint32_t Thread::mNativeTls_sDefaultValue = 0;
TlsNode Thread::mNativeTls(&Thread::mNativeTls_sDefaultValue, sizeof(std::uint32_t), &Thread::OnNativeSlotExit);

namespace {

// Small stacks are raised to a floor that the platform accepts and that leaves
// room for callbacks formatting into kilobyte buffers.
const std::size_t kMinimumStack = 64 * 1024;

void NoteFull(const char* what)
{
    std::fprintf(stderr, "Thread: %s\n", what);
}

} // namespace

Thread::Thread()
    : m_runnable(nullptr), m_stackSize(0), m_state(STATE_RUNNING), m_priority(0), m_registryOwned(0),
      m_userKeys(), m_userValues(), m_userCount(0), m_impl(new Impl(this))
{
    pthread_t self = pthread_self();
    m_impl->m_thread.store(self);
    m_impl->m_hasThread.store(true);
    m_impl->m_adopted = true;
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(self, &policy, &parameters) == 0)
        m_impl->m_priority = parameters.sched_priority;
}

Thread::Thread(std::uint32_t stackSize)
    : m_runnable(nullptr), m_stackSize(stackSize), m_state(STATE_NOT_RUNNING), m_priority(0), m_registryOwned(0),
      m_userKeys(), m_userValues(), m_userCount(0), m_impl(new Impl(this))
{
}

Thread::~Thread()
{
    Join();
    delete m_impl;
}

bool Thread::IsAdopted() const
{
    return m_impl->m_adopted || m_registryOwned != 0;
}

void Thread::MarkRegistryOwned()
{
    m_impl->m_adopted = false;
    m_registryOwned = 1;
}

bool Thread::IsCurrentThread() const
{
    return m_impl->m_hasThread.load() && pthread_equal(m_impl->m_thread.load(), pthread_self());
}

void Thread::Start(int priority)
{
    Start(this, priority);
}

void Thread::Start(Runnable* runnable, int priority)
{
    // A thread of an earlier run has ended its runnable; collect it before its id
    // is replaced.
    if (!IsAdopted() && m_impl->m_hasThread.load() && !IsCurrentThread())
        Join();

    m_runnable = runnable ? runnable : this;
    m_priority = priority;
    m_state.store(STATE_START_REQUESTED);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_JOINABLE);
    if (m_stackSize != 0) {
        std::size_t size = m_stackSize;
        if (size < kMinimumStack)
            size = kMinimumStack;
        if (size < static_cast<std::size_t>(PTHREAD_STACK_MIN))
            size = PTHREAD_STACK_MIN;
        pthread_attr_setstacksize(&attributes, size);
    }
    m_impl->m_adopted = false;
    pthread_t id;
    int result = pthread_create(&id, &attributes, &Thread::RunThread, m_impl);
    pthread_attr_destroy(&attributes);
    if (result != 0)
        return; // the state stays "start requested"; owners try again
    m_impl->m_thread.store(id);
    m_impl->m_hasThread.store(true);
    m_impl->SetPriority(priority);
}

void* Thread::RunThread(void* argument)
{
    Impl* impl = static_cast<Impl*>(argument);
    Thread* thread = impl->m_owner;
    impl->m_thread.store(pthread_self());
    impl->m_hasThread.store(true);
    thread->m_state.store(STATE_RUNNING);

    ThreadRegistry* registry = ThreadRegistry::GetInstance();
    if (registry) {
        registry->AddThread(thread);
        registry->ThreadStart();
    } else {
        TlsNode::CreateCopies();
    }

    Sleep(10);
    thread->m_runnable->Run();
    thread->m_state.store(STATE_NOT_RUNNING);

    if (registry) {
        registry->ThreadEnd();
        registry->RemoveThread(thread);
    } else {
        ReleaseThreadIndex();
        TlsNode::FreeCopies();
    }
    return nullptr;
}

void Thread::Join()
{
    if (IsAdopted() || !m_impl->m_hasThread.load() || IsCurrentThread())
        return;
    pthread_join(m_impl->m_thread.load(), nullptr);
    m_impl->m_hasThread.store(false);
}

void Thread::SetPriority(int priority)
{
    m_impl->SetPriority(priority);
}

void Thread::IncreasePriority()
{
    m_impl->SetPriority(m_priority + 1);
}

void Thread::DecreasePriority()
{
    m_impl->SetPriority(m_priority - 1);
}

std::uint32_t Thread::SetUserData(std::uint32_t key, std::uint32_t value)
{
    Thread* thread = GetCurrentThread();
    if (!thread)
        return 0;
    for (std::uint32_t i = 0; i < thread->m_userCount; ++i) {
        if (thread->m_userKeys[i] != key)
            continue;
        std::uint32_t old = thread->m_userValues[i];
        if (value != 0) {
            thread->m_userValues[i] = value;
        } else {
            // Removing keeps the other entries and their values.
            --thread->m_userCount;
            thread->m_userKeys[i] = thread->m_userKeys[thread->m_userCount];
            thread->m_userValues[i] = thread->m_userValues[thread->m_userCount];
        }
        return old;
    }
    if (value != 0 && thread->m_userCount < 3) {
        thread->m_userKeys[thread->m_userCount] = key;
        thread->m_userValues[thread->m_userCount] = value;
        ++thread->m_userCount;
    }
    return 0;
}

std::uint32_t Thread::GetUserData(std::uint32_t key)
{
    Thread* thread = GetCurrentThread();
    if (!thread)
        return 0;
    for (std::uint32_t i = 0; i < thread->m_userCount; ++i) {
        if (thread->m_userKeys[i] == key)
            return thread->m_userValues[i];
    }
    return 0;
}

void Thread::Sleep(std::uint32_t milliseconds)
{
    timespec interval;
    if (milliseconds == 0) {
        interval.tv_sec = 0;
        interval.tv_nsec = 1000;
    } else {
        interval.tv_sec = static_cast<time_t>(milliseconds / 1000);
        interval.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    }
    timespec remaining;
    while (nanosleep(&interval, &remaining) == -1 && errno == EINTR)
        interval = remaining;
}

void Thread::Yield()
{
    // A zero-length sleep is not a yield on Linux: it still sleeps for the
    // thread's timer slack (about 50 microseconds). Giving up the processor is
    // what a yield means, and costs nothing when no other thread is waiting.
    sched_yield();
}

Thread* Thread::GetCurrentThread()
{
    ThreadRegistry* registry = ThreadRegistry::GetInstance();
    return registry ? registry->FindOrAdoptCurrentThread() : nullptr;
}

std::uint32_t Thread::GetThreadIndex()
{
    auto* slot = static_cast<std::uint32_t*>(mNativeTls.Get());
    if (!slot)
        return 0;
    if (*slot != 0)
        return *slot;
    std::uint32_t used = usedThreadId.load();
    for (;;) {
        if (used == 0xFFFFFFFFu) {
            NoteFull("all 32 small thread ids are taken");
            return 0;
        }
        std::uint32_t bit = 0;
        while (used & (1u << bit))
            ++bit;
        if (usedThreadId.compare_exchange_weak(used, used | (1u << bit))) {
            *slot = bit + 1;
            return *slot;
        }
    }
}

void Thread::ReleaseThreadIndex()
{
    auto* slot = static_cast<std::uint32_t*>(mNativeTls.Peek());
    if (!slot || *slot == 0)
        return;
    usedThreadId.fetch_and(~(1u << (*slot - 1)));
    *slot = 0;
}

// A thread that ends without the registry's end of thread (a platform thread the
// framework adopted) gives back its small id and its registry entry here, so
// that neither runs out and a later thread with a recycled platform id is not
// taken for it.
void Thread::OnNativeSlotExit(void* slot)
{
    auto* id = static_cast<std::uint32_t*>(slot);
    if (*id != 0)
        usedThreadId.fetch_and(~(1u << (*id - 1)));
    delete[] static_cast<char*>(slot);
    if (ThreadRegistry* registry = ThreadRegistry::GetInstance())
        registry->ForgetExitingThread();
}

bool IsMainThread()
{
    ThreadRegistry* registry = ThreadRegistry::GetInstance();
    return registry && registry->IsMainThread();
}

} // namespace brum
