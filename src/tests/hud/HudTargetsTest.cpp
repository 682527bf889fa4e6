// The HUD's screen targets, reticle hits, lock, aim zones, shot resolution,
// threats, grenade throwback, target assistance and timers.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hud/HUDControl.h"
#include "multiplayer/MatchSettingsRecord.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Gameplay.h"
#include "support/ClockDevice.h"
#include "support/LevelKitObjects.h"
#include "hud/HudTargetFixture.h"
#include "world/World.h"

namespace gametest {
namespace {

using TargetRect = Hud::ScreenRect;
using TargetPoint = Hud::Vector2;

// The fixture gives a 960 x 640 screen with its centre at (480, 320), a player holding a rifle,
// and a projection that maps x and y straight to the screen, so rectangles and points in these
// tests can be compared as plain numbers.
class HudTargetsTest : public HudTargetFixture
{
};

// Every target sits under the reticle: 26 are recorded of 27, five of them
// under the reticle, nearest first; a dead or off-screen target is not.
TEST_F(HudTargetsTest, TargetListsAreBoundedAndTheReticleHitsSortedNearestFirst)
{
    // Distances run from 1000 down to 740, so a target added later is nearer. The order of adding
    // and the order by distance are thus opposite, and a list that was not sorted would show.
    for (std::int32_t i = 0; i < 27; ++i)
        AddTarget(470, 300, 490, 340, 1000.0f - 10.0f * static_cast<float>(i));
    hud->CollectScreenTargets();
    EXPECT_EQ(hud->m_screenTargetCount, Hud::kScreenTargetCount);
    // The list fills in the order of adding and stops when full: the 27th target is left out
    // although it is the nearest.
    EXPECT_EQ(hud->m_screenTargets[25].object, targets[25].get());

    hud->UpdateReticleTargets();
    ASSERT_EQ(hud->m_reticleHitCount, Hud::kReticleHitCount);
    // Neighbours are compared with the HUD's own distance test, so entries at equal distance would
    // be accepted in either order.
    for (std::int32_t i = 1; i < hud->m_reticleHitCount; ++i)
        EXPECT_FALSE(hud->IsCloserToPlayer(hud->m_reticleHits[i], hud->m_reticleHits[i - 1])) << i;
    // The first five targets are under the reticle; the nearest of them is 4.
    EXPECT_EQ(hud->m_reticleHits[0]->object, targets[4].get());

    // Three separate reasons to be left out: no health, flagged as off screen, and a rectangle
    // that starts at 970, beyond the right edge at 960.
    targets[0]->health = 0.0f;
    targets[1]->onScreen = false;
    targets[2]->screenRect = zanith::core::rect<std::int32_t>(970, 300, 990, 340);
    hud->CollectScreenTargets();
    // With three targets gone, the other 24 fit into the list, so the bound cannot be what keeps
    // these three out.
    for (std::int32_t i = 0; i < hud->m_screenTargetCount; ++i)
        for (std::int32_t gone = 0; gone < 3; ++gone)
            EXPECT_NE(hud->m_screenTargets[i].object, targets[static_cast<std::size_t>(gone)].get());
}

TEST_F(HudTargetsTest, ReticleHitsNeedACurrentWeaponAndAnOverlapWithTheSpreadBox)
{
    TargetDouble* beside = AddTarget(300, 300, 350, 340);
    hud->CollectScreenTargets();
    hud->UpdateReticleTargets();
    EXPECT_EQ(hud->m_reticleHitCount, 0);
    // The targeter's box (455..505) grows by the spread on every side.
    weapon->SetSpread(106.0f);
    hud->UpdateReticleTargets();
    ASSERT_EQ(hud->m_reticleHitCount, 1);
    EXPECT_EQ(hud->m_reticleHits[0]->object, beside);
    // The target is still on the list; taking the weapon away is enough to empty the hits.
    HandWeapon(player, nullptr);
    hud->UpdateReticleTargets();
    EXPECT_EQ(hud->m_reticleHitCount, 0);
}

// A kept lock on a character needs it alive and known to the player.
TEST_F(HudTargetsTest, ALockOnACharacterStaysOnlyWhileItLivesAndThePlayerIsAwareOfIt)
{
    struct Case
    {
        const char* name;
        float health;
        bool aware;
        bool forced;
        bool kept;
    };
    const Case cases[] = {
        {"alive and known", 100.0f, true, false, true},     {"dead", 0.0f, true, false, false},
        {"not known", 100.0f, false, false, false},         {"forced, alive and known", 100.0f, true, true, true},
        {"forced, dead", -1.0f, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TargetDouble* target = AddTarget(460, 290, 500, 350);
        hud->CollectScreenTargets();
        // Targets of earlier cases stay in the fixture, so the newest one is the last entry of the
        // list.
        hud->SetLockTarget(hud->m_screenTargets[hud->m_screenTargetCount - 1]);
        if (c.forced)
            hud->m_forcedTarget = target;
        // Health and awareness change after the lock is set. A target that was dead from the start
        // would not have been collected and could not be locked at all.
        target->health = c.health;
        if (!c.aware)
            awareness.SetAwareness(target, 0);
        hud->MaintainLock(true);
        EXPECT_EQ(hud->HasLockTarget(), c.kept);
        if (c.kept) {
            // A kept lock is also handed to the player as its target.
            EXPECT_EQ(player->target, target);
        }
        hud->ClearLock();
    }
}

TEST_F(HudTargetsTest, ALockIsLostOutOfLockRangeOrWhenTheScreenCentreLeavesItsAimZone)
{
    TargetDouble* target = AddTarget(460, 290, 500, 350, 100.0f);
    hud->CollectScreenTargets();
    hud->SetLockTarget(hud->m_screenTargets[0]);
    hud->MaintainLock(true);
    EXPECT_TRUE(hud->HasLockTarget());
    // The argument tells whether the lock is within range; false drops the lock although nothing
    // about the target has changed.
    hud->MaintainLock(false);
    EXPECT_FALSE(hud->HasLockTarget());

    hud->SetLockTarget(hud->m_screenTargets[0]);
    // The target stands 100 units away, which is now nearer than its minimum lock distance of 150.
    target->minLock = 150.0f;
    hud->MaintainLock(true);
    EXPECT_FALSE(hud->HasLockTarget());

    // Takes the distance limit away again, so that the last loss can come from the moved rectangle
    // alone.
    target->minLock = 0.0f;
    hud->SetLockTarget(hud->m_screenTargets[0]);
    // The target list is not collected again, so the lock has to notice the new rectangle from the
    // target itself. The screen centre (480, 320) is far outside it.
    target->screenRect = zanith::core::rect<std::int32_t>(100, 100, 140, 160);
    hud->MaintainLock(true);
    EXPECT_FALSE(hud->HasLockTarget());
}

// The aim-zone ellipses around a 20 x 40 rectangle centred on (410, 320).
TEST_F(HudTargetsTest, AimZoneEllipsesFollowTheModeTheWeaponAndItsAction)
{
    struct Case
    {
        const char* name;
        std::int32_t mode;
        bool busy;
        std::int32_t actionTimer;
        std::int32_t aimSize;
        TargetPoint point;
        bool inside;
    };
    // Points are chosen next to the edge of the ellipse, measured from the centre (410, 320).
    // Width 120 reaches 60 to each side: 469 is inside, 471 outside. The busy mode-0 sizes are the
    // rectangle times f plus 15: f = 2 gives 20 x 2 + 15 = 55 by 40 x 2 + 15 = 95, so 437 (27
    // away) is within 27.5 and 438 is not; f = 10 gives 215 by 415, with the edge at 107.5.
    const Case cases[] = {
        {"aim size 0", 0, false, 0, 0, {410, 320}, false},
        {"outside the viewport", 5, false, 0, 100, {-1, 320}, false},
        // Mode 1 busy: 120 x 154.
        {"mode 1 busy, inside", 1, true, 0, 100, {469, 320}, true},
        {"mode 1 busy, outside", 1, true, 0, 100, {471, 320}, false},
        {"mode 1 busy, height", 1, true, 0, 100, {410, 396}, true},
        // Mode 1: 100 x 140.
        {"mode 1, inside", 1, false, 0, 100, {459, 320}, true},
        {"mode 1, outside", 1, false, 0, 100, {461, 320}, false},
        // Mode 0 busy: f x 2, 55 x 95.
        {"mode 0 busy, inside", 0, true, 0, 100, {437, 320}, true},
        {"mode 0 busy, outside", 0, true, 0, 100, {438, 320}, false},
        // Mode 0 busy during an action: f x 10, 215 x 415.
        {"mode 0 busy, action, inside", 0, true, 1, 100, {517, 320}, true},
        {"mode 0 busy, action, outside", 0, true, 1, 100, {518, 320}, false},
        // Mode 0: 40 x 60.
        {"mode 0, inside", 0, false, 0, 100, {429, 320}, true},
        {"mode 0, outside", 0, false, 0, 100, {431, 320}, false},
        {"mode 0, height", 0, false, 0, 100, {410, 351}, false},
        // A running action puts mode 1 in the mode-0 row.
        {"mode 1, action", 1, false, 5, 100, {431, 320}, false},
        // Mode 2: the rectangle's own 20 x 40, scaled by the aim size.
        {"mode 2, inside", 2, false, 0, 100, {419, 320}, true},
        {"mode 2, half size", 2, false, 0, 50, {419, 320}, false},
        // Mode 3: 20 x 20 centred a quarter of the height below the top.
        {"mode 3, upper", 3, false, 0, 100, {410, 310}, true},
        {"mode 3, centre", 3, false, 0, 100, {410, 325}, false},
        {"mode 2, centre", 2, false, 0, 100, {410, 325}, true},
        // Above 3 the size counts as 100.
        {"mode 5, half size", 5, false, 0, 50, {419, 320}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Besides the arguments, the zone depends on these two values. Both are written for each
        // case, so nothing carries over from the row before.
        player->m_weaponBusy = c.busy;
        hud->m_weaponActionTimer = c.actionTimer;
        EXPECT_EQ(hud->IsInAimZone(TargetRect(400, 300, 420, 340), c.point, c.mode, c.aimSize), c.inside);
    }
}

TEST_F(HudTargetsTest, AZeroWidthRectangleHasNoModeTwoZone)
{
    // One rectangle has no width and the other no height. The point is the exact centre of both,
    // yet an ellipse with an axis of zero contains nothing.
    for (const TargetRect& rect : {TargetRect(410, 300, 410, 340), TargetRect(400, 320, 420, 320)})
        EXPECT_FALSE(hud->IsInAimZone(rect, TargetPoint(410, 320), 2, 100));
}

// A shot at the screen centre (aimed) through a target under the reticle.
TEST_F(HudTargetsTest, ResolveShotSortsThePointIntoHeadBodyNearMissAndLegs)
{
    // Boxes are in screen units and the shot lands at (485, 320) in each case, so the boxes alone
    // decide the result.
    struct Case
    {
        const char* name;
        Character::ScreenRect precise, body, legs;
        std::int32_t kind;  // -1: no hit
        std::int32_t alert; // the target's alert level after the shot
    };
    const auto box = TargetDouble::Box;
    const Character::ScreenRect none;
    // The kinds are 0 for the precise test, 1 for the body and 2 for the legs. In the near miss
    // the body box starts at 486, one unit right of the shot: no hit is reported, but the target's
    // alert level rises to 2. In the last two rows the body box is far away, so the alert level
    // stays 0.
    const Case cases[] = {
        {"precise", box(480, 320, 490, 330), none, none, 0, 0},
        {"body box", none, box(475, 315, 490, 330), none, 1, 0},
        {"near miss of the body", none, box(486, 320, 490, 330), none, -1, 2},
        {"legs box", none, box(400, 400, 410, 410), box(483, 318, 487, 322), 2, 0},
        {"clean miss", none, box(400, 400, 410, 410), box(400, 400, 410, 410), -1, 0},
    };
    player->m_weaponBusy = true;
    weapon->SetSpread(10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TargetDouble* target = AddTarget(460, 290, 500, 350);
        target->preciseRect = c.precise;
        target->bodyBox = c.body;
        target->legsBox = c.legs;
        hud->CollectScreenTargets();
        // The hit list is filled by hand with this one target, which keeps the reticle's own
        // overlap test out of the result.
        hud->m_reticleHitCount = 0;
        hud->AddReticleHit(&hud->m_screenTargets[hud->m_screenTargetCount - 1]);
        // r = 10 x 0.01 x 50 = 5 at 90 degrees: 5 to the right of the centre.
        ScriptDraws({50, 90});
        // The array has room for as many hits as the reticle list can hold, since one shot is
        // tested against the targets in that list.
        Hud::ShotHit hits[Hud::kReticleHitCount];
        TargetPoint point;
        const std::int32_t n = hud->ResolveShot(hits, &point);
        EXPECT_FLOAT_EQ(point.X, kCentreX + 5.0f);
        // The sine or cosine of 90 degrees is not exactly zero in floating point, so the height is
        // compared with a tolerance.
        EXPECT_NEAR(point.Y, kCentreY, 1e-4f);
        ASSERT_EQ(n, c.kind < 0 ? 0 : 1);
        if (n == 1) {
            EXPECT_EQ(hits[0].object, target);
            EXPECT_EQ(hits[0].kind, c.kind);
        }
        EXPECT_EQ(target->alertLevel, c.alert);
        // Removes the target from the awareness table and the lock before it is destroyed;
        // otherwise both would keep a pointer to it in the next case.
        ClearTargets();
    }
}

// A soldier of the level kit answers the shot with its own head test: a
// shot on its projected eyes is a head hit (kind 0); no weapon limits the
// lock range.
TEST_F(HudTargetsTest, ALevelKitSoldiersHeadCircleTakesTheShot)
{
    // Declared before the soldier, so it is destroyed after it.
    World world;
    world.m_sceneManager = &scene;
    std::unique_ptr<Character> soldier = MakeCharacter("soldier", 2, 0, GameObject::kTypeCharacter, nullptr, &world);
    ASSERT_NE(soldier, nullptr);
    // Around the position set below, the flat projection turns this box into the screen rectangle
    // 460 to 500 by 260 to 380, which surrounds the screen centre.
    soldier->m_localBox = zanith::core::aabbox3df(-20.0f, -60.0f, 0.0f, 20.0f, 60.0f, 0.0f);
    soldier->SetPosition(zanith::core::vector3df(kCentreX, kCentreY, 300.0f));
    Know(awareness, soldier.get(), 2);
    // The kit's shared head bone puts the eyes, 10 units along its first
    // axis, on the screen centre; the viewer projects them through its
    // world's scene. Both are put back at the end.
    struct Restore
    {
        Character* player;
        ~Restore()
        {
            KitHeadBone()->setPosition(zanith::core::vector3df(0.0f, 0.0f, 0.0f));
            KitHeadBone()->updateAbsolutePosition();
            player->m_world = nullptr;
        }
    } restore{player.get()};
    // The bone is set back by the eye distance, so that bone plus kEyeForward comes out at the
    // screen centre.
    KitHeadBone()->setPosition(zanith::core::vector3df(kCentreX - Character::kEyeForward, kCentreY, 300.0f));
    KitHeadBone()->updateAbsolutePosition();
    player->m_world = &world;
    player->m_weaponBusy = true;
    hud->CollectScreenTargets();
    ASSERT_EQ(hud->m_screenTargetCount, 1);
    hud->m_reticleHitCount = 0;
    hud->AddReticleHit(&hud->m_screenTargets[0]);
    // A first draw of 0 makes the spread radius 0, so the shot goes exactly through the centre,
    // where the eyes are.
    ScriptDraws({0, 0});
    Hud::ShotHit hits[Hud::kReticleHitCount];
    // The point is optional: a caller that needs just the hits passes null.
    ASSERT_EQ(hud->ResolveShot(hits, nullptr), 1);
    EXPECT_EQ(hits[0].object, soldier.get());
    EXPECT_EQ(hits[0].kind, 0);
    // The awareness table belongs to the fixture and lives longer than this soldier, so its entry
    // must go first.
    awareness.Forget(soldier.get());
    world.m_sceneManager = nullptr;
}

TEST_F(HudTargetsTest, AHumanoidThatHasNotCountedTwoShotsIsToldOfTheShotAndNotHit)
{
    TargetDouble* target = AddTarget(460, 290, 500, 350);
    target->shotsNoticed = 1;
    // The legs box covers the screen centre, so the geometry alone would give a hit of kind 2.
    // That none is reported is due to the count of noticed shots.
    target->legsBox = TargetDouble::Box(470, 310, 490, 330);
    hud->CollectScreenTargets();
    hud->AddReticleHit(&hud->m_screenTargets[0]);
    player->m_weaponBusy = true;
    ScriptDraws({0, 0});
    Hud::ShotHit hits[Hud::kReticleHitCount];
    EXPECT_EQ(hud->ResolveShot(hits, nullptr), 0);
    // The refused shot is itself counted, which brings the target to the two it needs.
    EXPECT_EQ(target->shotsNoticed, 2);
}

// Events 0 to 3: a refresh of a listed character refreshes its entry and
// still writes the least-time entry.
TEST_F(HudTargetsTest, AThreatForAListedCharacterRefreshesItAndWritesASecondEntry)
{
    TargetDouble* attacker = AddTarget(0, 0, 10, 10);
    // Entry 0 already names the attacker; entries 2 and 3 tie for the least time.
    hud->m_threatEvents[0] = {400, attacker};
    hud->m_threatEvents[1] = {900, nullptr};
    hud->m_threatEvents[2] = {100, nullptr};
    hud->m_threatEvents[3] = {100, nullptr};
    hud->AddThreatEvent(attacker);
    EXPECT_EQ(hud->m_threatEvents[0].timeLeft, 1000);
    // Of the two tied entries the first is written, so the attacker is now listed twice, at 0 and
    // at 2.
    EXPECT_EQ(hud->m_threatEvents[2].source, attacker);
    EXPECT_EQ(hud->m_threatEvents[2].timeLeft, 1000);
    EXPECT_EQ(hud->m_threatEvents[3].source, nullptr);
    // Two entries were written, but the call plays its sound once.
    EXPECT_EQ(PlaysOf(197), 1u);
}

TEST_F(HudTargetsTest, ThreatsCountDownAndAreAddedOnlyWithTheirPerk)
{
    hud->m_threatEvents[0] = {500, nullptr};
    // Without the perk the refresh does nothing, so the entry keeps its 500. The same call after
    // perk 35 is added lowers it by the 100 that passed.
    hud->RefreshThreats(100);
    EXPECT_EQ(hud->m_threatEvents[0].timeLeft, 500);
    player->perks = PerkSet(40);
    player->perks.AddPerk(35);
    hud->RefreshThreats(100);
    EXPECT_EQ(hud->m_threatEvents[0].timeLeft, 400);
}

// Throwback: refused kinds and throwers; a near grenade shows the button and
// starts its sound once; the refresh drops far and destroyed grenades.
TEST_F(HudTargetsTest, ThrowbackIsOfferedForNearEnemyGrenadesOnly)
{
    std::unique_ptr<Character> enemy = MakeCharacter("enemy", 2);
    struct Case
    {
        const char* name;
        std::int32_t metatype;
        bool playersOwn;
        bool mounted;
        bool listed;
    };
    // Each refused row differs from the accepted first one in a single field, so a refusal can be
    // traced to that field.
    const Case cases[] = {
        {"hand grenade", 1300, false, false, true}, {"throwing knife", 1312, false, false, false},
        {"type 1317", 1317, false, false, false},   {"type 2631", 2631, false, false, false},
        {"the player's own", 1300, true, false, false}, {"on a turret", 1300, false, true, false},
    };
    HUDControl* button = Control("GrenadeThrowback");
    ASSERT_NE(button, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the button inactive again, so an active button after the call below was switched
        // on by this case's grenade.
        button->Release();
        sounds.Reset();
        std::unique_ptr<GameObject> grenade =
            MakeObject(GameObject::kTypePlain, c.metatype, "grenade", c.playersOwn ? player.get() : enemy.get());
        grenade->SetPosition(zanith::core::vector3df(100.0f, 0.0f, 0.0f));
        player->mountedOnTurret = c.mounted ? 1 : 0;
        EXPECT_EQ(hud->AddThrowbackGrenade(grenade.get()), c.listed);
        EXPECT_EQ(hud->HasThrowbackGrenades(), c.listed);
        EXPECT_EQ(button->m_active, c.listed);
        EXPECT_EQ(PlaysOf(23), c.listed ? 1u : 0u);
        // Also called for a grenade that was refused, which must be harmless. For a listed one it
        // is needed, because the grenade is destroyed at the end of this pass.
        hud->RemoveThrowbackGrenade(grenade.get());
        EXPECT_FALSE(hud->HasThrowbackGrenades());
    }
    // The last row leaves the player on a turret, and that would refuse the grenades below as
    // well.
    player->mountedOnTurret = 0;

    std::unique_ptr<GameObject> near = MakeObject(GameObject::kTypePlain, 1300, "near", enemy.get());
    std::unique_ptr<GameObject> far = MakeObject(GameObject::kTypePlain, 1300, "far", enemy.get());
    far->SetPosition(zanith::core::vector3df(700.0f, 0.0f, 0.0f));
    button->Release();
    // At 700 units the grenade is accepted and kept on the list, but it is too far away to show
    // the button.
    EXPECT_TRUE(hud->AddThrowbackGrenade(far.get()));
    EXPECT_FALSE(button->m_active);
    EXPECT_TRUE(hud->AddThrowbackGrenade(near.get()));
    // Adding a listed grenade again reports success without a second entry, so the count below
    // stays at 2.
    EXPECT_TRUE(hud->AddThrowbackGrenade(near.get()));
    EXPECT_EQ(hud->m_throwbackCount, 2);
    EXPECT_TRUE(button->m_active);

    // At 1100 units the grenade is beyond the distance at which the refresh keeps entries; at 700
    // it was still accepted. The button stays because the near one remains.
    far->SetPosition(zanith::core::vector3df(1100.0f, 0.0f, 0.0f));
    hud->RefreshThrowbackGrenades();
    EXPECT_EQ(hud->m_throwbackCount, 1);
    EXPECT_TRUE(button->m_active);
    // A grenade flagged as inactive counts as destroyed. It was the last on the list, so the
    // button goes with it.
    near->m_runtimeFlags |= GameObject::kRuntimeInactive;
    hud->RefreshThrowbackGrenades();
    EXPECT_EQ(hud->m_throwbackCount, 0);
    EXPECT_FALSE(button->m_active);
}

TEST_F(HudTargetsTest, TargetAssistanceNeedsTheWeaponsFieldAndSight)
{
    struct Case
    {
        const char* name;
        bool weaponAllows;
        float flash;
        std::int32_t pending;
        bool armed;
        bool allowed;
    };
    // Each refused row spoils one condition of the first. For the flash, just the full value of
    // 255 blocks the assistance; 254 already allows it.
    const Case cases[] = {
        {"allowed", true, 0.0f, 0, true, true},         {"weapon without it", false, 0.0f, 0, true, false},
        {"full flash", true, 255.0f, 0, true, false},   {"fading flash", true, 254.0f, 0, true, true},
        {"aiming a grenade", true, 0.0f, 13, true, false}, {"throwing", true, 0.0f, 15, true, false},
        {"unarmed", true, 0.0f, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        weapon->GetWeaponDescriptor().featureC = c.weaponAllows ? 1 : 0;
        hud->m_flashAlpha = c.flash;
        player->SetPendingAction(c.pending);
        // The weapon is handed over again in each pass, since the unarmed case takes it away.
        HandWeapon(player, c.armed ? weapon.get() : nullptr);
        EXPECT_EQ(hud->IsTargetAssistAllowed(), c.allowed);
    }
}

// In a match the match record's aim-assistance bit (bit 26 of the rules
// word, "AutoAim") must be set as well.
TEST_F(HudTargetsTest, InAMatchTargetAssistanceFollowsTheMatchRecordsAutoAimBit)
{
    Gameplay gameplay;
    WorldSynchronizer sync;
    // An installed Gameplay with a synchronizer is what makes the HUD treat the game as a match.
    gameplay.m_synchronizer = &sync;
    Gameplay::s_instance = &gameplay;
    // The weapon allows assistance throughout, which leaves the record's bit to decide.
    weapon->GetWeaponDescriptor().featureC = 1;
    for (const bool autoAim : {false, true}) {
        SCOPED_TRACE(autoAim);
        std::uint8_t record[MatchSettingsRecord::kSize] = {};
        // No map index: the settings keep their world.
        record[4] = record[5] = record[6] = 0xFF;
        // Byte 11 holds bits 24 to 31 of the rules word, so bit 26 is the byte's bit 2, the value
        // 0x04.
        record[11] = autoAim ? 0x04 : 0x00;
        // Hides the fixture's member of the same name within this loop; the HUD's game settings
        // are not touched.
        MultiplayerMatchSettings settings;
        // Reading also keeps the record for the HUD's query below, which receives no record of its
        // own. That is why it has to be cleared after the loop.
        MatchSettingsRecord::Read(record, settings);
        EXPECT_EQ(hud->IsTargetAssistAllowed(), autoAim);
    }
    MatchSettingsRecord::Clear();
    // Both objects are locals, so the global pointer and the link between them are cut before they
    // are destroyed.
    Gameplay::s_instance = nullptr;
    gameplay.m_synchronizer = nullptr;
}

TEST_F(HudTargetsTest, SinglePlayerTimersStopAtZeroAndAHeldTimerWaits)
{
    struct Case
    {
        const char* name;
        std::int64_t timer;
        bool held;
        std::int32_t airstrike;
        std::int64_t timerAfter;
        std::int32_t airstrikeAfter;
    };
    // Each row passes 50 ms. A timer stops at 0 instead of going to 40 - 50 = -10, because a
    // negative value means that no timer runs. Holding affects the match timer alone: the
    // airstrike still falls from 120 to 70.
    const Case cases[] = {
        {"running", 1000, false, 0, 950, 0},
        {"40 lowered by 50", 40, false, 0, 0, 0},
        {"held, airstrike running", 1000, true, 120, 1000, 70},
        {"airstrike ends", -1, false, 50, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hud->m_matchTimer = c.timer;
        hud->SetMatchTimerFlag(c.held);
        hud->m_airstrikeTimer = c.airstrike;
        hud->UpdateTimers(50);
        EXPECT_EQ(hud->m_matchTimer, c.timer < 0 ? -1 : c.timerAfter);
        EXPECT_EQ(hud->m_airstrikeTimer, c.airstrikeAfter);
    }
}

TEST_F(HudTargetsTest, AMatchTimerFollowsTheClockAndNoAirstrikeCountdownRuns)
{
    ClockDevice clock;
    Gameplay gameplay;
    WorldSynchronizer sync;
    gameplay.m_synchronizer = &sync;
    Gameplay::s_instance = &gameplay;
    // The end of the match is fixed against this clock: 10000 + 5000 = 15000.
    clock.Set(10000);
    hud->SetMatchTimer(5000);
    hud->m_airstrikeTimer = 300;
    clock.Advance(1200);
    hud->UpdateTimers(16);
    // 15000 - 11200 = 3800. The 16 passed to the update is not subtracted, so uneven frames cannot
    // make the timer drift.
    EXPECT_EQ(hud->m_matchTimer, 3800);
    clock.Advance(9000);
    hud->UpdateTimers(16);
    // The clock is now at 20200, past the end, and the time left stops at 0.
    EXPECT_EQ(hud->m_matchTimer, 0);
    EXPECT_EQ(hud->m_airstrikeTimer, 300);
    hud->m_matchTimer = -1;
    hud->UpdateTimers(16);
    // -1 still means no timer in a match; the clock must not turn it into 0.
    EXPECT_EQ(hud->m_matchTimer, -1);
    Gameplay::s_instance = nullptr;
    gameplay.m_synchronizer = nullptr;
}

TEST_F(HudTargetsTest, LauncherLockNeedsALockableTargetAndTime)
{
    TargetDouble* target = AddTarget(460, 290, 500, 350);
    hud->m_launcherTarget = target;
    // This is long enough to have a target but short of a complete lock; the later 2001 is past
    // the limit.
    hud->m_launcherLockTime = 1600;
    EXPECT_EQ(hud->GetLauncherLockTarget(), nullptr);
    // The flag 0x2000 marks an object that a launcher can lock; without it the held target is not
    // reported.
    target->m_flags |= 0x2000;
    EXPECT_EQ(hud->GetLauncherLockTarget(), target);
    EXPECT_FALSE(hud->IsLauncherLockComplete());
    hud->m_launcherLockTime = 2001;
    EXPECT_TRUE(hud->IsLauncherLockComplete());

    // Without a launcher such a target cannot be locked; with one, only while
    // no living launcher target is held.
    hud->CollectScreenTargets();
    // This is a copy of the entry, but it still refers to the same target, so the change of health
    // below is seen through it.
    const Hud::ScreenTarget record = hud->m_screenTargets[0];
    EXPECT_FALSE(hud->CanLockTarget(record));
    // Ammunition type 2 makes the rifle a launcher. Locking is still refused, because
    // m_launcherTarget holds a living target.
    weapon->m_descriptor.ammoType = 2;
    EXPECT_FALSE(hud->CanLockTarget(record));
    // The held target is dead now and no longer blocks a new lock. The record names that same
    // target, so this check does not ask whether the candidate itself lives.
    target->health = 0.0f;
    EXPECT_TRUE(hud->CanLockTarget(record));
}

} // namespace
} // namespace gametest
