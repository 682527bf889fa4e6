/*
 * Checks that the mutex counts its owner's locks, turns other threads away without blocking, and
 * does nothing when its allocation is refused.
 */
#include "tymp_mutex.h"

#include "TympTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The owner's own TryLock would succeed by re-entry, so a second thread has to ask. Joining it
// completes the write to taken before the read.
bool TryLockFromAnotherThread(tymp::Mutex& mutex)
{
    bool taken = false;
    std::thread other([&] {
        taken = mutex.TryLock();
        if (taken)
            mutex.Unlock();
    });
    other.join();
    return taken;
}

TEST(TympMutex, OwnerReentersAndOthersTryWithoutWaiting)
{
    CountingAllocator counting;
    tymp::Mutex mutex;
    EXPECT_EQ(counting.RequestsTagged("Mutex").size(), 1u);

    mutex.Lock();
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
    // Three locks less one unlock leave two held.
    EXPECT_FALSE(TryLockFromAnotherThread(mutex));
    mutex.Unlock();
    EXPECT_FALSE(TryLockFromAnotherThread(mutex)); // still held once
    mutex.Unlock();
    EXPECT_TRUE(TryLockFromAnotherThread(mutex));
}

TEST(TympMutex, WithoutItsPosixMutexEveryOperationDoesNothing)
{
    CountingAllocator refusing("Mutex");
    tymp::Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(TryLockFromAnotherThread(mutex));
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
    mutex.Unlock();
}

}
