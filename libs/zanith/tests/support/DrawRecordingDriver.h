#pragma once

// A recording driver that also records every draw that reaches the concrete
// driver (with the material, map and world transformation in effect), every
// 2D image, and can hand back a binding of its choice for drawn geometry.

#include "RecordingVideoDriver.h"

#include "zanith/core/SSharedString.h"
#include "zanith/video/CDriverBinding.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"

#include <vector>

namespace videotest {

class DrawRecordingDriver : public RecordingDriver
{
public:
    explicit DrawRecordingDriver(IDevice* device = nullptr) : RecordingDriver(nullptr, nullptr, device) {}

    struct SDraw
    {
        video::CVertexStreams* streams;
        video::CPrimitiveStream primitives;
        video::CMaterial* material;
        video::CMaterialVertexAttributeMap* map;
        core::CMatrix4 world;
    };
    struct SImage
    {
        core::recti destination;
        core::recti source;
        const core::recti* clip;
        video::CMaterial* material;
    };
    struct SBindingRequest
    {
        video::CDriverBinding* cached;
        IReferenceCounted* owner;
    };

    void draw2DImageImpl(const core::recti& destination, const core::recti& source, const video::SColor*,
                         const core::recti* clip) override
    {
        images.push_back({destination, source, clip, getRequestedMaterial().get()});
    }

    // The file system files are read through, when set.
    io::IFileSystem* getFileSystem() const override { return fileSystem ? fileSystem : RecordingDriver::getFileSystem(); }

    io::IFileSystem* fileSystem = nullptr;
    std::vector<SDraw> draws;
    std::vector<SImage> images;
    std::vector<SBindingRequest> bindingRequests;
    // When set, drawn geometry gets this binding back instead of its cached one.
    video::CDriverBinding* nextBinding = nullptr;

protected:
    void drawPrimitivesImpl(video::CVertexStreams& streams, const video::CPrimitiveStream& primitives,
                            std::uint32_t) override
    {
        draws.push_back({&streams, primitives, getRequestedMaterial().get(), getRequestedAttributeMap().get(),
                         getTransform(video::ETS_WORLD)});
    }
    video::CDriverBinding* getDrawnGeometryBinding(video::CVertexStreams&, const video::CPrimitiveStream&,
                                                   video::CDriverBinding* cached, IReferenceCounted* owner) override
    {
        bindingRequests.push_back({cached, owner});
        video::CDriverBinding* next = nextBinding;
        nextBinding = nullptr;
        return next ? next : cached;
    }
};

// A draw-recording driver already initialised with a 640x480 screen.
// 2D images reach draw2DImageImpl only through a device's 2D driver.
inline boost::intrusive_ptr<DrawRecordingDriver> makeDrawRecordingDriver(IDevice* device = nullptr)
{
    boost::intrusive_ptr<DrawRecordingDriver> driver(new DrawRecordingDriver(device));
    video::SDriverLimits limits;
    video::IVideoDriver::resetLimits(limits);
    core::SSharedString::poolHook(true);
    driver->initialize(new RecordingFramebuffer(driver.get(), 640, 480, "screen"), limits);
    driver->calls.clear();
    return driver;
}

} // namespace videotest
