#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hud/HudInputFixture.h"
#include "hud/Thumbstick.h"
#include "shell/Gameplay.h"
#include "support/LevelKitNavigation.h"
#include "weapons/Turret.h"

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
        // The character's movement lock.
        bool locked = false;
    };
    for (const Case c : {Case{Vector(0, -1), false, 1.0f}, Case{Vector(0, -1), true, 0.75f},
                         Case{Vector(0.3f, -0.4f), false, 0.5f}, Case{Vector(0, -1), false, 0.0f, true}}) {
        SCOPED_TRACE(std::to_string(c.deflection.X) + "," + std::to_string(c.deflection.Y) + " locked " +
                     std::to_string(c.locked));
        player->m_weaponBusy = c.busy;
        player->movementLock = c.locked;
        HoldStick("Thumbstick_move", c.deflection);
        EXPECT_NEAR(hud->m_moveSpeed, c.speed, 1e-4f);
        // Up on the stick is forward (+z) for the character; the weapon
        // (which weighs nothing) leaves what the character is handed alone.
        const float carried = c.locked ? 0.0f : (c.busy ? 0.75f : 1.0f);
        EXPECT_NEAR(player->desiredMove.Z, -c.deflection.Y * carried, 1e-4f);
        EXPECT_NEAR(player->desiredMove.X, c.locked ? 0.0f : c.deflection.X, 1e-4f);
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

// The settings' sliders reach the level's HUD: the sensitivity every look
// control's (and the pads' below them), the opacity every control's clip.
TEST_F(HudLookTest, TheSettingsSlidersReachTheControls)
{
    Gameplay level;
    level.m_hud = hud.get();
    Gameplay::s_instance = &level;
    settings.SetControlsSensitivity(0.42f);
    const auto* camera = dynamic_cast<const Thumbstick*>(Control("Thumbstick_camera"));
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->m_sensitivityInput.X, 0.42f);
    EXPECT_FLOAT_EQ(camera->m_sensitivityInput.Y, 0.42f);
    // Fire is drawn at full alpha: its clip shows the option's share.
    ASSERT_EQ(Control("Fire")->GetAlpha(), 255);
    EXPECT_NEAR(Member("fire", "_alpha"), 99.0, 1e-3) << "the 100 % option falls just short";
    settings.SetControlOpacity(0.5f);
    EXPECT_EQ(settings.controlOpacity, 55u);
    EXPECT_NEAR(Member("fire", "_alpha"), 54.0, 1e-3);
    Gameplay::s_instance = nullptr;
}

TEST_F(HudLookTest, PitchStaysWithinItsLimits)
{
    hud->m_lookSpeed = 1.0f;
    struct Case
    {
        float delta;
        bool cutscene;
        float pitch;
        // Crouched with the character's crouch limit; a script's view lock.
        bool crouchLimit = false;
        std::int32_t viewLock = -1;
    };
    for (const Case c : {Case{-10.0f, false, 70.0f * kDeg}, Case{10.0f, false, -80.0f * kDeg},
                         Case{0.2f, false, -0.2f}, Case{-1.0f, true, 0.0f}, Case{-10.0f, false, 80.0f * kDeg, true},
                         Case{10.0f, false, -90.0f * kDeg, true}, Case{-1.0f, true, 0.0f, true},
                         Case{0.2f, false, 0.0f, false, 0}}) {
        SCOPED_TRACE(std::to_string(c.delta) + " limit " + std::to_string(c.crouchLimit) + " lock " +
                     std::to_string(c.viewLock));
        player->crouched = c.crouchLimit;
        player->crouchLimit = c.crouchLimit;
        player->viewLock = c.viewLock;
        hud->m_aimState.pitch = 0.0f;
        hud->m_aimState.lookDeltaY = c.delta;
        hud->UpdateLook(16, c.cutscene);
        EXPECT_NEAR(hud->m_aimState.pitch, c.pitch, 1e-5f);
    }
    player->crouched = player->crouchLimit = 0;
    player->viewLock = -1;
}

