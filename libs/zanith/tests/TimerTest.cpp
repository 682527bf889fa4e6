/*
 * Tests the engine's virtual clock: how ticks, speed, nested stops and a set time decide what
 * getTime returns, and that the device timer passes its calls on to that clock. The clock's state
 * is static and shared, so the fixture resets it before each test. Apart from the first test, time
 * is moved by changing the sample, which keeps the expected values exact.
 */
#include "brum/Thread.h"
#include "zanith/CTimer.h"
#include "zanith/os/Timer.h"

#include <gtest/gtest.h>

using zanith::os::Timer;

namespace {

// Each test starts from the clock's state at load, and moves "real time" by setting
// the frame's sample the way a tick some milliseconds later would.
class EngineTimer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Timer::StaticTime = Timer::StartRealTime = 0;
        Timer::LastVirtualTime = 0;
        Timer::VirtualTimerSpeed = 1.0f;
        Timer::VirtualTimerStopCounter = 0;
        Timer::TickCount = 0;
    }
    static void advance(std::uint64_t milliseconds) { Timer::StaticTime += milliseconds; }
};

} // namespace

TEST_F(EngineTimer, VirtualTimeFollowsTheTicksOnly)
{
    EXPECT_EQ(Timer::getTime(), 0u);

    Timer::setTime(5000);
    brum::Thread::Sleep(40);
    EXPECT_EQ(Timer::getTime(), 5000u); // no tick yet
    Timer::tick();
    EXPECT_EQ(Timer::TickCount, 1u);
    // Sleep gives a lower bound of 40 ms only; the upper bound leaves room for a slow machine.
    EXPECT_GE(Timer::getTime(), 5040u);
    EXPECT_LT(Timer::getTime(), 7000u);
    EXPECT_EQ(Timer::getTime(), Timer::getTime());
    // Both real clocks read the same source; a millisecond may pass between reads.
    const auto before = Timer::getRealTimeMicroseconds() / 1000;
    const auto real = Timer::getRealTime();
    const auto after = Timer::getRealTimeMicroseconds() / 1000;
    EXPECT_GE(real, before);
    EXPECT_LE(real, after);
}

// 40 ms at half speed give 20, then 10 ms at double speed add 20, making 40. A negative speed is
// stored as 0, which freezes the time without counting as stopped.
TEST_F(EngineTimer, SpeedScalesTheAdvanceAndNegativeFreezes)
{
    Timer::setSpeed(0.5f);
    advance(40);
    EXPECT_EQ(Timer::getTime(), 20u);

    // The time already elapsed keeps the old speed.
    Timer::setSpeed(2.0f);
    EXPECT_EQ(Timer::getTime(), 20u);
    advance(10);
    EXPECT_EQ(Timer::getTime(), 40u);

    Timer::setSpeed(-1.0f);
    EXPECT_EQ(Timer::getSpeed(), 0.0f);
    EXPECT_FALSE(Timer::isStopped());
    advance(1000);
    EXPECT_EQ(Timer::getTime(), 40u);
}

// Two stops need two starts. The 2000 ms that pass in between are left out, so time resumes from
// 100.
TEST_F(EngineTimer, StopsNestAndResumeWithoutAJump)
{
    advance(100);
    Timer::stop();
    Timer::stop();
    advance(1000);
    EXPECT_EQ(Timer::getTime(), 100u);
    Timer::start();
    EXPECT_TRUE(Timer::isStopped());
    advance(1000);
    EXPECT_EQ(Timer::getTime(), 100u);
    Timer::start();
    EXPECT_FALSE(Timer::isStopped());
    const std::uint32_t resumed = Timer::getTime();
    EXPECT_EQ(resumed, 100u);
    advance(50);
    EXPECT_EQ(Timer::getTime(), resumed + 50);
}

// An unmatched start unbalances the nesting count, which reads as stopped until one stop evens it
// out.
TEST_F(EngineTimer, StartWithoutStopStopsTheClock)
{
    advance(10);
    Timer::start();
    EXPECT_TRUE(Timer::isStopped());
    const std::uint32_t frozen = Timer::getTime();
    advance(10);
    EXPECT_EQ(Timer::getTime(), frozen);
    Timer::stop();
    EXPECT_FALSE(Timer::isStopped());
}

TEST_F(EngineTimer, DeviceTimerForwardsToTheEngineClock)
{
    zanith::CTimer* timer = new zanith::CTimer;
    timer->grab();
    timer->setTime(300);
    EXPECT_EQ(Timer::LastVirtualTime, 300u);
    timer->stop();
    EXPECT_TRUE(Timer::isStopped());
    timer->start();
    timer->setSpeed(3.0f);
    EXPECT_EQ(timer->getSpeed(), 3.0f);
    advance(10);
    // 300 set, plus 10 ms at triple speed.
    EXPECT_EQ(timer->getTime(), 330u);
    timer->tick();
    EXPECT_EQ(Timer::TickCount, 1u);
    timer->drop();
}
