#include "TestTextureDriver.h"

#include "zanith/video/texture/ITexture.h"
#include "zanith/video/image/pixelFormat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace zanith;
using namespace zanith::video;

namespace {

struct CountedTexture : ITexture
{
    CountedTexture(IVideoDriver* driver, std::atomic<int>& destroyed)
        : ITexture("counted", driver, STextureDesc{}), destroyed(destroyed)
    {
    }
    ~CountedTexture() override { ++destroyed; }
    std::atomic<int>& destroyed;
};

// Two holders besides the manager release at the same moment: the decrement and
// the test are one step, so exactly one of them sees the count reach 1 and the
// manager lets the texture go; it is destroyed exactly once.
TEST(TextureRelease, TwoThreadsReleasingAtOnce)
{
    boost::intrusive_ptr<videotest::TestDriver> driver(new videotest::TestDriver);
    for (int round = 0; round < 200; ++round)
    {
        std::atomic<int> destroyed{0};
        boost::intrusive_ptr<ITexture> first(new CountedTexture(driver.get(), destroyed));
        ASSERT_NE(driver->manager.registerTexture(first, EPF_R8G8B8A8, ETL_LINEAR, nullptr), 0xFFFF);
        boost::intrusive_ptr<ITexture> second = first;
        std::atomic<int> ready{0};
        auto release = [&ready](boost::intrusive_ptr<ITexture>& held) {
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            held.reset();
        };
        std::thread a(release, std::ref(first)), b(release, std::ref(second));
        a.join();
        b.join();
        ASSERT_EQ(destroyed.load(), 1) << "round " << round;
    }
}

} // namespace
