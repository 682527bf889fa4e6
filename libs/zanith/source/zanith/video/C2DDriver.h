#pragma once

#include "zanith/video/IVideoDriver.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace video {

// The 2D renderer over a video driver. So far it only holds its driver;
// drawing comes with the scene graph code.
class C2DDriver : public IReferenceCounted
{
public:
    explicit C2DDriver(const boost::intrusive_ptr<IVideoDriver>& driver) : m_driver(driver) {}

    IVideoDriver* getVideoDriver() const { return m_driver.get(); }

private:
    boost::intrusive_ptr<IVideoDriver> m_driver;
};

} // namespace video
} // namespace zanith
