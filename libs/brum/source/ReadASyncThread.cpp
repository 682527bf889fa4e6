#include "brum/ScopedLock.h"
#include "ReadASyncThread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <thread>
#include <typeinfo>

#include "brum/ASyncRead.h"
#include "brum/Clock.h"
#include "brum/Condition.h"
#include "brum/FileStream.h"
#include "brum/Mutex.h"

namespace brum {

// Constructed in this order and destroyed in reverse: the thread ends before
// the queue and the locks it uses go.
Mutex gDequeMutex(0);
Mutex gThreadMutex(0);
Condition gThreadCondition(&gThreadMutex);
std::deque<FileStreamImplCallback*> gQueuedReads;
ReadASyncThread gReadASyncThread;

namespace {

// Guarded by gDequeMutex: the request the read thread is serving.
FileStreamImplCallback* gServing = nullptr;
// Guarded by gThreadMutex: a request arrived since the thread last looked, and
// the process is ending.
bool gWakePending = false;
bool gStopping = false;
// Guarded by gThreadMutex: the read thread waits on the condition.
bool gReaderWaiting = false;

using Locked = ScopedLock<Mutex>;

// Reading time between two yields of the read thread.
constexpr std::chrono::microseconds kYieldSlice(2000);

// How long the read thread keeps looking for a next request before it sleeps:
// callers often queue the next read as soon as the last one completes, and
// waking a sleeping thread costs more than the reads it would then serve.
constexpr std::chrono::microseconds kIdleSpin(100);
// Counts queued requests, so the idle thread can look without a lock.
std::atomic<std::uint32_t> gQueuedCount{0};

// Waits a short while for a request to be queued; true when one was.
bool SpinForRequest(std::uint32_t seen)
{
    const auto until = std::chrono::steady_clock::now() + kIdleSpin;
    do {
        if (gQueuedCount.load(std::memory_order_acquire) != seen)
            return true;
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

} // namespace

ReadASyncThread::~ReadASyncThread()
{
    Stop();
}

void ReadASyncThread::Stop()
{
    {
        Locked lock(gThreadMutex);
        gStopping = true;
        gThreadCondition.Notify();
    }
    gReadASyncThread.Join();
}

void ReadASyncThread::Queue(FileStreamImpl& stream, void* buffer, std::uint32_t size, std::uint32_t offset,
                            Stream::ASyncCallback callback, void* userData)
{
    auto* request = new FileStreamImplCallback{&stream, &stream, callback, buffer, offset, size, userData};
    // One hold of the thread's mutex covers the end-of-process check, the
    // queueing and the wake-up flag, which is remembered so that the read thread
    // cannot miss it between looking at the queue and waiting. A waiting thread
    // is signalled once the mutex is released: signalled under it, the thread
    // would wake only to block on the mutex and be woken a second time.
    bool wake = false;
    {
        Locked lock(gThreadMutex);
        if (gStopping) {
            // The process is ending and the read thread with it: serve here.
            Serve(*request);
            stream.mPendingASyncReads.fetch_sub(1);
            delete request;
            return;
        }
        {
            Locked queueLock(gDequeMutex);
            gQueuedReads.push_back(request);
        }
        // Counted once the queue's lock is free: a spinning read thread that saw
        // the count move while the lock was still held would block on it and
        // have to be woken.
        gQueuedCount.fetch_add(1, std::memory_order_release);
        if (gReadASyncThread.GetState() == STATE_NOT_RUNNING) {
            // Ended at exit before any other static object goes, while the thread
            // registry and the thread-local variables it uses still exist.
            static const bool stopAtExit = std::atexit(Stop) == 0;
            (void)stopAtExit;
            gReadASyncThread.Start(PRIORITY_NORM + 1);
        } else {
            gWakePending = true;
            // A thread that is serving finds the request on its own.
            wake = gReaderWaiting;
        }
    }
    if (wake)
        gThreadCondition.Notify();
}

void ReadASyncThread::Run()
{
    FileStreamImplCallback* served = nullptr;
    for (;;) {
        FileStreamImplCallback* request = nullptr;
        std::uint32_t queuedCount = 0;
        {
            // The served request leaves the queue and the next one is taken in
            // one hold of the lock.
            Locked lock(gDequeMutex);
            if (served != nullptr)
                gQueuedReads.pop_front();
            if (!gQueuedReads.empty())
                request = gQueuedReads.front();
            gServing = request;
            queuedCount = gQueuedCount.load(std::memory_order_relaxed);
        }
        delete served;
        served = nullptr;
        if (request == nullptr) {
            if (SpinForRequest(queuedCount))
                continue;
            Locked lock(gThreadMutex);
            if (gStopping)
                return;
            if (!gWakePending) {
                gReaderWaiting = true;
                gThreadCondition.Wait(1000);
                gReaderWaiting = false;
            }
            gWakePending = false;
            continue;
        }

        Serve(*request);
        request->mOwner->mPendingASyncReads.fetch_sub(1);
        served = request;
    }
}

std::uint32_t ReadASyncThread::ChunkSizeFor(const FileStreamImpl& stream)
{
    // The framework's own file streams read a chunk with one positioned system
    // call and nothing else, and a system call costs far more than copying 16
    // KiB: they are read in larger pieces, still with a yield once per slice.
    // A stream class of its own may do work per read, and keeps the chunks.
    const std::type_info& type = typeid(stream);
    return type == typeid(FileStreamImpl) || type == typeid(FileStream) ? kFileChunkSize : kChunkSize;
}

void ReadASyncThread::Serve(FileStreamImplCallback& request)
{
    std::int32_t result = 0;
    std::uint32_t done = 0;
    auto* p = static_cast<std::uint8_t*>(request.mBuffer);
    // A request that would run past the 32-bit offsets fails as a whole.
    if (static_cast<std::uint64_t>(request.mOffset) + request.mSize > 0xFFFFFFFFull)
        result = -1;
    // The thread yields between chunks so that a long read cannot hold a
    // processor that another thread is waiting for; it does so once a slice of
    // reading has passed, not after every chunk, where the yields would cost
    // more than the reads.
    auto lastYield = std::chrono::steady_clock::now();
    const std::uint32_t chunkSize = ChunkSizeFor(*request.mStream);
    while (result >= 0 && done < request.mSize) {
        std::uint32_t chunk = std::min(chunkSize, request.mSize - done);
        std::int32_t got = request.mStream->ReadWithOffset(p, chunk, request.mOffset + done);
        if (got < 1) {
            result = -1;
            break;
        }
        done += static_cast<std::uint32_t>(got);
        result += got;
        p += got;
        if (done < request.mSize) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastYield >= kYieldSlice) {
                Thread::Yield();
                lastYield = now;
            }
        }
    }
    if (request.mCallback != nullptr)
        request.mCallback(result, *request.mStream, request.mUserData);
}

bool ReadASyncThread::WaitFor(const FileStreamImpl& stream, std::int32_t timeoutMs)
{
    const std::int64_t start = GetMilliseconds();
    for (;;) {
        bool queued = false;
        {
            Locked lock(gDequeMutex);
            queued = std::any_of(gQueuedReads.begin(), gQueuedReads.end(),
                                 [&stream](const FileStreamImplCallback* r) { return r->mOwner == &stream; });
        }
        if (!queued)
            return true;
        Thread::Sleep(5);
        if (timeoutMs >= 0 && GetMilliseconds() - start >= timeoutMs)
            return false;
    }
}

bool ReadASyncThread::Cancel(Stream::ASyncCallback callback, void* userData)
{
    FileStreamImplCallback* removed = nullptr;
    {
        Locked lock(gDequeMutex);
        auto found = std::find_if(gQueuedReads.begin(), gQueuedReads.end(), [&](const FileStreamImplCallback* r) {
            return r != gServing && r->mCallback == callback && r->mUserData == userData;
        });
        if (found == gQueuedReads.end())
            return false;
        removed = *found;
        gQueuedReads.erase(found);
    }
    removed->mOwner->mPendingASyncReads.fetch_sub(1);
    delete removed;
    return true;
}

bool CancelASyncRead(Stream::ASyncCallback callback, void* userData)
{
    return ReadASyncThread::Cancel(callback, userData);
}

void UpdateASyncReads() {}

} // namespace brum
