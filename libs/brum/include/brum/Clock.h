#pragma once

#include <cstdint>
#include <ctime>

// The framework's clocks count from the first call of any of them, on the
// monotonic clock; calendar values use the local wall time.
namespace brum {

// Microseconds since the first clock call of the process.
std::int64_t GetTicks();
std::int64_t GetTickFrequency();
std::int64_t GetMicroseconds();
std::int64_t GetMilliseconds();
std::int64_t GetNanoseconds();

struct DateTime
{
    std::int32_t year;         // four digits
    std::int32_t dayOfYear;    // 0 to 365
    std::int32_t hour;
    std::int32_t minute;
    std::int32_t second;
    std::int32_t milliseconds; // always 0
    std::int32_t month;        // 0 to 11
    std::int32_t day;          // day of the month, 1 to 31
    std::int32_t dayOfWeek;    // 0 is Sunday
};

// The current local date and time.
void GetDateTime(DateTime& dateTime);
// The local date and time of a time value.
void ToDateTime(std::time_t time, DateTime& dateTime);

} // namespace brum
