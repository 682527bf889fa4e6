// GL textures, render targets and render buffers let go of, or filled, on
// threads other than the main one: names are deleted on the main thread by
// tasks, only the main thread touches the unit cache, and a thread with a
// shared context leaves the target bound to 0 and the texture to be bound
// again by the main thread.

#include "GLCallRecorder.h"
#include "GLTestDriver.h"

#include "zanith/video/gl/CCommonGLDriver.h"
#include "zanith/video/image/pixelFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace zanith;
using namespace zanith::video;
using test::GLCallRecorder;

using test::call;
namespace {

using GLTexture = CCommonGLDriver::CTexture;

class GLTextureThreadsTest : public test::GLDriverFixture
{
protected:
    boost::intrusive_ptr<GLTexture> makeFilled(std::uint32_t size)
    {
        STextureDesc desc;
        desc.PixelFormat = EPF_R8G8B8A8;
        desc.Width = desc.Height = size;
        auto t = boost::static_pointer_cast<GLTexture>(driver->createTextureChecked("t", desc));
        auto* data = new std::uint8_t[t->getDataSize()];
        std::memset(data, 0x55, t->getDataSize());
        t->setClientData(data, true, false);
        return t;
    }
};

} // namespace

TEST_F(GLTextureThreadsTest, TexturesLetGoOffTheMainThreadAreDeletedByATaskThatClearsTheCache)
{
    auto t = makeFilled(8);
    ASSERT_TRUE(driver->bindTexture(0, t.get(), ETT_2D));
    const GLuint name = t->getGLName();
    GLCallRecorder calls;

    // Unloaded on a worker: nothing of GL or the cache is touched there.
    std::thread([&] { t->unbind(0, 0); }).join();
    EXPECT_EQ(t->getGLName(), 0u);
    EXPECT_EQ(calls.count("glDeleteTextures"), 0u);
    EXPECT_EQ(driver->getBoundTexture(ETT_2D, 0), t.get());
    EXPECT_EQ(test::graphicsQueue().GetTaskCount(), 1u);
    EXPECT_EQ(test::drainGraphicsQueue(), 1u);
    EXPECT_TRUE(calls.has(call("glDeleteTextures", {1, name})));
    EXPECT_EQ(driver->getBoundTexture(ETT_2D, 0), nullptr);
    EXPECT_FALSE(glIsTexture(name));

    // Destroyed on a worker while the cache still names it: the task only
    // compares the address, so the texture may be gone when it runs.
    ASSERT_TRUE(driver->bindTexture(1, t.get(), ETT_2D));
    const GLuint second = t->getGLName();
    GLTexture* address = t.get();
    std::thread([&] { t.reset(); }).join();
    EXPECT_EQ(driver->getBoundTexture(ETT_2D, 1), address);
    EXPECT_EQ(test::drainGraphicsQueue(), 1u);
    EXPECT_EQ(driver->getBoundTexture(ETT_2D, 1), nullptr);
    EXPECT_FALSE(glIsTexture(second));
}

TEST_F(GLTextureThreadsTest, TargetsAndRenderBuffersDestroyedOnAWorkerDeleteTheirNamesByTasks)
{
    auto target = driver->createRenderTarget(EAAS_NONE);
    auto* mrt = static_cast<CCommonGLDriver::CRenderTarget*>(target.get());
    auto colour = driver->createRenderBuffer({16, 16}, EPF_R5G6B5);
    ASSERT_TRUE(mrt->setTarget(EAT_COLOR, colour));
    mrt->bind();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLuint framebuffer = mrt->getGLName();
    const GLuint renderbuffer = static_cast<CCommonGLDriver::CRenderBuffer*>(colour.get())->getGLName();
    ASSERT_TRUE(glIsFramebuffer(framebuffer));
    ASSERT_TRUE(glIsRenderbuffer(renderbuffer));
    GLCallRecorder calls;

    std::thread([&] {
        target.reset();
        colour.reset();
    }).join();
    EXPECT_EQ(calls.count("glDeleteFramebuffers"), 0u);
    EXPECT_EQ(calls.count("glDeleteRenderbuffers"), 0u);
    EXPECT_EQ(driver->getRenderBufferCount(), 0u);
    EXPECT_EQ(test::drainGraphicsQueue(), 2u);
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
    EXPECT_FALSE(glIsRenderbuffer(renderbuffer));
}

TEST_F(GLTextureThreadsTest, AThreadWithASharedContextUploadsAndLeavesTheBindingToTheMainThread)
{
    auto t = makeFilled(4);
    ASSERT_TRUE(driver->bindTexture(0, t.get(), ETT_2D));
    std::memset(t->getData(), 0x22, t->getDataSize());
    t->markLevelDirty(0, 0, false);
    EGLContext shared = egl.createShared();
    ASSERT_NE(shared, EGL_NO_CONTEXT);
    GLCallRecorder calls;

    bool bound = false;
    std::thread([&] {
        eglMakeCurrent(egl.getDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, shared);
        bound = t->bind(8, 0); // no forced commit: that would queue a task
        eglMakeCurrent(egl.getDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglReleaseThread();
    }).join();
    ASSERT_TRUE(bound);
    EXPECT_EQ(test::graphicsQueue().GetTaskCount(), 0u);
    const auto binds = calls.of("glBindTexture");
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_EQ(binds[1], call("glBindTexture", {GL_TEXTURE_2D, 0}));
    EXPECT_TRUE(t->needsRebind());

    // The main thread's cache names the texture, but binds it again.
    calls.clear();
    ASSERT_TRUE(driver->bindTexture(0, t.get(), ETT_2D));
    EXPECT_EQ(calls.of("glBindTexture"), std::vector<std::string>{call("glBindTexture", {GL_TEXTURE_2D, t->getGLName()})});
    EXPECT_FALSE(t->needsRebind());
}
