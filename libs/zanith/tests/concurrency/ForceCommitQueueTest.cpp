#include "RecordingVideoDriver.h"

#include "zanith/TaskKinds.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/image/pixelFormat.h"

#include "brum/Task.h"
#include "brum/TaskManager.h"
#include "brum/ThreadRegistry.h"

#include <gtest/gtest.h>

#include <thread>

using namespace zanith;
using namespace zanith::video;

namespace {

brum::TaskManager& graphicsQueue() { return brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance; }

} // namespace

// A forced commit asked on a loader thread waits in the graphics queue, which
// the main thread consumes; run there it commits instead of queueing again.
TEST(ForceCommitQueue, LoaderThreadCommitsRunOnTheMainThreadOnce)
{
    brum::ThreadRegistry registry;
    registry.StartThread();
    {
        auto driver = videotest::makeInitialisedDriver();
        STextureDesc d;
        d.PixelFormat = EPF_R8G8B8A8;
        d.Width = d.Height = 16;
        boost::intrusive_ptr<ITexture> texture(new ITexture("late", driver.get(), d));

        // Off: nothing is queued, from any thread.
        std::thread([&] { driver->forceCommitTexture(texture.get()); }).join();
        EXPECT_EQ(graphicsQueue().GetTaskCount(), 0u);

        driver->setFeatureEnabled(IVideoDriver::EVDF_FORCE_COMMIT, true);
        std::thread([&] { driver->forceCommitTexture(texture.get()); }).join();
        ASSERT_EQ(graphicsQueue().GetTaskCount(), 1u);
        EXPECT_EQ(texture->getReferenceCount(), 2); // the task holds the texture

        brum::Task* task = graphicsQueue().PopTask();
        ASSERT_NE(task, nullptr);
        task->Execute();
        ASSERT_TRUE(task->GetDeleteAfterRun()); // the consumer's to delete
        delete task;
        EXPECT_EQ(graphicsQueue().GetTaskCount(), 0u);
        EXPECT_EQ(texture->getReferenceCount(), 1);

        // A bind on the loader thread asks for the commit too, unless option 8
        // says not to.
        std::thread([&] { EXPECT_TRUE(texture->bind(8, 0)); }).join();
        EXPECT_EQ(graphicsQueue().GetTaskCount(), 0u);
        texture->markAllLevelsDirty(true);
        std::thread([&] { EXPECT_TRUE(texture->bind(0, 0)); }).join();
        ASSERT_EQ(graphicsQueue().GetTaskCount(), 1u);
        task = graphicsQueue().PopTask();
        task->Execute();
        delete task;
        EXPECT_EQ(texture->getReferenceCount(), 1);

        // Shadow and projection textures are never committed.
        d.Type = ETT_SHADOW_2D;
        boost::intrusive_ptr<ITexture> shadow(new ITexture("shadow", driver.get(), d));
        std::thread([&] { driver->forceCommitTexture(shadow.get()); }).join();
        EXPECT_EQ(graphicsQueue().GetTaskCount(), 0u);
    }
    registry.EndThread();
}
