#pragma once

#include <cstdint>

// The movie player's clocks and the calendar fields of the script Date class.
// Calendar fields are the process's local time of a time in seconds.
namespace vantle {

// The framework's millisecond tick counter (monotonic).
std::int64_t getTicksMs();
// Seconds in single precision: the count is a float before it is scaled.
double ticksToSeconds(std::int64_t ticks);
double getSeconds();
void sleepMs(std::uint32_t milliseconds);
// The wall-clock time in seconds.
std::uint32_t getSystemTime();

int getDateYear(std::int64_t seconds);     // years since 1900
int getDateFullYear(std::int64_t seconds);
int getDateMonth(std::int64_t seconds);    // 0 to 11
int getDateDay(std::int64_t seconds);      // 1 to 31
int getDateWeekday(std::int64_t seconds);  // 0 is Sunday
int getDateHours(std::int64_t seconds);
int getDateMinutes(std::int64_t seconds);
int getDateSeconds(std::int64_t seconds);
std::int64_t getDateTimeMs(std::int64_t seconds);
// Dates have whole seconds only: always 0.
int getDateMilliseconds();

} // namespace vantle
