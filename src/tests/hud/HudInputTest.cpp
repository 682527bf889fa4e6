#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hud/HudInputFixture.h"
#include "standin/CallLog.h"

namespace {

using namespace gametest;

class HudInputTest : public HudInputFixture
{
protected:
    bool Raised(std::int32_t flag) { return hud->TestInputFlag(flag, false); }
};

TEST_F(HudInputTest, AHeldFireButtonHoldsTheTriggerUntilTheFingerLifts)
{
    weapon->SetClipAmmo(10);
    const std::int32_t finger = fingers->PressControl("Fire");
    ASSERT_NE(finger, -1);
    Step();
    Step();
    ASSERT_EQ(hud->GetEngine()->GetTouchOwner(finger), Control("Fire"));
    EXPECT_TRUE(player->IsTriggerHeld());
    EXPECT_TRUE(hud->m_touchFlag);
    EXPECT_EQ(hud->m_aimTimer, 3000);
    EXPECT_EQ(PlaysOf(556), 0u) << "a trigger that fires is not the empty click";
    // The lift reaches the automaton on the next frame, which leaves its
    // held state; the frame after it no flag is raised.
    fingers->Release(finger);
    Step();
    Step();
    EXPECT_FALSE(player->IsTriggerHeld());
    EXPECT_FALSE(hud->m_touchFlag);
}

TEST_F(HudInputTest, AnEmptyWeaponClicksOnceOnThePressEdge)
{
    weapon->SetClipAmmo(0);
    player->SetReserveAmmo(weapon->GetWeaponDescriptor().ammoType, 0);
    const std::int32_t finger = fingers->PressControl("Fire");
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_FALSE(player->IsTriggerHeld());
    EXPECT_EQ(PlaysOf(556), 1u);
    fingers->Release(finger);
    Step();
    Step();
    fingers->PressControl("Fire");
    Step();
    Step();
    EXPECT_EQ(PlaysOf(556), 2u) << "a new press is a new edge";
}

TEST_F(HudInputTest, FireDuringAReloadWithRoundsLeftCutsTheReloadShort)
{
    struct Case
    {
        std::int32_t clip;
        bool cut;
    };
    for (const Case c : {Case{5, true}, Case{0, false}}) {
        SCOPED_TRACE(c.clip);
        hud->m_hintTimer = 0;
        hud->m_touchFlag = false;
        weapon->SetClipAmmo(c.clip);
        player->SetPendingAction(Character::kActionReload);
        hud->SetInputFlag(0);
        hud->ProcessInput(16);
        EXPECT_EQ(hud->m_hintTimer, c.cut ? 150 : 0);
        EXPECT_EQ(player->GetPendingAction(), c.cut ? 0 : Character::kActionReload);
        EXPECT_EQ(PlaysOf(556), 0u) << "no empty click while reloading";
        player->ClearPendingAction();
    }
}

// The dispatch: the first entry that acts ends it, the later flags wait.
TEST_F(HudInputTest, OnlyTheFirstRaisedInputActsInAFrame)
{
    std::unique_ptr<Weapon> second = MakeWeapon("pistol");
    GiveWeapons(player, {weapon.get(), second.get()});
    player->currentWeaponIndex = 0;
    weapon->SetClipAmmo(3);
    struct Case
    {
        const char* what;
        std::vector<std::int32_t> raise;
        std::int32_t pendingBefore;
        std::int32_t pendingAfter;
        std::vector<std::int32_t> stillRaised;
        std::vector<std::int32_t> consumed;
    };
    const std::vector<Case> cases = {
        {"cycle before reload", {14, 17}, 0, Character::kActionNextWeapon, {14}, {17}},
        {"backward cycle", {18}, 0, Character::kActionPreviousWeapon, {}, {18}},
        {"28 swallows the frame", {28, 14}, 0, 0, {14}, {28}},
        {"29 swallows the frame before the melee check", {29, 9}, 0, 0, {9}, {29}},
        {"reload", {14}, 0, Character::kActionReload, {}, {14}},
        {"a cycle with a grenade aimed only ends the throw", {17}, Character::kActionGrenadeReady,
         Character::kActionGrenadeRelease, {}, {17}},
        {"an iron-sight request skips the dispatch", {26, 14}, 0, 0, {14}, {26}},
    };
    GameSettings::GetInstance()->autoAimGrenade = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hud->ClearInputFlags();
        player->SetPendingAction(c.pendingBefore);
        for (std::int32_t flag : c.raise)
            hud->SetInputFlag(flag);
        hud->ProcessInput(16);
        EXPECT_EQ(player->GetPendingAction(), c.pendingAfter);
        for (std::int32_t flag : c.stillRaised)
            EXPECT_TRUE(Raised(flag)) << flag;
        for (std::int32_t flag : c.consumed)
            EXPECT_FALSE(Raised(flag)) << flag;
        player->ClearPendingAction();
    }
}

