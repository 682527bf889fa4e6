/*
 * Exercises the clock functions: the tick count and its conversion to seconds, the wall clock, and
 * the calendar fields of a time given in seconds since 1970. Where a test reads the running clock
 * it checks a bound instead of an exact value. TimeZone swaps the process-wide TZ variable for one
 * scope, so the calendar test can expect fixed local fields.
 */
#include "vantle/core/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace vantle;

namespace {

// Runs the test body in a given time zone and puts the old one back.
class TimeZone
{
public:
    explicit TimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_hadZone = old != nullptr;
        // Copied before setenv runs, because the pointer from getenv may not survive a change to
        // the variable.
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (m_hadZone)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone;
    std::string m_old;
};

} // namespace

TEST(VantleClock, TicksBecomeSecondsInSinglePrecision)
{
    // A float has 24 significant bits, so 16777217 (2^24 + 1) rounds to 16777216 before the
    // multiplication.
    EXPECT_EQ(ticksToSeconds(16777217), ticksToSeconds(16777216));
    EXPECT_EQ(ticksToSeconds(16777216), double(16777216.0f * 0.001f));
    EXPECT_EQ(ticksToSeconds(1500), double(1500.0f * 0.001f));

    std::int64_t before = getTicksMs();
    sleepMs(2);
    EXPECT_GE(getTicksMs(), before + 2);
    EXPECT_GE(getSeconds(), ticksToSeconds(before));
}

TEST(VantleClock, SystemTimeIsTheWallClockInUnsigned32Bits)
{
    std::uint32_t now = std::uint32_t(std::time(nullptr));
    std::uint32_t read = getSystemTime();
    // The second may turn over between the two reads, so 1 is allowed; a reading behind now would
    // wrap to a huge unsigned value and fail.
    EXPECT_LE(read - now, 1u);
}

TEST(VantleClock, CalendarFieldsAreLocalTime)
{
    TimeZone zone("EST5");
    // Midnight UTC on 1 January 1970 is 19:00 on 31 December 1969 five hours west.
    EXPECT_EQ(getDateYear(0), 69);
    EXPECT_EQ(getDateFullYear(0), 1969);
    // Months count from 0, so 11 is December; weekdays count from Sunday as 0, so 3 is Wednesday.
    EXPECT_EQ(getDateMonth(0), 11);
    EXPECT_EQ(getDateDay(0), 31);
    EXPECT_EQ(getDateWeekday(0), 3);
    EXPECT_EQ(getDateHours(0), 19);
    EXPECT_EQ(getDateMinutes(0), 0);
    EXPECT_EQ(getDateSeconds(0), 0);
    EXPECT_EQ(getDateTimeMs(0), 0);
    EXPECT_EQ(getDateMilliseconds(), 0);

    // 2000-02-29 12:34:56 UTC.
    const std::int64_t leapDay = 951827696;
    EXPECT_EQ(getDateMonth(leapDay), 1);
    EXPECT_EQ(getDateDay(leapDay), 29);
    EXPECT_EQ(getDateHours(leapDay), 7);
    EXPECT_EQ(getDateMinutes(leapDay), 34);
    EXPECT_EQ(getDateSeconds(leapDay), 56);
    EXPECT_EQ(getDateTimeMs(leapDay), leapDay * 1000);
    EXPECT_EQ(getDateMilliseconds(), 0);

    // A time no calendar holds reads as zero fields, not as a fault.
    EXPECT_EQ(getDateMonth(INT64_MAX), 0);
}
