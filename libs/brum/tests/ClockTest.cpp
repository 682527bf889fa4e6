/*
 * Checks the clocks, the sleep and the calendar conversion. Elapsed times are held to the exact
 * sleep length from below and only loosely from above, because a sleep may last longer than asked.
 */
#include "brum/Clock.h"
#include "brum/Thread.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

TEST(Clock, MillisecondsRightAfterTheFirstClockCallAreZero)
{
    // In a fresh process, so that this is the first clock call there.
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // The exit code of the child carries the result: 0 when the milliseconds are still zero.
    EXPECT_EXIT(
        {
            brum::GetTicks();
            std::exit(brum::GetMilliseconds() == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Clock, SleepsAndClocksAgree)
{
    std::int64_t start = brum::GetMicroseconds();
    brum::Thread::Sleep(0);
    std::int64_t afterZero = brum::GetMicroseconds();
    EXPECT_LT(afterZero - start, 50000);

    std::int64_t startMs = brum::GetMilliseconds();
    std::int64_t startNs = brum::GetNanoseconds();
    brum::Thread::Sleep(5);
    EXPECT_GE(brum::GetMilliseconds() - startMs, 5);
    EXPECT_GE(brum::GetNanoseconds() - startNs, 5000000);
    EXPECT_LT(brum::GetMilliseconds() - startMs, 1000);

    EXPECT_EQ(brum::GetTickFrequency(), 1000000);
    std::int64_t ticks = brum::GetTicks();
    brum::Thread::Sleep(20);
    std::int64_t elapsed = brum::GetTicks() - ticks;
    EXPECT_GE(elapsed, 20000);
    EXPECT_LT(elapsed, 1000000);
}

TEST(Clock, DateTimeOfATimeValue)
{
    setenv("TZ", "UTC", 1);
    // The expected hour holds in UTC only; tzset makes the C library take up the changed variable.
    tzset();
    brum::DateTime dt{};
    brum::ToDateTime(1362215103, dt); // 09:05:03 on Saturday, 2 March 2013
    EXPECT_EQ(dt.year, 2013);
    // Months count from 0, so March is 2, while days of the month count from 1.
    EXPECT_EQ(dt.month, 2);
    EXPECT_EQ(dt.day, 2);
    EXPECT_EQ(dt.dayOfWeek, 6);
    EXPECT_EQ(dt.hour, 9);
    EXPECT_EQ(dt.minute, 5);
    EXPECT_EQ(dt.second, 3);
    EXPECT_EQ(dt.milliseconds, 0);
    // Days of the year count from 0: 31 + 28 + 1 = 60.
    EXPECT_EQ(dt.dayOfYear, 60);

    brum::DateTime now{};
    brum::GetDateTime(now);
    EXPECT_GE(now.year, 2024);
}
