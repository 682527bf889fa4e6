#pragma once

// The GUI environment over the OpenGL ES driver on a 256 x 256 EGL pbuffer, and
// one frame as the game draws it: begin the scene, clear to a colour, begin 2D
// drawing, draw the GUI, end 2D drawing, end the scene. Pixels are probed
// afterwards (0xAABBGGRR).

#include "GLTestDriver.h"
#include "PixelProbe.h"

#include "brum/ThreadRegistry.h"
#include "zanith/core/SSharedString.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/video/gl/COpenGLES2Driver.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace zanith {
namespace test {

class PixelRig : public ::testing::Test
{
protected:
    static constexpr std::int32_t Size = 256;

    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        const char* why = nullptr;
        ASSERT_TRUE(egl.make(why, Size, Size, true)) << why;
        registry.StartThread();
        driver = startGLDriver(egl, {Size, Size});
        ASSERT_NE(driver, nullptr);
        environment = new gui::CGUIEnvironment(nullptr, driver, nullptr);
    }
    void TearDown() override
    {
        environment.reset();
        drainGraphicsQueue();
        driver.reset();
    }

    // One frame cleared to clearColor (0xAABBGGRR) with the GUI drawn over it.
    bool frame(std::uint32_t clearColor)
    {
        driver->setClearColor(clearColor);
        if (!driver->beginScene(0))
            return false;
        driver->clearBuffers(1);
        // Clears are recorded until the target is drawn into; the scene that
        // the game draws first makes them run.
        driver->applyRenderTarget(0);
        driver->begin2D();
        environment->drawAll();
        driver->end2D();
        const bool ended = driver->endScene();
        glFinish();
        return ended;
    }
    std::uint32_t probe(std::int32_t x, std::int32_t y) { return probePixel(*driver, x, y); }

    brum::ThreadRegistry registry;
    platform::test::EGLTestContext egl;
    boost::intrusive_ptr<video::COpenGLES2Driver> driver;
    boost::intrusive_ptr<gui::CGUIEnvironment> environment;
};

} // namespace test
} // namespace zanith
