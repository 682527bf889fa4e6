#include "../TestApp.h"
#include "EGLTestContext.h"

#include "brum/Thread.h"
#include "brum/ThreadRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

brum::AppEvent MakeSystemEvent(int value)
{
    brum::AppEvent event;
    event.type = brum::AET_SYSTEM;
    event.value = value;
    return event;
}

TEST(EventQueueThreads, PostsFromManyThreadsAreAllDelivered)
{
    brum::EventManager events;
    brumtest::RecordingReceiver receiver(&events);
    const std::int32_t kinds[] = {brum::AET_SYSTEM};
    events.AddEventReceiver(&receiver, 200, kinds, 1);

    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::atomic<bool> go(false);
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
    {
        posters.emplace_back([&events, &go, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i)
                events.PostEvent(MakeSystemEvent(t * kPerThread + i));
        });
    }
    // A sender on another thread looks kinds up while the queue is busy; the
    // receiver's filter keeps its unregistered kind away.
    std::thread sender([&events, &go] {
        while (!go.load())
            std::this_thread::yield();
        for (int i = 0; i < 200; ++i)
        {
            brum::AppEvent odd = MakeSystemEvent(-1);
            odd.type = 150;
            events.SendEvent(odd);
            events.GetEventSize(brum::AET_SYSTEM);
        }
    });

    go = true;
    std::size_t delivered = 0;
    for (int round = 0; round < 100000 && delivered < kThreads * kPerThread; ++round)
    {
        events.DispatchEvents();
        delivered = 0;
        for (const brum::EventSlot& record : receiver.log.records)
            delivered += record.Get().type == brum::AET_SYSTEM ? 1 : 0;
        std::this_thread::yield();
    }
    for (std::thread& poster : posters)
        poster.join();
    sender.join();
    events.DispatchEvents();

    std::vector<bool> seen(kThreads * kPerThread, false);
    for (const brum::EventSlot& record : receiver.log.records)
    {
        const brum::AppEvent& event = static_cast<const brum::AppEvent&>(record.Get());
        if (event.type == brum::AET_SYSTEM)
            seen.at(static_cast<std::size_t>(event.value)) = true;
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i]) << i;
    EXPECT_EQ(0u, events.GetDroppedEventCount());
}

std::vector<int> ValuesSeen(const brumtest::RecordingReceiver& receiver)
{
    std::vector<int> values;
    for (std::size_t i = 0; i < receiver.log.records.size(); ++i)
        values.push_back(receiver.log.At<brum::AppEvent>(i).value);
    return values;
}

// The creating thread's posts skip the lock; a record another thread posted
// before one of them still comes first, and what the creating thread posted
// earlier still comes before that.
TEST(EventQueueThreads, PostsKeepTheirOrderAcrossThreads)
{
    brum::EventManager events;
    brumtest::RecordingReceiver receiver(&events);
    events.AddEventReceiver(&receiver, 200);

    std::vector<int> expected;
    for (int round = 0; round < 20; ++round)
    {
        events.PostEvent(MakeSystemEvent(0));
        std::thread([&events] { events.PostEvent(MakeSystemEvent(1)); }).join();
        events.PostEvent(MakeSystemEvent(2));
        std::thread([&events] { events.PostEvent(MakeSystemEvent(3)); }).join();
        events.DispatchEvents();
        expected.insert(expected.end(), {0, 1, 2, 3});
    }
    EXPECT_EQ(expected, ValuesSeen(receiver));
}

// While another thread posts, the creating thread posts and dispatches: each
// thread's records arrive once, in the order that thread posted them.
TEST(EventQueueThreads, EachThreadsPostsArriveInItsOrder)
{
    brum::EventManager events;
    brumtest::RecordingReceiver receiver(&events);
    events.AddEventReceiver(&receiver, 200);

    constexpr int kPerThread = 3000;
    std::thread other([&events] {
        for (int i = 0; i < kPerThread; ++i)
            events.PostEvent(MakeSystemEvent(2 * i + 1));
    });
    for (int i = 0; i < kPerThread; ++i)
    {
        events.PostEvent(MakeSystemEvent(2 * i));
        if (i % 64 == 0)
            events.DispatchEvents();
    }
    other.join();
    events.DispatchEvents();

    int nextEven = 0;
    int nextOdd = 1;
    for (int value : ValuesSeen(receiver))
    {
        int& next = value % 2 == 0 ? nextEven : nextOdd;
        ASSERT_EQ(next, value);
        next += 2;
    }
    EXPECT_EQ(2 * kPerThread, nextEven);
    EXPECT_EQ(2 * kPerThread + 1, nextOdd);
}

