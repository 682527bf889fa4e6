/*
 * Reads the framework's tick counter and the wall clock, and splits a time in seconds into local
 * calendar fields. The getters from year down to second each convert the time afresh through
 * localFields and keep nothing between calls.
 */
#include "vantle/core/clock.h"

#include "brum/Clock.h"
#include "brum/Thread.h"

#include <ctime>

namespace vantle {

namespace {

// The local calendar fields; all zero for a time the C library cannot place.
std::tm localFields(std::int64_t seconds)
{
    std::tm fields{};
    std::time_t time = std::time_t(seconds);
    // localtime_r answers null when the year does not fit its field; after the reset
    // getDateFullYear gives 1900 and getDateDay gives 0.
    if (!localtime_r(&time, &fields))
        fields = std::tm{};
    return fields;
}

} // namespace

std::int64_t getTicksMs()
{
    return brum::GetMilliseconds();
}

double ticksToSeconds(std::int64_t ticks)
{
    // A float holds every whole number only up to 16777216, about 4.7 hours of milliseconds;
    // beyond that, neighbouring ticks can give the same seconds.
    return double(float(ticks) * 0.001f);
}

double getSeconds()
{
    return ticksToSeconds(getTicksMs());
}

void sleepMs(std::uint32_t milliseconds)
{
    brum::Thread::Sleep(milliseconds);
}

std::uint32_t getSystemTime()
{
    return std::uint32_t(std::time(nullptr));
}

int getDateYear(std::int64_t seconds)
{
    return localFields(seconds).tm_year;
}

int getDateFullYear(std::int64_t seconds)
{
    return localFields(seconds).tm_year + 1900;
}

int getDateMonth(std::int64_t seconds)
{
    return localFields(seconds).tm_mon;
}

int getDateDay(std::int64_t seconds)
{
    return localFields(seconds).tm_mday;
}

int getDateWeekday(std::int64_t seconds)
{
    return localFields(seconds).tm_wday;
}

int getDateHours(std::int64_t seconds)
{
    return localFields(seconds).tm_hour;
}

int getDateMinutes(std::int64_t seconds)
{
    return localFields(seconds).tm_min;
}

int getDateSeconds(std::int64_t seconds)
{
    return localFields(seconds).tm_sec;
}

std::int64_t getDateTimeMs(std::int64_t seconds)
{
    // Wraps rather than overflows for times no calendar holds.
    return std::int64_t(std::uint64_t(seconds) * 1000u);
}

int getDateMilliseconds()
{
    return 0;
}

} // namespace vantle
