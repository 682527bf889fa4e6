#pragma once

// A driver that offers nothing but its own texture manager, and a texture that is
// only a name: enough for the attributes that name textures.

#include "zanith/video/CNullDriver.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/IVideoDriver.h"

namespace videotest {

class TestDriver : public zanith::video::IVideoDriver
{
public:
    // Admits every texture type, any size, depth and float formats, so that tests of
    // textures and their manager are not refused at creation.
    TestDriver() : IVideoDriver(nullptr, nullptr), manager(*getTextureManager())
    {
        for (std::uint32_t bit : {3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 21u, 22u, 23u})
            enableCapability(bit);
    }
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

// A 1×1 texture made and registered by the driver's texture manager, recorded
// as loaded from fileName.
inline boost::intrusive_ptr<zanith::video::ITexture> addNamedTexture(TestDriver& driver, const char* name,
                                                                     const char* fileName)
{
    zanith::video::STextureDesc desc;
    desc.PixelFormat = 15; // EPF_R8G8B8A8
    desc.Width = desc.Height = 1;
    boost::intrusive_ptr<zanith::video::ITexture> texture = driver.manager.addTexture(name, desc, false).first;
    if (texture)
        driver.manager.setTextureFileName(texture->getID(), fileName);
    return texture;
}

class TestTexture : public zanith::video::ITexture
{
public:
    explicit TestTexture(const char* name) : ITexture(name) {}
};

} // namespace videotest
