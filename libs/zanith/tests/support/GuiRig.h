#pragma once

// A real GUI environment over a driver that draws nothing and records what
// the GUI asks of it, with the application's event manager for GUI events,
// the engine's file system over a temporary folder, a settable screen size
// and the engine clock stopped at a time the test sets.

#include "QuietApp.h"
#include "TempFolder.h"
#include "zanith/COSOperator.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/os/Timer.h"
#include "zanith/video/CNullDriver.h"

#include "brum/EventManager.h"
#include "brum/Fs.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace test {

// The null driver with a record of the frame calls, clears and feature
// switches that reach it, in order.
class GuiRecordingDriver : public video::CNullDriver
{
public:
    GuiRecordingDriver() : CNullDriver(static_cast<IDevice*>(nullptr)) {}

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

    // The size of the screen, which is the current render target here.
    void setScreenSize(std::int32_t width, std::int32_t height)
    {
        onResize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    }

    std::vector<std::string> calls;
};

struct GuiRig
{
    explicit GuiRig(std::int32_t width = 800, std::int32_t height = 600)
    {
        os::Timer::stop();
        os::Timer::setTime(0);
        driver->setScreenSize(width, height);
        frameworkFs.SetDataPath(folder.path("").c_str());
        environment = new gui::CGUIEnvironment(fileSystem, driver, new COSOperator("linux - BRUM"));
    }
    ~GuiRig()
    {
        environment.reset();
        os::Timer::start();
    }

    gui::IGUIElement* root() { return environment.get(); }
    void setTime(std::uint32_t time) { os::Timer::setTime(time); }

    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    brum::EventManager events;
    QuietApp app{&events};
    boost::intrusive_ptr<GuiRecordingDriver> driver = new GuiRecordingDriver();
    boost::intrusive_ptr<gui::CGUIEnvironment> environment;
};

} // namespace test
} // namespace zanith
