/*
 * Drives the task queue from single pushes up to worker threads. A task goes into the manager of
 * its kind, a handler of that kind takes it out and runs it, and whoever waits on the task is
 * woken when it finishes. The managers and the director are process-wide, so state carries over
 * from test to test: each test has to leave the queues it used empty and take its handlers out
 * again. Tasks are either deleted by the handler after running or kept by the test, which must
 * then wait for them before they go out of scope. The last test covers the block allocator on its
 * own.
 */
#include "brum/Clock.h"
#include "brum/FreelistAllocator.h"
#include "brum/Task.h"
#include "brum/TaskCondition.h"
#include "brum/TaskDirector.h"
#include "brum/TaskHandler.h"
#include "brum/TaskManager.h"
#include "brum/TaskThread.h"
#include "brum/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using brum::Task;
using brum::TaskManager;

// Kinds of the tests' own, so that each test has fresh managers.
struct DRAIN_KIND
{
};
struct SLICE_KIND
{
};
struct SECOND_KIND
{
};

namespace brum {
// The policy decides how Consume works through the queue for this kind. The specializations must
// come before the first use of a handler of the kind, or the program is ill-formed.
template <>
struct TaskHandlerConsumePolicy<DRAIN_KIND> : TaskHandlerConsumeDrain
{
};
// Constructors are not inherited by default, so the using line is needed to build the policy with
// a slice length.
template <>
struct TaskHandlerConsumePolicy<SLICE_KIND> : TaskHandlerConsumeTimeSlice
{
    using TaskHandlerConsumeTimeSlice::TaskHandlerConsumeTimeSlice;
};
template <>
struct TaskHandlerConsumePolicy<SECOND_KIND> : TaskHandlerConsumeDrain
{
};
} // namespace brum

namespace {

// One manager per kind for the whole process. A task left queued by one test would be met by the
// next one using the same kind.
template <class Kind>
TaskManager& manager()
{
    return TaskManager::Holder<Kind>::s_TaskManagerInstance;
}

// With deleteAfterRun the handler deletes the task once it has run, so the caller must not touch
// the pointer after pushing it. Without it the caller keeps ownership and deletes the task after
// it has run.
Task* makeTask(std::function<void()> body, bool deleteAfterRun = false)
{
    return new Task(new brum::task_detail::TRunnable<std::function<void()>>(std::move(body)), deleteAfterRun);
}

// Spins rather than sleeps, so a task's length does not include the scheduler's delay in waking a
// sleeping thread.
void busyWaitMicroseconds(std::int64_t microseconds)
{
    const std::int64_t end = brum::GetMicroseconds() + microseconds;
    while (brum::GetMicroseconds() < end) {
    }
}

// Counts the destruction of a runnable's data.
struct Tracked
{
    // Both counters belong to the test and must outlive every copy of this object.
    std::atomic<int>* destroyed;
    std::atomic<int>* ran;
    Tracked(std::atomic<int>* d, std::atomic<int>* r) : destroyed(d), ran(r) {}
    // Declaring the copy constructor suppresses the implicit move, so each hand-over makes a real
    // copy whose destruction is counted too.
    Tracked(const Tracked& other) = default;
    ~Tracked() { destroyed->fetch_add(1); }
    void operator()() { ran->fetch_add(1); }
};

} // namespace

TEST(TaskManager, PopsInPushOrderAndHonoursItsStoppedFlag)
{
    TaskManager& m = manager<DRAIN_KIND>();
    EXPECT_EQ(m.m_RunInPlace, 0);
    EXPECT_EQ(m.PopTask(), nullptr);

    // These tasks are never executed, so they need no runnable; only their addresses are compared.
    Task a(nullptr), b(nullptr), c(nullptr);
    m.PushTask(&a);
    m.PushTask(&b);
    m.PushTask(&c);
    EXPECT_EQ(m.GetTaskCount(), 3u);

    // Stopping hides the queue but does not empty it: once the flag is cleared, the same three
    // tasks come out in their original order.
    m.SetStopped(true);
    EXPECT_EQ(m.PopTask(), nullptr);
    m.SetStopped(false);

    EXPECT_EQ(m.PopTask(), &a);
    EXPECT_EQ(m.PopTask(), &b);
    EXPECT_EQ(m.PopTask(), &c);
    EXPECT_EQ(m.PopTask(), nullptr);
    EXPECT_EQ(m.GetTaskCount(), 0u);
}

