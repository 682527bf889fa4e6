#pragma once

#include "brum/SpinLock.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace brum {

class Thread;

// Knows every thread that uses the framework: the main thread, the threads the
// framework started and the platform threads it adopted. It runs up to 32 pairs
// of start and end callbacks on every thread (start callbacks in slot order, end
// callbacks in reverse) and creates and releases each thread's copies of the
// thread-local variables.
//
// The framework's global object holds the one registry; while it exists,
// GetInstance answers it.
class ThreadRegistry
{
public:
    static constexpr int MAX_THREADS = 32;
    static constexpr int MAX_CALLBACKS = 32;
    using Callback = void (*)(void* userData);

    ThreadRegistry();
    ~ThreadRegistry();

    ThreadRegistry(const ThreadRegistry&) = delete;
    ThreadRegistry& operator=(const ThreadRegistry&) = delete;

    static ThreadRegistry* GetInstance();

    // On the main thread at application start and shutdown.
    void StartThread();
    void EndThread();
    // On the calling thread: thread-local copies, then the start callbacks; and
    // the end callbacks, the thread's small id and its copies.
    void ThreadStart();
    void ThreadEnd();

    // The slot index, or -1 when all slots are in use. A slot stays free while
    // its start callback is null.
    int RegisterCallbacks(Callback start, Callback end, void* userData);
    // Clears the slot and answers its user data.
    void* UnregisterCallbacks(int slot);

    // False (with a log line) when MAX_THREADS threads are registered.
    bool AddThread(Thread* thread);
    void RemoveThread(Thread* thread);

    // The main thread is the one that last recorded itself here.
    void SetMainThread();
    void ClearMainThread();
    bool IsMainThread() const;

    Thread* GetMainThreadObject() { return m_mainThreadObject; }

private:
    friend class Thread;

    // A spin lock that its owning thread may take again.
    class RecursiveLock
    {
    public:
        void Lock();
        void Unlock();

    private:
        std::atomic<bool> m_owned{false};
        std::atomic<pthread_t> m_owner{};
        std::uint32_t m_depth = 0;
        SpinLock m_lock;
    };

    struct CallbackSlot
    {
        std::atomic<Callback> start;
        std::atomic<Callback> end;
        std::atomic<void*> userData;
    };

    Thread* FindOrAdoptCurrentThread();
    void ForgetExitingThread();
    void RunStartCallbacks();
    void RunEndCallbacks();

    RecursiveLock m_registryLock;
    std::atomic<bool> m_hasMainThread;
    std::atomic<pthread_t> m_mainThread;
    Thread* m_mainThreadObject;
    Thread* m_threads[MAX_THREADS];
    int m_threadCount;
    Thread* m_ownedThreads[MAX_THREADS];
    int m_ownedCount;
    SpinLock m_callbackLock;
    CallbackSlot m_callbacks[MAX_CALLBACKS];
};

} // namespace brum
