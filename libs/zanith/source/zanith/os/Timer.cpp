/*
 * Derives a virtual millisecond clock from a microsecond one: a base value plus the scaled real
 * time between the last re-base and the last tick. Setting the time, changing the speed and ending
 * a stop all re-base through setTime.
 */
#include "zanith/os/Timer.h"

#include "brum/Clock.h"

namespace zanith {
namespace os {

std::uint64_t Timer::StaticTime = 0;
std::uint64_t Timer::StartRealTime = 0;
std::uint32_t Timer::LastVirtualTime = 0;
float Timer::VirtualTimerSpeed = 1.0f;
std::int32_t Timer::VirtualTimerStopCounter = 0;
std::uint32_t Timer::TickCount = 0;

std::uint64_t Timer::getRealTimeMicroseconds()
{
    return std::uint64_t(brum::GetMicroseconds());
}

std::uint64_t Timer::getRealTime()
{
    return getRealTimeMicroseconds() / 1000;
}

void Timer::initTimer()
{
    StaticTime = StartRealTime = getRealTime();
}

void Timer::tick()
{
    StaticTime = getRealTime();
    ++TickCount;
}

std::uint32_t Timer::getTime()
{
    if (isStopped())
        return LastVirtualTime;
    const float elapsed = float(StaticTime - StartRealTime);
    const float scaled = elapsed * VirtualTimerSpeed;
    // Truncated; a huge span wraps like the 32-bit time itself.
    std::uint32_t advance = 0;
    // Converting a float of 2^64 or more to a 64-bit integer is undefined, so it is caught first.
    if (scaled >= 18446744073709551616.0f)
        advance = 0xFFFFFFFFu;
    else if (scaled > 0.0f)
        advance = std::uint32_t(std::uint64_t(scaled));
    return advance + LastVirtualTime;
}

void Timer::setTime(std::uint32_t time)
{
    LastVirtualTime = time;
    StaticTime = StartRealTime = getRealTime();
}

void Timer::stop()
{
    // Only the outermost stop freezes the time; nested ones just count down.
    if (!isStopped())
        LastVirtualTime = getTime();
    --VirtualTimerStopCounter;
}

void Timer::start()
{
    // Re-basing on the present real time keeps the stopped span out of the virtual time.
    if (++VirtualTimerStopCounter == 0)
        setTime(LastVirtualTime);
}

void Timer::setSpeed(float speed)
{
    // Banks the time run at the old speed; otherwise 1000 ms elapsed at speed 1 would jump to 2000
    // on a change to 2.
    setTime(getTime());
    VirtualTimerSpeed = speed < 0.0f ? 0.0f : speed;
}

} // namespace os
} // namespace zanith
