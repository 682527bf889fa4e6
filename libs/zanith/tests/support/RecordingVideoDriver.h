/*
 * Lets tests run the base driver's logic without a graphics device and see what reaches the
 * concrete layer. RecordingDriver notes clears, presents, viewports, transforms and stream
 * requests, and RecordingFramebuffer writes its binds into the same calls list, so the order
 * between binding, clearing and presenting can be checked. Stream calls are passed on to
 * IVideoDriver after being noted, except acquisitions that have a scripted answer.
 * makeInitialisedDriver does the start-up in the order needed and hands over a driver with an
 * empty calls list.
 */
#pragma once

// A concrete driver for tests that implements the concrete driver's slots by
// recording the calls, with a settable clock and a present counter, and
// render targets that record their binds.

#include "zanith/video/CNullDriver.h"
#include "zanith/core/SSharedString.h"
#include "zanith/video/shader/CNullShaderManager.h"
#include "zanith/video/IFramebuffer.h"
#include "zanith/video/IVideoDriver.h"

#include <deque>
#include <string>
#include <vector>

namespace videotest {

using namespace zanith;

class RecordingDriver : public video::IVideoDriver
{
public:
    explicit RecordingDriver(video::CTextureManager* textureManager = nullptr,
                             video::CGlobalMaterialParameterManager* globals = nullptr, IDevice* device = nullptr)
        : IVideoDriver(device, new video::CNullShaderManager(), nullptr, textureManager, nullptr, globals)
    {
    }
    // Done here and not left to the base class, because once this destructor has ended, virtual
    // calls no longer reach the overrides and the record lists are gone.
    ~RecordingDriver() override { releaseDriverResources(); }

    void flushBatch() override { ++flushes; }
    void setViewPortImpl(const core::recti& viewport) override { viewports.push_back(viewport); }
    void clearBuffersImpl(std::uint32_t flags) override
    {
        calls.push_back("clear " + std::to_string(flags));
        // Stored by value, so each entry shows the output state at its own clear, whatever is set
        // later.
        clearStates.push_back(getOutputState());
    }
    boost::intrusive_ptr<IFramebuffer> createScreenRenderTarget(const core::dimension2di& size,
                                                                std::int32_t handle) override;
    boost::intrusive_ptr<video::IBuffer> createBuffer(const video::IBuffer::SCreationParameters& p) override
    {
        return new video::CNullDriver::CBuffer(this, p);
    }

    // Stream output: every call is recorded. While answers are scripted, an
    // acquisition takes the first one instead of the driver's own and leaves
    // the streams and the pool alone.
    std::uint32_t createStreamBuffers(std::uint32_t vertexCount, std::uint32_t mask, video::CVertexStreams& streams,
                                      video::CDriverBinding*& binding, std::uint32_t usage, std::uint32_t second,
                                      bool flag, std::uint32_t hint) override
    {
        // Noted before the base call, so binding is the one the caller passed in, even if the call
        // replaces it. The streams are kept by address and show their present state when read
        // later.
        streamCreations.push_back({vertexCount, mask, &streams, binding, usage, second, flag, hint});
        return IVideoDriver::createStreamBuffers(vertexCount, mask, streams, binding, usage, second, flag, hint);
    }
    std::uint32_t acquireStreamBuffer(std::uint32_t mode, std::uint32_t first, std::uint32_t end, std::uint32_t mask,
                                      video::CVertexStreams& streams, video::CDriverBinding*& binding) override
    {
        streamRequests.push_back({mode, first, end, mask, &streams, binding});
        // The request is already recorded at this point, scripted or not. Answers are used up from
        // the front: with {8, 0} queued, the first acquisition returns 8, the second 0, and the
        // third goes to the driver again.
        if (!scriptedStreamAnswers.empty()) {
            const std::uint32_t answer = scriptedStreamAnswers.front();
            scriptedStreamAnswers.pop_front();
            return answer;
        }
        return IVideoDriver::acquireStreamBuffer(mode, first, end, mask, streams, binding);
    }
    void releaseStreamBuffer(std::uint32_t mode, video::CVertexStreams& streams, std::uint32_t mask,
                             void* extra) override
    {
        // Zeros and null fill the fields a release has no value for; extra is not recorded, but is
        // passed on. Releases go to the driver even when the acquisition was scripted.
        streamReleases.push_back({mode, 0, 0, mask, &streams, nullptr});
        IVideoDriver::releaseStreamBuffer(mode, streams, mask, extra);
    }

