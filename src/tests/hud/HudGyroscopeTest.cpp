#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hud/HudInputFixture.h"
#include "shell/AccelerometerAndroid.h"
#include "shell/GyroscopeAndroid.h"
#include "support/ApplicationFixture.h"

namespace {

using namespace gametest;
using Vector = HUDControl::Vector;

TEST(Gyroscope, TheSmoothedChangeWeighsBySlot)
{
    // The ring's slots weigh 1, 3, 5 and 7 sixteenths: a change of 1 read
    // into slot k (the construction's update filled slot 0) gives (2k + 1) / 16.
    struct Case
    {
        std::int32_t readingsBefore;
        float delta;
    };
    for (const Case c : {Case{0, 0.1875f}, Case{1, 0.3125f}, Case{2, 0.4375f}, Case{3, 0.0625f}}) {
        SCOPED_TRACE(c.readingsBefore);
        GyroscopeAndroid gyro;
        for (std::int32_t i = 0; i < c.readingsBefore; ++i)
            gyro.SetAngles(0.0f, 0.0f, 0.0f);
        gyro.SetAngles(1.0f, 0.0f, -1.0f);
        EXPECT_FLOAT_EQ(gyro.GetDelta1(), c.delta);
        EXPECT_FLOAT_EQ(gyro.GetDelta2(), 0.0f);
        EXPECT_FLOAT_EQ(gyro.GetDelta3(), -c.delta);
    }
    // The change is the shortest way round: from just below pi to just
    // above -pi is a small step forward.
    GyroscopeAndroid wrap;
    wrap.SetAngles(3.1f, 0.0f, 0.0f);
    wrap.SetAngles(-3.1f, 0.0f, 0.0f);
    EXPECT_NEAR(wrap.GetRawChange1(), 0.0f, 1e-6f) << "no change since the last reading";
    EXPECT_NEAR(wrap.GetDelta1(), (3.1f * 3.0f + (6.2831853f - 6.2f) * 5.0f) * 0.0625f, 1e-4f);
}

// The look update with the gyroscope of an application.
class HudGyroscopeTest : public HudInputFixture
{
protected:
    void SetUp() override
    {
        HudInputFixture::SetUp();
        // Made after the level's HUD, so that it is the current application.
        application = std::make_unique<TestApplication>();
        App().m_touchScreen = &tracker;
        App().m_gyroscope = new GyroscopeAndroid();
        App().m_gyroscopeAvailable = true;
        Settings().aimAssist = false;
        Settings().gyroscopicAiming = true;
        Settings().gyroSensitivity = 100;
    }
    // The frame's look change from one update, with the camera stick as it is.
    Vector Look()
    {
        hud->m_aimState.lookDeltaX = hud->m_aimState.lookDeltaY = 0.0f;
        hud->UpdateAim(16);
        return Vector(hud->m_aimState.lookDeltaX, hud->m_aimState.lookDeltaY);
    }
    // The device turned so that the smoothed first angle is `delta1` and
    // the third `delta3` (one reading into slot 1, weight 3/16).
    void Turn(float delta1, float delta3)
    {
        App().m_gyroscope->SetAngles(delta1 / 0.1875f, 0.0f, delta3 / 0.1875f);
    }

    // The application's settings are the current ones once it exists.
    static GameSettings& Settings() { return *GameSettings::GetInstance(); }

    void TearDown() override
    {
        HudInputFixture::TearDown();
        App().m_touchScreen = nullptr;
        application.reset();
    }

    std::unique_ptr<TestApplication> application;
    TestApplication& App() { return *application; }
};

TEST_F(HudGyroscopeTest, TheSticksWeighLessWhileTheGyroscopeAims)
{
    ASSERT_NE(fingers->PressStick("Thumbstick_camera", Vector(0.8f, 0)), -1);
    for (int i = 0; i < 6; ++i)
        Step();
    // A still device: the stick alone, at a sixteenth, and no 14.1.
    EXPECT_NEAR(Look().X, 0.8f * 0.0625f, 1e-5f);
    // A moving device: everything, the stick included, times 14.1.
    Turn(0.0f, 0.001f);
    const Vector moving = Look();
    EXPECT_NEAR(moving.X, (0.8f * 0.0625f - 0.001f * 70.5f) * 14.1f, 1e-3f);
    // Gyroscopic aiming off: the stick at full weight, the device ignored.
    Settings().gyroscopicAiming = false;
    EXPECT_NEAR(Look().X, 0.8f, 1e-5f);
}

TEST_F(HudGyroscopeTest, TheFirstAngleTurnsVerticallyAndTheThirdHorizontally)
{
    struct Case
    {
        const char* what;
        bool invertY;
        float delta1;
        float delta3;
        float lookY; // before the 14.1
        float lookX;
    };
    constexpr float k = 70.5f;
    const Case cases[] = {
        {"as the device turns", false, 0.01f, 0.02f, 0.01f * k, -0.02f * k},
        {"invert-Y turns the vertical part over", true, 0.01f, 0.02f, -0.01f * k, -0.02f * k},
        {"a small motion is taken as it comes", false, 0.005f / k, 0.0f, 0.005f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delete App().m_gyroscope;
        App().m_gyroscope = new GyroscopeAndroid();
        Settings().invertYAxis = c.invertY;
        Turn(c.delta1, c.delta3);
        const Vector look = Look();
        EXPECT_NEAR(look.Y, c.lookY * 14.1f, 1e-4f);
        EXPECT_NEAR(look.X, c.lookX * 14.1f, 1e-4f);
    }
    Settings().invertYAxis = false;
}

TEST_F(HudGyroscopeTest, ATargetUnderTheReticleHalvesTheLook)
{
    Settings().gyroscopicAiming = false;
    ASSERT_NE(fingers->PressStick("Thumbstick_camera", Vector(0.5f, 0)), -1);
    for (int i = 0; i < 6; ++i)
        Step();
    EXPECT_NEAR(Look().X, 0.5f, 1e-5f);
    hud->m_aimTarget = player.get();
    EXPECT_NEAR(Look().X, 0.25f, 1e-5f);
    hud->m_aimTarget = nullptr;
}

TEST_F(HudGyroscopeTest, AShakeOfTheDeviceMeleesATargetInReach)
{
    App().m_accelerometer = new AccelerometerAndroid();
    std::unique_ptr<Character> enemy = MakeCharacter("enemy", 1);
    struct Case
    {
        float dx, dy, dz;
        bool melee;
    };
    // The axes' changes added up, times 1000, must pass 300.
    for (const Case c : {Case{0.1f, 0.1f, 0.09f, false}, Case{0.1f, 0.1f, 0.11f, true}, Case{-0.2f, 0.0f, 0.15f, true},
                         Case{0.0f, 0.0f, 0.0f, false}}) {
        SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy) + " " + std::to_string(c.dz));
        player->ClearPendingAction();
        hud->m_meleeTarget = enemy.get();
        App().m_accelerometer->OnSample(0.0f, 0.0f, 0.0f);
        App().m_accelerometer->Update();
        App().m_accelerometer->OnSample(c.dx, c.dy, c.dz);
        hud->ProcessInput(16);
        EXPECT_EQ(player->GetPendingAction(), c.melee ? Character::kActionMelee : 0);
    }
    hud->m_meleeTarget = nullptr;
}

} // namespace
