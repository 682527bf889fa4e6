/*
 * Checks the mutex, spin lock, condition and read-write lock, first step by step and then under
 * contention. Whether a lock is really held is asked from a second thread, since the holder itself
 * may be let in again. The contention tests count inside the lock, where two holders at once would
 * lose updates or see each other.
 */
#include "brum/Condition.h"
#include "brum/Mutex.h"
#include "brum/ReadWriteMutexLock.h"
#include "brum/SpinLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Runs f on another thread and answers its result.
template <typename F>
auto OnOtherThread(F f)
{
    // The join ends the thread before the result is read. A lock that f takes therefore has to be
    // released inside f if only its owner may unlock it.
    decltype(f()) result{};
    std::thread([&] { result = f(); }).join();
    return result;
}

} // namespace

TEST(Mutex, RecursiveMutexNeedsAsManyUnlocksAsLocks)
{
    // 1 makes the mutex recursive; the next test passes 0 for a plain one.
    brum::Mutex mutex(1);
    EXPECT_EQ(mutex.Lock(), 0);
    EXPECT_EQ(mutex.Lock(), 0);
    // Counts as a third lock, so the two unlocks below still leave the mutex held.
    EXPECT_TRUE(mutex.TryLock());
    EXPECT_EQ(mutex.Unlock(), 0);
    EXPECT_EQ(mutex.Unlock(), 0);
    EXPECT_FALSE(OnOtherThread([&] { return mutex.TryLock(); }));
    EXPECT_EQ(mutex.Unlock(), 0);
    EXPECT_TRUE(OnOtherThread([&] {
        bool taken = mutex.TryLock();
        if (taken)
            mutex.Unlock();
        return taken;
    }));
}

TEST(Mutex, PlainMutexExcludesOtherThreads)
{
    brum::Mutex mutex(0);
    mutex.Lock();
    EXPECT_FALSE(OnOtherThread([&] { return mutex.TryLock(); }));
    mutex.Unlock();

    // A plain int on purpose: increments that overlap could get lost, and the sum would fall short
    // of 4 * 10000.
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                mutex.Lock();
                ++counter;
                mutex.Unlock();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
}

TEST(SpinLock, TryLockFailsAtOnceAndUnlockOfAFreeLockKeepsItFree)
{
    brum::SpinLock lock;
    // An unlock too many is not saved up: afterwards one TryLock succeeds and the next one fails.
    lock.Unlock();
    EXPECT_TRUE(lock.TryLock());
    // The lock is not recursive, so even the thread that holds it is refused.
    EXPECT_FALSE(lock.TryLock());
    EXPECT_FALSE(OnOtherThread([&] { return lock.TryLock(); }));
    // Any thread may unlock.
    std::thread([&] { lock.Unlock(); }).join();
    EXPECT_TRUE(lock.TryLock());
    lock.Unlock();
}

TEST(SpinLock, ExcludesConcurrentHolders)
{
    brum::SpinLock lock;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                lock.Lock();
                ++counter;
                lock.Unlock();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
}

TEST(Condition, WaitWithoutLimitReturnsAfterANotification)
{
    brum::Mutex mutex;
    brum::Condition condition(&mutex);
    bool ready = false;
    std::thread notifier([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The flag changes under the mutex, so the change cannot slip in between the waiter's
        // check and its wait, where the notification would be missed.
        mutex.Lock();
        ready = true;
        condition.Notify();
        mutex.Unlock();
    });
    mutex.Lock();
    // The flag decides, not the return of Wait: a wake-up without it waits again, and a flag
    // already set skips the wait. 0 means no time limit.
    while (!ready)
        condition.Wait(0);
    mutex.Unlock();
    notifier.join();
    EXPECT_TRUE(ready);
}

TEST(Condition, NotificationWithoutWaiterIsLostAndTimedWaitEnds)
{
    brum::Mutex mutex;
    brum::Condition condition(&mutex);
    EXPECT_TRUE(condition.Notify());
    EXPECT_TRUE(condition.NotifyAll());

    // Start just past 0.6 s into a second so that the deadline's sub-second
    // part overflows into the next second.
    timespec now;
    // From 0.6 s, adding 1.5 s gives 2.1 s, so the sub-second parts alone, 0.6 and 0.5, pass one
    // second. The upper bound of 0.9 s leaves time to reach the wait before the second turns over;
    // beyond it the loop goes round into the next second.
    do {
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_nsec < 600000000L)
            std::this_thread::sleep_for(std::chrono::nanoseconds(600000000L - now.tv_nsec));
    } while (now.tv_nsec < 600000000L || now.tv_nsec > 900000000L);

    mutex.Lock();
    auto start = Clock::now();
    // False reports the timeout, which also shows that the two notifications above were not kept.
    EXPECT_FALSE(condition.Wait(1500));
    long long waited = MillisecondsSince(start);
    // The mutex is held again after a timeout.
    EXPECT_FALSE(OnOtherThread([&] { return mutex.TryLock(); }));
    mutex.Unlock();
    EXPECT_GE(waited, 1500);
    EXPECT_LT(waited, 4000);
}

