/*
 * Checks threads together with the registry that knows them, and the per-thread data that hangs on
 * each: variables, small ids and user values. Most tests run inside a fixture that makes the
 * testing thread the main thread of a fresh registry. Started threads run a probe that notes what
 * it sees from inside, and the test compares the notes after a join or after the probe has
 * reported its start. Ids and thread variables do not depend on the registry, as the last test
 * shows by running without one.
 */
#include "brum/Clock.h"
#include "brum/Condition.h"
#include "brum/Mutex.h"
#include "brum/Thread.h"
#include "brum/ThreadRegistry.h"
#include "brum/TlsNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Each thread's copy starts from these values. They differ, so a test can tell which element it
// read.
const int kTlsDefault[2] = {7, 9};
brum::TlsNode gTestTls(kTlsDefault, sizeof kTlsDefault);

// Points at the calling thread's own copy, so the result must not be handed to another thread.
int* TestTls() { return static_cast<int*>(gTestTls.Get()); }

// The framework's global object as the application would run it: a registry
// with the main thread started.
class ThreadRegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // StartThread makes the calling thread the main one, so it has to run on the thread that
        // runs the test body.
        m_registry = std::make_unique<brum::ThreadRegistry>();
        m_registry->StartThread();
    }

    void TearDown() override
    {
        // A test may already have destroyed the registry itself, in which case there is nothing
        // left to end.
        if (m_registry) {
            m_registry->EndThread();
            m_registry.reset();
        }
    }

    std::unique_ptr<brum::ThreadRegistry> m_registry;
};

// Records the order in which callbacks run, tagged by slot.
struct CallbackLog
{
    // Callbacks run on the threads they report, so entries can arrive from several threads.
    brum::Mutex mutex;
    std::vector<int> entries;
    void Add(int entry)
    {
        mutex.Lock();
        entries.push_back(entry);
        mutex.Unlock();
    }
};
// The callbacks are plain functions and reach the log through this pointer. It must be set before
// a thread starts with them registered, and the log must outlive such threads.
CallbackLog* gLog = nullptr;
// The pointer carries a number and no address. Ends are logged negated, so slot 2 gives 2 and then
// -2; numbering from 1 keeps the two apart, which 0 would not.
void OnStart(void* slot) { gLog->Add(static_cast<int>(reinterpret_cast<std::intptr_t>(slot))); }
void OnEnd(void* slot) { gLog->Add(-static_cast<int>(reinterpret_cast<std::intptr_t>(slot))); }

// A runnable that notes what it saw and can be held until released.
class Probe : public brum::Runnable
{
public:
    explicit Probe(brum::Thread* owner = nullptr) : m_owner(owner), m_condition(&m_mutex) {}

    void Run() override
    {
        m_ranAt = brum::GetMicroseconds();
        m_tlsSeen = TestTls()[0];
        // The state is read from inside the running thread; -1 stands for a probe without an
        // owner.
        m_stateSeen = m_owner ? m_owner->GetState() : -1;
        // Asking for the index is what assigns it, so a thread takes its id here and not when it
        // is started.
        m_index = brum::Thread::GetThreadIndex();
        m_isMain = brum::IsMainThread();
        m_mutex.Lock();
        // Set under the mutex after the notes above are written, so a thread that returns from
        // WaitStarted can read them without a race.
        m_started = true;
        m_condition.NotifyAll();
        // The loop guards against waking for the wrong reason: both flags share one condition, and
        // a wake-up may also be spurious.
        while (m_hold)
            m_condition.Wait(0);
        m_mutex.Unlock();
    }

    void WaitStarted()
    {
        m_mutex.Lock();
        while (!m_started)
            m_condition.Wait(0);
        m_mutex.Unlock();
    }

    void Release()
    {
        m_mutex.Lock();
        m_hold = false;
        m_condition.NotifyAll();
        m_mutex.Unlock();
    }

