#include "QuietApp.h"
#include "TextureFileFixture.h"

#include "zanith/TaskKinds.h"

#include "brum/App.h"
#include "brum/EventManager.h"
#include "brum/InputManager.h"
#include "brum/Task.h"
#include "brum/TaskHandler.h"
#include "brum/TaskManager.h"
#include "brum/TaskThread.h"
#include "brum/ThreadRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace zanith;
using namespace zanith::video;
using namespace texturefiles;

namespace {

// A worker loads a texture in the background from a deflated container member.
// The texture was uploaded early (bound without client data), so the worker
// maps it through the graphics queue and waits for the main thread: the main
// thread keeps pumping that queue while the load runs, and nothing deadlocks.
TEST(TextureStreamingThreads, BackgroundLoadFinishesWhileTheMainThreadPumps)
{
    brum::ThreadRegistry registry;
    registry.StartThread();
    {
        brum::EventManager events;
        brum::InputManager input;
        test::QuietApp app(&events, &input);
        brum::App::GraphicsContextInfo info;
        static int context;
        info.context = &context;
        app.SetGraphicsContext(info);

        TextureFiles files;
        files.write("m.zip", zipFile({{"MULTI", ""}, {"m.zip", text(ddsFile(256, true)), 8}}));
        files.manager.setOptions(files.manager.getOptions() | ETMF_SPLIT_ARCHIVES);
        files.driver->enableCapability(ETCAP_EARLY_UPLOAD);

        brum::TaskThread<brum::CPU_TASK, brum::null_t> worker;
        worker.Start(brum::Thread::PRIORITY_NORM);
        {
            WorkerCount workers(1);
            boost::intrusive_ptr<ITexture> texture = files.manager.getTexture("m.zip");
            ASSERT_TRUE(texture);
            ITexture* companion = texture->getState().Companion.get();
            ASSERT_TRUE(companion);
            ASSERT_TRUE(texture->getFlags() & ITexture::ETF_BOUND);
            ASSERT_FALSE(texture->getState().ClientData);

            EXPECT_EQ(files.manager.getTextureForBinding(texture.get()), companion);
            // The only worker runs tasks in order: this one ends after the load.
            std::atomic<bool> loaded{false};
            brum::TaskManager::Holder<brum::CPU_TASK>::s_TaskManagerInstance.PushTask(new brum::Task(
                new brum::task_detail::TRunnable<std::function<void()>>([&loaded] { loaded = true; }), true));

            brum::TaskHandler<CPU_GRAPHICS_TASK, brum::TaskHandlerConsumeTimeSlice> handler(nullptr, 1000u);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!loaded && std::chrono::steady_clock::now() < deadline)
                if (!handler.Consume())
                    std::this_thread::yield();
            ASSERT_TRUE(loaded);
            EXPECT_TRUE(texture->getFlags() & ITexture::ETF_RESIDENT);
            EXPECT_EQ(files.manager.getTextureForBinding(texture.get()), texture.get());
            const auto* level0 = static_cast<const std::uint8_t*>(texture->getFaceLevelData(0, 0));
            ASSERT_TRUE(level0);
            EXPECT_EQ(level0[0], 3);
            EXPECT_EQ(level0[255], std::uint8_t(3 + 255));
            EXPECT_FALSE(files.logged("m.zip: corrupt header"));
        }
        worker.Stop();
        worker.Join();
    }
    registry.EndThread();
}

} // namespace
