// The framework's asynchronous reads beside plain positioned reads of the same
// bytes, the event queue beside a vector of events with one virtual call each,
// and the formatter beside the C library's snprintf.

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "PeakMemory.h"
#include "RegisterCase.h"
#include "brum/CoreEvent.h"
#include "brum/EventManager.h"
#include "brum/EventReceiver.h"
#include "brum/FileStream.h"
#include "brum/Formatter.h"
#include "brum/Fs.h"

namespace {

constexpr std::uint32_t kBigRead = 4u << 20;
constexpr std::uint32_t kSmallRead = 4096;
constexpr int kSmallReads = 256;

// A data folder with one file of 4 MiB, kept in the page cache by a first read.
class DataFile
{
public:
    DataFile()
    {
        char pattern[] = "/tmp/arkwarden-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        path = folder + "/read.bin";
        std::vector<char> bytes(kBigRead);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 131u >> 3);
        FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        fileSystem.SetDataPath(folder.c_str());
        descriptor = ::open(path.c_str(), O_RDONLY);
        ::pread(descriptor, bytes.data(), bytes.size(), 0);
    }
    ~DataFile()
    {
        ::close(descriptor);
        std::remove(path.c_str());
        ::rmdir(folder.c_str());
    }

    std::string folder, path;
    brum::Fs fileSystem;
    int descriptor = -1;
};

DataFile& Data()
{
    static DataFile data;
    return data;
}

// Completions counted under a lock and waited for on a condition, as a caller
// that does other work would. The waiter is woken when the last completion it
// waits for arrives, not at every one: a wake-up per completion would measure
// the scheduler's cost of waking this thread again and again, not the reads.
// It is signalled after the lock is released, so that it does not wake only to
// block on the lock and be woken again.
std::mutex gDoneMutex;
std::condition_variable gDoneCondition;
int gDone = 0;
int gAwaited = 0;

void NoteDone()
{
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(gDoneMutex);
        last = ++gDone == gAwaited;
    }
    if (last)
        gDoneCondition.notify_one();
}

void CountDone(std::int32_t, brum::Stream&, void*) { NoteDone(); }

void WaitForDone(int count)
{
    std::unique_lock<std::mutex> lock(gDoneMutex);
    gAwaited = count;
    gDoneCondition.wait(lock, [count] { return gDone >= count; });
    gDone = 0;
    gAwaited = 0;
}

void AsyncReadOne(benchmark::State& state)
{
    brum::FileStream file("read.bin", brum::ios::READ);
    std::vector<char> buffer(kBigRead);
    for (auto _ : state) {
        file.ReadASync(buffer.data(), kBigRead, 0, CountDone, nullptr);
        WaitForDone(1);
    }
    state.counters["goal"] = 1.5;
}

void PreadOne(benchmark::State& state)
{
    std::vector<char> buffer(kBigRead);
    for (auto _ : state)
        benchmark::DoNotOptimize(::pread(Data().descriptor, buffer.data(), kBigRead, 0));
}

void AsyncReadMany(benchmark::State& state)
{
    brum::FileStream file("read.bin", brum::ios::READ);
    std::vector<char> buffer(kSmallRead * kSmallReads);
    for (auto _ : state) {
        for (int i = 0; i < kSmallReads; ++i)
            file.ReadASync(buffer.data() + i * kSmallRead, kSmallRead, i * kSmallRead, CountDone, nullptr);
        WaitForDone(kSmallReads);
    }
    state.counters["goal"] = 3;
}

// The one-by-one cases run with the caller on one processor and the thread
// that reads on another, the same two for ours and for the peer: left to the
// scheduler, whether the two threads share a processor, and whether a wake-up
// finds its processor idle or busy with other work, changes from run to run,
// and with it each side's time by half (two hand-offs a request cost about
// 10 us on two processors, and less on one).
struct HandoffProcessors
{
    HandoffProcessors()
    {
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
            return;
        for (int cpu = 0, found = 0; cpu < CPU_SETSIZE && found < 2; ++cpu) {
            if (CPU_ISSET(cpu, &allowed))
                (found++ == 0 ? caller : reader) = cpu;
        }
        // With a single processor allowed both threads share it.
        if (reader < 0)
            reader = caller;
    }
    cpu_set_t allowed; // the processors the program was given
    int caller = -1;
    int reader = -1;
};

