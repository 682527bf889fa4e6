#include "TestApp.h"

#include "brum/AppEventReceiver.h"
#include "brum/Clock.h"
#include "brum/HashString.h"
#include "brum/PropertyMap.h"
#include "brum/Thread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(HashString, Djb2OverSignedBytes)
{
    EXPECT_EQ(5381u, brum::HashString(""));
    EXPECT_EQ(5381u * 33u + 97u, brum::HashString("a"));
    // Bytes above 127 count as negative.
    EXPECT_EQ(5381u * 33u - 28u, brum::HashString("\xE4"));
    char text[16];
    std::snprintf(text, sizeof(text), "%10x", brum::HashString(""));
    EXPECT_STREQ("      1505", text);
}

TEST(AppLifecycle, RunEndsAfterTheFrameThatStops)
{
    struct CountingApp : brumtest::TestApp
    {
        using TestApp::TestApp;
        void Update() override
        {
            ++updates;
            EXPECT_TRUE(IsRunning());
            if (updates == stopAt)
                Stop();
        }
        int updates = 0;
        int stopAt = 1;
    };
    brum::EventManager events;
    brum::InputManager input;
    CountingApp app(&events, &input);
    app.Stop();
    app.Run(); // a Stop before the loop does not keep it from running
    EXPECT_EQ(1, app.updates);
    EXPECT_FALSE(app.IsRunning());

    app.updates = 0;
    app.stopAt = 3;
    app.Run();
    EXPECT_EQ(3, app.updates);
}

TEST(AppEventReceiver, BackgroundTimeAndResumesAreCounted)
{
    brum::PropertyMap properties;
    brum::EventManager events;
    brum::AppEventReceiver receiver(nullptr, &events);
    EXPECT_TRUE(properties.GetProperty("session.start", brum::PropertyMap::TYPE_INT64).value.persistent);
    EXPECT_EQ(0, properties.GetProperty("session.resumeCount", brum::PropertyMap::TYPE_INT32).value.i32);

    brum::AppEvent system;
    system.type = brum::AET_SYSTEM;
    system.value = 2;
    events.SendEvent(system);
    brum::Thread::Sleep(20);
    system.value = 1;
    events.SendEvent(system);
    events.SendEvent(system);

    const auto background = properties.GetProperty("session.timeInBackground", brum::PropertyMap::TYPE_INT64);
    EXPECT_GE(background.value.i64, 20);
    EXPECT_FALSE(background.value.persistent);
    const auto resumes = properties.GetProperty("session.resumeCount", brum::PropertyMap::TYPE_INT32);
    EXPECT_EQ(2, resumes.value.i32);
    EXPECT_FALSE(resumes.value.persistent);
}

} // namespace
