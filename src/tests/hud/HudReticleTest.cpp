// The reticle's frame: the lock chosen with target assistance, the target
// held while aiming down the sights, the pull toward the lock, the reticle
// looks and the targeter's state.

#include "menus/MenuDisplayName.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "hud/HUDControl.h"
#include "hud/HudTargetFixture.h"
#include "menus/MenuBase.h"
#include "world/World.h"

namespace gametest {
namespace {

class HudReticleTest : public HudTargetFixture
{
protected:
    void SetUp() override
    {
        HudTargetFixture::SetUp();
        weapon->GetWeaponDescriptor().featureC = 1;
    }
    std::int32_t TargetterState() const { return hud->m_ctlReticleTargetter->GetClipState(); }
};

// A soldier of the level kit, known to the player's awareness table and seen
// through the flat projection, against a lock-on launcher made from its
// record (ammunition type 2): assistance locks the soldier and the name
// display marks it; within the launcher's lock range (no weapon limits it)
// the soldier's eye is a further aim point.
TEST_F(HudReticleTest, ALauncherFromItsRecordLocksALevelKitSoldierAndMarksItsName)
{
    World world;
    world.m_sceneManager = &scene;
    std::unique_ptr<Character> soldier = MakeCharacter("soldier", 2, 0, GameObject::kTypeCharacter, nullptr, &world);
    ASSERT_NE(soldier, nullptr);
    // Flag 0x2000: a lock-on launcher may lock it.
    soldier->m_flags |= 0x2000;
    soldier->m_localBox = zanith::core::aabbox3df(-20.0f, -60.0f, 0.0f, 20.0f, 60.0f, 0.0f);
    soldier->SetPosition(zanith::core::vector3df(kCentreX, kCentreY, 300.0f));
    Know(awareness, soldier.get(), 2);
    contentkit::WeaponRecordFields fields;
    fields.words[9] = 2;
    std::unique_ptr<Weapon> launcher = MakeWeapon("launcher", fields, player.get());
    ASSERT_NE(launcher, nullptr);
    ASSERT_EQ(launcher->GetAmmoType(), 2);
    HandWeapon(player, launcher.get());
    MenuDisplayName names(hud.get());
    hud->m_menuDisplayName = &names;
    const auto locked = [&names](const GameObject* object) {
        for (std::int32_t i = MenuDisplayName::kObjectiveMarkers; i < MenuDisplayName::kMarkerCount; ++i)
            if (names.GetMarker(i).m_shown && names.GetMarker(i).m_target == object)
                return true;
        return false;
    };

    hud->UpdateReticleTargeting(16);
    EXPECT_EQ(hud->m_lockTarget, soldier.get());
    EXPECT_TRUE(locked(soldier.get()));
    Hud::ScreenTarget record;
    ASSERT_TRUE(hud->ProjectScreenTarget(soldier.get(), &record));
    EXPECT_EQ(record.aimPointCount, 2);

    // The next frame starts with the marks cleared; a launcher whose lock
    // is held on a living target marks nothing more.
    hud->m_launcherTarget = soldier.get();
    hud->UpdateReticleTargeting(16);
    EXPECT_FALSE(locked(soldier.get()));

    hud->m_launcherTarget = nullptr;
    hud->m_menuDisplayName = nullptr;
    hud->ClearLock();
    awareness.Forget(soldier.get());
    HandWeapon(player, weapon.get());
    world.m_sceneManager = nullptr;
}

// Two targets whose aim zones hold the reticle point (480, 320): the aim
// point nearer the reticle on screen wins, unless the target nearer in space
// covers the other's aim point with its hit rectangle.
TEST_F(HudReticleTest, AssistLocksTheAimPointNearestTheReticleUnlessANearerBodyCoversIt)
{
    struct Case
    {
        const char* name;
        bool farCovered;
        std::size_t locked;
    };
    for (const Case& c : {Case{"nearest on screen", false, 1}, Case{"covered by a nearer body", true, 0}}) {
        SCOPED_TRACE(c.name);
        ClearTargets();
        // Target 0 stands nearer but its aim point is 20 to the left; target
        // 1 is farther with its aim point 4 to the right of the reticle.
        // The farther one is tracked first, so that the loop meets the
        // nearer one once the farther one is the best.
        TargetDouble* farther = AddTarget(464, 290, 504, 350, 400.0f);
        TargetDouble* nearer = AddTarget(440, 290, 480, 350, 100.0f);
        if (c.farCovered)
            nearer->hitRect = TargetDouble::Box(470, 300, 500, 340);
        hud->UpdateReticleTargeting(16);
        EXPECT_EQ(hud->m_lockTarget, c.locked == 0 ? static_cast<GameObject*>(nearer) : farther);
    }
}

TEST_F(HudReticleTest, WhileAimingDownTheSightsTheFirstLockStaysPreferred)
{
    TargetDouble* first = AddTarget(466, 290, 506, 350);
    player->m_weaponBusy = true;
    hud->UpdateReticleTargeting(16);
    ASSERT_EQ(hud->m_lockTarget, first);
    EXPECT_EQ(hud->m_aimHeldObject, first);

    // Another target comes right under the reticle.
    TargetDouble* second = AddTarget(460, 290, 500, 350);
    hud->UpdateReticleTargeting(16);
    EXPECT_EQ(hud->m_lockTarget, first);

    // Once the held target dies the hold stays empty: no other target is
    // snapped to while the player still aims.
    first->health = 0.0f;
    hud->UpdateReticleTargeting(16);
    EXPECT_EQ(hud->m_aimHeldObject, nullptr);
    EXPECT_FALSE(hud->HasLockTarget());

    // Stopping to aim lets go of the hold: the nearer point wins again.
    first->health = 100.0f;
    player->m_weaponBusy = false;
    hud->UpdateReticleTargeting(16);
    EXPECT_FALSE(hud->m_aimHeldFlag);
    EXPECT_EQ(hud->m_lockTarget, second);
}

// The pull's turn limit in one 20 ms frame toward a target far to the side:
// s = dt x k x 0.00001 radians.
TEST_F(HudReticleTest, ThePullTurnsTheViewByAtMostItsRate)
{
    struct Case
    {
        const char* name;
        std::int32_t actionTimer;
        bool forced;
        bool moving;
        float k;
    };
    const Case cases[] = {
        {"standing still", 0, false, false, 10.0f},
        {"moving", 0, false, true, 50.0f},
        {"during a weapon action", 5, false, false, 100.0f},
        {"toward a melee target", 0, true, false, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTargets();
        TargetDouble* target = AddTarget(460, 290, 500, 350);
        // Far to the player's side, well outside one frame's turn.
        target->aimPosition = zanith::core::vector3df(480.0f, 320.0f, 0.0f);
        target->SetPosition(zanith::core::vector3df(500.0f, 0.0f, 0.0f));
        hud->m_weaponActionTimer = c.actionTimer;
        if (c.forced) {
            hud->SetForcedTarget(target);
            EXPECT_EQ(player->target, target);
            player->SetPendingAction(2);
        } else {
            player->SetPendingAction(0);
        }
        if (c.moving)
            HoldMoveStick(HUDControl::Vector(0.0f, -1.0f));
        ASSERT_EQ(hud->GetMoveInput().getLengthSQ() >= 0.1f, c.moving);
        player->SetRotation(zanith::core::vector3df(0.0f, 0.0f, 0.0f));
        hud->UpdateReticleTargeting(20);
        if (c.moving)
            ReleaseMoveStick();
        ASSERT_EQ(hud->m_lockTarget, target);
        EXPECT_NEAR(std::fabs(player->GetRotation().Y), 20.0f * c.k * 0.00001f, 1e-6f);
        EXPECT_EQ(TargetterState(), 2);
        EXPECT_TRUE(hud->m_ctlReticleTarget->m_active);
    }
}

TEST_F(HudReticleTest, ADraggedViewStopsThePullAndShowsTheReturnLook)
{
    AddTarget(460, 290, 500, 350);
    player->SetRotation(zanith::core::vector3df(0.0f, 0.3f, 0.0f));
    hud->m_aimState.previousLookDeltaX = 0.3f;
    hud->m_aimState.previousLookDeltaY = 0.1f;
    hud->UpdateReticleTargeting(20);
    EXPECT_TRUE(hud->HasLockTarget());
    EXPECT_FLOAT_EQ(player->GetRotation().Y, 0.3f);
    EXPECT_TRUE(hud->m_ctlReticleReturn->m_active);
    EXPECT_FALSE(hud->m_ctlReticleTarget->m_active);
}

// No weapon limits its range: an aimed target is in range.
TEST_F(HudReticleTest, AnAimedTargetShowsStateThree)
{
    weapon->GetWeaponDescriptor().featureC = 0;
    settings.aimAssist = false;
    AddTarget(440, 280, 520, 360);
    hud->UpdateReticleTargeting(16);
    EXPECT_EQ(hud->m_aimTarget, targets[0].get());
    EXPECT_EQ(TargetterState(), 3);
}

TEST_F(HudReticleTest, AScriptedReticleModeAndAFullFlashDecideTheShownState)
{
    settings.aimAssist = false;
    AddTarget(440, 280, 520, 360);
    hud->SetReticleMode(0);
    hud->UpdateReticleTargeting(16);
    EXPECT_EQ(hud->m_aimTarget, targets[0].get());
    EXPECT_EQ(TargetterState(), 5);

    hud->SetReticleMode(-1);
    hud->m_flashAlpha = 255.0f;
    hud->UpdateReticleTargeting(16);
    EXPECT_EQ(hud->m_aimTarget, targets[0].get());
    EXPECT_EQ(TargetterState(), 0);
}

TEST_F(HudReticleTest, WithoutAReticleNothingHappens)
{
    AddTarget(440, 280, 520, 360);
    hud->m_ctlReticle = nullptr;
    hud->UpdateReticleTargeting(16);
    EXPECT_EQ(hud->m_screenTargetCount, 0);
    EXPECT_EQ(hud->m_aimTarget, nullptr);
}

} // namespace
} // namespace gametest
