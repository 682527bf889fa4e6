/*
 * Checks the thread, mutex, condition and time wrappers on real threads. Most cases share a Gate:
 * a worker records facts about its own thread, raises a flag and sleeps on the condition until the
 * test opens the gate. The test polls that flag before it notifies, and polls the thread state
 * afterwards, with about 30 seconds as the bound. Refused threads and failed allocations are
 * brought about by test hooks that are switched off again as soon as the object under test has met
 * them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <pthread.h>

#include "support/RefusedThreads.h"
#include "support/CountingAllocator.h"
#include "webmoor/Condition.h"
#include "webmoor/Managed.h"
#include "webmoor/Mutex.h"
#include "webmoor/Thread.h"
#include "webmoor/internal/webmoor_thread.h"

using webmoor::Condition;
using webmoor::LockScope;
using webmoor::Mutex;
using webmoor::Thread;

namespace {

// Generous: only a broken wake-up ever reaches it.
constexpr std::uint32_t kDeadlineMs = 30000;

// Shared by the test and its worker. The condition is bound to the mutex and must be declared
// after it, since members are built in that order. waiting is atomic because the test polls it
// without the lock.
struct Gate
{
    Mutex mutex;
    Condition condition{mutex};
    bool open = false;
    std::atomic<bool> waiting{false};
    std::size_t stackSize = 0;
    char name[16] = {};
};

void WaitForGate(void* argument, void*)
{
    auto* gate = static_cast<Gate*>(argument);
    pthread_attr_t attributes;
    // Asks the running thread for its attributes, so the size is what the thread really got and
    // not what was requested.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &gate->stackSize);
        pthread_attr_destroy(&attributes);
    }
    pthread_getname_np(pthread_self(), gate->name, sizeof gate->name);
    LockScope lock(gate->mutex);
    // Raised while the mutex is held. Once the test sees it and then gets the mutex itself, the
    // worker must be inside Wait, so the notify cannot come too early.
    gate->waiting = true;
    // The loop goes back to waiting if Wait returns while the gate is still closed; 0 means no
    // time limit.
    while (!gate->open)
        gate->condition.Wait(0);
}

// Counts how often it is asked, so a test can tell a single check from polling.
class TestCore : public webmoor::Managed
{
public:
    bool IsDeletable() override
    {
        ++asked;
        return deletable.load();
    }
    std::atomic<bool> deletable{false};
    std::atomic<int> asked{0};
};

} // namespace

TEST(Thread, RunsTheEntryOnItsOwnStackUntilItReturns)
{
    Gate gate;
    {
        Thread thread(&WaitForGate, &gate, nullptr, "Worker Thread[12]");
        EXPECT_EQ(Thread::kNotRunning, thread.GetState());
        EXPECT_STREQ("Worker Thread[12]", thread.GetName());
        thread.Start(5);
        EXPECT_EQ(Thread::kRunning, thread.GetState());
        for (int i = 0; i < 3000 && !gate.waiting; ++i)
            webmoor::SleepMs(10);
        ASSERT_TRUE(gate.waiting);
        EXPECT_EQ(Thread::kRunning, thread.GetState());
        {
            LockScope lock(gate.mutex);
            gate.open = true;
            EXPECT_EQ(webmoor::kSuccess, gate.condition.NotifyAll());
        }
        for (int i = 0; i < 3000 && thread.GetState() != Thread::kNotRunning; ++i)
            webmoor::SleepMs(10);
        EXPECT_EQ(Thread::kNotRunning, thread.GetState());
    } // joins
    EXPECT_GE(gate.stackSize, webmoor::kThreadStackBytes);
    // The 17 characters of the full name are cut for the system, while GetName still returns all
    // of them.
    EXPECT_STREQ("Worker Thread[1", gate.name); // Linux keeps 15 characters
}

TEST(Thread, NullEntryRunsNothingAndRefusalIsState3)
{
    webmoortest::CountingAllocator counter;
    {
        Thread empty(nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(nullptr, empty.GetName());
        empty.Start();
        for (int i = 0; i < 3000 && empty.GetState() != Thread::kNotRunning; ++i)
            webmoor::SleepMs(10);
        EXPECT_EQ(Thread::kNotRunning, empty.GetState());

        // The refusal is in force only around this one Start, so other threads are not affected.
        webmoor::SetThreadCreateForTesting(&webmoor_test::RefuseCreate);
        Thread refused(nullptr, nullptr, nullptr, "refused");
        refused.Start();
        webmoor::SetThreadCreateForTesting(nullptr);
        EXPECT_EQ(Thread::kRefused, refused.GetState());
    }
    // The names and thread-id slots all went back through the hooks.
    EXPECT_EQ(counter.Allocs(), counter.Frees());
}

TEST(Condition, TimedWaitEndsAndNotifyWakesAnUnlimitedWait)
{
    Gate gate;
    {
        LockScope lock(gate.mutex);
        // Nobody notifies, so the wait ends by its time limit, which is reported as
        // kErrorInvalidState.
        EXPECT_EQ(webmoor::kErrorInvalidState, gate.condition.Wait(50));
    }
    Thread thread(&WaitForGate, &gate, nullptr, nullptr);
    thread.Start();
    for (int i = 0; i < 3000 && !gate.waiting; ++i)
        webmoor::SleepMs(10);
    {
        LockScope lock(gate.mutex);
        gate.open = true;
        EXPECT_EQ(webmoor::kSuccess, gate.condition.Notify());
    }
    for (int i = 0; i < 3000 && thread.GetState() != Thread::kNotRunning; ++i)
        webmoor::SleepMs(10);
    EXPECT_EQ(Thread::kNotRunning, thread.GetState());
    (void)kDeadlineMs;
}

TEST(Mutex, InertWhenThePlatformMutexWasRefused)
{
    // Allocation fails while the mutex and condition are built, which leaves both without a
    // platform object. Locking then does nothing and TryLock reports success, while the condition
    // answers with an error and does not block.
    webmoortest::CountingAllocator failing(1, true);
    Mutex mutex;
    Condition condition(mutex);
    failing.StopFailing();
    EXPECT_TRUE(mutex.TryLock());
    EXPECT_TRUE(mutex.TryLock()); // nothing is held
    mutex.Lock();
    mutex.Unlock();
    EXPECT_EQ(webmoor::kErrorInvalidHandle, condition.Wait(1));
    EXPECT_EQ(webmoor::kErrorInvalidHandle, condition.Notify());
    EXPECT_EQ(webmoor::kErrorInvalidHandle, condition.NotifyAll());

    Mutex real;
    EXPECT_TRUE(real.TryLock());
    // The mutex is not recursive: a second TryLock fails even on the thread that holds it.
    EXPECT_FALSE(real.TryLock());
    real.Unlock();
}

TEST(Time, MillisecondsAreMonotonicAndDeletableWaitsPoll)
{
    const std::uint64_t before = webmoor::GetMilliseconds();
    webmoor::SleepMs(20);
    EXPECT_GE(webmoor::GetMilliseconds(), before + 20);
    EXPECT_GT(webmoor::GetTime(), 1600000000u);

    TestCore core;
    // With a limit of 0 the object is asked once and the call returns 0 although it is not
    // deletable. The result is the same as for a successful wait, so the check further down reads
    // the object itself.
    EXPECT_EQ(0u, webmoor::WaitUntilDeletable(&core, 0));
    EXPECT_EQ(1, core.asked.load());

    // The object turns deletable from another thread: the wait returns once it has.
    auto release = [](void* argument, void*) {
        webmoor::SleepMs(30);
        static_cast<TestCore*>(argument)->deletable = true;
    };
    // Declared after core, so it is joined before core is destroyed.
    Thread thread(release, &core, nullptr, nullptr);
    thread.Start();
    EXPECT_EQ(0u, webmoor::WaitUntilDeletable(&core, kDeadlineMs));
    EXPECT_TRUE(core.deletable.load());
}
