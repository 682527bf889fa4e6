// GL buffers and textures used on threads other than the one owning the
// context: without a context the work waits in the graphics queue for the main
// thread; with a shared context it is done in place and the main thread's
// binding cache is told it no longer knows the binding.

#include "FakeGL.h"
#include "GLTestDriver.h"
#include "RecordingLogger.h"

#include "Memory/CustomAlloc.h"
#include "brum/ThreadRegistry.h"
#include "zanith/core/SSharedString.h"
#include "zanith/video/image/pixelFormat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

class GLGraphicsQueueTest : public test::GLDriverFixture
{
protected:
    // Runs work on a thread without a GL context while this (main) thread
    // drains the graphics queue, until the work has returned.
    template <class Work>
    void onWorkerWhileDraining(Work work)
    {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            work();
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            if (!test::drainGraphicsQueue())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        worker.join();
        test::drainGraphicsQueue();
    }
};

} // namespace

TEST_F(GLGraphicsQueueTest, BindsWithoutAContextRunOnTheMainThread)
{
    std::vector<std::uint8_t> bytes(32, 9);
    auto buffer = makeBuffer(32, bytes.data());

    // Without waiting: queued, done when the main thread drains.
    std::thread([&] { buffer->bind(0, 0); }).join();
    EXPECT_FALSE(buffer->getState() & IBuffer::EBS_HOST);
    EXPECT_EQ(test::graphicsQueue().GetTaskCount(), 1u);
    EXPECT_EQ(buffer->getReferenceCount(), 2); // the task holds the buffer
    EXPECT_EQ(test::drainGraphicsQueue(), 1u);
    EXPECT_TRUE(buffer->getState() & IBuffer::EBS_HOST);
    EXPECT_EQ(buffer->getReferenceCount(), 1);

    // Waiting (flag 2): the worker returns once the main thread ran the bind.
    auto second = makeBuffer(32, bytes.data());
    onWorkerWhileDraining([&] {
        second->bind(2, 0);
        EXPECT_TRUE(second->getState() & IBuffer::EBS_HOST);
    });

    // A waited bind asked on the main thread itself is queued, not waited for.
    auto third = makeBuffer(32, bytes.data());
    CCommonGLDriverBase::CBufferBase::queueBind(third.get(), 2, 0);
    EXPECT_EQ(test::drainGraphicsQueue(), 1u);
    EXPECT_TRUE(third->getState() & IBuffer::EBS_HOST);

    // Textures show bind flags 1 and 4 before the task runs.
    STextureDesc d;
    d.PixelFormat = EPF_R8G8B8A8;
    d.Width = d.Height = 4;
    boost::intrusive_ptr<CCommonGLDriverBase::CTextureBase> texture(
        new CCommonGLDriverBase::CTextureBase("queued", driver.get(), d));
    std::thread([&] { CCommonGLDriverBase::CTextureBase::queueBind(texture.get(), 1 | 4, 0); }).join();
    EXPECT_TRUE(texture->getDirtyMask() & ITexture::ETD_DISCARD_CLIENT_DATA);
    EXPECT_TRUE(texture->getDirtyMask() & ITexture::ETD_COUNT_RESIDENT);
    EXPECT_EQ(test::drainGraphicsQueue(), 1u);
    EXPECT_EQ(texture->getReferenceCount(), 1);
}

