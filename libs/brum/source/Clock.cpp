#include "brum/Clock.h"

#include <time.h>

namespace brum {

namespace {

std::int64_t MonotonicMicroseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

const double kTickFrequency = 1000000.0;

} // namespace

std::int64_t GetTicks()
{
    // Taken once, by whichever thread calls first.
    static const std::int64_t start = MonotonicMicroseconds();
    return MonotonicMicroseconds() - start;
}

std::int64_t GetTickFrequency()
{
    return static_cast<std::int64_t>(kTickFrequency);
}

std::int64_t GetMicroseconds()
{
    return static_cast<std::int64_t>(static_cast<double>(GetTicks()) / kTickFrequency * 1000000.0);
}

std::int64_t GetMilliseconds()
{
    return static_cast<std::int64_t>(static_cast<double>(GetTicks()) / kTickFrequency * 1000.0);
}

std::int64_t GetNanoseconds()
{
    return static_cast<std::int64_t>(static_cast<double>(GetTicks()) / kTickFrequency * 1000000000.0);
}

void ToDateTime(std::time_t time, DateTime& dateTime)
{
    std::tm local{};
    localtime_r(&time, &local);
    dateTime.year = local.tm_year + 1900;
    dateTime.dayOfYear = local.tm_yday;
    dateTime.hour = local.tm_hour;
    dateTime.minute = local.tm_min;
    dateTime.second = local.tm_sec;
    dateTime.milliseconds = 0;
    dateTime.month = local.tm_mon;
    dateTime.day = local.tm_mday;
    dateTime.dayOfWeek = local.tm_wday;
}

void GetDateTime(DateTime& dateTime)
{
    ToDateTime(std::time(nullptr), dateTime);
}

} // namespace brum
