#pragma once

#include "zanith/video/IFramebuffer.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/IVideoDriver.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {

class IDevice;

namespace video {

// The driver that draws nothing: the driver-neutral machinery runs as usual,
// while what would reach a graphics interface does nothing, fails or makes
// objects without storage. Its screen is a frame buffer of the configured
// window size.
class CNullDriver : public IVideoDriver
{
public:
    // A buffer without driver storage: its data lives only in its client copy.
    class CBuffer : public IBuffer
    {
    public:
        using IBuffer::IBuffer;

    protected:
        void bindImpl(std::uint32_t, std::uint32_t) override {}
        void resetHostImpl(std::uint32_t, std::uint32_t) override {}
        void* mapImpl(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return nullptr; }
        void unmapImpl() override {}
        boost::intrusive_ptr<IBuffer> cloneImpl(const SCreationParameters& parameters) override;
        void subDataImpl(std::uint32_t, std::uint32_t, const void*, std::uint32_t, std::uint32_t) override {}
        void commitRangesImpl(CDirtyRangeSet&, std::uint32_t, std::uint32_t) override {}
    };

    // A texture without driver storage: uploading only clears its data-dirty bit.
    class CTexture : public ITexture
    {
    public:
        using ITexture::ITexture;

    protected:
        bool bindImpl(std::uint32_t, std::uint32_t) override
        {
            m_state->DirtyMask &= static_cast<std::uint16_t>(~ETD_DATA);
            return true;
        }
    };

    // The screen: nothing to bind.
    class CFramebuffer : public IFramebuffer
    {
    public:
        using IFramebuffer::IFramebuffer;
        void bind() override { m_dirty = 0; }
        void unbind(std::uint32_t, std::uint32_t) override {}
    };

    // A stand-alone driver; logs which driver it is.
    explicit CNullDriver(IDevice* device = nullptr);
    // A driver sharing the managers and the default light of source; logs nothing.
    explicit CNullDriver(IVideoDriver* source);
    ~CNullDriver() override;

    boost::intrusive_ptr<IBuffer> createBuffer(const IBuffer::SCreationParameters& parameters) override;

    void setViewPortImpl(const core::recti&) override {}
    void clearBuffersImpl(std::uint32_t) override {}
    void swapBuffers(std::uint32_t) override {}

protected:
    boost::intrusive_ptr<ITexture> createTexture(const char* name, const STextureDesc& desc) override;
    bool createTexture(ITexture* texture, const STextureDesc& desc) override;

    void setTransformImpl(E_TRANSFORMATION_STATE, const core::CMatrix4&, const core::aabbox3df&,
                          std::uint32_t) override
    {
    }

private:
    // The screen frame buffer of the window's size, then the driver core.
    void createScreen();
};

// Never fails; logs which driver it is.
boost::intrusive_ptr<IVideoDriver> createNullDriver(IDevice* device);

} // namespace video
} // namespace zanith