// Dispatching belongs to the creating thread. A dispatch elsewhere delivers
// other threads' records only while nothing of the creating thread waits
// ahead of them, so records are neither lost nor reordered.
TEST(EventQueueThreads, ADispatchOnAnotherThreadKeepsTheOrder)
{
    brum::EventManager events;
    brumtest::RecordingReceiver receiver(&events);
    events.AddEventReceiver(&receiver, 200);

    std::thread([&events] {
        events.PostEvent(MakeSystemEvent(0));
        events.DispatchEvents();
    }).join();
    EXPECT_EQ(std::vector<int>{0}, ValuesSeen(receiver));

    events.PostEvent(MakeSystemEvent(1));
    std::thread([&events] {
        events.PostEvent(MakeSystemEvent(2));
        events.DispatchEvents();
    }).join();
    EXPECT_EQ(std::vector<int>{0}, ValuesSeen(receiver));
    events.DispatchEvents();
    EXPECT_EQ((std::vector<int>{0, 1, 2}), ValuesSeen(receiver));
}

TEST(GraphicsContexts, NoSharedContextOnAnyThread)
{
    brumtest::Framework framework;
    EXPECT_FALSE(framework.app.AcquireGraphicsContext());
    bool acquired = true;
    bool released = true;
    std::thread worker([&] {
        acquired = framework.app.AcquireGraphicsContext();
        released = framework.app.ReleaseGraphicsContext();
    });
    worker.join();
    EXPECT_FALSE(acquired);
    EXPECT_FALSE(released);
    EXPECT_EQ(0, framework.app.GetSharedContextsInUse());
}

TEST(GraphicsContexts, MainAndSharedContexts)
{
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    ASSERT_TRUE(egl.make(why)) << why;
    const EGLContext shared = egl.createShared();
    ASSERT_NE(EGL_NO_CONTEXT, shared);
    // The App makes its contexts current itself.
    eglMakeCurrent(egl.getDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    brum::ThreadRegistry registry;
    (void)registry;
    brumtest::Framework framework;
    brum::App& app = framework.app;
    brum::App::GraphicsContextInfo info;
    info.display = egl.getDisplay();
    info.surface = egl.getSurface();
    info.context = egl.getContext();
    info.sharedContext = shared;
    app.SetGraphicsContext(info);
    app.GetCreationSettings().sharedContexts = 1;

    // A worker binds the one shared context and gives it back; a second
    // worker finds the list used up meanwhile.
    std::atomic<int> step(0);
    bool firstAcquired = false, firstHas = false, secondAcquired = true, released = false, hasAfter = true;
    std::thread first([&] {
        firstAcquired = app.AcquireGraphicsContext();
        firstHas = app.HasGraphicsContext();
        step = 1;
        while (step.load() != 2)
            std::this_thread::yield();
        released = app.ReleaseGraphicsContext();
        hasAfter = app.HasGraphicsContext();
        eglReleaseThread();
    });
    while (step.load() != 1)
        std::this_thread::yield();
    std::thread second([&] {
        secondAcquired = app.AcquireGraphicsContext();
        eglReleaseThread();
    });
    second.join();
    EXPECT_EQ(1, app.GetSharedContextsInUse());
    step = 2;
    first.join();
    EXPECT_TRUE(firstAcquired);
    EXPECT_TRUE(firstHas);
    EXPECT_FALSE(secondAcquired);
    EXPECT_TRUE(released);
    EXPECT_FALSE(hasAfter);
    EXPECT_EQ(0, app.GetSharedContextsInUse());

    // The main thread: making the context current records it as the main
    // thread, whose context is the App's.
    app.MakeContextCurrent();
    EXPECT_TRUE(brum::IsMainThread());
    EXPECT_EQ(egl.getContext(), eglGetCurrentContext());
    EXPECT_TRUE(app.HasGraphicsContext());
    EXPECT_FALSE(app.AcquireGraphicsContext());
    EXPECT_FALSE(app.ReleaseGraphicsContext()); // the main context stays

    bool workerHas = true;
    std::thread worker([&] { workerHas = app.HasGraphicsContext(); });
    worker.join();
    EXPECT_FALSE(workerHas);

    app.ReleaseMainContext();
    EXPECT_FALSE(brum::IsMainThread());
    EXPECT_EQ(EGL_NO_CONTEXT, eglGetCurrentContext());
    EXPECT_FALSE(app.HasGraphicsContext());
}

} // namespace
