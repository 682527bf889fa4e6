#pragma once

// An engine timer whose real time tests set: the clock of code that reads a
// timer it is given, or the engine device's.

#include <cstdint>

#include "zanith/ITimer.h"

namespace gametest {

struct FakeTimer : zanith::ITimer
{
    std::uint64_t getRealTime() const override { return now; }
    std::uint32_t getTime() const override { return static_cast<std::uint32_t>(now); }
    void setTime(std::uint32_t time) override { now = time; }
    void stop() override {}
    void start() override {}
    void setSpeed(float) override {}
    float getSpeed() const override { return 1.0f; }
    bool isStopped() const override { return false; }
    void tick() override {}

    std::uint64_t now = 0;
};

} // namespace gametest