// What the weapon and the game add to the look: the weapon (without a look
// penalty) turns aimed as from the hip, the game's own turn is taken once, the view comes back from the
// shots' kick as the recoil wears off, and the weapon sways against the
// frame's turn, measured the short way across the half turn.
TEST_F(HudLookTest, TheWeaponAndTheGameShapeTheTurn)
{
    hud->m_lookSpeed = 1.0f;
    // 43 degrees per second: more than the kick left below in one frame.
    weapon->GetWeaponDescriptor().recoilRecoveryRate = 4300;
    struct Case
    {
        bool aimed;
        float yaw;
        float lookX;
        float pendingYaw;
        float yawAfter;
        float sway;
        // The kick still to recover (the character's accumulated recoil).
        float kick = 0.0f;
    };
    for (const Case c : {Case{false, 0.0f, 0.4f, 0.0f, 0.4f, -0.4f}, Case{true, 0.0f, 0.4f, 0.0f, 0.4f, -0.4f},
                         Case{false, 0.0f, 0.0f, 0.3f, 0.3f, -0.3f},
                         Case{false, kPi - 0.1f, 0.4f, 0.0f, -kPi + 0.3f, -0.4f},
                         Case{false, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.002f}}) {
        SCOPED_TRACE(std::to_string(c.aimed) + " " + std::to_string(c.yaw) + " " + std::to_string(c.pendingYaw) +
                     " kick " + std::to_string(c.kick));
        player->m_weaponBusy = c.aimed;
        player->pendingViewYaw = c.pendingYaw;
        player->pendingViewPitch = 0.1f;
        player->recoilPitchAccum = -c.kick;
        hud->m_aimState.pitch = 0.0f;
        hud->m_aimState.bodyRotation.Y = c.yaw;
        hud->m_aimState.lookDeltaX = c.lookX;
        hud->m_aimState.lookDeltaY = 0.0f;
        hud->UpdateLook(16, false);
        EXPECT_NEAR(hud->m_aimState.bodyRotation.Y, c.yawAfter, 1e-5f);
        EXPECT_NEAR(hud->m_aimState.pitch, -0.1f - c.kick, 1e-6f);
        EXPECT_EQ(player->pendingViewYaw, 0.0f);
        EXPECT_EQ(player->pendingViewPitch, 0.0f);
        EXPECT_EQ(player->recoilPitchAccum, 0.0f) << "the kick is recovered once";
        EXPECT_NEAR(weapon->m_turnSwayYaw, c.sway, 1e-5f);
        EXPECT_NEAR(weapon->m_turnSwayPitch, 0.1f + c.kick, 1e-6f);
    }
    player->m_weaponBusy = false;
}

