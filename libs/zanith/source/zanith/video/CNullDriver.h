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
    explicit CNullDriver(IDevice* device = nullptr);
    ~CNullDriver() override;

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
