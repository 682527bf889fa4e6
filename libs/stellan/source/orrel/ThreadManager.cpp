#include "orrel/ThreadManager.h"

#include <string>

#include "orrel/Console.h"
#include "webmoor/Thread.h"

namespace orrel {

namespace {
// Never destroyed: the layer may be shut down by an exit handler that runs
// after the statics made since its registration are gone.
webmoor::Mutex& ThreadManagerMutex()
{
    static webmoor::Mutex* const mutex = new webmoor::Mutex;
    return *mutex;
}
ThreadManager* g_instance = nullptr;
} // namespace

ThreadManager* ThreadManager::GetInstance()
{
    webmoor::LockScope lock(ThreadManagerMutex());
    if (!g_instance)
        g_instance = new ThreadManager();
    return g_instance;
}

int ThreadManager::GetGroup(int opCode)
{
    if (opCode <= 500)
        return -1;
    if (opCode > 6000)
        return 6000;
    return 500 * ((opCode - 1) / 500);
}

ThreadManager::ThreadManager() = default;

ThreadManager::~ThreadManager()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (m_threads[slot]) {
            m_threads[slot]->Join();
            delete m_threads[slot];
            m_threads[slot] = nullptr;
        }
    }
    // Nothing runs the records still queued: their callers hear that they
    // were cancelled instead of waiting for ever.
    std::vector<AsyncRequest*> left;
    left.swap(m_queue);
    for (AsyncRequest* request : left)
        Cancel(request);
}

void ThreadManager::SetPerformer(Performer performer)
{
    webmoor::LockScope lock(m_mutex);
    m_performer = performer;
}

void ThreadManager::AddRef()
{
    webmoor::LockScope lock(m_mutex);
    ++m_refCount;
}

void ThreadManager::Release()
{
    bool last = false;
    {
        webmoor::LockScope lock(m_mutex);
        if (--m_refCount <= 0) {
            last = true;
            webmoor::LockScope instanceLock(ThreadManagerMutex());
            if (g_instance == this)
                g_instance = nullptr;
        }
    }
    if (last)
        delete this;
}

int ThreadManager::PushTask(AsyncRequest* request)
{
    webmoor::LockScope lock(m_mutex);
    m_queue.push_back(request);
    return 0;
}

void ThreadManager::Update()
{
    webmoor::LockScope lock(m_mutex);
    if (m_queue.empty())
        return;
    // Finished workers free their slots only here, at the start of an update.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        webmoor::Thread* thread = m_threads[slot];
        if (thread && thread->GetState() != webmoor::Thread::kRunning) {
            thread->Join();
            delete thread;
            m_threads[slot] = nullptr;
            m_running[slot] = nullptr;
        }
    }
    if (!m_performer)
        return;
    std::size_t index = 0;
    while (index < m_queue.size()) {
        AsyncRequest* request = m_queue[index];
        const int group = GetGroup(request->opCode);
        int freeSlot = -1;
        bool groupBusy = false;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (!m_threads[slot]) {
                if (freeSlot < 0)
                    freeSlot = slot;
            } else if (m_running[slot] && m_groups[slot] == group) {
                groupBusy = true;
            }
        }
        if (freeSlot < 0 || groupBusy) {
            ++index;
            continue;
        }
        m_running[freeSlot] = request;
        m_groups[freeSlot] = group;
        // The last queued record fills the hole and is looked at next.
        m_queue[index] = m_queue.back();
        m_queue.pop_back();
        webmoor::Thread* thread = new webmoor::Thread(m_performer, this, request, kWorkerName);
        m_threads[freeSlot] = thread;
        thread->Start(2);
        if (thread->GetState() == webmoor::Thread::kRefused) {
            Console::Print(1, "ThreadManager: no thread for operation %d", static_cast<int>(request->opCode));
            delete thread;
            m_threads[freeSlot] = nullptr;
            m_running[freeSlot] = nullptr;
            Cancel(request);
        }
    }
}

void ThreadManager::CancelGroup(int group)
{
    std::vector<AsyncRequest*> removed;
    {
        webmoor::LockScope lock(m_mutex);
        std::vector<AsyncRequest*> kept;
        for (AsyncRequest* request : m_queue)
            (GetGroup(request->opCode) == group ? removed : kept).push_back(request);
        m_queue.swap(kept);
    }
    // The callbacks run without the lock: they may queue new work.
    for (AsyncRequest* request : removed)
        Cancel(request);
}

void ThreadManager::Cancel(AsyncRequest* request)
{
    if (request->callback)
        request->callback(request->opCode, std::string(), kCancelledResult, request->userData);
    delete request;
}

std::vector<int> ThreadManager::GetQueuedOpCodes()
{
    webmoor::LockScope lock(m_mutex);
    std::vector<int> codes;
    for (const AsyncRequest* request : m_queue)
        codes.push_back(request->opCode);
    return codes;
}

int ThreadManager::GetWorkerCount()
{
    webmoor::LockScope lock(m_mutex);
    int count = 0;
    for (const webmoor::Thread* thread : m_threads)
        count += (thread && thread->GetState() == webmoor::Thread::kRunning) ? 1 : 0;
    return count;
}

} // namespace orrel
