/*
 * Tests the worker thread that calls a function repeatedly with a pause after each pass. Pacing is
 * checked against a fake clock, passed in as callbacks, that records each requested pause and
 * advances by it. The other tests use the real clock and cover a null function, the stored name,
 * and Stop. State shared with the loop is read under a mutex, and each final count is taken after
 * Stop.
 */
#include "tymp_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

void Nothing(void*, void*) {}

TEST(TympThread, NullFunctionStartsNoThread)
{
    tymp::TympThread thread(nullptr, nullptr, nullptr, "idle");
    EXPECT_FALSE(thread.IsRunning());
} // the destructor joins nothing and returns at once

TEST(TympThread, KeepsABoundedCopyOfItsName)
{
    std::string longName(100, 'n');
    // Index 62 is the last of the 63 characters kept, so the marker shows exactly where the copy
    // ends.
    longName[62] = 'x';
    tymp::TympThread named(&Nothing, nullptr, nullptr, longName.c_str());
    EXPECT_EQ(std::strlen(named.GetName()), 63u);
    EXPECT_EQ(named.GetName()[62], 'x');

    tymp::TympThread unnamed(&Nothing, nullptr, nullptr, nullptr);
    EXPECT_STREQ(unnamed.GetName(), "TympThread");
}

// A clock that only moves when the loop works or sleeps, so the pacing can be
// checked exactly without measuring anything.
struct FakeTiming {
    std::mutex mutex;
    std::condition_variable changed;
    // Starting far from zero makes the first pass, measured from 0.0, look long overdue, which
    // gives it the minimum pause.
    double now = 1000.0; // seconds
    int workMs = 0;
    int passes = 0;
    std::vector<int> pauses;

    static double Now(void* self) { return static_cast<FakeTiming*>(self)->now; }
    static void Sleep(void* self, int ms)
    {
        auto* t = static_cast<FakeTiming*>(self);
        std::lock_guard<std::mutex> lock(t->mutex);
        t->pauses.push_back(ms);
        t->now += ms / 1000.0;
        t->changed.notify_all();
    }
    static void Work(void* self, void*)
    {
        auto* t = static_cast<FakeTiming*>(self);
        std::lock_guard<std::mutex> lock(t->mutex);
        ++t->passes;
        t->now += t->workMs / 1000.0;
    }
    bool WaitForPauses(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate also covers pauses recorded before the wait began, and the deadline turns
        // a stuck loop into a failure.
        return changed.wait_for(lock, 30s, [&] { return pauses.size() >= count; });
    }
};

TEST(TympThread, PacesPassesToOnePerThirtyThreeMilliseconds)
{
    struct Case {
        int workMs;
        double averagePeriodMs; // work + pause, on average after the first pass
    };
    // With 10 ms of work the pause is about 23 ms, and with none it is about 33. Work of 50 ms
    // already exceeds the period, so only the 1 ms minimum is added, giving 51.
    for (Case c : {Case{10, 33.0}, Case{0, 33.0}, Case{50, 51.0}}) {
        FakeTiming fake;
        fake.workMs = c.workMs;
        tymp::TympThreadTiming timing;
        timing.now = &FakeTiming::Now;
        timing.sleepMs = &FakeTiming::Sleep;
        timing.context = &fake;
        tymp::TympThread thread(&FakeTiming::Work, &fake, nullptr, "paced", &timing);
        // One pause for the first pass, which is left out of the average, plus the 40 that are
        // averaged.
        ASSERT_TRUE(fake.WaitForPauses(41));
        thread.Stop();
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_FALSE(thread.IsActive());

        std::lock_guard<std::mutex> lock(fake.mutex);
        // The first pass measures from 0.0: its pause is the shortest.
        EXPECT_EQ(fake.pauses[0], 1) << c.workMs;
        double total = 0.0;
        for (int i = 1; i <= 40; ++i) {
            EXPECT_GE(fake.pauses[i], 1);
            EXPECT_LE(fake.pauses[i], 33);
            total += c.workMs + fake.pauses[i];
        }
        // Truncation to whole milliseconds may shift a pass by one.
        EXPECT_NEAR(total / 40.0, c.averagePeriodMs, 1.0) << c.workMs;
        if (c.workMs > 33) {
            for (int i = 1; i <= 40; ++i)
                EXPECT_EQ(fake.pauses[i], 1);
        }
        EXPECT_EQ(fake.passes, int(fake.pauses.size())); // stop comes after a pass and its pause
    }
}

TEST(TympThread, StopEndsTheLoopOnTheRealClock)
{
    std::mutex mutex;
    std::condition_variable ran;
    int passes = 0;
    struct Context {
        std::mutex* mutex;
        std::condition_variable* ran;
        int* passes;
    } context{&mutex, &ran, &passes};
    // The lambda captures nothing, so it converts to a plain function pointer; its state arrives
    // through the context pointer.
    auto count = [](void* self, void*) {
        auto* c = static_cast<Context*>(self);
        std::lock_guard<std::mutex> lock(*c->mutex);
        ++*c->passes;
        c->ran->notify_all();
    };
    tymp::TympThread thread(count, &context, nullptr, "TympEngine::UpdateEmitters");
    {
        // The inner scope frees the mutex before Stop, because a pass in progress needs it to
        // finish.
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(ran.wait_for(lock, 30s, [&] { return passes >= 3; }));
    }
    thread.Stop();
    int after;
    {
        std::lock_guard<std::mutex> lock(mutex);
        after = passes;
    }
    EXPECT_FALSE(thread.IsRunning());
    // Longer than one 33 ms period, so a loop still alive would add a pass and change the count.
    std::this_thread::sleep_for(50ms);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(passes, after);
}

}
