/*
 * Runs the audio drivers without a sound card. The first test queues a buffer on a null driver
 * source and polls until the driver's thread has used it up. The second sets environment
 * variables, lets CreateDriver choose, and identifies the result by dynamic_cast. Both destroy the
 * minibus singleton last, after their drivers are finished.
 */
#include "tymp_driver_callback_source.h"
#include "tymp_driver_null.h"
#include "tymp_driver_sdl.h"
#include "tymp_minibus_system.h"
#include "tymp_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// Without a device the null driver's own thread still consumes the mix, so a
// sound reaches its end.
TEST(NullDriver, ConsumesQueuedSoundOnItsOwnThread)
{
    tymp::DriverNull driver;
    ASSERT_TRUE(driver.Init(0));
    auto* s = static_cast<tymp::DriverCallbackSourceInterface*>(driver.CreateDriverSource());
    ASSERT_NE(s, nullptr);
    TrackParams track{1, 32000, 16, 0};
    tymp::DriverSourceParam param;
    s->Init(&track, &param);
    // 1600 samples of 16 bits make the 3200 bytes queued below, 50 ms of mono sound at 32000 Hz.
    std::vector<std::int16_t> pcm(1600, 100);
    s->QueueBuffer(pcm.data(), 3200);
    s->Play();
    // Polls for about 10 s at least (2000 sleeps of 5 ms), so a stalled driver fails the test
    // instead of hanging it.
    for (int i = 0; i < 2000 && s->GetState() != 3; ++i)
        tymp::SleepMs(5);
    EXPECT_EQ(s->GetState(), 3) << "ran dry";
    EXPECT_EQ(s->GetBytePosition(), 3200);
    EXPECT_GT(driver.GetFramesConsumed(), 0);
    driver.Suspend();
    driver.Resume();
    driver.DestroyDriverSource(s);
    driver.Shutdown();
    EXPECT_EQ(driver.CreateDriverSource(), nullptr);
    tymp::MiniBusManager::DestroyInstance();
}

TEST(CreateDriver, ChoosesNullOnRequestAndOpensSdlsDummyDevice)
{
    setenv("ARKWARDEN_AUDIO", "null", 1);
    tymp::DriverInterface* driver = tymp::CreateDriver();
    ASSERT_NE(dynamic_cast<tymp::DriverNull*>(driver), nullptr);
    tymp::DestroyDriver(driver);

    // SDL's dummy driver: no sound card, no sample assertions.
    setenv("ARKWARDEN_AUDIO", "sdl", 1);
    // SDL reads this variable when its audio starts, so it must be set before CreateDriver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    driver = tymp::CreateDriver();
    auto* sdl = dynamic_cast<tymp::DriverSDL*>(driver);
    ASSERT_NE(sdl, nullptr) << "dummy device did not open";
    EXPECT_GT(sdl->GetDeviceRate(), 0);
    sdl->Suspend();
    EXPECT_TRUE(sdl->IsPaused());
    sdl->Resume();
    EXPECT_FALSE(sdl->IsPaused());
    sdl->Shutdown();
    sdl->Suspend();
    EXPECT_FALSE(sdl->IsPaused()) << "inactive: nothing";
    EXPECT_EQ(sdl->CreateDriverSource(), nullptr);
    tymp::DestroyDriver(driver);

    // A device that cannot open falls back to the null driver.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    driver = tymp::CreateDriver();
    EXPECT_NE(dynamic_cast<tymp::DriverNull*>(driver), nullptr);
    tymp::DestroyDriver(driver);
    // The environment belongs to the whole process, so later tests would otherwise inherit these
    // choices.
    unsetenv("ARKWARDEN_AUDIO");
    unsetenv("SDL_AUDIODRIVER");
    tymp::MiniBusManager::DestroyInstance();
}
