/*
 * Checks that enabling the accelerometer starts its thread, that the thread ends by itself where
 * the device is missing, and that the setting survives this.
 */
#include "InputManagerImpl.h"

#include "brum/Console.h"
#include "brum/InputManager.h"
#include "brum/Thread.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AccelerometerThread, EndsByItselfWithoutTheDevice)
{
    const bool wasOn = brum::SetOutputDebugString(true);
    brum::InputManager input;
    auto& thread = input.GetImpl()->GetAccelerometerThread();
    EXPECT_NE(brum::Thread::STATE_RUNNING, thread.GetState()) << "nothing starts it with the manager";

    // Capturing begins before the thread starts, since its message may come at once.
    testing::internal::CaptureStdout();
    input.EnableAccelerometer(true, 0.3f);
    // Bounded, so a thread that does not end fails the check below instead of hanging the test.
    for (int i = 0; i < 500 && thread.GetState() != brum::Thread::STATE_NOT_RUNNING; ++i)
        brum::Thread::Sleep(10);
    const std::string out = testing::internal::GetCapturedStdout();
    brum::SetOutputDebugString(wasOn);

    EXPECT_EQ(brum::Thread::STATE_NOT_RUNNING, thread.GetState());
    EXPECT_NE(std::string::npos, out.find("Accelerometer not supported - stopping accelerometer... \n")) << out;
    // The setting records what the caller asked for, not whether the thread runs.
    EXPECT_TRUE(input.IsAccelerometerEnabled());

    input.EnableAccelerometer(false, 1.0f);
    EXPECT_FALSE(input.IsAccelerometerEnabled());
}

} // namespace
