#pragma once

#include "zanith/video/IVideoDriver.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {

class IDevice;

namespace video {

// The driver that draws nothing; its screen is a frame buffer of the
// configured window size.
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

    explicit CNullDriver(IDevice* device = nullptr);
    ~CNullDriver() override;

    boost::intrusive_ptr<IBuffer> createBuffer(const IBuffer::SCreationParameters& parameters) override;

    void setViewPortImpl(const core::recti&) override {}
    void clearBuffersImpl(std::uint32_t) override {}

protected:
    void setTransformImpl(E_TRANSFORMATION_STATE, const core::CMatrix4&, const core::aabbox3df&,
                          std::uint32_t) override
    {
    }
};

// Never fails; logs which driver it is.
boost::intrusive_ptr<IVideoDriver> createNullDriver(IDevice* device);

} // namespace video
} // namespace zanith
