/*
 * Keeps the known threads in a fixed table, adopts an unknown thread when it first asks for
 * itself, and runs the start and end steps of threads. The first registry constructed becomes the
 * global instance. ThreadStart creates the thread-local copies and then runs the start callbacks,
 * while ThreadEnd runs the end callbacks first and frees the copies last. Thread objects made by
 * adoption belong to the registry, which deletes them when their thread exits or in its own
 * destructor.
 */
#include "brum/ThreadRegistry.h"

#include "brum/App.h"
#include "brum/Thread.h"
#include "brum/TlsNode.h"

#include <cstdio>

namespace brum {

namespace {
std::atomic<ThreadRegistry*> gInstance{nullptr};
}

void ThreadRegistry::RecursiveLock::Lock()
{
    pthread_t self = pthread_self();
    // Only this thread can have recorded itself as owner, so a stale read by
    // another thread never matches.
    if (m_owned.load(std::memory_order_relaxed) && pthread_equal(m_owner.load(std::memory_order_relaxed), self)) {
        ++m_depth;
        return;
    }
    m_lock.Lock();
    m_owner.store(self, std::memory_order_relaxed);
    m_owned.store(true, std::memory_order_relaxed);
    m_depth = 1;
}

void ThreadRegistry::RecursiveLock::Unlock()
{
    // Only the outermost Unlock releases: after two Lock calls the depth is 2, and the first
    // Unlock brings it to 1 and returns with the lock still held.
    if (--m_depth != 0)
        return;
    // The mark is cleared while the lock is still held. Cleared after the release, it could wipe
    // out the mark of the next owner.
    m_owned.store(false, std::memory_order_relaxed);
    m_lock.Unlock();
}

namespace {
class Locked
{
public:
    // The lambda remembers the concrete lock type, so one guard class serves different lock types
    // without being a template itself.
    template <typename Lock>
    explicit Locked(Lock& lock) : m_unlock([](void* l) { static_cast<Lock*>(l)->Unlock(); }), m_lock(&lock)
    {
        lock.Lock();
    }
    ~Locked() { m_unlock(m_lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    void (*m_unlock)(void*);
    void* m_lock;
};
} // namespace

ThreadRegistry::ThreadRegistry()
    : m_hasMainThread(false), m_mainThread(), m_mainThreadObject(new Thread()), m_threads(), m_threadCount(0),
      m_ownedThreads(), m_ownedCount(0)
{
    for (CallbackSlot& slot : m_callbacks) {
        slot.start.store(nullptr);
        slot.end.store(nullptr);
        slot.userData.store(nullptr);
    }
    // Thread() records the calling thread, so the constructing thread is found in the table later
    // and is not adopted a second time.
    AddThread(m_mainThreadObject);
    ThreadRegistry* expected = nullptr;
    if (!gInstance.compare_exchange_strong(expected, this))
        std::fprintf(stderr, "ThreadRegistry: a registry exists already; this one is not used\n");
}

ThreadRegistry::~ThreadRegistry()
{
    // Threads still running are joined outside the lock: their own end removes
    // them from the registry, which needs it.
    Thread* toJoin[MAX_THREADS];
    int joinCount = 0;
    {
        Locked lock(m_registryLock);
        for (int i = 0; i < m_threadCount; ++i) {
            if (!m_threads[i]->IsAdopted())
                toJoin[joinCount++] = m_threads[i];
        }
        // With the table emptied here, the RemoveThread call of a thread that ends during the
        // joins finds no entry and simply returns.
        m_threadCount = 0;
    }
    for (int i = 0; i < joinCount; ++i)
        toJoin[i]->Join();

    ThreadRegistry* self = this;
    // The instance stays published until the joins are done, because code on the ending threads
    // may still ask for it. If this registry never became the instance, the exchange fails and the
    // other one stays in place.
    gInstance.compare_exchange_strong(self, nullptr);

    Thread* owned[MAX_THREADS];
    int ownedCount = 0;
    {
        Locked lock(m_registryLock);
        ownedCount = m_ownedCount;
        for (int i = 0; i < m_ownedCount; ++i)
            owned[i] = m_ownedThreads[i];
        m_ownedCount = 0;
    }
    // Deleting calls Join, which returns at once for these objects because registry-owned threads
    // count as adopted.
    for (int i = 0; i < ownedCount; ++i)
        delete owned[i];
    delete m_mainThreadObject;
}

ThreadRegistry* ThreadRegistry::GetInstance()
{
    return gInstance.load(std::memory_order_acquire);
}

void ThreadRegistry::StartThread()
{
    // The main thread is recorded before ThreadStart, so start callbacks already get true from
    // IsMainThread. EndThread clears it after the end callbacks for the same reason.
    SetMainThread();
    TlsNode::CreateKeys();
    ThreadStart();
}

// The platform keys stay: they live as long as their variables, so that threads
// still ending after the main thread release their copies.
void ThreadRegistry::EndThread()
{
    ThreadEnd();
    ClearMainThread();
}

void ThreadRegistry::ThreadStart()
{
    TlsNode::CreateCopies();
    RunStartCallbacks();
}

void ThreadRegistry::ThreadEnd()
{
    RunEndCallbacks();
    // A worker may still hold one of the application's shared graphics contexts.
    if (App* app = App::GetInstance())
        app->ReleaseGraphicsContext();
    // The small id is kept in a thread-local copy, so it has to be given back before FreeCopies
    // deletes that copy; otherwise its bit would stay taken.
    Thread::ReleaseThreadIndex();
    TlsNode::FreeCopies();
}

void ThreadRegistry::RunStartCallbacks()
{
    for (CallbackSlot& slot : m_callbacks) {
        if (Callback start = slot.start.load(std::memory_order_acquire))
            start(slot.userData.load(std::memory_order_relaxed));
    }
}

void ThreadRegistry::RunEndCallbacks()
{
    // Slots run from last to first, the reverse of the start order, so slot 2 is ended before slot
    // 0.
    for (int i = MAX_CALLBACKS - 1; i >= 0; --i) {
        if (Callback end = m_callbacks[i].end.load(std::memory_order_acquire))
            end(m_callbacks[i].userData.load(std::memory_order_relaxed));
    }
}

// Only stores the pair. Threads that have already started do not get the start callback, but their
// end callback will run.
int ThreadRegistry::RegisterCallbacks(Callback start, Callback end, void* userData)
{
    Locked lock(m_callbackLock);
    for (int i = 0; i < MAX_CALLBACKS; ++i) {
        CallbackSlot& slot = m_callbacks[i];
        // A null start marks a free slot, so a pair needs a non-null start to keep its place.
        if (slot.start.load(std::memory_order_relaxed))
            continue;
        slot.userData.store(userData, std::memory_order_relaxed);
        slot.end.store(end, std::memory_order_release);
        // start is published last. Its release store pairs with the acquire load in
        // RunStartCallbacks, so a thread that sees the new start also sees its userData.
        slot.start.store(start, std::memory_order_release);
        return i;
    }
    std::fprintf(stderr, "ThreadRegistry: all %d callback slots are in use\n", MAX_CALLBACKS);
    return -1;
}

void* ThreadRegistry::UnregisterCallbacks(int slotIndex)
{
    if (slotIndex < 0 || slotIndex >= MAX_CALLBACKS)
        return nullptr;
    Locked lock(m_callbackLock);
    CallbackSlot& slot = m_callbacks[slotIndex];
    void* userData = slot.userData.load(std::memory_order_relaxed);
    slot.start.store(nullptr, std::memory_order_release);
    slot.end.store(nullptr, std::memory_order_release);
    slot.userData.store(nullptr, std::memory_order_relaxed);
    return userData;
}

bool ThreadRegistry::AddThread(Thread* thread)
{
    Locked lock(m_registryLock);
    if (m_threadCount == MAX_THREADS) {
        std::fprintf(stderr, "ThreadRegistry: %d threads are registered; another is refused\n", MAX_THREADS);
        return false;
    }
    m_threads[m_threadCount++] = thread;
    return true;
}

void ThreadRegistry::RemoveThread(Thread* thread)
{
    Locked lock(m_registryLock);
    for (int i = 0; i < m_threadCount; ++i) {
        if (m_threads[i] == thread) {
            // The order of the table carries no meaning, so the last entry fills the gap: removing
            // entry 1 of 4 moves entry 3 there and leaves 3.
            m_threads[i] = m_threads[--m_threadCount];
            return;
        }
    }
}

Thread* ThreadRegistry::FindOrAdoptCurrentThread()
{
    Locked lock(m_registryLock);
    for (int i = 0; i < m_threadCount; ++i) {
        if (m_threads[i]->IsCurrentThread())
            return m_threads[i];
    }
    // Both tables are checked before anything is created, because the new object goes into both.
    if (m_threadCount == MAX_THREADS || m_ownedCount == MAX_THREADS) {
        std::fprintf(stderr, "ThreadRegistry: %d threads are registered; another is refused\n", MAX_THREADS);
        return nullptr;
    }
    Thread* thread = new Thread();
    thread->MarkRegistryOwned();
    // The thread is entered before ThreadStart runs, so a lookup made from a start callback finds
    // this entry and does not adopt the thread again.
    m_threads[m_threadCount++] = thread;
    m_ownedThreads[m_ownedCount++] = thread;
    ThreadStart();
    return thread;
}

void ThreadRegistry::ForgetExitingThread()
{
    Thread* exiting = nullptr;
    {
        Locked lock(m_registryLock);
        for (int i = 0; i < m_threadCount; ++i) {
            // Only objects made by adoption match. Threads started by the framework leave the
            // table through RemoveThread and are not deleted here.
            if (m_threads[i]->m_registryOwned && m_threads[i]->IsCurrentThread()) {
                exiting = m_threads[i];
                m_threads[i] = m_threads[--m_threadCount];
                break;
            }
        }
        for (int i = 0; exiting && i < m_ownedCount; ++i) {
            if (m_ownedThreads[i] == exiting) {
                m_ownedThreads[i] = m_ownedThreads[--m_ownedCount];
                break;
            }
        }
    }
    delete exiting;
}

void ThreadRegistry::SetMainThread()
{
    // The id is stored before the flag. A reader that sees the flag through its acquire load
    // therefore also reads the id that belongs to it.
    m_mainThread.store(pthread_self(), std::memory_order_relaxed);
    m_hasMainThread.store(true, std::memory_order_release);
}

void ThreadRegistry::ClearMainThread()
{
    m_hasMainThread.store(false, std::memory_order_release);
}

bool ThreadRegistry::IsMainThread() const
{
    return m_hasMainThread.load(std::memory_order_acquire) &&
           pthread_equal(m_mainThread.load(std::memory_order_relaxed), pthread_self());
}

} // namespace brum
