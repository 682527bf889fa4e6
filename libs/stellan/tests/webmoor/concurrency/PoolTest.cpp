/*
 * Checks the job queue of TaskGroup and the worker threads behind it. Posting only queues a job;
 * Update hands queued jobs to idle runners, starts more runners up to the maximum and retires idle
 * ones, so the tests drive everything by calling it with chosen millisecond values. Recorder
 * supplies jobs that note their number and can be held at a latch, which lets a test keep workers
 * busy for as long as it needs. Of the four settings, the first two are the minimum and maximum
 * number of runners and the last is the idle time before one retires.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "support/RefusedThreads.h"
#include "webmoor/TaskGroup.h"
#include "webmoor/internal/webmoor_thread.h"

using namespace webmoor;

namespace {

// Jobs that record their number and may block until the latch opens.
struct Recorder
{
    // Guards order, open and running; each change to them is followed by a notify on the one
    // condition variable.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> order;
    bool open = true;
    int running = 0;

    // Job entry with the recorder and the job number packed into the two pointers. Waiting at the
    // latch releases the mutex, so several jobs can be counted as running at once. The number is
    // recorded only after the latch opens, so order lists finished jobs, not started ones.
    static void Entry(void* recorder, void* number)
    {
        auto* self = static_cast<Recorder*>(recorder);
        std::unique_lock<std::mutex> lock(self->mutex);
        ++self->running;
        self->changed.notify_all();
        self->changed.wait(lock, [self] { return self->open; });
        self->order.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(number)));
        // Changed under the same lock as order, so a waiter sees both updates together. The worker
        // still has to return from here before the pool sees it as idle, which is why tests poll
        // after WaitFor.
        --self->running;
        self->changed.notify_all();
    }

    Job MakeJob(int number) { return Job{&Entry, this, reinterpret_cast<void*>(std::intptr_t(number))}; }

    // Generous deadlines: only a lost job ever reaches them.
    bool WaitFor(std::size_t finished)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return order.size() >= finished; });
    }
    bool WaitRunning(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return running >= count; });
    }
    std::size_t Finished()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return order.size();
    }
    void Open()
    {
        // The flag is set under the mutex, so a job cannot check it, miss the change and then
        // sleep through the notify.
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// Copies the names into strings so that they are compared by content, not by pointer.
std::vector<std::string> Names(TaskGroup& group)
{
    std::vector<std::string> names;
    for (const char* name : group.GetRunnerNames())
        names.push_back(name);
    return names;
}

} // namespace

TEST(TaskGroup, PostingRulesAndTickets)
{
    TaskGroup group;
    std::uint32_t ticket = 0;
    Recorder recorder;
    // Before Initialize, posting, removing and updating all answer kErrorPlatformSetup.
    EXPECT_EQ(kErrorPlatformSetup, group.PostJob(recorder.MakeJob(1), 0, &ticket));
    EXPECT_EQ(kErrorPlatformSetup, group.RemoveJob(1));
    EXPECT_EQ(kErrorPlatformSetup, group.Update(100));
    // A maximum of 0 runners is refused.
    EXPECT_EQ(kErrorPoolSettings, group.Initialize({0, 0, 1, 0}));

    ASSERT_EQ(kSuccess, group.Initialize({0, 1, 1, 0}));
    // Without a place for the ticket the job is not queued and no number is used up: the next post
    // still gets 1.
    EXPECT_EQ(kErrorInvalidArgument, group.PostJob(recorder.MakeJob(1), 0, nullptr));
    ASSERT_EQ(kSuccess, group.PostJob(recorder.MakeJob(1), 0, &ticket));
    EXPECT_EQ(1u, ticket);
    ASSERT_EQ(kSuccess, group.PostJob(recorder.MakeJob(2), 0, &ticket));
    EXPECT_EQ(2u, ticket);
    // Starts as true so that the check shows RemoveJob writing false. An unknown ticket is no
    // error; only this flag tells that nothing was removed.
    bool removed = true;
    EXPECT_EQ(kSuccess, group.RemoveJob(99, &removed));
    EXPECT_FALSE(removed);
    EXPECT_EQ(2u, group.GetQueuedCount());
    EXPECT_EQ(kSuccess, group.RemoveJob(2, &removed));
    EXPECT_TRUE(removed);
    EXPECT_EQ(1u, group.GetQueuedCount());

    // Re-initialised: empty queue, tickets from 1 again.
    ASSERT_EQ(kSuccess, group.Initialize({0, 1, 1, 0}));
    EXPECT_EQ(0u, group.GetQueuedCount());
    ASSERT_EQ(kSuccess, group.PostJob(recorder.MakeJob(3), 0, &ticket));
    EXPECT_EQ(1u, ticket);
}

TEST(TaskGroup, HigherPriorityFirstThenPostingOrder)
{
    TaskGroup group;
    ASSERT_EQ(kSuccess, group.Initialize({0, 1, 1, 0}));
    Recorder recorder;
    std::uint32_t ticket = 0;
    // Job 4 has priority 7, jobs 1 and 3 have 5, and jobs 0 and 2 have 0, which gives the order 4,
    // 1, 3, 0, 2.
    const int priorities[] = {0, 5, 0, 5, 7};
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(kSuccess, group.PostJob(recorder.MakeJob(i), priorities[i], &ticket));
    // One worker: each update hands over one job once the worker is idle again.
    for (int i = 0; i < 5; ++i) {
        // Job i-1 has finished, but its worker may not be idle yet. The update is repeated until
        // the queue drops below 5 - i, so exactly one job is handed over per round.
        ASSERT_TRUE(recorder.WaitFor(static_cast<std::size_t>(i)));
        for (int tries = 0; tries < 3000 && group.GetQueuedCount() == static_cast<std::uint32_t>(5 - i); ++tries) {
            ASSERT_EQ(kSuccess, group.Update(0));
            if (group.GetQueuedCount() == static_cast<std::uint32_t>(5 - i))
                SleepMs(1);
        }
    }
    ASSERT_TRUE(recorder.WaitFor(5));
    EXPECT_EQ((std::vector<int>{4, 1, 3, 0, 2}), recorder.order);
}

TEST(ThreadPool, StartsRunnersOnDemandUpToTheLimit)
{
    TaskGroup group;
    ASSERT_EQ(kSuccess, group.Initialize({2, 3, 1, 0}));
    // The minimum of two runners exists straight after Initialize, before any job is posted.
    EXPECT_EQ((std::vector<std::string>{"Worker Thread[0]", "Worker Thread[1]"}), Names(group));

    Recorder recorder;
    // The closed latch keeps each started worker busy, so the third runner has to be created and 5
    // - 3 = 2 jobs stay queued.
    recorder.open = false;
    std::uint32_t ticket = 0;
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(kSuccess, group.PostJob(recorder.MakeJob(i), 0, &ticket));
    ASSERT_EQ(kSuccess, group.Update(100));
    EXPECT_EQ(2u, group.GetQueuedCount());
    EXPECT_EQ((std::vector<std::string>{"Worker Thread[0]", "Worker Thread[1]", "Worker Thread[2]"}), Names(group));
    ASSERT_TRUE(recorder.WaitRunning(3));
    ASSERT_EQ(kSuccess, group.Update(100)); // no capacity: nothing more starts
    EXPECT_EQ(2u, group.GetQueuedCount());
    recorder.Open();
    ASSERT_TRUE(recorder.WaitFor(3));
    for (int tries = 0; tries < 3000 && recorder.Finished() < 5; ++tries) {
        group.Update(0);
        SleepMs(1);
    }
    ASSERT_TRUE(recorder.WaitFor(5));
}

TEST(ThreadPool, IdleRunnersRetireSlowlyAndNeverBelowTheMinimum)
{
    TaskGroup group;
    // Minimum 1, maximum 4, and 5000 ms of idle time before a runner retires.
    ASSERT_EQ(kSuccess, group.Initialize({1, 4, 1, 5000}));
    Recorder recorder;
    std::uint32_t ticket = 0;
    recorder.open = false;
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(kSuccess, group.PostJob(recorder.MakeJob(i), 0, &ticket));
    // A step of 0 ms starts the four runners without adding to the idle time.
    ASSERT_EQ(kSuccess, group.Update(0));
    ASSERT_TRUE(recorder.WaitRunning(4));
    recorder.Open();
    ASSERT_TRUE(recorder.WaitFor(4));
    // Every runner is idle again before the retirement updates count.
    for (int tries = 0; tries < 30000 && group.GetIdleCount() != 4; ++tries)
        SleepMs(1);
    ASSERT_EQ(4u, group.GetIdleCount());
    ASSERT_EQ(kSuccess, group.Update(4000));
    EXPECT_EQ(4u, group.GetRunnerCount());
    // 4000 + 1001 passes 5000, so one runner goes. Time is what the updates report, not what the
    // clock shows, and a single update retires at most one runner here.
    ASSERT_EQ(kSuccess, group.Update(1001));
    EXPECT_EQ(3u, group.GetRunnerCount());
    ASSERT_EQ(kSuccess, group.Update(5001));
    EXPECT_EQ(2u, group.GetRunnerCount());
    ASSERT_EQ(kSuccess, group.Update(5001));
    EXPECT_EQ(1u, group.GetRunnerCount());
    // Even ten times the idle period leaves the minimum of one runner.
    ASSERT_EQ(kSuccess, group.Update(50000));
    EXPECT_EQ(1u, group.GetRunnerCount());
}

TEST(ThreadPool, DefaultGroupKeepsNoWorkerAfterTheLastJob)
{
    TaskGroup group;
    ASSERT_EQ(kSuccess, group.Initialize({0, 100, 1, 0}));
    Recorder recorder;
    std::uint32_t ticket = 0;
    ASSERT_EQ(kSuccess, group.PostJob(recorder.MakeJob(1), 0, &ticket));
    ASSERT_EQ(kSuccess, group.Update(100));
    ASSERT_TRUE(recorder.WaitFor(1));
    for (int tries = 0; tries < 3000 && group.GetRunnerCount() != 0; ++tries) {
        ASSERT_EQ(kSuccess, group.Update(100)); // retires once the worker is idle again
        SleepMs(1);
    }
    EXPECT_EQ(0u, group.GetRunnerCount());
}

TEST(ThreadPool, RefusedThreadFailsAtOnce)
{
    SetThreadCreateForTesting(&webmoor_test::RefuseCreate);
    TaskGroup group;
    // A minimum of two needs threads at once, so the refusal shows in Initialize. With a minimum
    // of 0 it shows only when Update tries to start a runner for the job.
    EXPECT_EQ(kErrorPlatformSetup, group.Initialize({2, 3, 1, 0}));
    ASSERT_EQ(kSuccess, group.Initialize({0, 3, 1, 0}));
    Recorder recorder;
    std::uint32_t ticket = 0;
    ASSERT_EQ(kSuccess, group.PostJob(recorder.MakeJob(1), 0, &ticket));
    EXPECT_EQ(kErrorPlatformSetup, group.Update(100));
    EXPECT_EQ(0u, group.GetRunnerCount());
    SetThreadCreateForTesting(nullptr);

    JobRunner runner("Worker Thread[0]");
    ASSERT_EQ(kSuccess, runner.Start(1));
    EXPECT_EQ(kErrorInvalidState, runner.Start(1));
    EXPECT_TRUE(runner.IsIdle());
    // An empty job is accepted but does not occupy the runner, which is still idle right after.
    EXPECT_EQ(kSuccess, runner.Assign(Job{}));
    EXPECT_TRUE(runner.IsIdle());
    EXPECT_EQ(kSuccess, runner.Stop());
    // A stopped runner is not idle, so it cannot be taken for one that accepts work.
    EXPECT_FALSE(runner.IsIdle());
    EXPECT_EQ(kErrorInvalidState, runner.Assign(recorder.MakeJob(2)));
}