    struct SStreamCreation
    {
        std::uint32_t vertexCount, mask;
        video::CVertexStreams* streams;
        video::CDriverBinding* binding;
        std::uint32_t usage, second;
        bool flag;
        std::uint32_t hint;
    };
    // Acquisitions (mode, first, end, mask) and releases (mode and mask only).
    struct SStreamRequest
    {
        std::uint32_t mode, first, end, mask;
        video::CVertexStreams* streams;
        video::CDriverBinding* binding;
    };
    std::vector<SStreamCreation> streamCreations;
    std::vector<SStreamRequest> streamRequests;
    std::vector<SStreamRequest> streamReleases;
    // Filled by the test; while it is empty, the driver's own acquisition runs.
    std::deque<std::uint32_t> scriptedStreamAnswers;

    // The driver's clock: getRealTime returns it as it is, so time stands still until the test
    // changes it.
    std::uint64_t now = 0;
    int flushes = 0;
    int presents = 0;
    std::vector<std::int32_t> presentedScreens;
    std::vector<std::string> calls;
    std::vector<video::detail::driver::SRenderState> clearStates;
    std::vector<core::recti> viewports;
    struct STransform
    {
        video::E_TRANSFORMATION_STATE state;
        core::aabbox3df bounds;
    };
    std::vector<STransform> transforms;
    std::vector<std::int32_t> screenHandles;

    using IVideoDriver::m_flags;

protected:
    void setTransformImpl(video::E_TRANSFORMATION_STATE state, const core::CMatrix4&, const core::aabbox3df& bounds,
                          std::uint32_t) override
    {
        transforms.push_back({state, bounds});
    }
    std::uint64_t getRealTime() const override { return now; }
    void presentScreen(std::int32_t screen) override
    {
        ++presents;
        presentedScreens.push_back(screen);
        // Shares the list with clears and binds, as text: screen 1 gives "present 1".
        calls.push_back("present " + std::to_string(screen));
    }
};

// A screen that records its binds into its driver's call list.
class RecordingFramebuffer : public video::IVideoDriver::IFramebuffer
{
public:
    // The driver is kept a second time under its own type, since bind and unbind need its calls
    // list. The pointer is plain, so the driver must be alive when they run.
    RecordingFramebuffer(RecordingDriver* driver, std::int32_t width, std::int32_t height, const char* name)
        : IFramebuffer(driver, width, height, 0), recorder(driver), name(name)
    {
    }
    // Binding builds what the target needs, so it is no longer dirty.
    void bind() override
    {
        recorder->calls.push_back(std::string("bind ") + name);
        m_dirty = 0;
    }
    void unbind(std::uint32_t flags, std::uint32_t dirty) override
    {
        // For a target named "screen", flags 3 and dirty 1 give "unbind screen 3 1".
        recorder->calls.push_back(std::string("unbind ") + name + " " + std::to_string(flags) + " " +
                                  std::to_string(dirty));
    }

    RecordingDriver* recorder;
    std::string name;
};

// Defined after RecordingFramebuffer because it creates one, which needs the complete type. The
// name is "screen1" for whichever handle is asked; screenHandles tells the handles apart.
inline boost::intrusive_ptr<video::IVideoDriver::IFramebuffer>
RecordingDriver::createScreenRenderTarget(const core::dimension2di& size, std::int32_t handle)
{
    screenHandles.push_back(handle);
    return new RecordingFramebuffer(this, size.Width, size.Height, "screen1");
}

// A driver already initialised with a 640x480 screen.
inline boost::intrusive_ptr<RecordingDriver> makeInitialisedDriver(std::uint8_t drawBuffers = 4,
                                                                   std::uint8_t maxSamples = 4)
{
    boost::intrusive_ptr<RecordingDriver> driver(new RecordingDriver());
    video::SDriverLimits limits;
    video::IVideoDriver::resetLimits(limits);
    // The driver names its global parameters with shared strings, whose pool
    // the engine starts.
    core::SSharedString::poolHook(true);
    // Set after resetLimits, which would otherwise overwrite them, and before initialize, which is
    // given the limits.
    limits.DrawBuffers = drawBuffers;
    limits.MaxSamples = maxSamples;
    driver->initialize(new RecordingFramebuffer(driver.get(), 640, 480, "screen"), limits);
    // Drops what initialisation wrote into calls, so a test sees its own calls from index 0. The
    // other lists and the counters are not reset, so compare those with their values at the start.
    driver->calls.clear();
    return driver;
}

} // namespace videotest
