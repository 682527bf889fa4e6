#pragma once

// A real GUI environment over a driver that draws nothing and records what
// the GUI asks of it (2D fills and images, geometry draws, viewports), with the application's event manager for GUI events,
// the engine's file system over a temporary folder, a settable screen size
// and the engine clock stopped at a time the test sets.

#include "Device2D.h"
#include "QuietApp.h"
#include "TempFolder.h"
#include "zanith/COSOperator.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/os/Timer.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/material/CMaterial.h"

#include "brum/EventManager.h"
#include "brum/Fs.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace test {

// The null driver with a record of the frame calls, clears and feature
// switches that reach it, in order, and of the 2D rectangles and images that
// its device's 2D driver hands on.
class GuiRecordingDriver : public video::CNullDriver
{
public:
    // One screen rectangle: a one-colour or four-colour fill has an empty
    // source; colours top-left, bottom-left, bottom-right, top-right.
    struct SQuad
    {
        core::recti destination;
        core::recti source;
        video::SColor colors[4];
        bool clipped;
        core::recti clip;
        const video::CMaterial* material;
        bool isFill() const { return source == core::recti(0, 0, 0, 0); }
    };

    explicit GuiRecordingDriver(IDevice* device = nullptr) : CNullDriver(device) {}

    void draw2DImageImpl(const core::recti& destination, const core::recti& source, const video::SColor* colors,
                         const core::recti* clip) override
    {
        SQuad quad{destination, source, {colors[0], colors[1], colors[2], colors[3]}, clip != nullptr,
                   clip ? *clip : core::recti(), getRequestedMaterial().get()};
        quads.push_back(quad);
    }

    bool beginScene(std::int32_t screen) override
    {
        calls.push_back("beginScene");
        return CNullDriver::beginScene(screen);
    }
    bool endScene() override
    {
        calls.push_back("endScene");
        return CNullDriver::endScene();
    }
    bool begin2D() override
    {
        calls.push_back("begin2D");
        return true;
    }
    bool end2D() override
    {
        calls.push_back("end2D");
        return true;
    }
    void setFeatureEnabled(std::uint32_t mask, bool enable) override
    {
        calls.push_back(std::string(enable ? "enable " : "disable ") + std::to_string(mask));
        CNullDriver::setFeatureEnabled(mask, enable);
    }
    void clearBuffersImpl(std::uint32_t flags) override
    {
        calls.push_back("clear " + std::to_string(flags));
        CNullDriver::clearBuffersImpl(flags);
    }

    // A draw of geometry (a mesh buffer's, say) with what was in effect.
    struct SMeshDraw
    {
        const video::CVertexStreams* streams;
        const video::CMaterial* material;
        core::CMatrix4 world;
        core::recti viewport;
    };
    void drawPrimitivesImpl(video::CVertexStreams& streams, const video::CPrimitiveStream&, std::uint32_t) override
    {
        const video::IRenderTarget* target = getCurrentRenderTarget();
        meshDraws.push_back({&streams, getRequestedMaterial().get(), getTransform(video::ETS_WORLD),
                             target ? target->getViewPort() : core::recti()});
    }
    void setViewPortImpl(const core::recti& viewport) override { viewports.push_back(viewport); }

    // Textures and images are read through the rig's file system.
    io::IFileSystem* getFileSystem() const override { return fileSystem; }

    // The size of the screen, which is the current render target here.
    void setScreenSize(std::int32_t width, std::int32_t height)
    {
        onResize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    }

    std::vector<std::string> calls;
    std::vector<SQuad> quads;
    std::vector<SMeshDraw> meshDraws;
    // The viewports applied, in order.
    std::vector<core::recti> viewports;
    io::IFileSystem* fileSystem = nullptr;
};

// The rig's application is the process's application while the rig lives, and
// the OpenGL ES driver asks the process's application whether its thread holds
// a context. A rig kept in a static past its case would make every OpenGL ES
// driver made after it queue its binds for a graphics thread that never comes:
// in a program that makes such drivers, make one rig per case.
struct GuiRig
{
    explicit GuiRig(std::int32_t width = 800, std::int32_t height = 600)
    {
        os::Timer::stop();
        os::Timer::setTime(0);
        driver->setScreenSize(width, height);
        frameworkFs.SetDataPath(folder.path("").c_str());
        device->set2DDriver(new video::C2DDriver(driver));
        driver->fileSystem = fileSystem.get();
        environment = new gui::CGUIEnvironment(fileSystem, driver, new COSOperator("linux - BRUM"));
    }
    ~GuiRig()
    {
        environment.reset();
        device->set2DDriver(nullptr);
        os::Timer::start();
    }

    gui::IGUIElement* root() { return environment.get(); }
    void setTime(std::uint32_t time) { os::Timer::setTime(time); }

    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    brum::EventManager events;
    QuietApp app{&events};
    boost::intrusive_ptr<Device2D> device{new Device2D};
    boost::intrusive_ptr<GuiRecordingDriver> driver{new GuiRecordingDriver(device.get())};
    boost::intrusive_ptr<gui::CGUIEnvironment> environment;
};

} // namespace test
} // namespace zanith
