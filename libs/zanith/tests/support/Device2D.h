#pragma once

// An engine device that only holds a 2D driver: the video driver's 2D
// operations reach the concrete driver only through a device's 2D driver.

#include "zanith/IDevice.h"
#include "zanith/SDeviceCreationParameters.h"
#include "zanith/video/C2DDriver.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace test {

class Device2D : public IDevice
{
public:
    Device2D() : IDevice(SDeviceCreationParameters()) {}
    void set2DDriver(const boost::intrusive_ptr<video::C2DDriver>& driver) { m_driver2D = driver; }
};

} // namespace test
} // namespace zanith