TEST_F(GLGraphicsQueueTest, QueuedUpdatesUploadBytesThatStayValid)
{
    auto buffer = makeBuffer(16, nullptr);
    buffer->bind();
    ASSERT_TRUE(buffer->getState() & IBuffer::EBS_HOST);
    const std::vector<std::uint8_t> first{1, 2, 3, 4};
    const std::vector<std::uint8_t> second{5, 6, 7, 8};

    // Flags 16 and 64: the caller may change its bytes at once.
    std::thread([&] {
        std::vector<std::uint8_t> mine = first;
        EXPECT_TRUE(buffer->subData(0, 4, mine.data(), 16 | 64));
        mine.assign(4, 0xEE);
    }).join();

    // A waited update whose time limit ends first: the caller's bytes are gone
    // when the main thread runs the task, which uploads its own copy.
    std::thread([&] {
        std::vector<std::uint8_t> mine = second;
        EXPECT_TRUE(buffer->subData(8, 4, mine.data(), 0, 20));
    }).join();

    // Flag 32 hands the block over: the task frees it after the upload (a
    // leak or a double free shows under the sanitizers).
    std::thread([&] {
        auto* block = static_cast<std::uint8_t*>(ZanithAlloc(4, 0));
        std::memcpy(block, first.data(), 4);
        EXPECT_TRUE(buffer->subData(12, 4, block, 16 | 32));
    }).join();

    EXPECT_EQ(test::drainGraphicsQueue(), 3u);
    ASSERT_EQ(fake->subData.size(), 3u);
    EXPECT_EQ(fake->subData[2].offset, 12u);
    EXPECT_EQ(fake->subData[2].bytes, first);
    EXPECT_EQ(fake->subData[0].offset, 0u);
    EXPECT_EQ(fake->subData[0].bytes, first);
    EXPECT_EQ(fake->subData[1].offset, 8u);
    EXPECT_EQ(fake->subData[1].bytes, second);

    // Waiting without a limit uses the caller's bytes in place.
    onWorkerWhileDraining([&] {
        std::vector<std::uint8_t> mine{9, 9, 9, 9};
        EXPECT_TRUE(buffer->subData(4, 4, mine.data(), 0, 0));
    });
    ASSERT_EQ(fake->subData.size(), 4u);
    EXPECT_EQ(fake->subData[3].bytes, (std::vector<std::uint8_t>{9, 9, 9, 9}));
}

TEST_F(GLGraphicsQueueTest, BuffersDroppedWithoutAContextAreDeletedByTheMainThread)
{
    std::vector<std::uint8_t> bytes(32, 3);
    auto buffer = makeBuffer(32, bytes.data());
    buffer->bind();
    const std::uint32_t name = buffer->getGLName(0);
    ASSERT_EQ(driver->getBoundBuffer(EBT_VERTEX), name);

    std::thread([held = std::move(buffer)]() mutable { held.reset(); }).join();
    EXPECT_TRUE(fake->deleted.empty());
    EXPECT_EQ(test::drainGraphicsQueue(), 1u);
    ASSERT_EQ(fake->deleted.size(), 1u);
    EXPECT_EQ(fake->deleted[0], name);
    EXPECT_EQ(driver->getBoundBuffer(EBT_VERTEX), 0u);
}

TEST_F(GLGraphicsQueueTest, AThreadWithASharedContextBindsDirectlyAndLeavesTheCacheUnsure)
{
    EGLContext shared = egl.createShared();
    if (shared == EGL_NO_CONTEXT)
        GTEST_SKIP() << "no shared context";
    std::vector<std::uint8_t> bytes(32, 5);
    auto buffer = makeBuffer(32, bytes.data());
    bool current = false;
    std::thread([&] {
        current = eglMakeCurrent(egl.getDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, shared) == EGL_TRUE;
        if (current)
            buffer->bind();
        eglMakeCurrent(egl.getDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglReleaseThread();
    }).join();
    if (!current)
        GTEST_SKIP() << "shared context cannot be made current without a surface";
    EXPECT_EQ(test::graphicsQueue().GetTaskCount(), 0u);
    EXPECT_TRUE(buffer->getState() & IBuffer::EBS_HOST);
    ASSERT_FALSE(fake->bound.empty());
    EXPECT_EQ(fake->bound.back(), 0u); // the worker unbound again
    EXPECT_TRUE(buffer->getGLState() & CCommonGLDriverBase::CBufferBase::EGS_CACHE_UNKNOWN);
    EXPECT_EQ(driver->getBoundBuffer(EBT_VERTEX), 0u);

    // The main thread binds it for real despite its cache.
    fake->bound.clear();
    EXPECT_TRUE(buffer->bindForDraw());
    ASSERT_EQ(fake->bound.size(), 1u);
    EXPECT_EQ(fake->bound[0], buffer->getGLName(0));
    EXPECT_FALSE(buffer->getGLState() & CCommonGLDriverBase::CBufferBase::EGS_CACHE_UNKNOWN);
}