// Mounted, the look aims the turret at the frame's rate within its limits
// (30 degrees of yaw, 10 down) and leaves the player's own view alone.
TEST_F(HudLookTest, OnATurretTheLookAimsTheTurret)
{
    std::unique_ptr<Turret> turret = MakeTurret("Turret", {0, 10, 30, 45, 200, 100, 50}, 100, player.get(), nullptr);
    ASSERT_NE(turret, nullptr);
    player->mountedOnTurret = 1;
    player->mountedTurret = turret.get();
    hud->m_lookSpeed = 1.0f;
    hud->m_aimState.pitch = 0.0f;
    hud->m_aimState.bodyRotation.Y = 0.0f;
    hud->m_aimState.lookDeltaX = 0.5f;
    hud->m_aimState.lookDeltaY = 0.5f;
    player->pendingViewYaw = 0.25f;
    player->recoilPitchAccum = -0.002f;
    hud->UpdateLook(16, false);
    EXPECT_NEAR(turret->m_aimYaw, (0.5f + 0.25f) * 16 * 0.03f, 1e-5f);
    EXPECT_EQ(player->recoilPitchAccum, 0.0f) << "the turret takes the recoil's recovery";
    EXPECT_NEAR(turret->m_aimPitch, -10.0f * kDeg, 1e-5f) << "held at the pitch-down limit";
    EXPECT_EQ(player->pendingViewYaw, 0.0f);
    EXPECT_EQ(hud->m_aimState.bodyRotation.Y, 0.0f);
    EXPECT_EQ(hud->m_aimState.pitch, 0.0f);
    hud->m_aimState.lookDeltaX = 5.0f;
    hud->UpdateLook(16, false);
    EXPECT_NEAR(turret->m_aimYaw, 30.0f * kDeg, 1e-5f);
    player->mountedOnTurret = 0;
    player->mountedTurret = nullptr;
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

// The kind of cell ahead on a strip of cells along +z, 100 deep each, from
// the cell the segment starts in: the first cell with a kind counts, a climb
// (kind 2) only up from the cell before it.
TEST_F(HudLookTest, TheNavigationKindAheadIsTheFirstCellWithAKindTheSegmentReaches)
{
    struct Case
    {
        const char* what;
        std::vector<NavBand> bands;
        float toZ;
        std::int32_t kind;
    };
    const std::vector<Case> cases = {
        {"a climb up", {{0, 100, 0}, {100, 200, 40, 2}}, 150, 2},
        {"a climb not up is passed", {{0, 100, 0}, {100, 200, 0, 2}, {200, 300, 0, 32}}, 250, 32},
        {"the start cell's own kind", {{0, 100, 0, 64}, {100, 200, 0, 8}}, 150, 64},
        {"a kind beyond the segment", {{0, 100, 0}, {100, 200, 0}, {200, 300, 0, 8}}, 150, 0},
        {"a vault two cells on", {{0, 100, 0}, {100, 200, 0}, {200, 300, 0, 8}}, 250, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshKit kit;
        kit.AddStrip(c.bands);
        const NavMeshPathFindingNode* start = kit.At(130, 50);
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(Hud::FindNavKindAhead(start, nullptr, {130, 0, 50}, {130, 0, c.toZ}), c.kind);
    }
    // Through a corner of a grid's cells the segment touches every cell
    // round it; kept from going back only into the cell it came from, the
    // walk would circle the corner for ever. Each cell is looked at once.
    NavMeshKit grid;
    grid.AddGrid(4, 4, 100);
    EXPECT_EQ(Hud::FindNavKindAhead(grid.At(30, 80), nullptr, {30, 0, 80}, {170, 0, 120}), 0);
    EXPECT_EQ(Hud::FindNavKindAhead(nullptr, nullptr, {0, 0, 0}, {0, 0, 200}), 0);
}

// The parkour button shows while the player could vault or climb what lies
// ahead of it, and never while its weapon or its own action is busy.
class HudParkourTest : public HudLookTest
{
protected:
    void AddControls(HudControlSpec& root) override
    {
        HudControlSpec parkour = Named("Parkour");
        parkour.x = 500;
        parkour.y = 20;
        root.children.push_back(parkour);
    }
};

TEST_F(HudParkourTest, TheButtonShowsForAnObstacleAheadWhileThePlayerIsFree)
{
    NavMeshKit kit;
    kit.AddStrip({{0, 100, 0}, {100, 200, 0, 8}, {200, 300, 0}, {300, 400, 0, 4}});
    HUDControl* parkour = Control("Parkour");
    ASSERT_NE(parkour, nullptr);
    struct Case
    {
        const char* what;
        float z;
        float heading;
        bool busy;
        std::int32_t pending;
        bool shown;
    };
    for (const Case c : {Case{"a vault ahead", 50, 0, false, 0, true}, Case{"aiming", 50, 0, true, 0, false},
                         Case{"reloading", 50, 0, false, Character::kActionReload, false},
                         Case{"facing away", 50, kPi, false, 0, false},
                         Case{"a kind without a button", 250, 0, false, 0, false}}) {
        SCOPED_TRACE(c.what);
        player->SetPosition({130, 0, c.z});
        player->SetRotation({0, c.heading, 0});
        player->m_navNode = kit.At(130, c.z);
        player->m_weaponBusy = c.busy;
        player->SetPendingAction(c.pending);
        hud->UpdateParkourButton();
        EXPECT_EQ(parkour->m_active != 0, c.shown);
    }
    player->m_navNode = nullptr;
    player->m_weaponBusy = false;
    player->ClearPendingAction();
}

} // namespace