TEST(TaskManager, ConcurrentProducersAndConsumersLoseNothing)
{
    TaskManager& m = manager<DRAIN_KIND>();
    constexpr int Producers = 3;
    constexpr int PerProducer = 2000;
    std::atomic<int> ran{0};
    std::atomic<bool> producing{true};

    std::vector<std::thread> consumers;
    for (int i = 0; i < 2; ++i) {
        consumers.emplace_back([&] {
            brum::TaskHandler<DRAIN_KIND> handler;
            // Both conditions are needed. The flag alone would leave tasks behind, and the count
            // alone would end a consumer whenever the producers fell behind for a moment.
            while (producing.load() || m.GetTaskCount() > 0)
                handler.Consume();
        });
    }
    std::vector<std::thread> producers;
    for (int p = 0; p < Producers; ++p) {
        producers.emplace_back([&] {
            for (int i = 0; i < PerProducer; ++i)
                m.PushTask(makeTask([&] { ran.fetch_add(1); }, true));
        });
    }
    // The producers are joined before the flag drops, so no push can follow it. Joining the
    // consumers then also waits for tasks already taken but still running, and the total must be 3
    // × 2000 = 6000.
    for (std::thread& t : producers)
        t.join();
    producing.store(false);
    for (std::thread& t : consumers)
        t.join();
    EXPECT_EQ(ran.load(), Producers * PerProducer);
}

TEST(Task, WaitOnAFinishedTaskReturnsWithoutCreatingTheSignal)
{
    std::atomic<int> ran{0};
    Task task(new brum::task_detail::TRunnable<std::function<void()>>([&] { ran.fetch_add(1); }));
    task.Execute();
    EXPECT_EQ(task.GetState(), Task::STATE_DONE);
    // A limit of 0 means no limit, yet a finished task answers at once. Neither call has to sleep,
    // which is why the signal is still not created afterwards.
    EXPECT_TRUE(task.Wait(0));
    EXPECT_TRUE(task.Wait(10));
    EXPECT_FALSE(task.GetSignal().m_Initialised.load());
    EXPECT_EQ(ran.load(), 1);
}

TEST(Task, WaiterSleepsUntilTheTaskHasRun)
{
    std::atomic<bool> ran{false};
    Task task(new brum::task_detail::TRunnable<std::function<void()>>([&] { ran.store(true); }));
    std::thread executor([&] {
        // The delay lets the waiter arrive first, so that it has to create the signal and sleep on
        // it.
        brum::Thread::Sleep(30);
        task.Execute();
    });
    EXPECT_TRUE(task.Wait(0));
    EXPECT_TRUE(ran.load());
    EXPECT_TRUE(task.GetSignal().m_Initialised.load());
    // Joining before the last check means Execute has returned, so the state is final and the task
    // on the stack is no longer in use.
    executor.join();
    EXPECT_EQ(task.GetState(), Task::STATE_DONE);
}

TEST(Task, TimedWaitRunsOutAndCanBeRepeated)
{
    Task task(new brum::task_detail::TRunnable<std::function<void()>>([] { brum::Thread::Sleep(100); }));
    std::thread executor([&] { task.Execute(); });
    const std::int64_t start = brum::GetMilliseconds();
    EXPECT_FALSE(task.Wait(5));
    const std::int64_t waited = brum::GetMilliseconds() - start;
    // The lower bound allows a millisecond of slack on the 5 ms limit. The upper one tells a wait
    // that ran out from one that sat through the 100 ms body.
    EXPECT_GE(waited, 4);
    EXPECT_LT(waited, 95);
    // A wait that ran out gives up its place as the waiter, so the same task can be waited on
    // again.
    EXPECT_TRUE(task.Wait(5000));
    executor.join();
}

TEST(Task, SecondWaiterIsRefused)
{
    Task task(new brum::task_detail::TRunnable<std::function<void()>>([] {}));
    std::atomic<bool> firstDone{false};
    std::thread first([&] {
        EXPECT_TRUE(task.Wait(0));
        firstDone.store(true);
    });
    // Both checks together show that the first waiter has claimed the task and built its signal.
    // Asking earlier could make this thread the first waiter, and it would then sleep without
    // limit.
    while (task.GetState() != Task::STATE_SIGNAL || !task.GetSignal().m_Initialised.load())
        brum::Thread::Sleep(1);
    brum::Thread::Sleep(20); // let the first waiter fall asleep
    // The refusal comes at once in spite of the unlimited wait, and it must not disturb the waiter
    // already asleep.
    EXPECT_FALSE(task.Wait(0));
    EXPECT_FALSE(firstDone.load());
    task.Execute();
    first.join();
    EXPECT_TRUE(firstDone.load());
}

