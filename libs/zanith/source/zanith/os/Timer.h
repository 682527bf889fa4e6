#pragma once

#include <cstdint>

namespace zanith {
namespace os {

// The engine's one clock. Real time is sampled once per frame by tick; the virtual
// time derived from it moves only at ticks, so every reader in a frame sees the same
// value. Used on the main thread only, except the real-time reads.
class Timer
{
public:
    static std::uint64_t getRealTimeMicroseconds();
    static std::uint64_t getRealTime();

    static void initTimer();
    static void tick();

    static std::uint32_t getTime();
    static void setTime(std::uint32_t time);
    // Stops nest: every stop needs its start before the clock runs again.
    static void stop();
    static void start();
    static bool isStopped() { return VirtualTimerStopCounter != 0; }
    // A negative speed counts as 0.
    static void setSpeed(float speed);
    static float getSpeed() { return VirtualTimerSpeed; }

    static std::uint64_t StaticTime;
    static std::uint64_t StartRealTime;
    static std::uint32_t LastVirtualTime;
    static float VirtualTimerSpeed;
    static std::int32_t VirtualTimerStopCounter;
    static std::uint32_t TickCount;
};

} // namespace os
} // namespace zanith
