#include "TestApp.h"

#include "brum/AppEventReceiver.h"
#include "brum/Clock.h"
#include "brum/Globals.h"
#include "brum/HashString.h"
#include "brum/PropertyMap.h"
#include "brum/Thread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

// A run started with a macro keeps its time by frames, 1/60 s each, however
// long a frame takes; a run without one has no such time.
TEST(AppLifecycle, ARunStartedWithAMacroStepsItsTimeBySixtiethsOfASecond)
{
    const struct
    {
        std::vector<std::string> words;
        bool recorded;
    } cases[] = {
        {{"arkwarden", "-startDataMacro", "mission.macro"}, true},
        // The name finds no file: the macro has nothing to play, the run is
        // still the recorded one asked for.
        {{"arkwarden", "-startHomeMacro", "absent.macro"}, true},
        {{"arkwarden", "mission.macro"}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.words;
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        brum::CreateGlobals();
        brum::gGlobals->argc = static_cast<std::int32_t>(argv.size());
        brum::gGlobals->argv = argv.data();
        brumtest::Framework framework;
        EXPECT_EQ(-1, framework.app.GetRecordedRunTime()) << "not before the start";
        brum::App::CreationSettings settings;
        ASSERT_TRUE(framework.app.Init(settings));
        EXPECT_EQ(c.recorded ? 0 : -1, framework.app.GetRecordedRunTime()) << words.back();
        std::vector<std::int64_t> times;
        for (int frame = 1; frame <= 60; ++frame) {
            if (frame == 2)
                brum::Thread::Sleep(40); // a slow frame on a busy machine
            framework.app.App::Update();
            if (frame <= 4 || frame == 60)
                times.push_back(framework.app.GetRecordedRunTime());
        }
        const std::vector<std::int64_t> expected =
            c.recorded ? std::vector<std::int64_t>{16, 33, 50, 66, 1000} : std::vector<std::int64_t>(5, -1);
        EXPECT_EQ(expected, times) << words.back();
        delete brum::gGlobals;
        brum::gGlobals = nullptr;
    }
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