// Waiter and executor start together many times, so the finish lands in every
// window of the waiter's signal creation; every waiter must be woken.
TEST(Task, FinishRacingWithTheWaiterStillWakesIt)
{
    for (int round = 0; round < 300; ++round) {
        // A spin barrier: each side adds one and goes on when it reads 2, which brings Wait and
        // Execute as close together as possible.
        std::atomic<int> ready{0};
        Task task(new brum::task_detail::TRunnable<std::function<void()>>([] {}));
        std::thread executor([&] {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            task.Execute();
        });
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        // The limit of ten seconds turns a lost wake-up into a failure that names its round,
        // instead of a hang.
        EXPECT_TRUE(task.Wait(10000)) << "round " << round;
        executor.join();
        // Checked only after the join, because a failed assertion leaves the test and a thread
        // still joinable would then end the process.
        ASSERT_EQ(task.GetState(), Task::STATE_DONE);
    }
}

TEST(TaskHandler, FireAndForgetTasksAreDeletedWithTheirRunnable)
{
    std::atomic<int> destroyed{0}, ran{0};
    for (int i = 0; i < 3; ++i)
        manager<DRAIN_KIND>().PushTask(new Task(new brum::task_detail::TRunnable<Tracked>(Tracked(&destroyed, &ran)), true));
    const int copies = destroyed.load(); // temporaries made while building
    brum::TaskHandler<DRAIN_KIND> handler;
    // False means that nothing is left in the queue.
    EXPECT_FALSE(handler.Consume());
    EXPECT_EQ(ran.load(), 3);
    // With the temporaries subtracted, each of the three runnables must have destroyed its stored
    // data exactly once. Fewer would be a leak, more a double deletion.
    EXPECT_EQ(destroyed.load() - copies, 3);
}

TEST(TaskHandler, TimeSliceStopsOnceSpentAndContinuesNextCall)
{
    // Needs no lock, since the tasks run inside Consume on this thread.
    std::vector<int> order;
    std::vector<Task*> tasks;
    for (int i = 0; i < 10; ++i) {
        tasks.push_back(makeTask([&order, i] {
            order.push_back(i);
            busyWaitMicroseconds(300);
        }));
        manager<SLICE_KIND>().PushTask(tasks.back());
    }
    brum::TaskHandler<SLICE_KIND> handler(nullptr, 1000u);
    // True reports work left over: ten tasks of 300 us cannot fit into a slice of 1,000 us.
    EXPECT_TRUE(handler.Consume());
    // Normally four (1,200 us is the first total past the slice); fewer when the
    // machine stalls, never more.
    const std::size_t first = order.size();
    EXPECT_GE(first, 1u);
    EXPECT_LE(first, 4u);

    // A slice of 0 still runs one task.
    brum::TaskHandler<SLICE_KIND> tight(nullptr, 0u);
    // The time is checked after a task rather than before it, so even an empty slice makes
    // progress and a loop over Consume comes to an end.
    EXPECT_TRUE(tight.Consume());
    EXPECT_EQ(order.size(), first + 1);

    while (handler.Consume()) {
    }
    std::vector<int> expected;
    for (int i = 0; i < 10; ++i)
        expected.push_back(i);
    // Three handler calls or more, through two handlers, still give one unbroken sequence, because
    // the order belongs to the manager and not to the handler.
    EXPECT_EQ(order, expected);
    for (Task* task : tasks)
        delete task;
}

