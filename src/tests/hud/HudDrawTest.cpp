/*
 * Runs the HUD one frame at a time and checks what that frame sends to its movie and leaves in its
 * controls. The usual path is to change the player, weapon, settings or HUD state, draw through
 * Frame() or hud->Draw(), then compare the calls taken from the movie log and the visibility,
 * position or alpha of controls. Since the HUD sends a value when it differs from the one shown
 * last, the order of frames within a test matters. Objects a test lends to the fixture through raw
 * pointers have to be detached before they go out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/FPArms.h"
#include "support/LevelKitAwareness.h"
#include "ai/AIAwareness.h"
#include "hud/ClickableObject.h"
#include "hud/HudFrameFixture.h"
#include "hud/TargetDouble.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/ProgressionTables.h"
#include "support/LocalProfileKit.h"
#include "profile/PlayerProfileLocal.h"

namespace {

using namespace gametest;
using Calls = std::vector<std::string>;

// Starts the tests from a weapon with known numbers, so that the expected call strings can be
// written out in full: 30 rounds in the clip and icon frame 7 give "selector setAmmos 30 60 100 0"
// and "weapons setWeapons 7 7".
class HudDrawTest : public HudFrameFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the next lines already use the weapon.
        HudFrameFixture::SetUp();
        weapon->SetClipAmmo(30);
        weapon->GetWeaponDescriptor().rackIconFrame = 7;
    }
    // The movie calls of one more frame.
    Calls FrameCalls()
    {
        Frame();
        return TakeMovieCalls();
    }
    // Counts the calls that begin with the prefix, whatever their arguments: "alert setAnim"
    // counts both "alert setAnim show" and "alert setAnim hide". Used to show that a kind of call
    // is absent or comes exactly once.
    static std::size_t CountPrefix(const Calls& calls, const std::string& prefix)
    {
        std::size_t n = 0;
        // rfind with position 0 can match at the start of the string alone, which makes it a
        // starts-with test.
        for (const std::string& call : calls)
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // The cast gives null when the settings hold another kind of profile or none.
    PlayerProfileLocal* Local() { return dynamic_cast<PlayerProfileLocal*>(settings.GetProfile()); }
};

TEST_F(HudDrawTest, TheFirstFrameShowsEveryValueAndASteadyFrameCallsTheMovieNever)
{
    player->SetGrenadeCount(3, player->GetSelectedGrenadeType());
    Frame();
    const Calls first = TakeMovieCalls();
    EXPECT_TRUE(Has(first, "weapons setWeapons 7 7")) << "one weapon: the next is the current one again";
    EXPECT_TRUE(Has(first, "weapons setExtendedMag false"));
    EXPECT_TRUE(Has(first, "selector setAmmos 30 60 100 0"));
    EXPECT_TRUE(Has(first, "text menu_newHUD.grenades \"3\""));
    // Once play runs, the weapon carousel settles its own frame.
    StartPlay();
    for (std::int32_t frame = 0; frame < 10; ++frame)
        EXPECT_EQ(FrameCalls(), Calls{}) << "steady frame " << frame;

    // One value changes: one call.
    weapon->SetClipAmmo(29);
    // The third number follows the clip: 30 rounds show as 100, so 29 give 29 x 100 / 30 = 96.67,
    // cut to 96.
    EXPECT_EQ(FrameCalls(), (Calls{"selector setAmmos 29 60 96 0"}));
    EXPECT_EQ(FrameCalls(), Calls{});
}

TEST_F(HudDrawTest, ADeadPlayerOrACutsceneGetsNoWeaponDisplayAndNoReticle)
{
    HUDControl* reticle = Control("Reticle");
    ASSERT_NE(reticle, nullptr);
    Frame();
    EXPECT_TRUE(reticle->m_visible);
    // Drops the calls of the visible frame, so that the empty lists expected below cover the later
    // draws alone.
    TakeMovieCalls();
    struct Case
    {
        const char* what;
        float health;
        bool cutscene;
    };
    // Only the overlays' display steps run: a moved overlay's clip follows
    // it, the weapon selector's does not (the HUD engine's step is skipped).
    // The damage overlay shows, as it does while the player is hurt.
    Control("damage_overlay1")->SetVisible(true);
    // Shifts a control by 30 in x, draws once and tells whether its clip moved in the world. The
    // shift is not undone, so the clip's position is read afresh on each use.
    const auto moves = [this](const char* control, const char* clip) {
        const vantle::Point before = fx.find(clip).getWorldPosition();
        HUDControl* moved = Control(control);
        moved->SetPosition(moved->m_position + HUDControl::Vector(30.0f, 0.0f));
        hud->Draw();
        return fx.find(clip).getWorldPosition().x != before.x;
    };
    for (const Case& c : {Case{"dead", 0.0f, false}, Case{"in a cutscene", 100.0f, true}}) {
        player->health = c.health;
        Hud::s_playerInCutscene = c.cutscene;
        // Gives the weapon display a changed value to send. Without it an empty call list could
        // also mean a steady frame, not a skipped display.
        weapon->SetClipAmmo(weapon->GetClipAmmo() - 1);
        hud->Draw();
        // The flag is false for the dead player and true again in the cutscene, although the case
        // before left it false.
        EXPECT_EQ(reticle->m_visible, c.cutscene) << c.what;
        EXPECT_EQ(TakeMovieCalls(), Calls{}) << c.what;
        EXPECT_TRUE(moves("damage_overlay1", "overlay")) << c.what;
        // The recording overlay follows its control in the cutscene case and stays put for the
        // dead player.
        EXPECT_EQ(moves("recording_hud", "recording"), c.cutscene) << c.what;
        EXPECT_FALSE(moves("weapon_selector", "selector")) << c.what;
    }
    // This flag is static and would carry over into later tests. With it cleared and the health
    // back, the missing weapon slot is the one reason left for the reticle to hide.
    Hud::s_playerInCutscene = false;
    player->health = 100.0f;
    player->availableWeaponCount = 0;
    hud->Draw();
    EXPECT_FALSE(reticle->m_visible) << "no weapon slot";
    player->availableWeaponCount = 1;
}

TEST_F(HudDrawTest, ALivingFrameEndsWithTheDirectionIndicatorsAndTheRadar)
{
    std::unique_ptr<Character> attacker = MakeCharacter("attacker", 2);
    ASSERT_NE(attacker, nullptr);
    StartPlay();
    HUDControl* damage = Control("damage_direction");
    HUDControl* aim = Control("aim_direction");
    HUDControl* grenade = Control("grenade_direction");
    ASSERT_TRUE(damage && aim && grenade);
    // The three indicators start in the opposite state to the one expected, so each check passes
    // only if the frame really wrote it.
    damage->SetVisible(false);
    aim->GetChild(0)->SetAlpha(200);
    grenade->SetVisible(true);
    hud->m_damageEvents[0].source = attacker.get();
    hud->m_damageEvents[0].timeLeft = 1000;
    hud->m_radarBound = false;
    Frame();
    EXPECT_TRUE(damage->m_visible);
    EXPECT_GT(damage->GetChild(0)->GetAlpha(), 0) << "the damage event shows";
    EXPECT_EQ(aim->GetChild(0)->GetAlpha(), 0) << "no attacker shows without the perk";
    EXPECT_FALSE(grenade->m_visible) << "no grenade lies near";
    EXPECT_TRUE(hud->m_radarBound) << "the radar bound its markers";

    // With the radar option off the radar is left alone.
    settings.radar = false;
    // The previous frame set this flag, so it is cleared again; if it stays false, the radar step
    // did not run.
    hud->m_radarBound = false;
    Frame();
    EXPECT_FALSE(hud->m_radarBound);
    settings.radar = true;
}

TEST_F(HudDrawTest, TheOutOfAmmunitionAlertShowsOnceAndTheNextChangeHidesIt)
{
    StartPlay();
    // An empty clip is not enough for the alert: the reserve must be empty too, which the two
    // halves of this test separate.
    weapon->SetClipAmmo(0);
    Calls calls = FrameCalls();
    EXPECT_EQ(CountPrefix(calls, "alert setAnim"), 0u) << "an empty clip with rounds in reserve";
    EXPECT_EQ(hud->m_alertState, 0);

    // A stale text in the alert's field: the alert writes its own.
    PresetText("menu_newHUD.alert.text", "stale");
    player->SetReserveAmmo(weapon->GetAmmoType(), 0);
    calls = FrameCalls();
    EXPECT_EQ(CountPrefix(calls, "text menu_newHUD.alert.text"), 1u);
    EXPECT_TRUE(Has(calls, "alert setAnim show"));
    // State 1 stands for this alert and 0 for none; the health effects use 2 for the low-health
    // alert and 3 for a notification.
    EXPECT_EQ(hud->m_alertState, 1);
    EXPECT_EQ(FrameCalls(), Calls{}) << "shown once";

    // Rounds in reserve are enough to hide the alert; the test does not refill the clip.
    player->SetReserveAmmo(weapon->GetAmmoType(), 30);
    calls = FrameCalls();
    EXPECT_TRUE(Has(calls, "alert setAnim hide"));
    EXPECT_EQ(hud->m_alertState, 0);
    EXPECT_FALSE(Control("alertMessage")->m_visible);
}

TEST_F(HudDrawTest, OnAMountedGunBothIconsAreTheTurretsAndNoAmmunitionIsSent)
{
    std::unique_ptr<Weapon> gun = MakeWeapon("gun", {}, player.get());
    ASSERT_NE(gun, nullptr);
    player->turretWeapon = gun.get();
    player->mountedOnTurret = 1;
    const Calls calls = FrameCalls();
    // Frame 24 replaces the carried weapon's frame 7 in both places.
    EXPECT_TRUE(Has(calls, "weapons setWeapons 24 24"));
    EXPECT_EQ(CountPrefix(calls, "selector setAmmos"), 0u) << "a gun without a clip";
    EXPECT_TRUE(Control("weapon_selector")->m_visible);
    // The player outlives this test body while the gun does not, so the player is dismounted and
    // its pointer cleared before the gun is destroyed.
    player->mountedOnTurret = 0;
    player->turretWeapon = nullptr;
}

TEST_F(HudDrawTest, TheArmourCounterPopsInForTheFirstValueAndForAFullOne)
{
    HUDControl* armour = Control("armor");
    ASSERT_NE(armour, nullptr);
    ASSERT_NE(Local(), nullptr);
    // One armour value and what its frame should do. The steps build on each other: 40 pops as the
    // first value shown, 60 only changes the number, 100 pops as a full counter, and 0 moves the
    // clip to state 5 without sending anything, which a null infos stands for.
    struct Step
    {
        std::int32_t value;
        bool pops;
        std::int32_t state;
        const char* infos;
    };
    // Each step starts from clip state 1, so that a pop shows as state 4.
    for (const Step& s : {Step{40, true, 4, "armor setArmorInfos 40 % false 1 1 1 1"},
                          Step{60, false, 1, "armor setArmorInfos 60 % false 1 1 1 1"},
                          Step{100, true, 4, "armor setArmorInfos 100 % false 1 1 1 1"},
                          Step{0, false, 5, nullptr}}) {
        // Clip state and pop flag are put back before each step, since a pop from the step before
        // would otherwise still be seen.
        armour->SetClipState(1, 0);
        hud->m_armourPopFlag = false;
        gametest::SetExtraArmor(*Local(), s.value);
        const Calls calls = FrameCalls();
        EXPECT_EQ(hud->m_armourPopFlag, s.pops) << s.value;
        EXPECT_EQ(armour->GetClipState(), s.state) << s.value;
        if (s.infos)
            EXPECT_TRUE(Has(calls, s.infos)) << s.value;
        else
            EXPECT_EQ(CountPrefix(calls, "armor setArmorInfos"), 0u);
    }
}

TEST_F(HudDrawTest, ShopGrenadesAddToTheCountShown)
{
    const std::int32_t type = player->GetSelectedGrenadeType();
    player->SetGrenadeCount(3, type);
    // 3 carried and 2 from the shop show as 5. Taking the shop's away brings back 3, so the sum is
    // made for display and the carried count stays as it was.
    gametest::SetExtraGrenades(*Local(), type, 2);
    EXPECT_TRUE(Has(FrameCalls(), "text menu_newHUD.grenades \"5\""));
    gametest::SetExtraGrenades(*Local(), type, 0);
    EXPECT_TRUE(Has(FrameCalls(), "text menu_newHUD.grenades \"3\""));
}

TEST_F(HudDrawTest, TheTimerShowsMinutesAndSecondsAndOnlyTheirChanges)
{
    HUDControl* timer = Control("Timer");
    ASSERT_NE(timer, nullptr);
    Frame();
    EXPECT_FALSE(timer->m_visible) << "no timer runs";
    hud->matchTimerShown = true;
    // Held, so that the timers step does not count it down between the
    // values set here.
    hud->SetMatchTimerFlag(true);
    // Milliseconds are cut to whole seconds: 83999 gives 83 s, or 1:23, and 83100 below gives the
    // same 83 s, so nothing is sent.
    hud->m_matchTimer = 83999;
    EXPECT_TRUE(Has(FrameCalls(), "text menu_newHUD.timer.timetext \"1:23\""));
    EXPECT_TRUE(timer->m_visible);
    hud->m_matchTimer = 83100;
    EXPECT_EQ(FrameCalls(), Calls{}) << "the same second";
    // Seconds are padded to two digits: 9000 shows as 0:09.
    hud->m_matchTimer = 9000;
    EXPECT_TRUE(Has(FrameCalls(), "text menu_newHUD.timer.timetext \"0:09\""));
    // A negative timer hides the control even though matchTimerShown is still set.
    hud->m_matchTimer = -1;
    Frame();
    EXPECT_FALSE(timer->m_visible);
}

TEST_F(HudDrawTest, InAMatchUnderTheGunshipTheTimerShowsTheMatchLength)
{
    WorldSynchronizer sync;
    sync.m_world = &world;
    sync.m_matchState.clock = 60000;
    settings.matchSettings.timeLimit = 7;
    gameplay.m_synchronizer = &sync;
    // In a match the timers step recomputes the timer from its start and
    // length each frame (the engine clock stands still here).
    hud->SetMatchTimer(83999);
    // The match length of 7 minutes needs both the gunship and a match in play; with either one
    // missing the running timer of 83999 ms shows as 1:23.
    struct Case
    {
        bool gunship;
        std::uint8_t state;
        const char* text;
    };
    for (const Case& c : {Case{true, MatchState::kPlaying, "7:00"}, Case{false, MatchState::kPlaying, "1:23"},
                          Case{true, MatchState::kBetweenMatches, "1:23"}}) {
        hud->m_ac130Mode = c.gunship;
        sync.m_matchState.state = c.state;
        // Forgets the seconds shown last. The second and third cases both expect 1:23, and an
        // unchanged second would send no text.
        hud->m_shownTimerSeconds = -1;
        PresetText("menu_newHUD.timer.timetext");
        EXPECT_TRUE(Has(FrameCalls(), std::string("text menu_newHUD.timer.timetext \"") + c.text + "\""))
            << c.text;
    }
    hud->m_ac130Mode = false;
    // The synchronizer is a local of this test, so the fixture's pointer to it is cleared before
    // it goes.
    gameplay.m_synchronizer = nullptr;
}

TEST_F(HudDrawTest, ALauncherWithoutALockKeepsItsMarkerHiddenAtHome)
{
    // Ammo type 2 is what makes the HUD treat the weapon as a launcher here; type 0 at the end
    // releases the marker.
    weapon->GetWeaponDescriptor().ammoType = 2;
    HUDControl* lockOn = Control("weapon_lock_on");
    ASSERT_NE(lockOn, nullptr);
    // Moved away from home first, so that finding it at home afterwards shows the frame put it
    // back.
    lockOn->SetPosition(HUDControl::Vector(10.0f, 10.0f));
    Frame();
    EXPECT_TRUE(lockOn->m_active);
    EXPECT_FALSE(lockOn->m_visible);
    EXPECT_EQ(lockOn->m_position, lockOn->m_homePosition);
    // A lock whose target left the screen targets is dropped.
    hud->m_launcherTarget = player.get();
    hud->m_launcherLockTime = 1000;
    Frame();
    // Target and lock time are dropped together, so a later lock cannot inherit the time already
    // gathered.
    EXPECT_EQ(hud->m_launcherTarget, nullptr);
    EXPECT_EQ(hud->m_launcherLockTime, 0);

    weapon->GetWeaponDescriptor().ammoType = 0;
    Frame();
    EXPECT_FALSE(lockOn->m_active) << "released without a launcher";
}

TEST_F(HudDrawTest, AHeldLockShowsTheDistanceLocksOnceAndFiresWhenComplete)
{
    // A lockable target 1234 units away that the reticle step finds among
    // the screen targets each frame: in the player's awareness table, its
    // rectangle inside the screen.
    std::unique_ptr<TargetDouble> target = MakeTargetDouble("target");
    ASSERT_NE(target, nullptr);
    target->m_flags |= 0x2000;
    target->screenRect = zanith::core::rect<std::int32_t>(400, 250, 560, 390);
    // The distance label works in hundreds of units: 1234 / 100 = 12.34, shown as "12 m".
    target->SetPosition(player->m_position + Hud::Vector3(0.0f, 0.0f, 1234.0f));
    // Declared ahead of the release guard below. Locals are destroyed in reverse order, so the
    // guard clears the player's pointer while the table still exists.
    AIAwareness awareness;
    player->awarenessManager = &awareness;
    // The table is the test's: the player lets go of it however the test ends.
    const std::unique_ptr<Character, void (*)(Character*)> release(
        player.get(), [](Character* c) { c->awarenessManager = nullptr; });
    gametest::Know(awareness, target.get(), 2);
    weapon->GetWeaponDescriptor().ammoType = 2;
    StartPlay();
    hud->m_launcherTarget = target.get();
    // One 16 ms frame takes this to 1616, far enough for the Locked animation and its sound but
    // short of firing.
    hud->m_launcherLockTime = 1600;
    ASSERT_EQ(hud->GetLauncherLockTarget(), target.get());
    // Starts with the flags clear, so that flag 0 can come from this lock alone.
    hud->ClearInputFlags();
    Frame();
    const Calls calls = TakeMovieCalls();
    ASSERT_EQ(hud->m_launcherTarget, target.get()) << "held while it is a screen target";
    EXPECT_TRUE(Control("weapon_lock_on")->m_visible);
    EXPECT_TRUE(Has(calls, "wlock setAnim Locked"));
    EXPECT_TRUE(Has(calls, "wlock setDistance 12 m"));
    EXPECT_EQ(PlaysOf(655), 1u);
    EXPECT_FALSE(hud->TestInputFlag(0, false)) << "1616 ms is not a complete lock";
    // Sets the time far enough for the next frame to complete the lock and raise flag 0. The sound
    // count runs over both frames, so a count still at 1 means the second frame played nothing.
    hud->m_launcherLockTime = 2000;
    Frame();
    EXPECT_TRUE(hud->TestInputFlag(0, false));
    EXPECT_EQ(PlaysOf(655), 1u) << "once per lock";
}

TEST_F(HudDrawTest, TheReticleTargetterDropsDuringAWeaponSwitchAndComesBack)
{
    std::unique_ptr<FPArms> arms = MakeArms(player.get());
    ASSERT_NE(arms, nullptr);
    arms->camera = camera;
    // A field of view of 1 keeps the arithmetic simple: the rise is 305 / 1.0 x 0.5 = 152.5
    // pixels.
    camera->setFOV(1.0f);
    arms->switchProgress = 0.5f;
    player->fpArms = arms.get();
    HUDControl* targetter = Control("ReticleTargetter");
    ASSERT_NE(targetter, nullptr);
    const vantle::CharacterHandle clip = fx.find("targetter");
    // The arms are already at half progress here, yet this frame draws the clip at rest, because
    // pendingAction is still 0.
    Frame();
    const HUDControl::Vector before = targetter->GetAbsolutePosition();
    const float restY = clip.getPosition().y;

    // The display step draws it 305 / 1.0 x 0.5 pixels higher, then the
    // control goes back to where it was.
    player->pendingAction = 1;
    Frame();
    // Control and clip are checked apart: the control is back in place after the frame, while the
    // clip keeps the raised position it was drawn at until the next frame. Smaller y is higher.
    EXPECT_EQ(targetter->GetAbsolutePosition(), before);
    EXPECT_LT(clip.getPosition().y, restY);
    player->pendingAction = 0;
    Frame();
    EXPECT_FLOAT_EQ(clip.getPosition().y, restY);
    // The arms belong to this test, so the player lets go of them before they are destroyed.
    player->fpArms = nullptr;
}

TEST_F(HudDrawTest, InAMatchThePerkButtonShowsTheFirstHeldPerkUnlessTheGunshipIsUp)
{
    HUDControl* perk = Control("perk");
    ASSERT_NE(perk, nullptr);
    hud->m_isMultiplayer = true;
    gametest::ProgressionTables tables;
    std::vector<contentkit::PerkSource> perks = gametest::Perks(gametest::kPerkCount);
    // Two different icon numbers let the button's frame tell which perk was picked.
    perks[3].iconNumber = 17;
    perks[5].iconNumber = 21;
    tables.SetPerks(perks);
    // The parentheses zero the array, so perks other than 3 and 5 count as not held.
    player->m_perksQuantity = new std::int32_t[8]();
    player->m_perksQuantityCount = 8;
    struct Case
    {
        std::int32_t held3, held5;
        bool gunship;
        bool shown;
        std::int32_t frame;
    };
    // The lowest index held wins, not the largest quantity: with 1 of perk 3 and 2 of perk 5 the
    // frame is 17, and perk 5's 21 shows once perk 3 is at 0. The last case holds perk 3 and is
    // hidden by the gunship alone.
    for (const Case& c : {Case{1, 2, false, true, 17}, Case{0, 2, false, true, 21}, Case{0, 0, false, false, -1},
                          Case{1, 0, true, false, -1}}) {
        player->m_perksQuantity[3] = c.held3;
        player->m_perksQuantity[5] = c.held5;
        hud->m_ac130Mode = c.gunship;
        Frame();
        EXPECT_EQ(perk->m_visible, c.shown) << c.held3 << c.held5 << c.gunship;
        // A hidden button's frame is not checked, so the -1 in those cases is never compared.
        if (c.shown) {
            EXPECT_EQ(perk->GetFrame(), c.frame);
        }
    }
}

} // namespace
