#pragma once

// An application whose engine device has a timer that tests set: the
// engine clock of code that reads the device timer's real time.

#include <cstdint>

#include "shell/Application.h"
#include "shell/iFPS.h"
#include "support/FakeTimer.h"
#include "zanith/IDevice.h"

namespace gametest {

class ClockDevice
{
public:
    ClockDevice()
    {
        m_device = new Device();
        // Only the device: the game's start-up is not part of these tests.
        m_application.m_device = m_device;
    }
    ~ClockDevice() { m_application.m_device.reset(); }
    ClockDevice(const ClockDevice&) = delete;
    ClockDevice& operator=(const ClockDevice&) = delete;

    void Set(std::uint64_t ms) { m_device->timer->now = ms; }
    void Advance(std::uint64_t ms) { m_device->timer->now += ms; }
    Application& App() { return m_application; }

private:
    using Timer = FakeTimer;
    struct Device : zanith::IDevice
    {
        Device() : IDevice(zanith::SDeviceCreationParameters())
        {
            timer = new Timer();
            m_timer = timer;
        }
        Timer* timer;
    };

    boost::intrusive_ptr<Device> m_device;
    iFPS m_application{nullptr};
};

} // namespace gametest
