#include "QuietApp.h"
#include "TestTextureDriver.h"

#include "zanith/TaskKinds.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/image/pixelFormat.h"

#include "brum/App.h"
#include "brum/EventManager.h"
#include "brum/InputManager.h"
#include "brum/TaskHandler.h"
#include "brum/TaskManager.h"
#include "brum/ThreadRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zanith;
using namespace zanith::video;

namespace {

struct MipmapTexture : ITexture
{
    MipmapTexture(IVideoDriver* driver, const STextureDesc& desc) : ITexture("mip", driver, desc) {}
    void generateMipmapsImpl() override { generatedOn = std::this_thread::get_id(); }
    std::thread::id generatedOn;
};

// A loader thread without the graphics context asks for mipmaps: the work runs
// as a graphics task on the main thread, which pumps its queue, and the loader
// waits for the answer. (The main thread must not itself wait on the loader.)
TEST(TextureMipmapQueue, WorkerWaitsForTheGraphicsThread)
{
    brum::ThreadRegistry registry;
    registry.StartThread();
    {
        brum::EventManager events;
        brum::InputManager input;
        test::QuietApp app(&events, &input);
        brum::App::GraphicsContextInfo info;
        static int context;
        info.context = &context; // the main thread counts as holding the context
        app.SetGraphicsContext(info);

        boost::intrusive_ptr<videotest::TestDriver> driver(new videotest::TestDriver);
        driver->enableCapability(ETCAP_MIPMAP_GENERATION);
        STextureDesc desc;
        desc.PixelFormat = EPF_R8G8B8A8;
        desc.Width = desc.Height = 16;
        desc.HasMipmaps = true;
        boost::intrusive_ptr<MipmapTexture> texture(new MipmapTexture(driver.get(), desc));

        std::atomic<bool> done{false};
        bool result = false;
        std::thread loader([&] {
            result = texture->generateMipmaps();
            done = true;
        });
        brum::TaskHandler<CPU_GRAPHICS_TASK, brum::TaskHandlerConsumeTimeSlice> handler(nullptr, 1000u);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done && std::chrono::steady_clock::now() < deadline)
            if (!handler.Consume())
                std::this_thread::yield();
        loader.join();
        EXPECT_TRUE(result);
        EXPECT_EQ(texture->generatedOn, std::this_thread::get_id());
    }
    registry.EndThread();
}

} // namespace