TEST(TaskCondition, ConsumerOnTwoManagersSleepsOnlyWhileBothAreEmpty)
{
    brum::TaskCondition condition;
    brum::TaskHandler<DRAIN_KIND> first(&condition);
    brum::TaskHandler<SECOND_KIND> second(&condition);
    // The link is made in both directions, and before the consumer starts: each manager is given
    // the condition, and the condition is given each manager.
    for (TaskManager* m : {&manager<DRAIN_KIND>(), &manager<SECOND_KIND>()}) {
        m->AddCondition(&condition);
        condition.AddTaskManager(m);
    }

    std::atomic<bool> running{true};
    std::atomic<int> ran{0};
    std::thread consumer([&] {
        while (running.load()) {
            first.Consume();
            second.Consume();
            condition.Wait();
        }
    });

    // Work waiting in either manager keeps Wait from sleeping; a push to either
    // wakes the sleeping consumer.
    for (int i = 0; i < 20; ++i) {
        // Even rounds use the first manager and odd rounds the second. The task lives on the
        // stack, so the round must not end before the wait has succeeded.
        Task task(new brum::task_detail::TRunnable<std::function<void()>>([&] { ran.fetch_add(1); }));
        ((i & 1) ? manager<SECOND_KIND>() : manager<DRAIN_KIND>()).PushTask(&task);
        ASSERT_TRUE(task.Wait(10000)) << i;
        // Gives the consumer time to fall asleep, so that the next push has to wake it and does
        // not merely find it still looping.
        brum::Thread::Sleep(1);
    }
    EXPECT_EQ(ran.load(), 20);

    // The flag is cleared before the wake-up, so that the consumer reads false when it comes out
    // of Wait and leaves its loop.
    running.store(false);
    condition.Stop();
    consumer.join();
}

TEST(TaskThread, WorkerRunsTasksAndEndsWhenStoppedAsleep)
{
    brum::TaskThread<DRAIN_KIND> worker;
    worker.Start(brum::Thread::PRIORITY_NORM);
    std::atomic<int> ran{0};
    for (int i = 0; i < 5; ++i) {
        Task task(new brum::task_detail::TRunnable<std::function<void()>>([&] { ran.fetch_add(1); }));
        manager<DRAIN_KIND>().PushTask(&task);
        ASSERT_TRUE(task.Wait(10000));
    }
    EXPECT_EQ(ran.load(), 5);

    brum::Thread::Sleep(20); // asleep on its condition
    // Stop has to wake the sleeping worker; otherwise Join would never return.
    worker.Stop();
    worker.Join();
    EXPECT_EQ(worker.GetState(), brum::Thread::STATE_NOT_RUNNING);

    // Nobody takes tasks pushed afterwards.
    Task late(nullptr);
    manager<DRAIN_KIND>().PushTask(&late);
    EXPECT_EQ(manager<DRAIN_KIND>().GetTaskCount(), 1u);
    // Takes the task out again, since the manager outlives this test and would keep a pointer into
    // a dead stack frame.
    EXPECT_EQ(manager<DRAIN_KIND>().PopTask(), &late);
}

TEST(TaskThread, WorkerStoppedWhileDrainingFinishesTheDrain)
{
    std::atomic<bool> release{false};
    std::atomic<int> ran{0};
    std::vector<Task*> tasks;
    // The first task holds the worker until released, which keeps the other five queued while Stop
    // is called.
    tasks.push_back(makeTask([&] {
        while (!release.load())
            brum::Thread::Sleep(1);
        ran.fetch_add(1);
    }));
    for (int i = 0; i < 5; ++i)
        tasks.push_back(makeTask([&] { ran.fetch_add(1); }));

    brum::TaskThread<DRAIN_KIND> worker;
    worker.Start(brum::Thread::PRIORITY_NORM);
    for (Task* task : tasks)
        manager<DRAIN_KIND>().PushTask(task);
    // All six are pushed by now, so a count below six means the worker has one in hand. The count
    // is what ends this loop, as no task can finish before the release.
    while (ran.load() == 0 && manager<DRAIN_KIND>().GetTaskCount() == tasks.size())
        brum::Thread::Sleep(1); // until the worker has taken the first task
    // Stop comes before the release, so the five queued tasks are run by a worker that has already
    // been told to end.
    worker.Stop();
    release.store(true);
    worker.Join();
    EXPECT_EQ(ran.load(), 6);
    EXPECT_EQ(manager<DRAIN_KIND>().GetTaskCount(), 0u);
    for (Task* task : tasks)
        delete task;
}