const HandoffProcessors& Processors()
{
    static const HandoffProcessors processors;
    return processors;
}

cpu_set_t OnlyProcessor(int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (cpu >= 0)
        CPU_SET(cpu, &set);
    return set;
}

// Runs the calling thread on one processor while it lives, then as before.
class PinnedThread
{
public:
    explicit PinnedThread(int cpu)
    {
        CPU_ZERO(&mBefore);
        mPinned = cpu >= 0 && pthread_getaffinity_np(pthread_self(), sizeof mBefore, &mBefore) == 0;
        if (mPinned) {
            const cpu_set_t only = OnlyProcessor(cpu);
            pthread_setaffinity_np(pthread_self(), sizeof only, &only);
        }
    }
    ~PinnedThread()
    {
        if (mPinned)
            pthread_setaffinity_np(pthread_self(), sizeof mBefore, &mBefore);
    }
    PinnedThread(const PinnedThread&) = delete;
    PinnedThread& operator=(const PinnedThread&) = delete;

private:
    cpu_set_t mBefore;
    bool mPinned = false;
};

// The framework's read thread is pinned from a callback, which runs on it.
void SetReaderAffinity(std::int32_t, brum::Stream&, void* set)
{
    pthread_setaffinity_np(pthread_self(), sizeof(cpu_set_t), static_cast<const cpu_set_t*>(set));
    NoteDone();
}

// A streaming reader's pattern: the next request only once the previous one
// has completed, so every request finds the read thread idle.
void AsyncReadOneByOne(benchmark::State& state)
{
    brum::FileStream file("read.bin", brum::ios::READ);
    std::vector<char> buffer(kSmallRead * kSmallReads);
    const PinnedThread caller(Processors().caller);
    cpu_set_t readerSet = OnlyProcessor(Processors().reader);
    cpu_set_t allowed = Processors().allowed;
    if (Processors().reader >= 0) {
        file.ReadASync(buffer.data(), 1, 0, SetReaderAffinity, &readerSet);
        WaitForDone(1);
    }
    for (auto _ : state) {
        for (int i = 0; i < kSmallReads; ++i) {
            file.ReadASync(buffer.data() + i * kSmallRead, kSmallRead, i * kSmallRead, CountDone, nullptr);
            WaitForDone(1);
        }
    }
    if (Processors().reader >= 0) {
        file.ReadASync(buffer.data(), 1, 0, SetReaderAffinity, &allowed);
        WaitForDone(1);
    }
    state.counters["goal"] = 3;
}

// The least an asynchronous reader on a thread of its own does for the same
// pattern: a plain worker thread takes one request at a time through a mutex and
// a condition variable, reads it with pread and completes it the way ours does.
// Beside ours it shows what the library adds to the two cross-thread hand-offs
// that every request waited for one by one costs, whatever the reader.
void ThreadHandoffOneByOne(benchmark::State& state)
{
    std::mutex mutex;
    std::condition_variable posted;
    char* target = nullptr;
    std::uint32_t offset = 0;
    bool stop = false;
    const PinnedThread caller(Processors().caller);
    std::thread worker([&] {
        const PinnedThread reader(Processors().reader);
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            posted.wait(lock, [&] { return stop || target != nullptr; });
            if (stop)
                return;
            char* into = target;
            const std::uint32_t at = offset;
            target = nullptr;
            lock.unlock();
            benchmark::DoNotOptimize(::pread(Data().descriptor, into, kSmallRead, at));
            NoteDone();
            lock.lock();
        }
    });
    std::vector<char> buffer(kSmallRead * kSmallReads);
    for (auto _ : state) {
        for (int i = 0; i < kSmallReads; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                target = buffer.data() + i * kSmallRead;
                offset = i * kSmallRead;
            }
            posted.notify_one();
            WaitForDone(1);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    posted.notify_one();
    worker.join();
}

void PreadMany(benchmark::State& state)
{
    std::vector<char> buffer(kSmallRead * kSmallReads);
    for (auto _ : state) {
        for (int i = 0; i < kSmallReads; ++i)
            benchmark::DoNotOptimize(
                ::pread(Data().descriptor, buffer.data() + i * kSmallRead, kSmallRead, i * kSmallRead));
    }
}

