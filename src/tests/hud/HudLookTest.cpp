#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hud/HudInputFixture.h"

namespace {

using namespace gametest;
using Vector = HUDControl::Vector;

constexpr float kDeg = 0.017453292f;
constexpr float kPi = 3.14159265f;

class HudLookTest : public HudInputFixture
{
protected:
    // The stick held at the deflection for long enough that the tracker's
    // smoothing has settled.
    void HoldStick(const char* stick, const Vector& deflection)
    {
        ASSERT_NE(fingers->PressStick(stick, deflection), -1);
        for (int i = 0; i < 6; ++i)
            Step();
    }
};

TEST_F(HudLookTest, TheMoveStickMovesThePlayer)
{
    struct Case
    {
        Vector deflection;
        bool busy;
        float speed;
    };
    for (const Case c : {Case{Vector(0, -1), false, 1.0f}, Case{Vector(0, -1), true, 0.75f},
                         Case{Vector(0.3f, -0.4f), false, 0.5f}}) {
        SCOPED_TRACE(std::to_string(c.deflection.X) + "," + std::to_string(c.deflection.Y));
        player->m_weaponBusy = c.busy;
        HoldStick("Thumbstick_move", c.deflection);
        EXPECT_NEAR(hud->m_moveSpeed, c.speed, 1e-4f);
        // Up on the stick is forward (+z) for the character.
        EXPECT_NEAR(player->desiredMove.Z, -c.deflection.Y * (c.busy ? 0.75f : 1.0f), 1e-4f);
        EXPECT_NEAR(player->desiredMove.X, c.deflection.X, 1e-4f);
        fingers->ReleaseAll();
        Step();
        Step();
        EXPECT_EQ(hud->m_moveSpeed, 0.0f);
        EXPECT_EQ(player->desiredMove.getLength(), 0.0f);
    }
    player->m_weaponBusy = false;
}

TEST_F(HudLookTest, StartingToMovePlaysItsSoundOnce)
{
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ(PlaysOf(8607), 0u) << "standing still is silent";
    HoldStick("Thumbstick_move", Vector(0, -1));
    Step();
    EXPECT_EQ(PlaysOf(8607), 1u);
}

TEST_F(HudLookTest, TheCameraStickTurnsTheViewInProportion)
{
    hud->m_lookSpeed = 0.1f;
    player->SetRotation({0, 0, 0});
    HoldStick("Thumbstick_camera", Vector(0.5f, 0));
    const float yawAfterSettle = player->GetRotation().Y;
    Step();
    const float perFrame = player->GetRotation().Y - yawAfterSettle;
    EXPECT_NEAR(perFrame, 0.1f * 0.5f, 1e-4f);
    EXPECT_EQ(hud->m_aimTimer, 3000);
    fingers->ReleaseAll();
    Step();
    Step();
    const float still = player->GetRotation().Y;
    Step();
    EXPECT_EQ(player->GetRotation().Y, still);
}

TEST_F(HudLookTest, PitchStaysWithinItsLimits)
{
    hud->m_lookSpeed = 1.0f;
    struct Case
    {
        float delta;
        bool cutscene;
        float pitch;
    };
    for (const Case c : {Case{-10.0f, false, 70.0f * kDeg}, Case{10.0f, false, -80.0f * kDeg},
                         Case{0.2f, false, -0.2f}, Case{-1.0f, true, 0.0f}}) {
        SCOPED_TRACE(c.delta);
        hud->m_aimState.pitch = 0.0f;
        hud->m_aimState.lookDeltaY = c.delta;
        hud->UpdateLook(16, c.cutscene);
        EXPECT_NEAR(hud->m_aimState.pitch, c.pitch, 1e-5f);
    }
}

TEST_F(HudLookTest, PitchRecentresTowardItsRestAngle)
{
    struct Case
    {
        bool force;
        bool busy;
        float pitch;
        float change;
    };
    // 430 and 2250 degrees per second over 16 ms, never past the rest angle.
    for (const Case c : {Case{false, false, 1.0f, -430.0f * 16 * 0.000017453292f},
                         Case{true, false, 1.0f, -2250.0f * 16 * 0.000017453292f},
                         Case{false, true, -7.0f * kDeg, -0.5f * kDeg}, Case{false, false, -6.0f * kDeg, 0.0f},
                         Case{false, false, -6.01f * kDeg, 0.01f * kDeg}}) {
        SCOPED_TRACE(std::to_string(c.force) + " " + std::to_string(c.busy) + " " + std::to_string(c.pitch));
        player->m_weaponBusy = c.busy;
        hud->m_aimTimer = 0;
        hud->m_aimState.pitch = c.pitch;
        hud->m_aimState.lookDeltaY = 0.0f;
        hud->RecentrePitch(16, c.force);
        // The look turns the pitch by -lookDeltaY (look speed 1).
        EXPECT_NEAR(-hud->m_aimState.lookDeltaY, c.change, 1e-6f);
    }
    // Aim assistance holds the pitch unless forced.
    hud->m_aimTimer = 100;
    hud->m_aimState.lookDeltaY = 0.0f;
    hud->RecentrePitch(16, false);
    EXPECT_EQ(hud->m_aimState.lookDeltaY, 0.0f);
    player->m_weaponBusy = false;
}

TEST_F(HudLookTest, AYawWindowKeepsTheViewInsideAndReturnsItHome)
{
    hud->m_lookSpeed = 1.0f;
    hud->m_scriptLook.yawRange = kPi / 2;
    hud->m_scriptLook.yawBase = 0.0f;
    hud->m_aimState.bodyRotation.Y = 0.0f;
    // Pushed far past the edge, the view stops at it.
    hud->m_aimState.lookDeltaX = 3.0f;
    hud->UpdateLook(16, false);
    EXPECT_NEAR(hud->m_aimState.bodyRotation.Y, kPi / 2, 1e-5f);
    // Inside, the stick turns freely.
    hud->m_aimState.lookDeltaX = -1.0f;
    hud->UpdateLook(16, false);
    EXPECT_NEAR(hud->m_aimState.bodyRotation.Y, kPi / 2 - 1.0f, 1e-5f);
    // Returning: home over 500 ms, the stick ignored, then the window is free.
    hud->m_scriptLook.yawReturning = true;
    float previous = std::fabs(hud->m_aimState.bodyRotation.Y);
    int frames = 0;
    while (hud->m_scriptLook.yawReturning && frames < 200) {
        hud->m_aimState.lookDeltaX = 1.0f;
        hud->UpdateLook(16, false);
        EXPECT_LE(std::fabs(hud->m_aimState.bodyRotation.Y), previous);
        previous = std::fabs(hud->m_aimState.bodyRotation.Y);
        ++frames;
    }
    EXPECT_FALSE(hud->m_scriptLook.yawReturning);
    EXPECT_EQ(hud->m_aimState.bodyRotation.Y, 0.0f);
    EXPECT_EQ(hud->m_scriptLook.yawReturnTime, 500);
}

} // namespace
