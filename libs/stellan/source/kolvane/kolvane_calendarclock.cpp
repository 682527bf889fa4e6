#include "kolvane/CalendarClock.h"

#include <atomic>

namespace kolvane {

namespace {

std::time_t SystemTime()
{
    return std::time(nullptr);
}

std::atomic<CalendarClock::Function> g_clock{&SystemTime};

} // namespace

std::time_t CalendarClock::Now()
{
    return g_clock.load()();
}

void CalendarClock::Set(Function clock)
{
    g_clock.store(clock ? clock : &SystemTime);
}

} // namespace kolvane