// The event queue: 4096 (or a million) small events posted, then one
// dispatch to one receiver.

struct CountingReceiver : brum::EventReceiver
{
    bool OnEvent(const brum::CoreEvent& event) override
    {
        sum += event.type;
        return false;
    }
    std::uint64_t sum = 0;
};

template <int kEvents>
void EventQueue(benchmark::State& state)
{
    brum::EventManager manager;
    CountingReceiver receiver;
    manager.AddEventReceiver(&receiver, 0);
    manager.SetQueueLimit(0);
    brum::AppEvent event;
    event.type = brum::AET_SYSTEM;
    event.value = 1;
    for (auto _ : state) {
        for (int i = 0; i < kEvents; ++i)
            manager.PostEvent(event);
        manager.DispatchEvents();
    }
    benchmark::DoNotOptimize(receiver.sum);
    manager.RemoveEventReceiver(&receiver);
    state.counters["goal"] = 1.2;
}

// What the queue does for each record besides storing and calling, done by the
// vectors too, as any queue of registered kinds must: the record's kind looked
// up for its registered size (a table by kind), that many bytes copied into a
// fresh slot and marked as posted; at delivery, the framework's filter test by
// kind and the receiver's enabled test.
struct RecordWork
{
    std::vector<std::uint8_t> sizes = std::vector<std::uint8_t>(65536, 0);
    RecordWork() { sizes[brum::AET_SYSTEM] = sizeof(brum::AppEvent); }

    // Records of 8 to 16 bytes (most kinds) as two overlapping words, as a
    // copy of a size known only at run time is best made; the flag goes into
    // the first word on the way (flags are bytes 2 and 3, little-endian).
    void Store(brum::EventSlot& slot, const brum::CoreEvent& event) const
    {
        const std::uint32_t size = sizes[event.type];
        const auto* from = reinterpret_cast<const unsigned char*>(&event);
        if (size - 8 <= 8) {
            std::uint64_t head;
            std::uint64_t tail;
            std::memcpy(&head, from, sizeof head);
            std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
            std::memcpy(slot.bytes + size - sizeof tail, &tail, sizeof tail);
            head |= std::uint64_t(brum::EVENT_FLAG_POSTED) << 16;
            std::memcpy(slot.bytes, &head, sizeof head);
        } else {
            std::memcpy(slot.bytes, from, size);
            slot.Get().flags = static_cast<std::uint16_t>(slot.Get().flags | brum::EVENT_FLAG_POSTED);
        }
    }
    // Orientation and input records go through the framework's filter first.
    static bool Filtered(std::uint16_t type)
    {
        return type == brum::AET_ORIENTATION ||
               static_cast<std::uint16_t>(type - brum::IET_MOUSE_BTN_DOWN) <=
                   brum::IET_TOUCHPAD_ENDED - brum::IET_MOUSE_BTN_DOWN;
    }
    static void Deliver(brum::EventReceiver& receiver, const brum::CoreEvent& event)
    {
        if (!Filtered(event.type) && receiver.IsEnabled())
            receiver.OnEvent(event);
    }
};

template <int kEvents>
void EventVector(benchmark::State& state)
{
    // Records of the queue's fixed slot size, since a queue carries every kind.
    std::unique_ptr<brum::EventReceiver> receiver(new CountingReceiver);
    std::vector<brum::EventSlot> queue;
    const RecordWork work;
    brum::AppEvent event;
    event.type = brum::AET_SYSTEM;
    event.value = 1;
    for (auto _ : state) {
        for (int i = 0; i < kEvents; ++i)
            work.Store(queue.emplace_back(), event);
        for (const brum::EventSlot& e : queue)
            RecordWork::Deliver(*receiver, e.Get());
        queue.clear();
    }
    benchmark::DoNotOptimize(static_cast<CountingReceiver&>(*receiver).sum);
}

