#pragma once

// A driver without a screen that reads its files through the file system it is
// given, with the shader manager the test chooses.

#include "zanith/video/CNullDriver.h"
#include "zanith/video/IVideoDriver.h"

namespace videotest {

namespace video = zanith::video;
namespace io = zanith::io;
namespace core = zanith::core;

class FileSystemDriver : public video::IVideoDriver
{
public:
    FileSystemDriver(io::IFileSystem* fileSystem, video::IShaderManager* shaderManager)
        : IVideoDriver(nullptr, shaderManager), fileSystem(fileSystem)
    {
    }
    io::IFileSystem* getFileSystem() const override { return fileSystem; }
    void setViewPortImpl(const core::recti&) override {}
    void clearBuffersImpl(std::uint32_t) override {}
    boost::intrusive_ptr<video::IBuffer> createBuffer(const video::IBuffer::SCreationParameters& p) override
    {
        return new video::CNullDriver::CBuffer(this, p);
    }
    io::IFileSystem* fileSystem;

protected:
    void setTransformImpl(video::E_TRANSFORMATION_STATE, const core::CMatrix4&, const core::aabbox3df&,
                          std::uint32_t) override
    {
    }
};

} // namespace videotest