    brum::Thread* m_owner;
    // Declared before the condition, which is built with its address.
    brum::Mutex m_mutex;
    brum::Condition m_condition;
    bool m_started = false;
    // Set this before starting the thread; afterwards it may only change through Release, under
    // the mutex.
    bool m_hold = false;
    std::int64_t m_ranAt = 0;
    int m_tlsSeen = 0;
    int m_stateSeen = 0;
    std::uint32_t m_index = 0;
    // Starts as true, so that a false can only have come from Run.
    bool m_isMain = true;
};

} // namespace

TEST_F(ThreadRegistryTest, StartedThreadRunsLaterWithDefaultsAndCallbacksInSlotOrder)
{
    CallbackLog log;
    gLog = &log;
    // The values passed run from 1 to 3 while the slots returned run from 0 to 2, hence the
    // difference of one.
    for (std::intptr_t slot = 1; slot <= 3; ++slot)
        ASSERT_EQ(m_registry->RegisterCallbacks(&OnStart, &OnEnd, reinterpret_cast<void*>(slot)), slot - 1);

    TestTls()[0] = 42; // the main thread's copy only
    brum::Thread thread(16384);
    Probe probe(&thread);
    EXPECT_EQ(thread.GetState(), brum::Thread::STATE_NOT_RUNNING);
    std::int64_t startedAt = brum::GetMicroseconds();
    thread.Start(&probe, brum::Thread::PRIORITY_NORM);
    thread.Join();

    EXPECT_EQ(thread.GetState(), brum::Thread::STATE_NOT_RUNNING);
    EXPECT_EQ(probe.m_stateSeen, brum::Thread::STATE_RUNNING);
    // The body must begin at least 10,000 us, or 10 ms, after the time noted before Start.
    EXPECT_GE(probe.m_ranAt - startedAt, 10000);
    EXPECT_EQ(probe.m_tlsSeen, 7);
    EXPECT_FALSE(probe.m_isMain);
    EXPECT_EQ(TestTls()[0], 42);
    // End callbacks run in the reverse of the start order, so whatever was set up first is torn
    // down last. All of them are finished by the time Join returns.
    EXPECT_EQ(log.entries, (std::vector<int>{1, 2, 3, -3, -2, -1}));
    EXPECT_EQ(thread.GetPriority(), brum::Thread::PRIORITY_NORM);

    // The thread's own Run when no runnable is given: it does nothing and ends.
    log.entries.clear();
    brum::Thread4k plain;
    plain.Start(0);
    plain.Join();
    EXPECT_EQ(plain.GetState(), brum::Thread::STATE_NOT_RUNNING);
    // Three starts and three ends are logged even though the thread had nothing to run.
    EXPECT_EQ(log.entries.size(), 6u);
    for (int slot = 0; slot < 3; ++slot)
        m_registry->UnregisterCallbacks(slot);
    gLog = nullptr;
}

TEST_F(ThreadRegistryTest, PlatformThreadsAreAdoptedOnFirstUse)
{
    EXPECT_TRUE(brum::IsMainThread());
    brum::Thread* main = brum::Thread::GetCurrentThread();
    EXPECT_EQ(main, m_registry->GetMainThreadObject());

    brum::Thread* adopted = nullptr;
    bool adoptedIsMain = true;
    int tlsSeen = 0;
    std::thread([&] {
        tlsSeen = TestTls()[1];
        TestTls()[1] = 55;
        adoptedIsMain = brum::IsMainThread();
        adopted = brum::Thread::GetCurrentThread();
        adopted->Join(); // an adopted thread is never joined
    }).join();
    EXPECT_EQ(tlsSeen, 9);
    EXPECT_FALSE(adoptedIsMain);
    EXPECT_NE(adopted, nullptr);
    EXPECT_NE(adopted, main);

    // A later platform thread, which may well reuse the ended one's platform id,
    // is a new thread with fresh copies.
    std::thread([&] { tlsSeen = TestTls()[1]; }).join();
    // Still the default of 9 and not the 55 written by the earlier thread.
    EXPECT_EQ(tlsSeen, 9);

    // Built without a stack size, the object stands for the thread that creates it. That thread is
    // already running, and joining itself has to return instead of blocking for ever.
    brum::Thread self;
    self.Join();
    EXPECT_EQ(self.GetState(), brum::Thread::STATE_RUNNING);
    EXPECT_TRUE(self.IsCurrentThread());
}

