#pragma once

// An OpenGL ES 2.0 driver started on a test's EGL context, and the drain of
// the graphics task queue that the main thread consumes in the program.

#include "EGLTestContext.h"
#include "FakeGL.h"
#include "RecordingLogger.h"

#include "brum/Task.h"
#include "brum/TaskManager.h"
#include "brum/ThreadRegistry.h"
#include "zanith/TaskKinds.h"
#include "zanith/core/SSharedString.h"
#include "zanith/video/gl/COpenGLES2Driver.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace zanith {
namespace test {

inline boost::intrusive_ptr<video::COpenGLES2Driver> startGLDriver(const platform::test::EGLTestContext& egl,
                                                                   core::dimension2di size = {64, 64})
{
    boost::intrusive_ptr<video::COpenGLES2Driver> driver(new video::COpenGLES2Driver(nullptr));
    brum::App::GraphicsContextInfo record;
    record.display = egl.getDisplay();
    record.surface = egl.getSurface();
    record.context = egl.getContext();
    if (!driver->setContext(record) || !driver->initialize(size))
        return nullptr;
    return driver;
}

// One texel (0xAABBGGRR) of a level of the texture named glName, read through a
// frame buffer object; target is GL_TEXTURE_2D or a cube face's. 0 when the level
// cannot be attached.
inline std::uint32_t readTextureTexel(std::uint32_t glName, std::uint32_t target, std::int32_t x, std::int32_t y,
                                      std::uint32_t level)
{
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, glName, GLint(level));
    std::uint8_t p[4] = {};
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}

inline brum::TaskManager& graphicsQueue()
{
    return brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
}

// Runs every queued graphics task; answers how many ran.
inline std::uint32_t drainGraphicsQueue()
{
    std::uint32_t count = 0;
    while (brum::Task* task = graphicsQueue().PopTask()) {
        const bool remove = task->GetDeleteAfterRun();
        task->Execute();
        if (remove)
            delete task;
        ++count;
    }
    return count;
}

// A started driver on a 64 x 64 test context with a recording GL table beside
// it; skipped where no EGL context can be made. Queued graphics work left by a
// test runs before the driver goes.
class GLDriverFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        const char* why = nullptr;
        ASSERT_TRUE(egl.make(why, 64, 64, true)) << why;
        registry.StartThread();
        driver = startGLDriver(egl);
        ASSERT_NE(driver, nullptr);
        fake.reset(new FakeGL());
    }

    void TearDown() override
    {
        drainGraphicsQueue();
        fake.reset();
        driver.reset();
    }

    // A buffer of size bytes over bytes (kept by the caller), or without client data.
    boost::intrusive_ptr<video::CCommonGLDriver::CBuffer> makeBuffer(std::uint32_t size, void* bytes,
                                                                    std::uint8_t hostBuffers = 1,
                                                                    video::E_BUFFER_TYPE type = video::EBT_VERTEX)
    {
        video::IBuffer::SCreationParameters p;
        p.Type = type;
        p.Usage = video::EBU_STATIC;
        p.Size = size;
        p.ClientData = bytes;
        p.HostBufferCount = hostBuffers;
        return boost::static_pointer_cast<video::CCommonGLDriver::CBuffer>(driver->createBuffer(p));
    }

    brum::ThreadRegistry registry;
    platform::test::EGLTestContext egl;
    RecordingLogger logger;
    boost::intrusive_ptr<video::COpenGLES2Driver> driver;
    std::unique_ptr<FakeGL> fake;
};

} // namespace test
} // namespace zanith