TEST(TaskDirector, ConsumeAllRunsTheCallingThreadsHandlers)
{
    brum::TaskDirector& director = brum::TaskDirector::s_TaskDirectorInstance;
    brum::TaskHandler<DRAIN_KIND> drain;
    brum::TaskHandler<SLICE_KIND> slice(nullptr, 0u);
    // Never added to the director; it only serves to ask whether its kind is present.
    brum::TaskHandler<DRAIN_KIND> sameKind;
    const pthread_t self = pthread_self();

    EXPECT_FALSE(director.ConsumeAll());
    EXPECT_FALSE(director.HasHandlerOfSameKind(sameKind));
    // Handlers are filed under a thread, and ConsumeAll runs those filed under the thread that
    // calls it.
    director.AddHandler(&drain, self);
    director.AddHandler(&slice, self);
    EXPECT_TRUE(director.HasHandlerOfSameKind(sameKind));

    std::atomic<int> ran{0};
    for (int i = 0; i < 3; ++i) {
        manager<DRAIN_KIND>().PushTask(makeTask([&] { ran.fetch_add(1); }, true));
        manager<SLICE_KIND>().PushTask(makeTask([&] { ran.fetch_add(1); }, true));
    }
    // The slice of 0 runs one task per call and reports work left.
    EXPECT_TRUE(director.ConsumeAll());
    // The draining handler runs its three tasks and the slice of 0 runs one: 3 + 1 = 4. The two
    // left over are taken by the later calls, one at a time.
    EXPECT_EQ(ran.load(), 4);

    // Handlers of another thread are not run here.
    std::thread other([&] { EXPECT_FALSE(director.ConsumeAll()); });
    other.join();
    EXPECT_EQ(ran.load(), 4);

    while (director.ConsumeAll()) {
    }
    EXPECT_EQ(ran.load(), 6);

    // The handlers are locals while the director is global, so they must be removed before they go
    // out of scope.
    director.RemoveHandler(&drain, self);
    director.RemoveHandler(&slice, self);
    EXPECT_FALSE(director.HasHandlerOfSameKind(sameKind));
}

TEST(TaskDirector, RetiredWorkersAreJoinedAndDeletedOnceEnded)
{
    using List = brum::TaskDirector::ThreadList<DRAIN_KIND, brum::null_t>;
    List& list = brum::TaskDirector::Holder<DRAIN_KIND, brum::null_t>::s_ThreadListInstance;
    brum::TaskDirector& director = brum::TaskDirector::s_TaskDirectorInstance;

    while (list.m_Count < List::Capacity) {
        // Allocated with new because the list gives its workers up to the director, and the test
        // does not delete them itself.
        auto* worker = new brum::TaskThread<DRAIN_KIND, brum::null_t>(0);
        worker->Start(brum::Thread::PRIORITY_NORM);
        list.m_Threads[list.m_Count++] = worker;
    }
    std::atomic<int> ran{0};
    for (int i = 0; i < 32; ++i)
        manager<DRAIN_KIND>().PushTask(makeTask([&] { ran.fetch_add(1); }, true));

    director.RetireThreads(list);
    EXPECT_EQ(list.m_Count, 0u);
    // Retiring does not wait: the list is empty at once, while the workers are still counted until
    // a cleanup finds them ended.
    EXPECT_EQ(director.GetRetiringCount(), List::Capacity);
    const std::int64_t deadline = brum::GetMilliseconds() + 10000;
    // Workers end in their own time, so the cleanup is repeated, for ten seconds at most.
    while (director.GetRetiringCount() > 0 && brum::GetMilliseconds() < deadline) {
        director.CleanupThreads();
        brum::Thread::Sleep(5);
    }
    EXPECT_EQ(director.GetRetiringCount(), 0u);
    // Whatever the workers did not take before they ended is still queued.
    brum::TaskHandler<DRAIN_KIND> handler;
    // Runs only after the last worker is gone, so the count is final. The tasks refer to a local
    // counter, and none may stay queued beyond this test.
    handler.Consume();
    EXPECT_EQ(ran.load(), 32);
}

TEST(FreelistAllocator, ReusesReleasedBlocksAndPurgesThem)
{
    brum::FreelistAllocator allocator(128);
    void* a = allocator.Allocate();
    void* b = allocator.Allocate();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    allocator.Release(a);
    // A released block is kept and is the next one handed out.
    EXPECT_EQ(allocator.Allocate(), a);
    allocator.Release(a);
    allocator.Release(b);
    allocator.Purge(); // ASan's leak check sees both freed
    // The allocator stays usable after a purge.
    void* fresh = allocator.Allocate();
    allocator.Release(fresh);
}