TEST(ReadWriteMutexLock, WriterReentersAndReadsWithoutWaiting)
{
    brum::ReadWriteMutexLock lock;
    // Gives the read lock back at once, so asking does not change what the next check sees.
    auto othersCanRead = [&] {
        return OnOtherThread([&] {
            bool taken = lock.TryReadLock();
            if (taken)
                lock.ReadUnlock();
            return taken;
        });
    };
    // Three locks and the TryWriteLock make four holds, and one unlock brings them back to three.
    // Other threads can read only after the three unlocks further down.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(lock.WriteLock(0));
    EXPECT_TRUE(lock.TryWriteLock());
    EXPECT_TRUE(lock.WriteUnlock());
    // The writer's own read lock is granted without waiting for itself, and its unlock takes
    // nothing from the write holds.
    EXPECT_TRUE(lock.ReadLock(0));
    EXPECT_TRUE(lock.ReadUnlock());

    EXPECT_FALSE(OnOtherThread([&] { return lock.TryWriteLock(); }));
    EXPECT_TRUE(lock.WriteUnlock());
    EXPECT_FALSE(othersCanRead());
    EXPECT_TRUE(lock.WriteUnlock());
    EXPECT_FALSE(othersCanRead());
    EXPECT_TRUE(lock.WriteUnlock());
    EXPECT_TRUE(othersCanRead());
}

TEST(ReadWriteMutexLock, TimedOutLocksLeaveTheStateUnchanged)
{
    brum::ReadWriteMutexLock lock;

    // A reader asking for the write lock on its own lock waits out the timeout.
    ASSERT_TRUE(lock.ReadLock(0));
    auto start = Clock::now();
    EXPECT_FALSE(lock.WriteLock(100));
    EXPECT_GE(MillisecondsSince(start), 100);
    // The failed attempt must not have cost the thread its read lock, which still keeps writers
    // out.
    EXPECT_FALSE(OnOtherThread([&] { return lock.TryWriteLock(); }));
    lock.ReadUnlock();

    // A reader that times out behind a writer is not counted.
    ASSERT_TRUE(lock.WriteLock(0));
    start = Clock::now();
    EXPECT_FALSE(OnOtherThread([&] { return lock.ReadLock(100); }));
    EXPECT_GE(MillisecondsSince(start), 100);
    lock.WriteUnlock();
    // A reader still counted after its timeout would make this attempt fail although nobody holds
    // the lock.
    EXPECT_TRUE(OnOtherThread([&] {
        bool taken = lock.TryWriteLock();
        if (taken)
            lock.WriteUnlock();
        return taken;
    }));
}

TEST(ReadWriteMutexLock, WriteUnlockWakesWaitingReadersAndWriters)
{
    brum::ReadWriteMutexLock lock;
    ASSERT_TRUE(lock.WriteLock(0));
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&] {
            // The limit turns a missed wake-up into a count that is too low instead of a test that
            // hangs.
            if (lock.ReadLock(5000)) {
                ++readers;
                lock.ReadUnlock();
            }
        });
    }
    threads.emplace_back([&] {
        if (lock.WriteLock(5000)) {
            ++writers;
            lock.WriteUnlock();
        }
    });
    // Gives the threads time to start waiting. One that comes later finds the lock free and is
    // counted all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(readers + writers, 0);
    lock.WriteUnlock();
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(readers, 3);
    EXPECT_EQ(writers, 1);
}

TEST(ReadWriteMutexLock, WritersExcludeEveryone)
{
    brum::ReadWriteMutexLock lock;
    std::atomic<int> activeReaders{0};
    std::atomic<int> activeWriters{0};
    std::atomic<bool> violated{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Each thread writes in every fourth round, shifted by its number: thread 0 at i =
                // 0, 4, 8 and thread 1 at 3, 7, 11. Writers so meet both readers and other
                // writers.
                if ((i + t) % 4 == 0) {
                    lock.WriteLock(0);
                    // The counters rise after the lock is taken and fall before it is released, so
                    // another thread's count seen here means that both were inside at once.
                    if (activeWriters.fetch_add(1) != 0 || activeReaders.load() != 0)
                        violated = true;
                    activeWriters.fetch_sub(1);
                    lock.WriteUnlock();
                } else {
                    lock.ReadLock(0);
                    activeReaders.fetch_add(1);
                    // Other readers are allowed here, so only the writers' counter is checked.
                    if (activeWriters.load() != 0)
                        violated = true;
                    activeReaders.fetch_sub(1);
                    lock.ReadUnlock();
                }
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_FALSE(violated);
}