TEST_F(HudInputTest, FireOnTheMeleeLookIsAMeleeNotAShot)
{
    weapon->SetClipAmmo(10);
    std::unique_ptr<Character> enemy = MakeCharacter("enemy", 1);
    player->meleeTarget = enemy.get();
    Control("Fire")->SetFrame(1);
    ASSERT_EQ(Control("Fire")->GetFrame(), 1);
    hud->SetInputFlag(0);
    hud->ProcessInput(16);
    EXPECT_FALSE(hud->m_touchFlag);
    EXPECT_FALSE(player->IsTriggerHeld());
    EXPECT_EQ(player->GetPendingAction(), Character::kActionMelee);
    EXPECT_FALSE(Raised(0));
    player->meleeTarget = nullptr;
}

TEST_F(HudInputTest, AnIronSightRequestWaitsWhileThePlayerSprints)
{
    player->sprinting = 1;
    hud->SetInputFlag(26);
    hud->ProcessInput(16);
    EXPECT_TRUE(hud->m_inputFlag26Latch);
    EXPECT_FALSE(hud->m_weaponActionPending);
    // Once the sprint ends the kept request toggles the sights.
    player->sprinting = 0;
    hud->ProcessInput(16);
    EXPECT_TRUE(hud->m_weaponActionPending);
    EXPECT_FALSE(hud->m_inputFlag26Latch);
    EXPECT_EQ(hud->m_weaponActionTimer, 750);
}

TEST_F(HudInputTest, ACutsceneDropsEveryInputAfterTheSkipChecks)
{
    Control("skip_cutscene_screen")->Activate();
    CallLog::Clear();
    hud->SetInputFlag(14);
    hud->SetInputFlag(Hud::kSkipCutsceneFlag);
    Step(16, true);
    const auto& calls = CallLog::Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SoundManager::StopGroups 0x0000039c 0 0.50"), calls.end())
        << "every group but 0x20 stops";
    for (std::int32_t flag = 0; flag < Hud::kInputFlagCount; ++flag)
        EXPECT_FALSE(Raised(flag)) << flag;
    EXPECT_EQ(player->GetPendingAction(), 0) << "the reload is lost, not delayed";
    Step();
    EXPECT_EQ(player->GetPendingAction(), 0);
}

TEST_F(HudInputTest, TheControlTreeStandsStillWhileAGestureIsExpected)
{
    hud->m_qteKind = 9;
    fingers->PressControl("Fire");
    Step();
    Step();
    EXPECT_FALSE(Control("Fire")->m_pressed);
    EXPECT_FALSE(player->IsTriggerHeld());
    hud->m_qteKind = 0;
    Step();
    Step();
    EXPECT_TRUE(Control("Fire")->m_pressed);
}

TEST_F(HudInputTest, APressOnTheMeleeLookIsDroppedWhenTheTargetLeaves)
{
    Control("Fire")->SetFrame(1);
    hud->SetInputFlag(0);
    Step();
    EXPECT_EQ(Control("Fire")->GetFrame(), 0);
    EXPECT_FALSE(Raised(0));
    EXPECT_EQ(player->GetPendingAction(), 0);
}

TEST_F(HudInputTest, AtMostOneActionButtonAppearsPerFrame)
{
    HUDControl* action0 = Control("Action0");
    HUDControl* action1 = Control("Action1");
    hud->ClearActionButtons();
    hud->m_actionButtons[0] = 3;
    hud->m_actionButtons[1] = 4;
    Step();
    EXPECT_TRUE(action0->m_active);
    EXPECT_FALSE(action1->m_active);
    Step();
    EXPECT_TRUE(action1->m_active);
}

TEST_F(HudInputTest, TheVisorRunsFifteenSecondsThenRecharges)
{
    hud->SetInputFlag(42);
    Step();
    EXPECT_EQ(hud->m_visorState, 2);
    struct Tick
    {
        std::int32_t ms;
        std::int32_t state;
    };
    for (const Tick t : {Tick{14000, 2}, Tick{984, 2}, Tick{16, 3}, Tick{16, 1}}) {
        Step(t.ms);
        EXPECT_EQ(hud->m_visorState, t.state) << t.ms;
    }
    EXPECT_TRUE(Control("EnhancedVisor")->m_active);
}

} // namespace
