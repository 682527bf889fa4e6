#include "brum/Task.h"
#include "brum/TaskManager.h"
#include "zanith/TaskKinds.h"

#include <gtest/gtest.h>

#include <functional>

// The engine's main-thread kinds have managers of their own and consume in slices.
TEST(EngineTaskKinds, MainThreadKindsConsumeInTimeSlices)
{
    brum::TaskManager& scene = brum::TaskManager::Holder<zanith::SCENE_NODE_TASK>::s_TaskManagerInstance;
    brum::TaskManager& graphics = brum::TaskManager::Holder<zanith::CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
    ASSERT_NE(&scene, &graphics);
    EXPECT_EQ(scene.m_RunInPlace, 0);
    EXPECT_EQ(graphics.m_RunInPlace, 0);

    int ran = 0;
    auto body = [&ran] { ++ran; };
    for (int i = 0; i < 3; ++i)
        scene.PushTask(new brum::Task(new brum::task_detail::TRunnable<std::function<void()>>(body), true));
    graphics.PushTask(new brum::Task(new brum::task_detail::TRunnable<std::function<void()>>(body), true));

    brum::TaskHandler<zanith::SCENE_NODE_TASK> sceneHandler(nullptr, 0u);
    // A slice long enough that only the empty queue ends it, however loaded the machine.
    brum::TaskHandler<zanith::CPU_GRAPHICS_TASK, brum::TaskHandlerConsumeTimeSlice> graphicsHandler(nullptr, 60000000u);
    EXPECT_FALSE(sceneHandler.HandlesSameKind(graphicsHandler));
    EXPECT_TRUE(sceneHandler.Consume()); // a slice of 0 runs one task
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(graphicsHandler.Consume());
    EXPECT_EQ(ran, 2);
    while (sceneHandler.Consume()) {
    }
    EXPECT_EQ(ran, 4);
}
