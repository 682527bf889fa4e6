#pragma once

// A driver that offers nothing but its own texture manager, and a texture that is
// only a name: enough for the attributes that name textures.

#include "zanith/video/CNullDriver.h"
#include "zanith/video/CTextureManager.h"
#include "zanith/video/ITexture.h"
#include "zanith/video/IVideoDriver.h"

namespace videotest {

class TestDriver : public zanith::video::IVideoDriver
{
public:
    TestDriver() : IVideoDriver(nullptr, nullptr), manager(*getTextureManager()) {}
    void setViewPortImpl(const zanith::core::recti&) override {}
    void clearBuffersImpl(std::uint32_t) override {}
    boost::intrusive_ptr<zanith::video::IBuffer> createBuffer(
        const zanith::video::IBuffer::SCreationParameters& p) override
    {
        return new zanith::video::CNullDriver::CBuffer(this, p);
    }

    zanith::video::CTextureManager& manager;

protected:
    void setTransformImpl(zanith::video::E_TRANSFORMATION_STATE, const zanith::core::CMatrix4&,
                          const zanith::core::aabbox3df&, std::uint32_t) override
    {
    }
};

class TestTexture : public zanith::video::ITexture
{
public:
    explicit TestTexture(const char* name) : ITexture(name) {}
};

} // namespace videotest