TEST_F(ThreadRegistryTest, SmallIdsAreUniqueAndReusedLowestFirst)
{
    // The main thread holds id 1, and asking again returns the same id.
    EXPECT_EQ(brum::Thread::GetThreadIndex(), 1u);
    EXPECT_EQ(brum::Thread::GetThreadIndex(), 1u);

    // Two threads asking at the same moment; both stay alive until both have
    // their ids, since an ended thread gives its id back.
    std::atomic<int> ready{0};
    std::atomic<int> done{0};
    std::uint32_t ids[2] = {};
    std::vector<std::thread> racers;
    for (int i = 0; i < 2; ++i) {
        racers.emplace_back([&, i] {
            ++ready;
            while (ready.load() < 2) {
            }
            ids[i] = brum::Thread::GetThreadIndex();
            ++done;
            while (done.load() < 2) {
            }
        });
    }
    for (auto& t : racers)
        t.join();
    EXPECT_NE(ids[0], ids[1]);
    // Id 1 is taken by the main thread, so the racers must get different ids from 2 upwards.
    EXPECT_GE(ids[0], 2u);
    EXPECT_GE(ids[1], 2u);

    // Ids of ended threads come back, lowest first.
    brum::Thread first(0), second(0), third(0);
    Probe a, b, c;
    // Holding the first two threads keeps their ids in use while the next id is handed out.
    a.m_hold = b.m_hold = true;
    first.Start(&a, 0);
    // Waiting for the first probe fixes the order: it has taken id 2 before the second thread can
    // ask and get 3.
    a.WaitStarted();
    second.Start(&b, 0);
    b.WaitStarted();
    EXPECT_EQ(a.m_index, 2u);
    EXPECT_EQ(b.m_index, 3u);
    a.Release();
    first.Join();
    third.Start(&c, 0);
    third.Join();
    // Only id 2 came back, with 3 still held, so the third thread gets 2 and not 4.
    EXPECT_EQ(c.m_index, 2u);
    b.Release();
    second.Join();

    // With every id taken the answer is 0 rather than a wait.
    std::uint32_t saved = brum::Thread::usedThreadId.exchange(0xFFFFFFFFu);
    std::uint32_t full = 99;
    // Needs a new thread, because this one already has its id and would simply be given it again.
    std::thread([&] { full = brum::Thread::GetThreadIndex(); }).join();
    brum::Thread::usedThreadId.store(saved);
    EXPECT_EQ(full, 0u);
}

TEST_F(ThreadRegistryTest, CallbackSlots)
{
    auto start = [](void*) {};
    auto end = [](void*) {};
    int slots[brum::ThreadRegistry::MAX_CALLBACKS];
    for (int i = 0; i < brum::ThreadRegistry::MAX_CALLBACKS; ++i) {
        slots[i] = m_registry->RegisterCallbacks(start, end, nullptr);
        ASSERT_EQ(slots[i], i);
    }
    // A full table is reported with -1 and changes nothing.
    EXPECT_EQ(m_registry->RegisterCallbacks(start, end, nullptr), -1);

    int marker = 0;
    // Unregistering returns the pointer given at registration, which was null for this slot.
    EXPECT_EQ(m_registry->UnregisterCallbacks(5), nullptr);
    EXPECT_EQ(m_registry->RegisterCallbacks(nullptr, end, &marker), 5);
    // A null start callback leaves the slot looking free.
    EXPECT_EQ(m_registry->RegisterCallbacks(start, end, &marker), 5);
    // The second registration took over the slot, and it too was given the marker.
    EXPECT_EQ(m_registry->UnregisterCallbacks(5), &marker);
    for (int i = 0; i < brum::ThreadRegistry::MAX_CALLBACKS; ++i)
        m_registry->UnregisterCallbacks(i);
}

