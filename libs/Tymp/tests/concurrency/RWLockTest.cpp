#include "tymp_rwlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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

}