// The least a queue that any thread may post to must add to the vector: one
// uncontended lock and unlock per post. Our queue is compared with this too,
// to tell what the locking costs from what the rest of the queue costs.
template <int kEvents>
void EventLockedVector(benchmark::State& state)
{
    std::unique_ptr<brum::EventReceiver> receiver(new CountingReceiver);
    std::vector<brum::EventSlot> queue;
    const RecordWork work;
    std::atomic<bool> locked(false);
    brum::AppEvent event;
    event.type = brum::AET_SYSTEM;
    event.value = 1;
    for (auto _ : state) {
        for (int i = 0; i < kEvents; ++i) {
            while (locked.exchange(true, std::memory_order_acquire)) {
            }
            work.Store(queue.emplace_back(), event);
            locked.store(false, std::memory_order_release);
        }
        for (const brum::EventSlot& e : queue)
            RecordWork::Deliver(*receiver, e.Get());
        queue.clear();
    }
    benchmark::DoNotOptimize(static_cast<CountingReceiver&>(*receiver).sum);
}

void Format(benchmark::State& state)
{
    char buffer[256];
    for (auto _ : state) {
        brum::Snprintf(buffer, sizeof buffer, "%s %d of %u at %.3f (%x)", "frame", -42, 1000u, 3.14159, 0xBEEFu);
        benchmark::DoNotOptimize(buffer);
    }
}

void FormatC(benchmark::State& state)
{
    char buffer[256];
    for (auto _ : state) {
        std::snprintf(buffer, sizeof buffer, "%s %d of %u at %.3f (%x)", "frame", -42, 1000u, 3.14159, 0xBEEFu);
        benchmark::DoNotOptimize(buffer);
    }
}

void WithData(const benchmark::State&) { Data(); }

using benchsupport::Register;

} // namespace

int main(int argc, char** argv)
{
    Register("AsyncRead/one_4MiB/ours", AsyncReadOne, "AsyncRead/one_4MiB/limit_pread", WithData, benchmark::kMicrosecond);
    Register("AsyncRead/one_4MiB/limit_pread", PreadOne, "", WithData, benchmark::kMicrosecond);
    Register("AsyncRead/256x4KiB/ours", AsyncReadMany, "AsyncRead/256x4KiB/limit_pread", WithData, benchmark::kMicrosecond);
    Register("AsyncRead/256x4KiB/limit_pread", PreadMany, "", WithData, benchmark::kMicrosecond);
    Register("AsyncRead/256x4KiB_one_by_one/ours", AsyncReadOneByOne,
             "AsyncRead/256x4KiB/limit_pread,AsyncRead/256x4KiB_one_by_one/peer_thread_handoff", WithData,
             benchmark::kMicrosecond);
    Register("AsyncRead/256x4KiB_one_by_one/peer_thread_handoff", ThreadHandoffOneByOne, "", WithData,
             benchmark::kMicrosecond);
    Register("EventQueue/post4096_dispatch/ours", EventQueue<4096>,
             "EventQueue/post4096_dispatch/peer_vector_virtual,EventQueue/post4096_dispatch/limit_locked_vector",
             nullptr, benchmark::kMicrosecond);
    Register("EventQueue/post4096_dispatch/peer_vector_virtual", EventVector<4096>, "", nullptr, benchmark::kMicrosecond);
    Register("EventQueue/post4096_dispatch/limit_locked_vector", EventLockedVector<4096>, "", nullptr,
             benchmark::kMicrosecond);
    Register("EventQueue/post1M_dispatch/ours", EventQueue<1 << 20>,
             "EventQueue/post1M_dispatch/peer_vector_virtual,EventQueue/post1M_dispatch/limit_locked_vector", nullptr,
             benchmark::kMillisecond);
    Register("EventQueue/post1M_dispatch/peer_vector_virtual", EventVector<1 << 20>, "", nullptr,
             benchmark::kMillisecond);
    Register("EventQueue/post1M_dispatch/limit_locked_vector", EventLockedVector<1 << 20>, "", nullptr,
             benchmark::kMillisecond);
    Register("Formatter/mixed/ours", Format, "Formatter/mixed/peer_snprintf", nullptr, benchmark::kMicrosecond);
    Register("Formatter/mixed/peer_snprintf", FormatC, "", nullptr, benchmark::kMicrosecond);
    return benchsupport::RunBenchmarks(argc, argv);
}
