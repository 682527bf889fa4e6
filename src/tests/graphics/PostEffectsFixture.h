/*
 * Lets tests construct the post-effect manager and read back what it asked of the driver.
 * PostEffectsRig creates the driver, wraps it in a device for the manager's constructor and starts
 * the driver on a recording screen. The driver hands out numbered targets that write their binds
 * and viewports into the driver's own call list, so a single list shows the order of target
 * switches, 2D passes and feature changes.
 */
#pragma once

// The post-effect manager over the engine's recording driver: a 640 x 360
// screen, render targets that record their binds and viewports, render
// buffers, depth textures (capability 21, switchable) and every texture
// kind; an engine device around the driver for the manager's constructor.

#include <cstdint>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "RecordingVideoDriver.h"
#include "graphics/PostEffects.h"
#include "zanith/IDevice.h"
#include "zanith/core/SSharedString.h"
#include "zanith/video/IMultipleRenderTarget.h"
#include "zanith/video/IRenderBuffer.h"

namespace gametest {

// Declared ahead because the driver makes targets and a target points back to its driver; the
// target's members that use the driver are therefore defined below it.
class PostEffectsDriver;

// A render target that names itself in the driver's call list when bound.
class RecordingTarget : public zanith::video::IMultipleRenderTarget
{
public:
    RecordingTarget(PostEffectsDriver* driver, std::int32_t number);
    void bind() override;
    void unbind(std::uint32_t, std::uint32_t) override {}
    void setViewPort(const zanith::core::recti& viewport) override;

    // A plain pointer that holds no reference: the driver must still exist whenever the target is
    // bound or given a viewport.
    PostEffectsDriver* recorder;
    std::string name;
};

class PostEffectsDriver : public videotest::RecordingDriver
{
public:
    PostEffectsDriver()
    {
        for (std::uint32_t bit : {3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 19u, 20u, 21u, 22u, 23u, 40u})
            enableCapability(bit);
    }
    boost::intrusive_ptr<zanith::video::IRenderBuffer> createRenderBuffer(const zanith::core::dimension2di& size,
                                                                          std::uint32_t format) override
    {
        renderBuffers.push_back({size.Width, size.Height, format});
        return new zanith::video::IRenderBuffer(format, size.Width, size.Height);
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
        calls.push_back("feature " + std::to_string(mask) + (enable ? " on" : " off"));
        // The base still gets the call, so isFeatureEnabled answers with the state that was set.
        RecordingDriver::setFeatureEnabled(mask, enable);
    }
    // Call it before constructing the manager, which chooses its textures while it is built.
    void withoutDepthTextures() { disableCapability(21); }

    struct RenderBuffer
    {
        std::int32_t width, height;
        std::uint32_t format;
    };
    std::vector<RenderBuffer> renderBuffers;
    std::int32_t targetsMade = 0;

protected:
    boost::intrusive_ptr<zanith::video::IRenderTarget>
    createRenderTargetImpl(zanith::video::E_ANTIALIASING_SETTING) override
    {
        // Numbers follow the order of creation from 0, so the first target made is recorded as
        // target0.
        return new RecordingTarget(this, targetsMade++);
    }
};

inline RecordingTarget::RecordingTarget(PostEffectsDriver* driver, std::int32_t number)
    : IMultipleRenderTarget(driver, 0), recorder(driver), name("target" + std::to_string(number))
{
}

inline void RecordingTarget::bind()
{
    recorder->calls.push_back("bind " + name);
}

inline void RecordingTarget::setViewPort(const zanith::core::recti& v)
{
    recorder->calls.push_back("viewport " + name + " " + std::to_string(v.UpperLeftCorner.X) + "," +
                              std::to_string(v.UpperLeftCorner.Y) + "," + std::to_string(v.LowerRightCorner.X) +
                              "," + std::to_string(v.LowerRightCorner.Y));
    // The base stores the rectangle, so getViewPort returns it after the call is recorded.
    IMultipleRenderTarget::setViewPort(v);
}

// An engine device that holds a driver made elsewhere.
struct DriverDevice : zanith::IDevice
{
    explicit DriverDevice(zanith::video::IVideoDriver* driver) : IDevice(zanith::SDeviceCreationParameters())
    {
        m_driver = driver;
    }
};

struct PostEffectsRig
{
    static constexpr std::int32_t kWidth = 640;
    static constexpr std::int32_t kHeight = 360;

    PostEffectsRig()
    {
        zanith::video::SDriverLimits limits;
        zanith::video::IVideoDriver::resetLimits(limits);
        zanith::core::SSharedString::poolHook(true);
        driver->initialize(new videotest::RecordingFramebuffer(driver.get(), kWidth, kHeight, "screen"), limits);
        driver->createImmediateResources();
        // Drops what the start-up recorded, so a test's list begins with its own calls.
        driver->calls.clear();
        // The screen size is static in PostEffects and shared by all rigs, so one left by an
        // earlier test must not carry over.
        PostEffects::ResetScreenSize();
    }

    // Declared before the device, whose initializer takes the driver's pointer. Both exist by the
    // time the constructor's body runs.
    boost::intrusive_ptr<PostEffectsDriver> driver{new PostEffectsDriver()};
    boost::intrusive_ptr<DriverDevice> device{new DriverDevice(driver.get())};
};

} // namespace gametest
