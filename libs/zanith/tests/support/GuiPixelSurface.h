#pragma once

// The GUI environment over the OpenGL ES driver on a 256 x 256 EGL pbuffer, and
// one frame as the game draws it: begin the scene, clear to a colour, begin 2D
// drawing, draw the GUI, end 2D drawing, end the scene. Pixels are probed
// afterwards (0xAABBGGRR). Without a data folder the driver has none of the
// 2D driver's effects and draws nothing of the skin or fonts.

#include "Device2D.h"
#include "GLTestDriver.h"
#include "PixelProbe.h"

#include "brum/Fs.h"
#include "brum/ThreadRegistry.h"
#include "zanith/IOSOperator.h"
#include "zanith/core/SSharedString.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/video/gl/COpenGLES2Driver.h"

#include <GLES2/gl2.h>

#include <functional>
#include <string>

namespace zanith {
namespace test {

// The OpenGL ES driver of a device, reading its files (the effects of its 2D
// drawing among them) through a file system of the surface's.
class PixelRigDriver : public video::COpenGLES2Driver
{
public:
    PixelRigDriver(IDevice* device, io::IFileSystem* files) : COpenGLES2Driver(device), m_files(files) {}
    io::IFileSystem* getFileSystem() const override { return m_files ? m_files : COpenGLES2Driver::getFileSystem(); }

private:
    io::IFileSystem* m_files;
};

class GuiPixelSurface
{
public:
    static constexpr std::int32_t Size = 256;

    // False, with the reason, when there is no surface or driver.
    bool start(const char* dataFolder, std::string& why)
    {
        core::SSharedString::poolHook(true);
        const char* eglWhy = nullptr;
        if (!egl.make(eglWhy, Size, Size, true)) {
            why = eglWhy ? eglWhy : "no EGL surface";
            return false;
        }
        registry.StartThread();
        if (dataFolder) {
            frameworkFs.SetDataPath(dataFolder);
            // The 2D driver's effects come from the data folder's effect database.
            resFiles = new collada::CResFileManager(fileSystem.get());
        }
        driver = new PixelRigDriver(device.get(), dataFolder ? fileSystem.get() : nullptr);
        brum::App::GraphicsContextInfo record;
        record.display = egl.getDisplay();
        record.surface = egl.getSurface();
        record.context = egl.getContext();
        if (!driver->setContext(record) || !driver->initialize(core::dimension2di(Size, Size))) {
            why = "the OpenGL ES driver did not start";
            return false;
        }
        device->set2DDriver(new video::C2DDriver(driver));
        environment = new gui::CGUIEnvironment(nullptr, driver, nullptr);
        return true;
    }
    void stop()
    {
        environment.reset();
        drainGraphicsQueue();
        device->set2DDriver(nullptr);
        driver.reset();
        resFiles.reset();
    }

    // One frame cleared to clearColor (0xAABBGGRR) with the GUI drawn over
    // it, and then whatever extra draws in the 2D mode.
    bool frame(std::uint32_t clearColor, const std::function<void()>& extra = nullptr)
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
        if (extra)
            extra();
        driver->end2D();
        const bool ended = driver->endScene();
        glFinish();
        return ended;
    }
    std::uint32_t probe(std::int32_t x, std::int32_t y) { return probePixel(*driver, x, y); }

    brum::ThreadRegistry registry;
    boost::intrusive_ptr<Device2D> device{new Device2D};
    platform::test::EGLTestContext egl;
    boost::intrusive_ptr<PixelRigDriver> driver;
    boost::intrusive_ptr<gui::CGUIEnvironment> environment;

private:
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<collada::CResFileManager> resFiles;
};

} // namespace test
} // namespace zanith
