/*
 * Forwards the ITimer interface to the static os::Timer and holds no state of its own. Timers of
 * different devices therefore act on one clock: a stop or a speed change through one shows through
 * the others.
 */
#pragma once

#include "zanith/ITimer.h"
#include "zanith/os/Timer.h"

namespace zanith {

// The device's timer: every operation is the process-wide engine clock's.
class CTimer : public ITimer
{
public:
    // Runs for each timer made, so a second device calls initTimer on the shared clock again.
    CTimer() { os::Timer::initTimer(); }

    std::uint64_t getRealTime() const override { return os::Timer::getRealTime(); }
    std::uint32_t getTime() const override { return os::Timer::getTime(); }
    void setTime(std::uint32_t time) override { os::Timer::setTime(time); }
    void stop() override { os::Timer::stop(); }
    void start() override { os::Timer::start(); }
    void setSpeed(float speed) override { os::Timer::setSpeed(speed); }
    float getSpeed() const override { return os::Timer::getSpeed(); }
    bool isStopped() const override { return os::Timer::isStopped(); }
    void tick() override { os::Timer::tick(); }
};

} // namespace zanith
