/*
 * Checks the HUD's buttons and bars by calling Hud methods and reading back the state of the named
 * controls: active, visible, touchable, frame, alpha and position. The first group of tests needs
 * only the layout fixture, whose recorded calls are taken out with TakeCalls. The second adds a
 * running match, with a player, stats, killstreak records and an online profile linked through
 * Gameplay::s_instance, because those buttons are worked out from match state on every refresh.
 * The last test builds its own playing level and covers the labels and values of the two team
 * bars. Within a test the steps build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <optional>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hud/Hud.h"
#include "hud/HudLayoutFixture.h"
#include "characters/Character.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Gameplay.h"
#include "shell/ProgressBar.h"
#include "resources/StringTable.h"
#include "support/GameplayFixture.h"
#include "support/LevelKitCharacters.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "support/MatchKit.h"
#include "support/ProgressionTables.h"
#include "support/LocalProfileKit.h"
#include "support/OnlineProfileScope.h"
#include "profile/PlayerProfileBase.h"
#include "profile/PlayerProfileLocal.h"

namespace {

using namespace gametest;

using HudButtonsTest = HudLayoutFixture;

// An index of -1 asks for the first free button, while 0 or 1 names one. GetActionButton returns
// the offered action, or -1 for a free button, so -1 serves as the empty mark in the results too.
TEST_F(HudButtonsTest, AnOfferTakesTheFirstFreeActionButtonAndFailsWithoutOne)
{
    HUDControl* action0 = Control("Action0");
    HUDControl* action1 = Control("Action1");
    hud->ClearActionButtons();
    EXPECT_FALSE(action0->m_active);
    EXPECT_FALSE(action0->m_visible);
    EXPECT_EQ(hud->GetActionButton(0), -1);

    // Action 7 finds both buttons free after the clear and lands on button 0. The offer itself
    // makes the control active, visible and touchable, with no separate show call.
    EXPECT_TRUE(hud->OfferAction(7, -1));
    EXPECT_TRUE(action0->m_active);
    EXPECT_TRUE(action0->m_visible);
    EXPECT_TRUE(action0->m_touchable);
    EXPECT_EQ(hud->GetActionButton(0), 7);
    // Action0 is busy: the next offer goes to Action1.
    EXPECT_TRUE(hud->OfferAction(8, -1));
    EXPECT_EQ(hud->GetActionButton(1), 8);
    EXPECT_TRUE(action1->m_visible);
    // Both busy: the offer fails and nothing changes.
    EXPECT_FALSE(hud->OfferAction(9, -1));
    EXPECT_EQ(hud->GetActionButton(0), 7);
    EXPECT_EQ(hud->GetActionButton(1), 8);
    // An index from level data outside the two buttons fails.
    for (std::int32_t i : {-2, 2, 1 << 20})
        EXPECT_FALSE(hud->OfferAction(3, i)) << i;
    // A named button is used whether busy or not.
    EXPECT_TRUE(hud->OfferAction(4, 1));
    EXPECT_EQ(hud->GetActionButton(1), 4);

    // Withdrawing frees only the named button. Index 5 names no button, so button 1 must still
    // hold action 4 afterwards.
    hud->WithdrawAction(0);
    EXPECT_EQ(hud->GetActionButton(0), -1);
    EXPECT_FALSE(action0->m_touchable);
    hud->WithdrawAction(5);
    EXPECT_EQ(hud->GetActionButton(1), 4);
}

TEST_F(HudButtonsTest, WeaponIconsFrom25AreShownButNotTouchable)
{
    // Ids 24 and 25 sit on both sides of the limit: 24 is still touchable, 25 is the first that is
    // only shown. The third argument is the new x, and y stays at 220.
    hud->ShowWeaponSlot(24, 0, 300);
    hud->ShowWeaponSlot(25, 1, 400);
    HUDControl* weapon0 = Control("Weapon0");
    HUDControl* weapon1 = Control("Weapon1");
    EXPECT_TRUE(weapon0->m_visible);
    EXPECT_TRUE(weapon0->m_touchable);
    EXPECT_EQ(weapon0->m_position, HUDControl::Vector(300.0f, 220.0f));
    EXPECT_TRUE(weapon1->m_visible);
    EXPECT_FALSE(weapon1->m_touchable);
    EXPECT_EQ(weapon1->m_position, HUDControl::Vector(400.0f, 220.0f));
    EXPECT_EQ(hud->m_weaponSlotIds[0], 24);
    EXPECT_EQ(hud->m_weaponSlotIds[1], 25);
    EXPECT_EQ(hud->m_weaponSlotX[1], 400);

    // Slots outside the three buttons are ignored.
    hud->ShowWeaponSlot(3, 3, 10);
    hud->ShowWeaponSlot(3, -1, 10);
    hud->SetWeaponSlot(3, 7, 10);
    // Slot 2 has not been shown yet, so -1 here proves that none of the three rejected calls wrote
    // its id into the last valid slot.
    EXPECT_EQ(hud->m_weaponSlotIds[2], -1);

    // A preview moves the icon without showing it or keeping its id.
    hud->SetWeaponSlot(30, 2, 500);
    // SetWeaponSlot applies the position and the touch rule (30 is past the limit of 24) but
    // leaves the stored id at -1, so a preview does not count as a shown weapon.
    EXPECT_EQ(Control("Weapon2")->m_position, HUDControl::Vector(500.0f, 220.0f));
    EXPECT_FALSE(Control("Weapon2")->m_touchable);
    EXPECT_EQ(hud->m_weaponSlotIds[2], -1);

    // Clearing has to undo both kinds of slot: those filled by ShowWeaponSlot and slot 2, which
    // was only previewed.
    hud->ClearWeaponSlots();
    for (const char* name : {"Weapon0", "Weapon1", "Weapon2"}) {
        EXPECT_FALSE(Control(name)->m_visible) << name;
        EXPECT_FALSE(Control(name)->m_touchable) << name;
    }
    EXPECT_EQ(hud->m_weaponSlotIds[0], -1);
}

TEST_F(HudButtonsTest, HideableIndicesAndStatesOutsideTheTableChangeNothing)
{
    // A snapshot of the whole table, compared after the bad calls, so a write that strays into a
    // neighbouring entry is caught as well.
    std::int32_t before[Hud::kHideableCount];
    for (std::int32_t i = 0; i < Hud::kHideableCount; ++i)
        before[i] = hud->GetHideableState(i);
    // Entry 3 is valid but state 7 is not, so this call must be dropped as a whole. Entry 3 is the
    // crouch button, which is why crouch is checked for visibility below.
    hud->SetHideableState(3, 7);
    for (std::int32_t entry : {-1, 15, 29, 1 << 20}) {
        hud->SetHideableState(entry, 1);
        hud->HideControl(entry);
        hud->ShowControl(entry);
        hud->PulseControl(entry, false);
        hud->StopPulse(entry);
        hud->RestoreHideable(entry);
        // An entry outside the table reads as shown, even right after a call that tried to hide
        // it. Callers therefore get a usable state and not an error value.
        EXPECT_EQ(hud->GetHideableState(entry), Hud::kButtonShown) << entry;
    }
    for (std::int32_t i = 0; i < Hud::kHideableCount; ++i)
        EXPECT_EQ(hud->GetHideableState(i), before[i]) << i;
    EXPECT_TRUE(Control("crouch")->m_visible);

    // The table's own states: hidden, pulsing, and the pulse stopped.
    hud->SetHideableState(3, 1);
    // State 1 takes the control out of use as well as out of sight: both the visible and the
    // active flag drop.
    EXPECT_FALSE(Control("crouch")->m_visible);
    EXPECT_FALSE(Control("crouch")->m_active);
    hud->SetHideableState(6, 2);
    EXPECT_TRUE(Control("Fire")->IsPulsing());
    // Stopping the pulse also moves the entry's state from 2 back to kButtonShown; without that
    // the table would still say pulsing while the control is at rest.
    hud->StopPulse(6);
    EXPECT_FALSE(Control("Fire")->IsPulsing());
    EXPECT_EQ(hud->GetHideableState(6), Hud::kButtonShown);
    hud->HideAllHideable();
    EXPECT_FALSE(hud->m_hideableShown);
    EXPECT_FALSE(Control("radar_control")->m_visible);
    hud->ShowAllHideable();
    EXPECT_TRUE(Control("radar_control")->m_visible);
    EXPECT_TRUE(Control("crouch")->m_visible);
}

// Going into gunship mode stores which controls were active, and leaving it brings back just
// those. The perk button is the exception checked at the end.
TEST_F(HudButtonsTest, TheGunshipSetRestoresExactlyTheControlsThatWereActive)
{
    hud->ShowPerkPending();
    ASSERT_TRUE(Control("perk")->m_active);
    // Released before the switch, so sprint is inactive when the flags are stored. It must still
    // be inactive after the mode ends, which a plain "activate everything" would get wrong.
    Control("sprint")->Release();
    hud->SetAc130Mode(true);
    EXPECT_FALSE(Control("Thumbstick_move")->m_visible);
    for (const char* name : {"crouch", "Fire", "iron_sight", "sprint", "perk", "killchain1"})
        EXPECT_FALSE(Control(name)->m_active) << name;
    // The camera stick, pause button, weapon selector and radar stay.
    for (const char* name : {"Thumbstick_camera", "PauseButton", "weapon_selector", "radar_control"})
        EXPECT_TRUE(Control(name)->m_active) << name;
    // Switching on again keeps the flags of the first switch.
    hud->SetAc130Mode(true);

    hud->SetAc130Mode(false);
    for (const char* name : {"Thumbstick_move", "crouch", "Fire", "iron_sight", "armor"})
        EXPECT_TRUE(Control(name)->m_active) << name;
    EXPECT_TRUE(Control("Thumbstick_move")->m_visible);
    EXPECT_FALSE(Control("sprint")->m_active);
    // The perk button stays hidden.
    EXPECT_FALSE(Control("perk")->m_active);
    EXPECT_FALSE(Control("perk")->m_visible);
}

// The counter is fed once per frame with the value and the elapsed milliseconds. A changed value
// is sent to the display and restarts the timer; an unchanged one only lets the timer run down
// until the fade starts.
TEST_F(HudButtonsTest, TheCreditsCounterShowsANewValueAndFadesOutAfterItsTime)
{
    hud->SetCreditsValue(500, 16);
    HUDControl* counter = Control("credits_counter");
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"click setValue 500"}));
    EXPECT_EQ(counter->GetAlpha(), 255);
    // The call that brings a new value sets the full 3000 ms and does not subtract its own 16 ms,
    // so the countdown begins with the next call.
    EXPECT_EQ(hud->m_creditsFadeTimer, 3000);
    // 125 frames of 16 ms land on the 1000 ms mark itself: the fade starts.
    for (int frame = 0; frame < 124; ++frame)
        hud->SetCreditsValue(500, 16);
    EXPECT_EQ(counter->m_fadeSpeed, 0);
    // 124 frames of 16 ms are 1984 ms, and 3000 - 1984 = 1016, still above the mark. One more
    // frame gives exactly 1000, which counts as reached.
    EXPECT_EQ(hud->m_creditsFadeTimer, 1016);
    hud->SetCreditsValue(500, 16);
    // Reaching the mark sets the timer to 0 at once instead of letting the last 1000 ms run; the
    // fade covers that time.
    EXPECT_EQ(hud->m_creditsFadeTimer, 0);
    EXPECT_EQ(counter->m_fadeSpeed, -255);
    // The speed is alpha per second: -255 over 1000 ms takes the counter from 255 to 0.
    counter->UpdateFade(1000);
    EXPECT_EQ(counter->GetAlpha(), 0);
    // TakeCalls empties the record, so this covers the 125 repeated calls: a value already on
    // display is not sent again.
    EXPECT_TRUE(TakeCalls().empty());

    // A new value shows at full alpha again and stops the fade.
    hud->SetCreditsValue(3000, 16);
    EXPECT_EQ(counter->GetAlpha(), 255);
    EXPECT_EQ(counter->m_fadeSpeed, 0);
    EXPECT_EQ(hud->m_creditsShown, 3000);
}

// Each layout call sets its controls from whatever the previous one left, so the sets are run in
// sequence on one HUD to show that no state leaks from one to the next.
TEST_F(HudButtonsTest, TurretVehicleGunshipAndOnFootSetsSwapTheirControls)
{
    hud->ShowTurretLayout();
    for (std::int32_t entry : {0, 7, 3, 5, 9})
        EXPECT_EQ(hud->GetHideableState(entry), Hud::kButtonHidden) << entry;
    EXPECT_FALSE(Control("active_gun_ammo")->m_visible);
    EXPECT_FALSE(Control("active_gun_ammo")->m_touchable);
    EXPECT_TRUE(Control("turret_heat")->m_visible);
    EXPECT_TRUE(Control("turret_heat")->m_touchable);
    // The icon display is told about turret mode by a call of its own, once when the set comes on
    // and once with false when the on-foot set replaces it.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"icons turretMode true"}));

    hud->ShowOnFootLayout();
    // Entry 4 is checked here but not in the turret list, as the on-foot set must show it whatever
    // came before.
    for (std::int32_t entry : {0, 7, 3, 5, 4, 9})
        EXPECT_EQ(hud->GetHideableState(entry), Hud::kButtonShown) << entry;
    EXPECT_TRUE(Control("active_gun_ammo")->m_visible);
    EXPECT_TRUE(Control("active_gun_ammo")->m_touchable);
    EXPECT_FALSE(Control("turret_heat")->m_visible);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"icons turretMode false"}));

    // In a vehicle crouch and grenades follow what the level allows.
    hud->crouchButtonAllowed = false;
    hud->grenadeButtonAvailable = true;
    hud->ShowVehicleLayout();
    // Entry 3, crouch, is hidden because its flag is off, while entry 7 is shown with the grenade
    // flag on. Both flags are set before the call, which reads them when the layout is applied.
    EXPECT_EQ(hud->GetHideableState(0), Hud::kButtonHidden);
    EXPECT_EQ(hud->GetHideableState(3), Hud::kButtonHidden);
    EXPECT_EQ(hud->GetHideableState(7), Hud::kButtonShown);
    EXPECT_FALSE(Control("active_gun_ammo")->m_touchable);
    EXPECT_TRUE(hud->m_vehicleLayoutShown);

    hud->ShowGunshipLayout();
    for (std::int32_t entry : {0, 3, 5, 7, 9, 10})
        EXPECT_EQ(hud->GetHideableState(entry), Hud::kButtonHidden) << entry;
    // Besides its hidden entries the gunship set changes things outside the table: the radar flag,
    // the AC130 text and the sway. Those need explicit undoing when another set takes over.
    EXPECT_FALSE(hud->radarShown);
    EXPECT_TRUE(Control("AC130_text")->m_visible);
    EXPECT_FALSE(Control("HUD")->m_swayEnabled);
    EXPECT_FALSE(Control("Fire")->m_swayEnabled);
    // Any other set ends the gunship's: the radar and the sway come back.
    hud->ShowTurretLayout();
    EXPECT_TRUE(hud->radarShown);
    EXPECT_EQ(hud->GetHideableState(10), Hud::kButtonShown);
    EXPECT_FALSE(Control("AC130_text")->m_visible);
    EXPECT_TRUE(Control("HUD")->m_swayEnabled);
    // The flag drops with the change of set, so a later layout call does not undo the gunship's
    // changes a second time.
    EXPECT_FALSE(hud->m_gunshipLayoutShown);
}

// In the campaign the flag drives both visible and active. In multiplayer the call leaves the
// button alone.
TEST_F(HudButtonsTest, TheShopButtonFollowsItsFlagOnlyInTheCampaign)
{
    HUDControl* shop = Control("military_shop");
    ASSERT_TRUE(shop->m_active);
    hud->SetMilitaryShopShown(false);
    EXPECT_FALSE(shop->m_visible);
    EXPECT_FALSE(shop->m_active);
    hud->SetMilitaryShopShown(true);
    EXPECT_TRUE(shop->m_visible);
    // A released button is shown again even when the flag did not change.
    shop->Release();
    hud->SetMilitaryShopShown(true);
    EXPECT_TRUE(shop->m_active);
    // The button is visible at this point, so a hide request that has no effect can be told apart
    // from one that works.
    hud->m_isMultiplayer = true;
    hud->SetMilitaryShopShown(false);
    EXPECT_TRUE(shop->m_visible);
}

// A control with an animated look stays visible while it plays and only loses touch at once. A
// control without one is hidden and deactivated immediately.
TEST_F(HudButtonsTest, ADisappearPlaysTheAnimatedLookOrHidesAtOnce)
{
    hud->DisappearControlByName("fading");
    EXPECT_TRUE(Control("fading")->m_disappearRequested);
    EXPECT_TRUE(Control("fading")->m_visible);
    EXPECT_FALSE(Control("fading")->m_touchable);
    hud->DisappearControlByName("plain");
    EXPECT_FALSE(Control("plain")->m_visible);
    EXPECT_FALSE(Control("plain")->m_active);
    // Names the layout lacks do nothing.
    hud->DisappearControlByName("missing");
    hud->PulseControlByName("missing", false);
    // The control was hidden a few lines above; a pulse by name still starts on it.
    hud->PulseControlByName("plain", false);
    EXPECT_TRUE(Control("plain")->IsPulsing());
    hud->StopPulseByName("plain");
    EXPECT_FALSE(Control("plain")->IsPulsing());

    // Latching makes the sprint button ignore the touch that is on it. IgnoreCurrentTouches does
    // the same for the other play controls, but leaves the radar out.
    hud->LatchSprint();
    EXPECT_TRUE(hud->IsSprintLatched());
    EXPECT_TRUE(Control("sprint")->m_ignoreTouch);
    hud->IgnoreCurrentTouches();
    for (const char* name : {"Fire", "Thumbstick_move", "crouch", "iron_sight", "perk", "killchain2"})
        EXPECT_TRUE(Control(name)->m_ignoreTouch) << name;
    EXPECT_FALSE(Control("radar_control")->m_ignoreTouch);

    // The frame's button visibility touches only active buttons.
    Control("sprint")->Release();
    // Makes an inactive control visible by hand. If SetButtonsVisible did not skip inactive
    // controls, the call below would hide it.
    Control("sprint")->SetVisible(true);
    hud->SetButtonsVisible(false);
    EXPECT_FALSE(Control("iron_sight")->m_visible);
    EXPECT_FALSE(Control("crouch")->m_visible);
    EXPECT_TRUE(Control("sprint")->m_visible);
    hud->SetButtonsVisible(true);
    EXPECT_TRUE(Control("crouch")->m_visible);
}

// The killchain, lottery and perk buttons of a running match: the player's
// owned killstreaks ids 11 (slot 0, none left), 12 (slot 1, two left) and the
// unowned 13 (slot 0).
class HudMatchButtonsTest : public HudLayoutFixture
{
protected:
    // The base comes first because it builds the HUD and the resources the rest relies on. The
    // match is then linked from Gameplay to synchronizer to stats before any button is refreshed.
    void SetUp() override
    {
        HudLayoutFixture::SetUp();
        gameplay.m_synchronizer = &sync;
        Gameplay::s_instance = &gameplay;
        sync.m_stats = &stats;
        // The match runs: no end-of-match evaluation on the way.
        sync.m_scoreSnapshotValid = true;
        sync.m_matchState.state = MatchState::kPlaying;
        player = MakeCharacter("Player", 1, 0);
        // One byte per killstreak record, in the same order as the records below: the first two
        // are owned, the third is not.
        player->killStreaksEnabled = new std::uint8_t[3]{1, 1, 0};
        hud->SetPlayer(player.get());
        // The category picks the button slot and the icon number becomes the frame. Records 0 and
        // 2 keep the default category and share slot 0; record 1 goes to slot 1.
        std::vector<contentkit::KillStreakSource> records(3);
        records[0].iconNumber = 11;
        records[1].iconNumber = 12;
        records[1].category = 1;
        records[2].iconNumber = 13;
        tables.SetKillStreaks(records);
        match().gameMode = 1;
        match().customGame = false;
        // Gives record 1 two calls. Record 0 gets none, which leaves it owned but not usable.
        gametest::SetMilitarySupport(*stats.GetPlayerStats(player.get()), 1, 2);
        online.emplace();
    }
    void TearDown() override
    {
        // Must go before the base tears down the resources it was made on. As the first declared
        // member it would otherwise be destroyed last, long after them.
        online.reset();
        hud->SetPlayer(nullptr);
        // The static pointer refers to a member of this fixture and would dangle once the test
        // object is gone.
        Gameplay::s_instance = nullptr;
        gameplay.m_synchronizer = nullptr;
        HudLayoutFixture::TearDown();
    }
    static MultiplayerMatchSettings& match() { return *Gameplay::MatchSettings(); }
    PlayerProfileOnline& profile() { return online->profile; }

    // Made once the fixture's resources (and their application) are up.
    std::optional<gametest::OnlineProfileScope> online;

    // These are joined by raw pointers in SetUp, so they have to live as long as the HUD may look
    // at the match.
    Gameplay gameplay;
    WorldSynchronizer sync;
    MultiplayerStatsManager stats;
    std::unique_ptr<Character> player;
    gametest::ProgressionTables tables;
};

TEST_F(HudMatchButtonsTest, EachKillchainButtonShowsItsSlotsLastOwnedRecordUsableWhileAnyIsLeft)
{
    hud->RefreshKillchainButtons();
    struct Expected
    {
        const char* name;
        std::int32_t frame, alpha;
        bool touchable;
    };
    // Slot 0 has an owned record with no calls left: its frame, but dimmed to 78. Slot 1 has two
    // calls left: full alpha and touchable. Slot 2 has no record, hence frame -1, yet the button
    // is still active and visible.
    const Expected shown[] = {{"killchain1", 11, 78, false}, {"killchain2", 12, 255, true}, {"killchain3", -1, 78, false}};
    for (const Expected& e : shown) {
        SCOPED_TRACE(e.name);
        HUDControl* button = Control(e.name);
        EXPECT_TRUE(button->m_active);
        EXPECT_TRUE(button->m_visible);
        EXPECT_EQ(button->m_frame, e.frame);
        EXPECT_EQ(button->GetAlpha(), e.alpha);
        EXPECT_EQ(button->m_touchable, e.touchable);
    }
    // The unowned record of slot 0 is owned now, with a call left: the slot
    // shows it and can be used.
    player->killStreaksEnabled[2] = 1;
    gametest::SetMilitarySupport(*stats.GetPlayerStats(player.get()), 2, 1);
    hud->RefreshKillchainButtons();
    // Records 0 and 2 are now both owned in slot 0, and the later one wins, so the frame goes from
    // 11 to 13.
    EXPECT_EQ(Control("killchain1")->m_frame, 13);
    EXPECT_TRUE(Control("killchain1")->m_touchable);

    // Without military support the buttons only go (a disappearing button
    // cannot be touched): the frame and alpha they showed stay.
    gametest::SetMilitarySupport(*stats.GetPlayerStats(player.get()), 1, 0);
    // The calls of record 1 were just set to 0, so a normal refresh would dim the button to 78.
    // The alpha of 255 below proves that mode 8 leaves the method before it recomputes the look.
    match().gameMode = 8;
    hud->RefreshKillchainButtons();
    EXPECT_EQ(Control("killchain2")->m_frame, 12);
    EXPECT_EQ(Control("killchain2")->GetAlpha(), 255);
    EXPECT_FALSE(Control("killchain2")->m_touchable);
}

TEST_F(HudMatchButtonsTest, TheLotteryButtonShowsTheFirstOwnedLotteryKillchainOrWaitsForTheCounter)
{
    HUDControl* button = Control("lottery");
    gametest::OnlineProfileScope::SetOnline(true);
    // The refresh reads the profile through the settings. If they returned another one, the values
    // written below would have no effect and the checks would mean nothing.
    ASSERT_EQ(settings.GetProfile(), &profile());
    profile().lotteryThreshold = 500;
    // Just under the threshold: 499 of 500 is dimmed to 63, and exactly 500 gives 255, so the
    // limit is inclusive. Frame 100 is what shows while no lottery killchain is owned.
    profile().lotteryCounter = 499.0;
    hud->RefreshLotteryButton();
    EXPECT_TRUE(button->m_active);
    EXPECT_TRUE(button->m_visible);
    EXPECT_EQ(button->m_frame, 100);
    EXPECT_EQ(button->GetAlpha(), 63);
    profile().lotteryCounter = 500.0;
    hud->RefreshLotteryButton();
    EXPECT_EQ(button->GetAlpha(), 255);
    // An owned lottery killchain shows its id; the match's end dims it.
    profile().lotteryCounter = 0.0;
    // The first entry, 1, selects record 1 with icon 12, hence frame 12. The counter is 0 here, so
    // the full alpha can only come from owning a killchain.
    profile().lotteryKillchains = {1, 2};
    hud->RefreshLotteryButton();
    EXPECT_EQ(button->m_frame, 12);
    EXPECT_EQ(button->GetAlpha(), 255);
    sync.m_matchState.state = MatchState::kDecided;
    hud->RefreshLotteryButton();
    EXPECT_EQ(button->GetAlpha(), 63);

    // A pending purchase only releases it.
    hud->m_killstreakFlag = true;
    profile().lotteryKillchains.clear();
    // With the list empty and the counter at 0 a normal refresh would go back to frame 100. The
    // frame staying at 12 shows that the pending flag cuts the refresh short.
    hud->RefreshLotteryButton();
    EXPECT_EQ(button->m_frame, 12);
    EXPECT_TRUE(button->m_visible);
    hud->m_killstreakFlag = false;
    // Offline, a custom match or the mode without military support: hidden.
    for (const auto& change : std::vector<std::function<void(bool)>>{
             [&](bool on) { gametest::OnlineProfileScope::SetOnline(!on); }, [&](bool on) { match().customGame = on; },
             [&](bool on) { match().gameMode = on ? 8 : 1; }}) {
        // Each condition is switched on alone and then off again, with the button visible in
        // between, so one case cannot hide the failure of another. The first lambda inverts its
        // argument because its condition is being offline.
        change(true);
        hud->RefreshLotteryButton();
        EXPECT_FALSE(button->m_visible);
        change(false);
        hud->RefreshLotteryButton();
        EXPECT_TRUE(button->m_visible);
    }
}

TEST_F(HudMatchButtonsTest, ThePerkButtonIsDimmedAndUntouchableWhileThePlayerLives)
{
    std::vector<contentkit::PerkSource> perks = gametest::Perks(gametest::kPerkCount);
    // The number passed to ShowPerkButton is not the index of the record: perk 5 takes its icon
    // from record 19, while m_perkShown keeps the 5.
    perks[19].iconNumber = 42;
    tables.SetPerks(perks);
    for (const float health : {100.0f, 0.0f}) {
        SCOPED_TRACE(health);
        player->health = health;
        hud->ShowPerkButton(5);
        HUDControl* perk = Control("perk");
        EXPECT_TRUE(perk->m_visible);
        EXPECT_EQ(perk->m_frame, 42);
        // Alive, the button is only a preview at alpha 128. At health 0, which already counts as
        // dead, it turns to 255 and accepts touches.
        EXPECT_EQ(perk->GetAlpha(), health > 0.0f ? 128 : 255);
        EXPECT_EQ(perk->m_touchable, health <= 0.0f);
        EXPECT_EQ(hud->m_perkShown, 5);
    }
}

} // namespace

namespace {

// In mode 0 the first bar carries the player's name, cut to a length that depends on the language,
// and the second stays blank. In mode 3 the bars carry strings 8 and 9.
TEST(HudTeamBars, TheMatchLabelsTheBarsByTeamOrByTheCutPlayerName)
{
    struct Case
    {
        std::int32_t mode;
        std::int32_t language;
        const char* team0;
    };
    gametest::PlayingLevel p;
    Hud& hud = *p.game().m_hud;
    // The bars are created here by hand because InitTeamBars fills bars that exist already.
    hud.m_progressBar2 = std::make_unique<ProgressBar>();
    hud.m_progressBar3 = std::make_unique<ProgressBar>();
    std::unique_ptr<Character> owned = gametest::MakeCharacter("player", 0);
    ASSERT_NE(owned, nullptr);
    Character* player = owned.get();
    hud.SetPlayer(player);
    WorldSynchronizer sync;
    // The name belongs to the player's slot in the synchronizer, not to the character, so the slot
    // must point to the same character the HUD was given.
    sync.m_playerSlots[0].player = player;
    sync.m_playerSlotCount = 1;
    sync.m_playerSlots[0].info.SetName("ABCDEFGHIJKL");
    p.game().m_synchronizer = &sync;
    MultiplayerMatchSettings& match = *Gameplay::MatchSettings();
    match.scoreLimit = 75;
    StringTable& strings = *StringTable::GetInstance();
    // The name has 12 letters: language 0 keeps 10 of them, languages 5 and 9 keep 7.
    for (const Case& c : {Case{0, 0, "ABCDEFGHIJ"}, Case{0, 5, "ABCDEFG"}, Case{0, 9, "ABCDEFG"},
                          Case{3, 0, strings.GetString(8)}}) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.language));
        match.gameMode = c.mode;
        strings.LoadLanguage(c.language);
        // A leftover value, so that the 0 expected below shows InitTeamBars resetting the bar. The
        // total comes from the score limit of 75.
        hud.m_progressBar2->SetValue(40);
        hud.InitTeamBars();
        EXPECT_STREQ(hud.m_progressBar2->GetText(), c.team0);
        EXPECT_STREQ(hud.m_progressBar3->GetText(), c.mode == 0 ? "" : strings.GetString(9));
        EXPECT_EQ(hud.m_progressBar2->GetTotal(), 75);
        EXPECT_EQ(hud.m_progressBar2->GetValue(), 0);
        EXPECT_TRUE(hud.m_progressBar3->IsVisible(ProgressBar::kBar | ProgressBar::kText));
    }
    // A new match hides and empties both bars.
    hud.m_progressBar3->SetValue(20);
    // Undoes what InitTeamBars set up: the bars are hidden, and the 20 just written must be back
    // at 0.
    hud.ResetMatchWidgets();
    EXPECT_FALSE(hud.m_progressBar2->IsVisible(ProgressBar::kBar));
    EXPECT_EQ(hud.m_progressBar3->GetValue(), 0);
    // A player without a name gets an empty label.
    sync.m_playerSlots[0].info.SetName("");
    match.gameMode = 0;
    hud.InitTeamBars();
    EXPECT_STREQ(hud.m_progressBar2->GetText(), "");
    // The character and the synchronizer are locals declared after the level and so are destroyed
    // before it. Both pointers are cleared first, or the level would be torn down still holding
    // them.
    hud.SetPlayer(nullptr);
    p.game().m_synchronizer = nullptr;
}

} // namespace
