#include "tymp_rwlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Waits, with a generous deadline, until the predicate holds.
template <typename Predicate>
bool Eventually(Predicate predicate)
{
    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(TympRWLock, WriterWaitsForReadersWhileReadersReenter)
{
    tymp::RWLock lock;
    lock.ReadLock();

    std::atomic<bool> writerStarted{false};
    std::atomic<bool> writerInside{false};
    std::thread writer([&] {
        writerStarted = true;
        lock.WriteLock();
        writerInside = true;
        lock.WriteUnlock();
    });
    ASSERT_TRUE(Eventually([&] { return writerStarted.load(); }));

    // A waiting writer does not hold back a reader: the owner re-enters at once.
    lock.ReadLock();
    EXPECT_EQ(lock.GetReaders(), 2);
    EXPECT_FALSE(writerInside.load());
    lock.ReadUnlock();
    EXPECT_FALSE(writerInside.load());
    lock.ReadUnlock();

    writer.join();
    EXPECT_TRUE(writerInside.load());
    EXPECT_EQ(lock.GetWriter(), 0);
    EXPECT_EQ(lock.GetReaders(), 0);
}

TEST(TympRWLock, ReadersAndWritersWaitForAWriter)
{
    tymp::RWLock lock;
    lock.WriteLock();
    EXPECT_EQ(lock.GetWriter(), 1);

    std::atomic<int> entered{0};
    std::thread reader([&] {
        lock.ReadLock();
        ++entered;
        lock.ReadUnlock();
    });
    std::thread writer([&] {
        lock.WriteLock();
        ++entered;
        lock.WriteUnlock();
    });
    // Both are polling; neither may be inside while the writer holds the lock.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(entered.load(), 0);
    lock.WriteUnlock();
    reader.join();
    writer.join();
    EXPECT_EQ(entered.load(), 2);
    EXPECT_EQ(lock.GetWriter(), 0);
    EXPECT_EQ(lock.GetReaders(), 0);
}

// Readers that overlap without pause can keep a writer out; a reader loop that
// pauses between its reads, as the callers of the engine do, lets every write
// step through.
TEST(TympRWLock, WritesCompleteUnderAPausingReaderLoop)
{
    tymp::RWLock lock;
    std::atomic<bool> stop{false};
    int shared = 0;
    std::thread readers[2];
    for (auto& r : readers)
        r = std::thread([&] {
            while (!stop) {
                lock.ReadLock();
                volatile int seen = shared;
                (void)seen;
                std::this_thread::sleep_for(200us);
                lock.ReadUnlock();
                std::this_thread::sleep_for(500us);
            }
        });
    for (int i = 0; i < 50; ++i) {
        lock.WriteLock();
        ++shared;
        lock.WriteUnlock();
    }
    stop = true;
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(shared, 50);
    EXPECT_EQ(lock.GetWriter(), 0);
}

// More threads than the lock has counters of their own hold it for reading at
// once: the writer waits for every one of them, those on the shared counter
// too, and the counters are whole again once they have gone.
TEST(TympRWLock, AWriterWaitsForEveryReaderOfManyThreads)
{
    tymp::RWLock lock;
    constexpr int kThreads = int(tymp::RWLock::kThreadSlots) + 5;
    std::atomic<int> inside{0};
    std::atomic<bool> leave{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < kThreads; ++i)
        readers.emplace_back([&] {
            lock.ReadLock();
            ++inside;
            while (!leave)
                std::this_thread::sleep_for(1ms);
            lock.ReadUnlock();
        });
    ASSERT_TRUE(Eventually([&] { return inside.load() == kThreads; }));
    EXPECT_EQ(lock.GetReaders(), kThreads);

    std::atomic<bool> writerInside{false};
    std::thread writer([&] {
        lock.WriteLock();
        writerInside = true;
        lock.WriteUnlock();
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(writerInside.load());
    leave = true;
    for (auto& r : readers)
        r.join();
    writer.join();
    EXPECT_TRUE(writerInside.load());
    EXPECT_EQ(lock.GetReaders(), 0);
    EXPECT_EQ(lock.GetWriter(), 0);
}

// Readers on many threads, the ended ones' counters taken by new threads, never
// see a writer's two writes apart, and every write goes through.
TEST(TympRWLock, ReadersNeverSeeAWriteHalfDone)
{
    tymp::RWLock lock;
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<long> reads{0};
    // Bursts of reads with pauses between them, as the engine's callers make:
    // readers that overlap without a pause would keep the writer out.
    auto read = [&](int bursts) {
        for (int burst = 0; burst < bursts && !stop; ++burst) {
            for (int i = 0; i < 100; ++i) {
                lock.ReadLock();
                int a = first.load(std::memory_order_relaxed);
                int b = second.load(std::memory_order_relaxed);
                lock.ReadUnlock();
                if (a != b)
                    ++torn;
                ++reads;
            }
            std::this_thread::sleep_for(20us);
        }
    };
    std::vector<std::thread> steady;
    for (int i = 0; i < 3; ++i)
        steady.emplace_back([&] { read(1 << 30); });
    // The writes begin once the readers read, and go on until the readers have
    // read a good while beside them (or a generous deadline passes: a writer
    // that never let a reader in would otherwise write for ever).
    constexpr int kWrites = 300;
    constexpr long kReadsBeside = 200000;
    std::atomic<int> writes{0};
    std::atomic<long> readsBeside{0};
    std::thread writer([&] {
        if (!Eventually([&] { return reads.load() > 0; }))
            return;
        long readsBefore = reads.load();
        auto deadline = std::chrono::steady_clock::now() + 30s;
        for (int i = 1; i <= kWrites || (readsBeside = reads.load() - readsBefore) < kReadsBeside; ++i) {
            if (std::chrono::steady_clock::now() > deadline)
                break;
            lock.WriteLock();
            first.store(i, std::memory_order_relaxed);
            std::this_thread::yield();
            second.store(i, std::memory_order_relaxed);
            lock.WriteUnlock();
            writes = i;
        }
        stop = true;
    });
    // Generations of short-lived readers: more threads over the run than the
    // lock has counters, so ended threads' counters are given out again.
    while (!stop) {
        std::vector<std::thread> generation;
        for (int i = 0; i < 6; ++i)
            generation.emplace_back(read, 2);
        for (auto& r : generation)
            r.join();
    }
    writer.join();
    for (auto& r : steady)
        r.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GE(writes.load(), kWrites);
    EXPECT_GE(readsBeside.load(), kReadsBeside);
    EXPECT_EQ(second.load(), writes.load());
    EXPECT_EQ(lock.GetReaders(), 0);
}

}
