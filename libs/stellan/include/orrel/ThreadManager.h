#pragma once

#include <vector>

#include "orrel/AsyncRequest.h"
#include "webmoor/Mutex.h"

namespace webmoor {
class Thread;
}

namespace orrel {

// Runs the layer's asynchronous operations: each queued record gets a worker
// thread of its own, at most seven at once and never two of one operation
// group at once. The facade's thread calls Update every tick.
class ThreadManager
{
public:
    static constexpr int kSlotCount = 7;
    static constexpr const char* kWorkerName = "Thread from ThreadManager";
    // The result a cancelled operation's callback receives.
    static constexpr int kCancelledResult = 606;

    // A worker's entry: (this thread manager, the record). It performs the
    // operation, calls the record's callback and frees the record.
    using Performer = void (*)(void* threadManager, void* request);

    // The singleton, created on first use; no reference is added.
    static ThreadManager* GetInstance();
    // The group of an operation code: -1 up to 500, the lower bound of its
    // 500-wide block up to 6000, and 6000 above.
    static int GetGroup(int opCode);

    // What the workers run; the facade sets it before it queues anything.
    void SetPerformer(Performer performer);

    void AddRef();
    // The last reference destroys the instance, which joins its workers.
    void Release();

    // The record belongs to the thread manager from here on. Always 0.
    int PushTask(AsyncRequest* request);
    void Update();
    // Removes the queued records of the group; each one's callback hears 606
    // and the record is freed. Running operations are left alone.
    void CancelGroup(int group);

    // For tests and diagnostics: queued operation codes in queue order, and
    // the number of workers whose operation has not returned yet.
    std::vector<int> GetQueuedOpCodes();
    int GetWorkerCount();

private:
    ThreadManager();
    virtual ~ThreadManager();

    static void Cancel(AsyncRequest* request);

    int m_refCount = 1;
    webmoor::Mutex m_mutex;
    Performer m_performer = nullptr;
    webmoor::Thread* m_threads[kSlotCount] = {};
    AsyncRequest* m_running[kSlotCount] = {};
    int m_groups[kSlotCount] = {};
    std::vector<AsyncRequest*> m_queue;
};

} // namespace orrel
