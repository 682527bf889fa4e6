#include "QuietApp.h"
#include "TestTextureDriver.h"

#include "zanith/TaskKinds.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/image/CPackedContiguousMipmapChainDataReader.h"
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
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// A bound texture without client data: only the graphics thread may map it.
struct BoundTexture : ITexture
{
    BoundTexture(IVideoDriver* driver, const STextureDesc& desc) : ITexture("bound", driver, desc)
    {
        getState().Flags |= ETF_BOUND;
    }
    void* mapImpl(std::uint32_t access, std::uint32_t face, std::uint32_t level) override
    {
        mappedOn = std::this_thread::get_id();
        setClientData(new std::uint8_t[getDataSize()](), true, false);
        getState().MapState = std::uint8_t(access << 5 | 1);
        return getFaceLevelData(face, level);
    }
    std::thread::id mappedOn;
};

// A loader thread without the graphics context fills a bound texture: the map
// and the unmap run as graphics tasks on the main thread, which pumps its queue.
TEST(ImageMapQueue, LoaderThreadMapsThroughTheGraphicsThread)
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

        boost::intrusive_ptr<videotest::TestDriver> driver(new videotest::TestDriver);
        driver->enableCapability(ETCAP_MAP_WITHOUT_CLIENT_DATA);
        STextureDesc desc;
        desc.PixelFormat = EPF_R8G8B8A8;
        desc.Width = desc.Height = 2;
        boost::intrusive_ptr<BoundTexture> texture(new BoundTexture(driver.get(), desc));
        std::vector<std::uint8_t> pixels(16);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint8_t(i + 1);
        boost::intrusive_ptr<io::CMemoryReadFile> file(
            new io::CMemoryReadFile(pixels.data(), std::int32_t(pixels.size()), "bound.raw", false));

        std::atomic<bool> done{false};
        bool result = false;
        std::thread loader([&] {
            IImageLoader::CPackedContiguousMipmapChainDataReader reader(file.get(), desc, false, true);
            result = reader.readToTexture(desc, texture);
            done = true;
        });
        brum::TaskHandler<CPU_GRAPHICS_TASK, brum::TaskHandlerConsumeTimeSlice> handler(nullptr, 1000u);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done && std::chrono::steady_clock::now() < deadline)
            if (!handler.Consume())
                std::this_thread::yield();
        loader.join();
        EXPECT_TRUE(result);
        EXPECT_EQ(texture->mappedOn, std::this_thread::get_id());
        ASSERT_NE(texture->getData(), nullptr);
        EXPECT_EQ(static_cast<std::uint8_t*>(texture->getData())[15], 16);
        EXPECT_EQ(texture->getState().MapState, 0);
    }
    registry.EndThread();
}

} // namespace