TEST_F(ThreadRegistryTest, RegistryRefusesA33rdThread)
{
    // The main thread object is already registered.
    std::vector<std::unique_ptr<brum::Thread>> threads;
    // Counts from 1 because the main thread's object already fills one place.
    for (int i = 1; i < brum::ThreadRegistry::MAX_THREADS; ++i) {
        threads.push_back(std::make_unique<brum::Thread>(0u));
        ASSERT_TRUE(m_registry->AddThread(threads.back().get()));
    }
    brum::Thread extra(0u);
    EXPECT_FALSE(m_registry->AddThread(&extra));
    // A platform thread cannot be adopted either, yet its variables still work.
    brum::Thread* adopted = &extra;
    int tlsSeen = 0;
    std::thread([&] {
        adopted = brum::Thread::GetCurrentThread();
        tlsSeen = TestTls()[0];
    }).join();
    EXPECT_EQ(adopted, nullptr);
    EXPECT_EQ(tlsSeen, 7);
    // Removed before the vector deletes them, so the registry is not left with pointers to dead
    // objects.
    for (auto& t : threads)
        m_registry->RemoveThread(t.get());
}

TEST_F(ThreadRegistryTest, UserDataKeepsThreeKeys)
{
    using brum::Thread;
    // The return value is the one the key held before, or 0 when it had none.
    EXPECT_EQ(Thread::SetUserData(1, 10), 0u);
    EXPECT_EQ(Thread::SetUserData(2, 20), 0u);
    EXPECT_EQ(Thread::SetUserData(3, 30), 0u);
    EXPECT_EQ(Thread::SetUserData(4, 40), 0u); // dropped
    EXPECT_EQ(Thread::GetUserData(4), 0u);
    EXPECT_EQ(Thread::SetUserData(2, 21), 20u);
    // Storing 0 frees the key's place, which is why key 4, dropped earlier while three keys were
    // in use, fits afterwards.
    EXPECT_EQ(Thread::SetUserData(1, 0), 10u); // removed
    EXPECT_EQ(Thread::GetUserData(1), 0u);
    EXPECT_EQ(Thread::GetUserData(2), 21u);
    EXPECT_EQ(Thread::GetUserData(3), 30u);
    EXPECT_EQ(Thread::SetUserData(4, 40), 0u); // room again
    EXPECT_EQ(Thread::GetUserData(4), 40u);

    // Each thread has its own.
    std::uint32_t other = 1;
    std::thread([&] { other = Thread::GetUserData(2); }).join();
    EXPECT_EQ(other, 0u);
}

TEST_F(ThreadRegistryTest, DestroyingTheRegistryWaitsForRunningThreads)
{
    brum::Thread thread(0);
    Probe probe;
    probe.m_hold = true;
    thread.Start(&probe, 0);
    // The thread must be running before the registry goes, or there would be nothing to wait for.
    probe.WaitStarted();
    // The release has to come from another thread, as this one is blocked until the probe ends.
    std::thread releaser([&] {
        brum::Thread::Sleep(50);
        probe.Release();
    });
    m_registry->EndThread();
    m_registry.reset();
    // The thread was not joined here, so its state shows that ending the registry waited for it.
    EXPECT_EQ(thread.GetState(), brum::Thread::STATE_NOT_RUNNING);
    releaser.join();
}

TEST(Thread, WorksWithoutARegistry)
{
    // The fixture destroys its registry after each test, so none exists at this point.
    ASSERT_EQ(brum::ThreadRegistry::GetInstance(), nullptr);
    brum::Thread thread(0);
    Probe probe(&thread);
    thread.Start(&probe, 0);
    thread.Join();
    EXPECT_EQ(probe.m_tlsSeen, 7);
    EXPECT_EQ(probe.m_stateSeen, brum::Thread::STATE_RUNNING);
    EXPECT_NE(probe.m_index, 0u);
    // Without a registry there is no thread object to find for this thread and none is adopted,
    // and it does not count as the main thread either.
    EXPECT_EQ(brum::Thread::GetCurrentThread(), nullptr);
    EXPECT_FALSE(brum::IsMainThread());
}
