/*
 * Tests how characters work out their speed, pace, direction, falls, melee targets and spawn
 * places by calling those methods directly on characters in a small test level. The base fixture
 * owns the level and makes soldiers or players. Two fixtures built on it add a floor mesh and a
 * path search, one for walking to an objective and one for probing ledges. Many tests run a table
 * of cases against a newly added character, while the level stays shared within the test, so
 * switches such as match mode are set back once used. The spawn test stands apart and uses a match
 * level with player slots.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "Memory/CustomAlloc.h"
#include "ai/NavMesh.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "automat/SA_State.h"
#include "characters/Character.h"
#include "physics/PhysicsObject.h"
#include "ai/AIAwareness.h"
#include "ai/AIController.h"
#include "ai/AIManager.h"
#include "support/ProgressionTables.h"
#include "support/CallLog.h"
#include "characters/FPArms.h"
#include "records/RecordReader.h"
#include "support/LevelKitObjectives.h"
#include "weapons/Objective.h"
#include "weapons/ObjectiveEngine.h"
#include "profile/PlayerProfileLocal.h"
#include "weapons/TriggerZone.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitMatch.h"
#include "support/LevelKitNavigation.h"
#include "support/LogFilterScope.h"
#include "support/NavMeshSoup.h"
#include "support/LocalProfileKit.h"

namespace {

using vector3df = zanith::core::vector3df;
using gametest::kPi;

// A character whose aiming down the sights the test sets.
class AimingCharacter : public Character
{
public:
    using Character::Character;
    // Answers from the flag below, so a test can switch aiming on without giving the character a
    // weapon or input.
    bool IsAimingDownSights() override { return aiming; }
    bool aiming = false;
};

// The test framework builds a new fixture object for each test, so characters and level settings
// made in one test are gone in the next.
class CharacterMotionTest : public ::testing::Test
{
protected:
    // This body runs before the members are destroyed, so the level can still be used here. It
    // also runs when an ASSERT leaves a test early.
    ~CharacterMotionTest() override
    {
        level.settings.matchSettings.gameMode = 0;
        level.Offline();
    }
    // A soldier (or the player) of the kit that may aim, at the origin and
    // moving.
    AimingCharacter* Add(bool player = false)
    {
        auto made = gametest::ConstructCharacter<AimingCharacter>(player ? "Player" : "Soldier", {}, 0,
                                                                  GameObject::kTypeCharacter, nullptr, &level.world);
        // The new character is moved into the level, so made must not be used after this line.
        // Tests work with the raw pointer that Join returns.
        AimingCharacter* c = level.Join(std::move(made));
        gametest::PrepareCharacter(c);
        // Each character gets its own new perk set, so a perk added in one case does not reach the
        // next.
        c->perks = PerkSet(64);
        // The pace tests answer false for a player with zero velocity, so every character starts
        // with some along x.
        c->GameObject::m_velocity = vector3df(1.0f, 0.0f, 0.0f);
        if (player)
            c->characterFlags |= Character::kCharacterPlayer;
        return c;
    }

    // Declared before the level, so it is built first and destroyed last and covers the level's
    // own setup and teardown.
    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
};

// The time step passed to GetMoveDistance. Expected distances are a speed times this, for example
// 0.4027778 * 100 = 40.28.
constexpr std::int32_t kDt = 100;

// ---- Move distance.

TEST_F(CharacterMotionTest, StanceSpeedsBySinglePlayerAndMatch)
{
    struct Case
    {
        const char* name;
        bool match;
        bool crouched;
        float speedFactor;
        // A speed per unit of time in spite of its name: the check multiplies it by kDt.
        float perFrame;
    };
    // In a match, walking is exactly half the ordinary speed, 0.41666666 / 2 = 0.20833333. In
    // single player it is not: walking shares the crouched speed 0.30555555, where half of
    // 0.4027778 would be 0.2013889.
    const Case cases[] = {
        {"single player ordinary", false, false, 1.0f, 0.4027778f},
        {"single player walking", false, false, 0.5f, 0.30555555f},
        {"single player crouched", false, true, 1.0f, 0.30555555f},
        {"match ordinary", true, false, 1.0f, 0.41666666f},
        {"match walking", true, false, 0.5f, 0.20833333f},
        {"match crouched", true, true, 1.0f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.world.m_isMultiplayer = c.match;
        AimingCharacter* soldier = Add();
        // A factor of 0.5 is what makes a soldier count as walking; 1.0 is the ordinary pace.
        soldier->speedFactorCopy = c.speedFactor;
        soldier->crouched = c.crouched ? 1 : 0;
        EXPECT_FLOAT_EQ(soldier->GetMoveDistance(kDt), c.perFrame * kDt);
        // GetMoveDistance writes sprintRatio as a side effect, and without any sprint time it has
        // to come out as 0.
        EXPECT_EQ(soldier->sprintRatio, 0.0f);
    }
    // Back to single player, so the shared level does not stay in the mode of the last case.
    level.world.m_isMultiplayer = false;
}

TEST_F(CharacterMotionTest, SprintRatioRampsAndMixesTheSprintSpeedIn)
{
    struct Case
    {
        std::int32_t sprintTime;
        std::int32_t recovery;
        float ratio;
        bool rampActiveAfter;
    };
    // The ratio is the time over 500: 250 gives 0.5, and a recovery of 100 gives 0.2. At exactly
    // 500 the ratio is 1 and the ramp is still on; at 501 the ratio stays capped at 1 and the ramp
    // is switched off.
    const Case cases[] = {
        {250, 0, 0.5f, true},
        {500, 0, 1.0f, true},
        {501, 0, 1.0f, false},
        {0, 100, 0.2f, true},
        {0, 0, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprintTime);
        AimingCharacter* soldier = Add();
        soldier->sprintTime = c.sprintTime;
        soldier->sprintRecovery = c.recovery;
        // Set beforehand so the test can see whether the call clears it.
        soldier->sprintRampActive = 1;
        // The call has to come before the checks, because it is what updates sprintRatio and
        // sprintRampActive.
        const float distance = soldier->GetMoveDistance(kDt);
        EXPECT_FLOAT_EQ(soldier->sprintRatio, c.ratio);
        EXPECT_EQ(soldier->sprintRampActive != 0, c.rampActiveAfter);
        // A straight mix of the two speeds. With ratio 0.2 it is 0.4027778 + 0.2222222 * 0.2 =
        // 0.4472222, so 44.72 for the step.
        EXPECT_FLOAT_EQ(distance, (0.4027778f + (0.625f - 0.4027778f) * c.ratio) * kDt);
    }
    // Half the ramp: the mean of the ordinary and the sprint speeds.
    AimingCharacter* half = Add();
    half->sprintTime = 250;
    // (0.4027778 + 0.625) / 2 = 0.5138889, or 51.39 for the step. The ramp flag is not set by hand
    // here, so the mix does not hang on it.
    EXPECT_FLOAT_EQ(half->GetMoveDistance(kDt), (0.4027778f + 0.625f) / 2 * kDt);
}

TEST_F(CharacterMotionTest, PerksAndTheBoostRaiseTheSpeedFactor)
{
    level.world.m_isMultiplayer = true;
    struct Case
    {
        const char* name;
        std::int32_t perk;
        std::int32_t healthTime;
        float factor;
    };
    // Column 0 of a perk is a percentage added to the factor: 20 gives 1.2 and 10 gives 1.1. Perk
    // 10 has its value in column 1 and counts only for a flag carrier, so alone it leaves 1.0.
    const Case cases[] = {
        {"perk 27 sets the factor", 27, 0, 1.2f},
        {"perk 33 while its health time runs", 33, 1, 1.1f},
        {"perk 33 without its health time", 33, 0, 1.0f},
        {"perk 10 without a flag", 10, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AimingCharacter* soldier = Add();
        soldier->perks.AddPerk(c.perk);
        // The values of all three perks are set in every case, so the perk the soldier holds is
        // what makes the difference.
        level.tables.SetPerkValues({{27, {20, 0}}, {33, {10, 0}}, {10, {0, 30}}});
        soldier->perkHealthTime = c.healthTime;
        EXPECT_FLOAT_EQ(soldier->GetMoveDistance(kDt), c.factor * 0.41666666f * kDt);
    }
    level.world.m_isMultiplayer = false;

    // From here on the level is back in single player, so the boost works on 0.4027778: 1.5 *
    // 0.4027778 * 100 = 60.42.
    AimingCharacter* boosted = Add();
    // The boost is started in the local profile and not on the character. This soldier is not the
    // player and still moves faster.
    ASSERT_TRUE(gametest::StartTimedBoost(*level.settings.GetLocalProfile()));
    EXPECT_FLOAT_EQ(boosted->GetMoveDistance(kDt), 1.5f * 0.4027778f * kDt);
    // Resetting the profile ends the boost, which would otherwise stay in it.
    gametest::FreshLocalProfile(*level.settings.GetLocalProfile());
}

TEST_F(CharacterMotionTest, TheFlagSpeedPerkFollowsTheFlagOfTheMode)
{
    // Going online also brings in the match speeds: the check below expects 0.41666666 although
    // the test does not set m_isMultiplayer itself. The fixture's destructor goes offline again.
    level.Network(true);
    // A local object that stands in for both flags. The level outlives it, so the synchronizer's
    // pointers to it are cleared at the end of the test.
    GameObject flagA(GameObject::kTypePlain, nullptr, nullptr, &level.world);
    struct Case
    {
        const char* name;
        std::int32_t mode;
        bool flag0;
        std::int32_t holderSlot;
        bool carries;
    };
    // In mode 2 the flag that counts depends on whether flag 0 exists: if it does, its holder gets
    // the bonus, and if not, the holder of flag 1 does. The third row shows that holding flag 1 is
    // worth nothing while flag 0 is there.
    const Case cases[] = {
        {"mode 3: the neutral holder", 3, false, -1, true},
        {"mode 2: holder of flag 0", 2, true, 0, true},
        {"mode 2: flag 0 there, holding flag 1", 2, true, 1, false},
        {"mode 2: no flag 0, holder of flag 1", 2, false, 1, true},
        {"mode 0 gives nothing", 0, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.settings.matchSettings.gameMode = c.mode;
        AimingCharacter* carrier = Add();
        carrier->perks.AddPerk(10);
        level.tables.SetPerkValues({{10, {0, 30}}});
        level.synchronizer.m_modeFlags[0] = c.flag0 ? &flagA : nullptr;
        // Flag 1 is present in every case, so only the presence of flag 0 varies.
        level.synchronizer.m_modeFlags[1] = &flagA;
        // Each case adds a new carrier, so the holder left by the case before has to be removed
        // first.
        level.synchronizer.m_flagHolders[0] = level.synchronizer.m_flagHolders[1] =
            level.synchronizer.m_flagHolders[2] = nullptr;
        level.synchronizer.SetFlagHolder(c.holderSlot, carrier);
        // Column 1 of perk 10 is 30 percent, so a carrier covers 1.3 * 0.41666666 * 100 = 54.17
        // and the others 41.67.
        EXPECT_FLOAT_EQ(carrier->GetMoveDistance(kDt), (c.carries ? 1.3f : 1.0f) * 0.41666666f * kDt);
    }
    // flagA is destroyed when this function ends, so no pointer to it may stay in the
    // synchronizer.
    level.synchronizer.m_modeFlags[0] = level.synchronizer.m_modeFlags[1] = nullptr;
    level.synchronizer.m_flagHolders[0] = level.synchronizer.m_flagHolders[1] = level.synchronizer.m_flagHolders[2] =
        nullptr;
}

TEST_F(CharacterMotionTest, AimingSlowsAndTheUpgradeAndPerksTemperIt)
{
    // The armour upgrades name store items 1000 + n.
    gametest::ProgressionTables tables;
    AimingCharacter* aiming = Add();
    aiming->aiming = true;
    aiming->speedFactorCopy = 1.0f;
    // Aiming is walking pace for a non-player only by its speed factor.
    EXPECT_FLOAT_EQ(aiming->GetMoveDistance(kDt), 0.75f * 0.4027778f * kDt);
    // The upgrade adds 0.4 on top of the aiming factor: 1.4 * 0.75 = 1.05. An aiming soldier is
    // then slightly faster than an ordinary one, 42.29 against 40.28.
    level.settings.GetLocalProfile()->SetItemBought(gametest::ArmorUpgradeItem(4));
    EXPECT_FLOAT_EQ(aiming->GetMoveDistance(kDt), (1.0f + 0.4f) * 0.75f * 0.4027778f * kDt);
    // Takes the upgrade away again, so that the match check below measures perk 27 alone.
    gametest::FreshLocalProfile(*level.settings.GetLocalProfile());

    level.world.m_isMultiplayer = true;
    aiming->perks.AddPerk(27);
    // Both columns matter here: 20 in column 0 gives the factor 1.2, and the 1 in column 1 gives
    // back the 0.25 that aiming takes. The result is 1.2 * 1.0 * 0.41666666 * 100 = 50.
    tables.SetPerkValues({{27, {20, 1}}});
    EXPECT_FLOAT_EQ(aiming->GetMoveDistance(kDt), 1.2f * (0.75f + 0.25f) * 0.41666666f * kDt);
    level.world.m_isMultiplayer = false;
}

TEST_F(CharacterMotionTest, TheSprintPerkRaisesOnlyTheSprintSpeed)
{
    level.world.m_isMultiplayer = true;
    AimingCharacter* soldier = Add();
    soldier->perks.AddPerk(6);
    level.tables.SetPerkValues({{6, {20, 0}}});
    // Without sprint time the ratio is 0, so the raised sprint speed has no weight and the
    // ordinary distance comes out.
    EXPECT_FLOAT_EQ(soldier->GetMoveDistance(kDt), 0.41666666f * kDt);
    soldier->sprintTime = 250;
    // The perk lifts the sprint speed to 1.2 * 0.625 = 0.75. Half the ramp lies midway between
    // 0.41666666 and 0.75, which is 0.5833333, or 58.33 for the step.
    EXPECT_FLOAT_EQ(soldier->GetMoveDistance(kDt), (0.41666666f + (1.2f * 0.625f - 0.41666666f) * 0.5f) * kDt);
    level.world.m_isMultiplayer = false;
}

TEST_F(CharacterMotionTest, SlideFallsToTheCrouchedSpeedAndAiModesHaveTheirOwn)
{
    struct Case
    {
        const char* name;
        std::int32_t slideTime;
        std::int32_t aiMode;
        float perFrame;
    };
    // A slide goes in a straight line from the sprint speed 0.625 to the crouched speed 0.30555555
    // over 900. Halfway, at 450, that is 0.4652778. A slide time of -1 marks the rows that do not
    // slide, where the AI mode alone sets the speed.
    const Case cases[] = {
        {"slide start", 0, 0, 0.625f},
        {"slide halfway", 450, 0, (0.625f + 0.30555555f) / 2},
        {"slide over", 900, 0, 0.30555555f},
        {"ai mode 6", -1, 6, 0.11111111f},
        {"ai mode 7", -1, 7, 0.15277778f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AimingCharacter* soldier = Add();
        // Only rows with a time of 0 or more slide, so 0 is a valid start and does not mean that
        // there is no slide.
        soldier->sliding = c.slideTime >= 0 ? 1 : 0;
        soldier->slideTime = c.slideTime;
        soldier->aiMode = c.aiMode;
        EXPECT_FLOAT_EQ(soldier->GetMoveDistance(kDt), c.perFrame * kDt);
    }
    AimingCharacter* soldier = Add();
    // The scaled form takes its time in units of 1000, so 2.0 equals a step of 2000: 0.4027778 *
    // 2000 = 805.56.
    EXPECT_FLOAT_EQ(soldier->GetMoveDistanceScaled(2.0f), 0.4027778f * 1000 * 2.0f);
}

// ---- Pace tests.

TEST_F(CharacterMotionTest, PaceTestsOfThePlayerAndOthers)
{
    AimingCharacter* player = Add(true);
    struct Case
    {
        float stick;
        bool walking;
        bool running;
    };
    // The limit between walking and running lies between 0.5001 and 0.5002, just above one half,
    // so a stick at exactly 0.5 is still a walk. While moving and in no special state, the player
    // is in one pace or the other.
    const Case cases[] = {{0.5f, true, false}, {0.5001f, true, false}, {0.5002f, false, true}, {1.0f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stick);
        // The player's pace is read from the stick of the HUD, while other characters use their
        // speed factor.
        level.hud.moveInput = c.stick;
        EXPECT_EQ(player->IsWalkingPace(), c.walking);
        EXPECT_EQ(player->IsRunningPace(), c.running);
    }
    // The stick is still at 1.0 from the last case, so the answers below come from the states set
    // here and not from the input.
    player->sprintRequested = 1;
    EXPECT_FALSE(player->IsRunningPace());
    player->sprintRequested = 0;
    player->sprinting = 1;
    // A sprint with its ramp still active counts as walking even with the stick fully pushed.
    player->sprintRampActive = 1;
    EXPECT_TRUE(player->IsWalkingPace());
    player->sprinting = 0;
    // With sprinting off again, aiming is enough to make a full stick a walk.
    player->aiming = true;
    EXPECT_TRUE(player->IsWalkingPace());
    // Standing still wins over aiming: with zero velocity there is no walking pace.
    player->GameObject::m_velocity = vector3df();
    EXPECT_FALSE(player->IsWalkingPace());
    level.hud.moveInput = 0.0f;

    // The same limit applies to other characters, now measured on speedFactorCopy.
    AimingCharacter* soldier = Add();
    soldier->speedFactorCopy = 0.5001f;
    EXPECT_TRUE(soldier->IsWalkingPace());
    soldier->speedFactorCopy = 0.5002f;
    EXPECT_FALSE(soldier->IsWalkingPace());
    soldier->speedFactorCopy = 0.5f;
    // In AI mode 1 the soldier has neither pace, although a factor of 0.5 would otherwise make it
    // walk.
    soldier->aiMode = 1;
    EXPECT_FALSE(soldier->IsWalkingPace());
    EXPECT_FALSE(soldier->IsRunningPace());
}

// ---- Orientation, poses and directions.

TEST_F(CharacterMotionTest, TheAxesTakeTheBodyYawInPlaceOfTheYaw)
{
    AimingCharacter* soldier = Add();
    // The yaw 1.0 differs from the body yaw, and pitch and roll are not zero. The comparison would
    // therefore fail if the axes used the wrong yaw or dropped the other two angles.
    soldier->m_rotation = vector3df(0.3f, 1.0f, -0.2f);
    soldier->bodyYaw = kPi / 2;
    const vector3df forward = soldier->GetForwardAxis();
    const vector3df side = soldier->GetSideAxis();
    const vector3df opposite = soldier->GetOppositeSideAxis();
    const vector3df up = soldier->GetUpAxis();
    // The four axes must be read before this line. Now the rotation holds the body yaw, so the
    // base class has to give the same axes from it.
    soldier->m_rotation.Y = kPi / 2;
    EXPECT_EQ(forward, soldier->GameObject::GetForwardAxis());
    EXPECT_EQ(side, soldier->GameObject::GetSideAxis());
    EXPECT_EQ(opposite, soldier->GameObject::GetOppositeSideAxis());
    EXPECT_EQ(up, soldier->GameObject::GetUpAxis());

    // The body yaw is still a quarter turn. A yaw t faces (-sin t, cos t), so pi / 2 gives (-1, 0)
    // even though the rotation itself is zero.
    soldier->m_rotation = vector3df();
    const vector3df flat = soldier->GetForwardAxis();
    EXPECT_NEAR(flat.X, -1.0f, 1e-6f);
    EXPECT_NEAR(flat.Z, 0.0f, 1e-6f);
}

TEST_F(CharacterMotionTest, PoseMovesInterpolateUpTo1500UnitsAndJumpBeyond)
{
    struct Case
    {
        float distance;
        std::int32_t duration;
        bool force;
        bool jumps;
        std::int32_t expectedDuration;
    };
    // The limit is inclusive: 1500 still interpolates, and 1500.1 jumps unless forced. A duration
    // of 0 is replaced by 500. The expected duration of the jumping row is not checked.
    const Case cases[] = {
        {1500.0f, 300, false, false, 300},
        {1500.1f, 300, false, true, 0},
        {1500.1f, 300, true, false, 300},
        {10.0f, 0, false, false, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        AimingCharacter* soldier = Add();
        soldier->m_rotation = vector3df(0.1f, 0.2f, 0.3f);
        const vector3df target(c.distance, 0.0f, 0.0f);
        const vector3df rotation(0.5f, 1.25f, 0.75f);
        soldier->MoveToPose(target, rotation, c.duration, true, c.force);
        if (c.jumps) {
            // A jump applies the whole pose at once, pitch and roll included.
            EXPECT_EQ(soldier->m_position, target);
            EXPECT_EQ(soldier->m_rotation, rotation);
            // -1 means that no interpolated move is running; 0 means that one has just begun.
            EXPECT_EQ(soldier->m_moveElapsed, -1);
        } else {
            // MoveToPose only records where the move starts and ends. The character itself stays
            // where it was until later updates carry it along.
            EXPECT_EQ(soldier->m_position, vector3df());
            EXPECT_EQ(soldier->m_moveFrom, vector3df());
            EXPECT_EQ(soldier->m_moveFromRotation, vector3df(0.1f, 0.2f, 0.3f));
            EXPECT_EQ(soldier->m_moveTo, target);
            // An interpolated move ends upright: of the target rotation (0.5, 1.25, 0.75) only the
            // yaw 1.25 is kept.
            EXPECT_EQ(soldier->m_moveToRotation, vector3df(0.0f, 1.25f, 0.0f));
            EXPECT_EQ(soldier->m_moveElapsed, 0);
            EXPECT_EQ(soldier->m_moveDuration, c.expectedDuration);
            EXPECT_EQ(soldier->m_moveFlag, 1);
        }
    }
}

TEST_F(CharacterMotionTest, MovesToAnObjectAsAPoseAndFacesItsLinkExactly)
{
    AimingCharacter* soldier = Add();
    AimingCharacter* goal = Add();
    goal->m_position = vector3df(0.0f, 0.0f, 100.0f);
    goal->m_rotation = vector3df(0.3f, 0.7f, 0.0f);
    // Follows the rules of a pose move: the goal's pitch of 0.3 is dropped, and the duration 0
    // becomes 500.
    soldier->StartMoveTo(goal, 0, true);
    EXPECT_EQ(soldier->m_moveTo, goal->m_position);
    EXPECT_EQ(soldier->m_moveToRotation, vector3df(0.0f, 0.7f, 0.0f));
    EXPECT_EQ(soldier->m_moveDuration, 500);

    // Without a linked object there is nothing to face, so the answer is false.
    EXPECT_FALSE(soldier->IsFacingLinkedObjectExactly());
    soldier->SetLinkedObject(goal);
    // The goal lies 100 along z and 0 along x, so the yaw is atan2(100, 0) - pi / 2 = 0, straight
    // along +z.
    soldier->m_rotation.Y = std::atan2(100.0f, 0.0f) - 1.5707964f;
    EXPECT_TRUE(soldier->IsFacingLinkedObjectExactly());
    // A millionth of a radian is enough to fail, so callers must turn to exactly the computed yaw
    // and not merely close to it.
    soldier->m_rotation.Y += 1e-6f;
    EXPECT_FALSE(soldier->IsFacingLinkedObjectExactly());
}

TEST_F(CharacterMotionTest, HitAndAiMoveDirections)
{
    AimingCharacter* soldier = Add();
    AimingCharacter* attacker = Add();
    soldier->m_position = vector3df(10.0f, 2.0f, 5.0f);
    attacker->m_position = vector3df(4.0f, 0.0f, 1.0f);
    soldier->m_rotation = vector3df(0.0f, 1.0f, 0.0f);
    soldier->moveOrderRotation = vector3df(0.0f, 2.0f, 0.0f);
    // The first three floats are the soldier's position minus the attacker's, (10 - 4, 2 - 0, 5 -
    // 1) = (6, 2, 4). The last three are a rotation, here the soldier's own because no move order
    // speed is set.
    soldier->SetHitDirection(attacker);
    EXPECT_EQ(std::vector<float>(soldier->hitDirection, soldier->hitDirection + 6),
              (std::vector<float>{6.0f, 2.0f, 4.0f, 0.0f, 1.0f, 0.0f}));
    // With a move order speed set, the rotation part comes from moveOrderRotation, so the yaw
    // changes from 1 to 2.
    soldier->moveOrderSpeed = 1.0f;
    // Without an attacker nothing is subtracted, and the soldier's own position fills the first
    // three floats.
    soldier->SetHitDirection(nullptr);
    EXPECT_EQ(std::vector<float>(soldier->hitDirection, soldier->hitDirection + 6),
              (std::vector<float>{10.0f, 2.0f, 5.0f, 0.0f, 2.0f, 0.0f}));

    // The direction is stored at unit length: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    soldier->SetAiMoveDirection(vector3df(3.0f, 0.0f, 4.0f));
    EXPECT_EQ(soldier->aiMoveDirection, vector3df(0.6f, 0.0f, 0.8f));
    // A zero vector has no direction, so the call leaves the one stored before.
    soldier->SetAiMoveDirection(vector3df());
    EXPECT_EQ(soldier->aiMoveDirection, vector3df(0.6f, 0.0f, 0.8f));
}

// ---- Move request and airborne start.

TEST_F(CharacterMotionTest, MoveRequestsMapToTheWorldAndSlowDown)
{
    // With aim assist on, the player would walk to the objective and ignore the input given here.
    level.settings.aimAssist = false;
    AimingCharacter* player = Add(true);
    player->m_rotation.Y = 0.5f;
    const float c = std::cos(0.5f);
    const float s = std::sin(0.5f);
    // The input has length 0.5, so its unit vector is (0.6, 0, 0.8). The return value is 1 when
    // there is a move and 0 for a zero input.
    EXPECT_EQ(player->SetMoveInput(vector3df(0.3f, 0.0f, 0.4f)), 1);
    EXPECT_EQ(player->desiredMove, vector3df(0.3f, 0.0f, 0.4f));
    // The unit input turned into the world by the yaw of 0.5. Input z goes along the facing (-sin,
    // cos) and input x along (-cos, -sin), which together give about (-0.910, 0, 0.414).
    const vector3df unit(-(c * 0.6f + s * 0.8f), -0.0f, c * 0.8f - s * 0.6f);
    EXPECT_EQ(player->playerMoveDirection, unit);
    // The player's velocity keeps the length of the input, so half a stick stays half a speed.
    EXPECT_FLOAT_EQ(player->moveVelocity.getLength(), 0.5f);

    // Stunned: 0.4 of the request; slowed by perk 8: less its column 1 in
    // percent.
    player->stunTime = 10;
    // 0.4 * 0.5 = 0.2.
    player->SetMoveInput(vector3df(0.3f, 0.0f, 0.4f));
    EXPECT_FLOAT_EQ(player->moveVelocity.getLength(), 0.2f);
    player->stunTime = 0;
    // The slowdown needs only its time on the player, who does not hold perk 8. With 25 in column
    // 1 the length is 0.5 * 0.75 = 0.375. The stun is cleared first so the two do not mix.
    player->slowdownTime = 10;
    level.tables.SetPerkValues({{8, {0, 25}}});
    player->SetMoveInput(vector3df(0.3f, 0.0f, 0.4f));
    EXPECT_FLOAT_EQ(player->moveVelocity.getLength(), 0.375f);

    // Letting go of the stick clears both the velocity and the direction, so the player does not
    // drift on with the last request.
    EXPECT_EQ(player->SetMoveInput(vector3df()), 0);
    EXPECT_EQ(player->moveVelocity, vector3df());
    EXPECT_EQ(player->playerMoveDirection, vector3df());

    // Others keep the unit vector.
    AimingCharacter* soldier = Add();
    soldier->m_rotation.Y = 0.5f;
    soldier->SetMoveInput(vector3df(0.3f, 0.0f, 0.4f));
    // A soldier's velocity has length 1 although the input had 0.5, and playerMoveDirection is
    // left alone.
    EXPECT_EQ(soldier->moveVelocity, unit);
    EXPECT_EQ(soldier->playerMoveDirection, vector3df());
}

// With aim assist the player walks to the current objective's target.
class CharacterWalkToObjective : public CharacterMotionTest
{
protected:
    // Puts the AI manager, the objectives and the path search into the level, then adds the goal
    // and the player. The level keeps plain pointers to members of this fixture, which the
    // destructor takes out again.
    CharacterWalkToObjective()
    {
        level.settings.aimAssist = true;
        level.world.m_aiManager = &ai;
        level.gameplay.m_objectiveEngine = &objectives;
        // Walkable only west of x -50: the target (0, 1000) and the first
        // ring point east and north of it lie off the floor.
        floor.AddSquare(-400, -100, -50, 1100, 0);
        floor.Finish();
        level.world.m_pathFinding = &floor.search;
        // The third of three objectives is current.
        const contentkit::Bytes file = gametest::BuildObjectives(gametest::ObjectiveListOf(3));
        RecordReader in(file.data(), static_cast<std::int32_t>(file.size()));
        objectives.Read(in);
        // The index counts from 0, so 2 is the third objective. It has to be current before
        // SetTarget is called below.
        objectives.StartAt(2);
        goal = Add();
        goal->m_position = vector3df(0.0f, 0.0f, 1000.0f);
        SetTarget(goal);
        player = Add(true);
        player->m_rotation.Y = 1.0f;
    }
    // The members of this class are destroyed before the base fixture's level, so the level must
    // let go of them first.
    ~CharacterWalkToObjective() override
    {
        level.world.m_pathFinding = nullptr;
        level.world.m_aiManager = nullptr;
        level.gameplay.m_objectiveEngine = nullptr;
    }
    // The count keeps growing over the whole test, so a check compares it with the total so far.
    std::int32_t Searches() const { return floor.search.GetSearchCount(); }
    // Index -1 asks for the current objective. Passing null leaves it without a target.
    void SetTarget(GameObject* target) { objectives.GetObjective(-1)->m_target = target; }

    gametest::NavMeshKit floor;
    // Takes the address of the base fixture's world, which is already built when the members here
    // are.
    AIManager ai{&level.world};
    ObjectiveEngine objectives{nullptr};
    AimingCharacter* goal = nullptr;
    AimingCharacter* player = nullptr;
};

TEST_F(CharacterWalkToObjective, ThePathLeadsToTheTargetOrARingPointNearIt)
{
    // The stick is ignored; a controller is lent for the walk (a player's
    // needs force).
    player->m_position = vector3df(500.0f, 0.0f, 0.0f);
    // The result is 1 even though no path is found and the player ends up standing still.
    EXPECT_EQ(player->SetMoveInput(vector3df(1.0f, 0.0f, 0.0f)), 1);
    AIController* controller = player->aiController;
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller, ai.GetController(1));
    EXPECT_EQ(controller->GetOwner(), player);
    // No path from off the floor: all 50 points tried; the move stops.
    EXPECT_EQ(Searches(), 50);
    EXPECT_EQ(player->moveVelocity, vector3df());
    EXPECT_EQ(player->desiredMove, vector3df());

    // On the floor the third point (-100, 1000) has a path: the move heads
    // for its next way point, and the player faces the target.
    player->m_position = vector3df(-200.0f, 0.0f, 0.0f);
    EXPECT_EQ(player->SetMoveInput(vector3df()), 1);
    // 50 tries from the call before plus 3 now: the target and the first ring point fail, and the
    // second ring point succeeds.
    EXPECT_EQ(Searches(), 53);
    // From (-200, 0) to (-100, 1000) is (100, 1000). The way is a straight line over one square,
    // so the next way point is the goal point itself.
    const vector3df toPoint = vector3df(100.0f, 0.0f, 1000.0f).normalize();
    EXPECT_TRUE(player->moveVelocity.equals(toPoint, 1e-5f));
    EXPECT_EQ(player->playerMoveDirection, player->moveVelocity);
    // The facing aims at the target (0, 1000) and not at the path point: atan2(1000, 200) - pi / 2
    // is about -0.197, a slight turn towards +x.
    EXPECT_NEAR(player->m_rotation.Y, std::atan2(1000.0f, 200.0f) - kPi / 2, 1e-6f);
    // The second call goes on with the controller lent by the first.
    EXPECT_EQ(player->aiController, controller);
}

TEST_F(CharacterWalkToObjective, ItStopsNearTheTargetAndWaitsWithoutOne)
{
    // Non-zero values, so that the checks can tell that arriving clears them.
    player->moveVelocity = player->playerMoveDirection = vector3df(1.0f, 0.0f, 0.0f);
    player->m_position = vector3df(60.0f, 0.0f, 955.0f);
    EXPECT_EQ(player->SetMoveInput(vector3df(1.0f, 0.0f, 0.0f)), 1);
    // 60 x 60 + 45 x 45 = 5625: arrived.
    EXPECT_EQ(player->moveVelocity, vector3df());
    EXPECT_EQ(player->playerMoveDirection, vector3df());

    SetTarget(nullptr);
    // With no target the velocity is left as it was, so the value set here must survive the call,
    // whose own input is zero.
    player->moveVelocity = vector3df(1.0f, 0.0f, 0.0f);
    player->SetMoveInput(vector3df());
    EXPECT_EQ(player->moveVelocity, vector3df(1.0f, 0.0f, 0.0f));

    // Others move by their request whatever the setting.
    SetTarget(goal);
    AimingCharacter* soldier = Add();
    EXPECT_EQ(soldier->SetMoveInput(vector3df(0.0f, 0.0f, 1.0f)), 1);
    EXPECT_EQ(soldier->moveVelocity, vector3df(-0.0f, -0.0f, 1.0f));
}

TEST_F(CharacterMotionTest, AirborneHorizontalSpeedIsHeldBetweenItsLimits)
{
    struct Case
    {
        const char* name;
        bool player;
        vector3df velocity;
        vector3df expected;
    };
    // The limits apply to the horizontal length, and the direction and the vertical part are kept.
    // (240, 320) has length 400 and passes unchanged, while 50 is stretched to 300 for the player
    // or 100 for others. With no horizontal speed the jump goes along the facing, +z at yaw 0.
    const Case cases[] = {
        {"player 50 becomes 300", true, {50.0f, 20.0f, 0.0f}, {300.0f, 20.0f, 0.0f}},
        {"others 50 become 100", false, {0.0f, -5.0f, 50.0f}, {0.0f, -5.0f, 100.0f}},
        {"800 is capped at 600", false, {0.0f, 0.0f, 800.0f}, {0.0f, 0.0f, 600.0f}},
        {"400 is kept", true, {240.0f, 7.0f, 320.0f}, {240.0f, 7.0f, 320.0f}},
        {"none goes forward", true, {0.0f, 9.0f, 0.0f}, {0.0f, 9.0f, 300.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AimingCharacter* jumper = Add(c.player);
        jumper->m_position.Y = 42.0f;
        // Set beforehand so the test can see that StartAirborne clears it.
        jumper->m_flags |= GameObject::kFlagKeepOnGround;
        jumper->StartAirborne(c.velocity);
        EXPECT_NEAR(jumper->airVelocity.X, c.expected.X, 1e-3f);
        EXPECT_EQ(jumper->airVelocity.Y, c.expected.Y);
        EXPECT_NEAR(jumper->airVelocity.Z, c.expected.Z, 1e-3f);
        EXPECT_EQ(jumper->airborne, 1);
        // The height at take-off is remembered as the start of the fall.
        EXPECT_EQ(jumper->fallStartHeight, 42.0f);
        EXPECT_EQ(jumper->m_flags & GameObject::kFlagKeepOnGround, 0u);
    }
}

// ---- Melee search, links and placement.

TEST_F(CharacterMotionTest, MeleeTargetsByAngleReachAndFlags)
{
    // Lives only in this function, so the attacker's pointer to it is cleared at the end.
    AIAwareness awareness;
    AimingCharacter* attacker = Add();
    attacker->awarenessManager = &awareness;
    // Sets the unarmed reach to 100. The reach is exclusive, so 99 hits and 100 does not; with an
    // action pending the limit becomes 150.
    attacker->GetCharacterRecord()->words[Structs::Character::kUnarmedRange] = 100;
    // Yaw 0 faces +z; a direction at yaw t is (-sin t, cos t).
    const auto at = [](float yaw, float distance) {
        return vector3df(-std::sin(yaw) * distance, 0.0f, std::cos(yaw) * distance);
    };
    struct Case
    {
        const char* name;
        bool match;
        float yaw;
        float distance;
        std::int32_t pendingAction;
        bool frontOnly;
        bool backOnly;
        std::uint32_t flags;
        bool found;
    };
    constexpr std::uint32_t kBoth = Character::kFlagMeleeCandidate | Character::kFlagMeleeTargetable;
    // 0.5236 is 30 degrees, which lies outside the front cone in single player and inside it in a
    // match. The last two rows each lack one of the two flags, which shows that a target needs
    // both.
    const Case cases[] = {
        {"ahead within reach", false, 0.0f, 99.0f, 0, true, false, kBoth, true},
        {"ahead beyond reach", false, 0.0f, 100.0f, 0, true, false, kBoth, false},
        {"149 during an action", false, 0.0f, 149.0f, 5, true, false, kBoth, true},
        {"150 during an action", false, 0.0f, 150.0f, 5, true, false, kBoth, false},
        {"30 degrees off in single player", false, 0.5236f, 50.0f, 0, true, false, kBoth, false},
        {"30 degrees off in a match", true, 0.5236f, 50.0f, 0, true, false, kBoth, true},
        {"behind only skips the front", false, 0.0f, 50.0f, 0, false, true, kBoth, false},
        {"behind only finds the back", false, kPi, 50.0f, 0, false, true, kBoth, true},
        {"any side", false, kPi, 50.0f, 0, false, false, kBoth, true},
        {"not a candidate", false, 0.0f, 50.0f, 0, true, false, Character::kFlagMeleeTargetable, false},
        {"not targetable", false, 0.0f, 50.0f, 0, true, false, Character::kFlagMeleeCandidate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.world.m_isMultiplayer = c.match;
        AimingCharacter* victim = Add();
        victim->m_position = at(c.yaw, c.distance);
        // Assigned and not added, so the victim has exactly the flags of the case.
        victim->m_flags = c.flags;
        // Victims of earlier cases are still in the level. Resetting the awareness leaves the new
        // one as the sole candidate.
        awareness.Reset();
        awareness.Track(victim);
        attacker->pendingAction = c.pendingAction;
        // Cleared so that a target remembered from an earlier case cannot pass for a find.
        attacker->lastMeleeTarget = nullptr;
        attacker->FindMeleeTarget(c.frontOnly, c.backOnly);
        EXPECT_EQ(attacker->meleeTarget, c.found ? victim : nullptr);
        EXPECT_EQ(attacker->lastMeleeTarget, c.found ? victim : nullptr);
    }
    level.world.m_isMultiplayer = false;

    // The nearest of two; none without the switch or while attached.
    AimingCharacter* far = Add();
    AimingCharacter* near = Add();
    far->m_position = at(0.0f, 80.0f);
    near->m_position = at(0.1f, 40.0f);
    far->m_flags = near->m_flags = kBoth;
    awareness.Reset();
    // The farther one is tracked first, so taking the first candidate would fail the check.
    awareness.Track(far);
    awareness.Track(near);
    attacker->pendingAction = 0;
    attacker->FindMeleeTarget(false, false);
    EXPECT_EQ(attacker->meleeTarget, near);
    // Switched off, the search clears the current target but keeps the last one.
    attacker->meleeEnabled = 0;
    attacker->FindMeleeTarget(false, false);
    EXPECT_EQ(attacker->meleeTarget, nullptr);
    EXPECT_EQ(attacker->lastMeleeTarget, near);
    attacker->meleeEnabled = 1;
    // Being mounted on another object blocks the search too, with the switch on again.
    attacker->m_mount = far;
    attacker->FindMeleeTarget(false, false);
    EXPECT_EQ(attacker->meleeTarget, nullptr);
    attacker->m_mount = nullptr;
    attacker->awarenessManager = nullptr;
}

TEST_F(CharacterMotionTest, UnlinkingLetsGoOfTheTargets)
{
    AimingCharacter* soldier = Add();
    AimingCharacter* enemy = Add();
    AimingCharacter* other = Add();
    soldier->target = enemy;
    soldier->lostTarget = enemy;
    // Only pointers to the object being unlinked are dropped. Clearing them for the right object
    // matters because the soldier would otherwise keep pointing at something it has let go of.
    soldier->UnlinkObject(other);
    EXPECT_EQ(soldier->target, enemy);
    EXPECT_EQ(soldier->lostTarget, enemy);
    soldier->UnlinkObject(enemy);
    EXPECT_EQ(soldier->target, nullptr);
    EXPECT_EQ(soldier->lostTarget, nullptr);
}

TEST_F(CharacterMotionTest, ThePlayerAndArmsTakeTheTurretsPlaceAndTheArmsLead)
{
    gametest::CombatLevel& l = level;
    Character* player = l.AddPlayer(vector3df());
    AimingCharacter* turret = Add();
    turret->m_position = vector3df(5.0f, 6.0f, 7.0f);
    turret->m_rotation = vector3df(0.0f, 1.5f, 0.0f);
    player->mountedTurret = turret;
    // Without the pending action of entering a turret the call changes nothing, even though a
    // turret is set.
    player->SnapToMountedTurret();
    EXPECT_EQ(player->m_position, vector3df());
    player->pendingAction = Character::kActionEnterTurret;
    // The call also uses up the pending action, so a second one would not move the player again.
    player->SnapToMountedTurret();
    EXPECT_EQ(player->pendingAction, 0);
    EXPECT_EQ(player->m_position, turret->m_position);
    EXPECT_EQ(player->m_rotation.Y, 1.5f);
    EXPECT_EQ(player->fpArms->m_position, turret->m_position);
    EXPECT_EQ(player->fpArms->m_rotation.Y, 1.5f);

    player->fpArms->m_position = vector3df(100.0f, 50.0f, 20.0f);
    player->fpArms->m_rotation.Y = 0.25f;
    // The offset is taken off the arms' position along the world axes, without turning it by their
    // yaw: 100 - 10 = 90 on x, and z stays 20 despite the yaw of 0.25.
    player->PlaceBehindArms(vector3df(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(player->m_position.X, 90.0f);
    EXPECT_EQ(player->m_position.Z, 20.0f);
    EXPECT_EQ(player->m_rotation.Y, 0.25f);
    EXPECT_EQ(player->m_navNode, player->fpArms->m_navNode);

    // A pose jump brings the arms along, their view level again.
    player->fpArms->viewPitch = 0.5f;
    // 5000 is past the 1500 limit and the move is not forced, so this is a jump.
    player->MoveToPose(vector3df(5000.0f, 0.0f, 0.0f), vector3df(), 0, false, false);
    EXPECT_EQ(player->fpArms->viewPitch, FPArms::kDefaultViewPitch);
    // Worked out after the move, because it depends on the player's new pose.
    const vector3df eye = gametest::ArmsAtEye(*player, FPArms::kDefaultViewPitch);
    EXPECT_NEAR(player->fpArms->m_position.X, eye.X, 1e-3f);
    EXPECT_NEAR(player->fpArms->m_position.Z, eye.Z, 1e-3f);
}

TEST_F(CharacterMotionTest, DeathBacksOntoAWallAwayFromTheKiller)
{
    // Walls 200 units to each side of the victim at the origin.
    level.AddWall({190, -50, -50}, {210, 50, 50});
    level.AddWall({-210, -50, -50}, {-190, 50, 50});
    level.AddWall({-50, -50, 190}, {50, 50, 210});
    level.AddWall({-50, -50, -210}, {50, 50, -190});
    struct Case
    {
        const char* name;
        vector3df killer;
        float wallX, wallZ;
        float yaw;
    };
    // The larger of the killer's two offsets picks the axis: for (10, 0, 50) it is z. The victim
    // goes to the wall on the far side, whose near face is at -190, and turns its face to the
    // killer's side.
    const Case cases[] = {
        {"killer at +z: wall at -z, facing +z", {10, 0, 50}, 0, -190, 0.0f},
        {"killer at -z: wall at +z", {-10, 0, -50}, 0, 190, kPi},
        {"killer at +x: wall at -x", {50, 0, 10}, -190, 0, -kPi / 2},
        {"killer at -x: wall at +x", {-50, 0, -10}, 190, 0, kPi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AimingCharacter* victim = Add();
        AimingCharacter* killer = Add();
        killer->m_position = c.killer;
        ASSERT_TRUE(victim->FaceWallForDeath(killer));
        EXPECT_NEAR(victim->m_moveTo.X, c.wallX, 1.0f);
        EXPECT_NEAR(victim->m_moveTo.Z, c.wallZ, 1.0f);
        EXPECT_NEAR(victim->m_moveToRotation.Y, c.yaw, 1e-6f);
        // The victim is not put at the wall at once; an interpolated move towards it has begun.
        EXPECT_EQ(victim->m_moveElapsed, 0);
        // The pair stays in the level, so it is disabled before the next case puts a new victim at
        // the origin.
        victim->m_flags &= ~GameObject::kFlagEnabled;
        killer->m_flags &= ~GameObject::kFlagEnabled;
    }
    // Beyond 300 units nothing is hit; a killer that is no character does not count.
    AimingCharacter* victim = Add();
    victim->m_position = vector3df(0, 0, -1000);
    AimingCharacter* killer = Add();
    // The killer is at +z of the victim, so the search goes towards -z from -1000, where there is
    // no wall. The walls around the origin lie the other way.
    killer->m_position = vector3df(0, 0, -900);
    EXPECT_FALSE(victim->FaceWallForDeath(killer));
    EXPECT_EQ(victim->m_moveElapsed, -1);
    GameObject plain(GameObject::kTypePlain, nullptr, nullptr, &level.world);
    // Back at the origin the walls are within reach again, so the two refusals below come from the
    // killer.
    victim->m_position = vector3df();
    EXPECT_FALSE(victim->FaceWallForDeath(&plain));
    EXPECT_FALSE(victim->FaceWallForDeath(nullptr));
}

TEST_F(CharacterMotionTest, MovingSlowlyByPlayerMoveOrDirectionalSpeed)
{
    AimingCharacter* player = Add(true);
    EXPECT_FALSE(player->IsMovingSlowly());
    // Any small velocity will do for the player; the stick and the speed factor are not set here.
    player->moveVelocity = vector3df(0.0f, 0.0f, 0.1f);
    EXPECT_TRUE(player->IsMovingSlowly());
    player->sprinting = 1;
    EXPECT_FALSE(player->IsMovingSlowly());
    player->sprinting = 0;
    // With the HUD hidden the answer is false although the velocity is still set.
    level.hud.SetHidden(true);
    EXPECT_FALSE(player->IsMovingSlowly());
    level.hud.SetHidden(false);

    // Others: at half speed or less, only in a directional state.
    AimingCharacter* soldier = Add();
    soldier->moveVelocity = vector3df(1.0f, 0.0f, 0.0f);
    soldier->speedFactorCopy = 0.5f;
    // Both conditions of other characters are needed: the factor of 0.5 is low enough, but the
    // soldier is in no directional state.
    EXPECT_FALSE(soldier->IsMovingSlowly());
}

// A level whose characters stand on a raised square (y 300, x and z in
// [0, 1000]) with lower floors (y 0) beyond its -x side and its +z side,
// not linked to it: the edges between them are walls and ledges.
class CharacterProbes : public CharacterMotionTest
{
protected:
    CharacterProbes()
    {
        soup.matchHeights = true;
        soup.AddSquare(0.0f, 0.0f, 1000.0f, 1000.0f, kHigh);
        soup.AddSquare(-1000.0f, 0.0f, 0.0f, 1000.0f, 0.0f);
        soup.AddSquare(0.0f, 1000.0f, 1000.0f, 2000.0f, 0.0f);
        const std::vector<std::uint8_t> bytes = soup.Build().Build();
        // The mesh must be loaded before the search builds its graph from it, and it must live as
        // long as the search does.
        mesh.Load(bytes.data(), bytes.size(), "ledges");
        search.BuildGraph(&mesh);
        level.world.m_pathFinding = &search;
        // The raised square is 300 above its neighbours, far more than this step height, so it
        // cannot be climbed from below.
        level.world.m_stepHeight = 50;
        level.world.m_stepDivisor = 1000;
    }
    // The search is destroyed before the base fixture's level, so the level must drop its pointer
    // first.
    ~CharacterProbes() override { level.world.m_pathFinding = nullptr; }
    AimingCharacter* At(const vector3df& position, const vector3df& velocity = {1.0f, 0.0f, 0.0f})
    {
        AimingCharacter* c = Add();
        c->m_position = position;
        c->GameObject::m_velocity = velocity;
        // Comes after the position is set, because it looks up the floor node under the character.
        // The probes start from that node.
        c->UpdateNavNode();
        return c;
    }

    static constexpr float kHigh = 300.0f;
    gametest::NavMeshSoup soup;
    NavMesh mesh;
    NavMeshPathFinding search;
};

TEST_F(CharacterProbes, AStepAheadIsSafeWithinTheStepHeightAndSlope)
{
    struct Case
    {
        const char* name;
        vector3df from;
        vector3df velocity;
        float distance;
        std::int32_t divisor;
        bool safe;
        bool crouches;
    };
    // Both parts of a unit vector that climbs at 45 degrees. The two slope rows share it and
    // differ only in the divisor, so the same slope passes with 1000 and is refused with 100.
    const float up = std::sqrt(0.5f);
    // Where there is no floor ahead the answer is no, without a crouch;
    // a floor too high or too steep makes the character crouch.
    const Case cases[] = {
        {"on the floor", {500, kHigh, 500}, {1, 0, 0}, 100.0f, 1000, true, false},
        {"standing still probes where it stands", {500, kHigh, 500}, {0, 0, 0}, 100.0f, 1000, true, false},
        {"off the floor's end", {950, kHigh, 500}, {1, 0, 0}, 100.0f, 1000, false, false},
        {"up onto a step too high", {-50, 0, 500}, {1, 0, 0}, 100.0f, 1000, false, true},
        {"a gentle slope", {500, kHigh, 500}, {up, up, 0}, 100.0f, 1000, true, false},
        {"a steep slope", {500, kHigh, 500}, {up, up, 0}, 100.0f, 100, false, true},
        {"no divisor", {500, kHigh, 500}, {1, 0, 0}, 100.0f, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.world.m_stepDivisor = c.divisor;
        AimingCharacter* walker = At(c.from, c.velocity);
        ASSERT_NE(walker->m_navNode, nullptr);
        // Sliding is on beforehand, so the test can see that a forced crouch also ends the slide,
        // while a plain refusal leaves it running.
        walker->sliding = 1;
        EXPECT_EQ(walker->IsStepAheadSafe(c.distance), c.safe);
        EXPECT_EQ(walker->crouched, c.crouches ? 1 : 0);
        EXPECT_EQ(walker->sliding, c.crouches ? 0 : 1);
    }
    // Far from every floor there is no node, and without one the step is refused.
    AimingCharacter* lost = At({5000, 0, 5000});
    EXPECT_EQ(lost->m_navNode, nullptr);
    EXPECT_FALSE(lost->IsStepAheadSafe(10.0f));
}

TEST_F(CharacterProbes, ALedgeFallIsFoundToTheSidesInSinglePlayer)
{
    // Near the -x edge: the collision move goes toward the wall there and
    // stops on the floor.
    AimingCharacter* west = At({50, kHigh, 500});
    // Starts with a value outside the expected range, so an output that was not written would fail
    // the checks.
    vector3df point(-1, -1, -1);
    ASSERT_TRUE(west->FindLedgeFall(point));
    // The point has moved towards the edge at 0 from the start at 50, but has not gone over it.
    EXPECT_GE(point.X, 0.0f);
    EXPECT_LT(point.X, 50.0f);
    EXPECT_EQ(point.Z, 500.0f);
    // The search must leave the character where it stood, with the node that belongs to that
    // place.
    EXPECT_EQ(west->m_position, vector3df(50, kHigh, 500));
    EXPECT_EQ(west->m_navNode, search.FindNodeBelow(west->m_position));

    // Near the +z edge: the probe point itself.
    AimingCharacter* north = At({500, kHigh, 950});
    ASSERT_TRUE(north->FindLedgeFall(point));
    // 100 units on from z 950, past the edge at 1000. It keeps the height 300 of the upper floor.
    EXPECT_EQ(point, vector3df(500, kHigh, 1050));

    // In the middle, on the low floor, over a blocked floor, in a match:
    // none.
    EXPECT_FALSE(At({500, kHigh, 500})->FindLedgeFall(point));
    EXPECT_FALSE(At({-500, 0, 500})->FindLedgeFall(point));
    NavMeshPathFindingNode* below = search.FindNodeBelow({500, 0, 1050});
    ASSERT_NE(below, nullptr);
    // The same character at the same place found a ledge just before, so the refusal comes from
    // the blocked floor beneath it.
    below->ChangeOccupancy(true);
    EXPECT_FALSE(north->FindLedgeFall(point));
    below->ChangeOccupancy(false);
    // Being in a match is all that changes for this character, whose first search succeeded.
    level.world.m_isMultiplayer = true;
    EXPECT_FALSE(west->FindLedgeFall(point));
    level.world.m_isMultiplayer = false;
}

TEST_F(CharacterMotionTest, InsideAnActiveZoneOfTheMetatype)
{
    AimingCharacter* soldier = Add();
    soldier->m_position = vector3df(5, 0, 5);
    // The zone's cube spans x and z 0 to 10, y -10 to 10.
    auto* zone = level.AddKind<TriggerZone>("Zone", GameObject::kTypeTriggerZone, 77, {5, 0, 5});
    zone->m_scale = {0.1f, 0.2f, 0.1f};
    // The corners are worked out from the scale, so they have to be built after it is set.
    zone->BuildCorners();
    EXPECT_TRUE(soldier->IsInsideZoneOfMetatype(77));
    EXPECT_FALSE(soldier->IsInsideZoneOfMetatype(78));
    soldier->m_position = vector3df(50, 0, 5);
    EXPECT_FALSE(soldier->IsInsideZoneOfMetatype(77));
    soldier->m_position = vector3df(5, 0, 5);
    // The soldier is back inside the cube, so the refusal comes from the inactive flag. The zone
    // stays inactive for the check below, where only the other box could answer.
    zone->m_runtimeFlags |= GameObject::kRuntimeInactive;
    EXPECT_FALSE(soldier->IsInsideZoneOfMetatype(77));
    // A box of another kind with the metatype does not count.
    auto* other = level.AddKind<TriggerZone>("Box", GameObject::kTypePlain, 77, {5, 0, 5});
    other->BuildCorners();
    // The box is built from the same class as the zone, so it is the object type that rules it
    // out.
    EXPECT_FALSE(soldier->IsInsideZoneOfMetatype(77));
}

TEST_F(CharacterMotionTest, PhysicsContactYawOfAHumanPlayer)
{
    AimingCharacter* player = Add();
    player->m_flags |= GameObject::kFlagHumanControlled;
    player->m_localBox = zanith::core::aabbox3df(-10, -10, -10, 10, 10, 10);
    // Without a physics object there is no contact to ask about.
    EXPECT_FALSE(player->TestPhysicsContactYaw(0.0f));
    // release() ends the smart pointer's ownership and leaves the character holding the object
    // through its raw pointer.
    player->m_physicsObject = PhysicsObject::Create(-1, player, level.physics.get(), -1).release();
    ASSERT_NE(player->m_physicsObject, nullptr);
    player->contactYaw = 1.0f;
    // All three of these bits are needed: the row without 0x40 is refused. Bit 0x20 marks support,
    // and 0x4 refuses whatever else is set.
    constexpr std::uint32_t kHeld = 0x8 | 0x10 | 0x40;
    struct Case
    {
        const char* name;
        std::uint32_t flags;
        std::uint32_t fall;
        float yaw;
        bool answer;
    };
    // The contact yaw is 1.0, so a yaw of 2.5 is 1.5 away and just under a quarter turn of 1.5708,
    // while the next row is just over it. When falling, support works the other way round: it is
    // refused with 0x20 and accepted without it, even at a yaw 2.0 away.
    const Case cases[] = {
        {"held and within a quarter turn", kHeld | 0x20, 0, 1.0f + 1.5f, true},
        {"a quarter turn away", kHeld | 0x20, 0, 1.0f + kPi / 2 + 1e-3f, false},
        {"behind, the other way", kHeld | 0x20, 0, 1.0f - 3.0f, true},
        {"not supported", kHeld, 0, 1.0f, false},
        {"a required bit missing", 0x8 | 0x10 | 0x20, 0, 1.0f, false},
        {"refused", kHeld | 0x20 | 0x4, 0, 1.0f, false},
        {"falling and unsupported", kHeld, 1, 3.0f, true},
        {"falling and supported", kHeld | 0x20, 1, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->m_physicsObject->SetContactFlags(c.flags);
        // The value 1 is what the test treats as falling, and 0 as not.
        player->m_stance = c.fall;
        EXPECT_EQ(player->TestPhysicsContactYaw(c.yaw), c.answer);
    }
    // Only humanoids driven by a human or the network.
    player->m_physicsObject->SetContactFlags(kHeld | 0x20);
    // Restores the accepted state, with the yaw equal to the contact yaw. Each refusal below is
    // then caused by the single thing taken away.
    player->m_stance = 0;
    player->m_flags &= ~GameObject::kFlagHumanControlled;
    EXPECT_FALSE(player->TestPhysicsContactYaw(1.0f));
    player->m_flags |= GameObject::kFlagHumanControlled;
    // Without a head bone the character does not count as a humanoid.
    player->headBone = nullptr;
    EXPECT_FALSE(player->TestPhysicsContactYaw(1.0f));
}

// ---- Spawn placement.

TEST(CharacterSpawnPlacement, BySlotStartPointOrTheWorldsChoice)
{
    gametest::LogFilterScope filters(false);
    gametest::MatchLevel level(1);
    std::vector<GameObject*> points;
    for (std::int32_t i = 0; i < 6; ++i) {
        points.push_back(level.AddSpawnPoint("P" + std::to_string(i), {100.0f * i, 0.0f, 7.0f}, 0x3ff, 1));
        // Each point has its own position and yaw, so both checks tell exactly which point was
        // used.
        points.back()->m_rotation = vector3df(0.0f, 0.1f * i, 0.0f);
    }
    // Team 1's points; with none left to draw, the slot's place in its row.
    auto** teamPoints = static_cast<GameObject**>(CustomAlloc(6 * sizeof(GameObject*)));
    for (std::int32_t i = 0; i < 6; ++i)
        teamPoints[i] = points[static_cast<std::size_t>(i)];
    level.world.m_teamSpawns[1] = teamPoints;
    level.world.m_teamSpawnCount[1] = 6;
    // An empty mask leaves no point to draw, which forces the choice by slot and makes the result
    // predictable.
    level.world.m_teamSpawnMask[1] = 0;

    struct Case
    {
        std::int32_t slot;
        std::int32_t point;
    };
    // Slots above 5 are lowered by 6.
    for (const Case& c : {Case{4, 4}, Case{8, 2}, Case{11, 5}}) {
        SCOPED_TRACE(c.slot);
        Character* player = level.players[1][0];
        // Slot 3 is emptied first, so that the slot of the case is where the player is found.
        level.sync.m_playerSlots[3] = {};
        gametest::PutInSlot(level.sync, c.slot, player, 1);
        player->PlaceAtSpawnPoint(1);
        // Slot 4 takes point 4, slot 8 takes 8 - 6 = 2 and slot 11 takes 11 - 6 = 5.
        EXPECT_EQ(player->m_position, points[static_cast<std::size_t>(c.point)]->m_position);
        EXPECT_EQ(player->m_rotation, points[static_cast<std::size_t>(c.point)]->m_rotation);
        // Freed again, so the next case finds the player in its own slot alone.
        level.sync.m_playerSlots[c.slot] = {};
    }
    // No slot: nothing happens.
    Character* stranger = level.players[1][1];
    level.sync.m_playerSlots[4] = {};
    // No spawn point lies here, so the position shows whether the call moved the character.
    stranger->m_position = vector3df(-5, -5, -5);
    stranger->PlaceAtSpawnPoint(1);
    EXPECT_EQ(stranger->m_position, vector3df(-5, -5, -5));

    // Kind 2: the level's start point (the first spawn point).
    stranger->PlaceAtSpawnPoint(2);
    EXPECT_EQ(stranger->m_position, points[0]->m_position);

    // Other kinds: the World's choice; without spawn points, nothing.
    stranger->m_position = vector3df(-5, -5, -5);
    stranger->PlaceAtSpawnPoint(3);
    // Which point the world picks is left open; the test asks only that the character has moved.
    EXPECT_NE(stranger->m_position, vector3df(-5, -5, -5));
    // With the count at 0, both the world's choice and the start point have nothing to offer, so
    // kinds 3 and 2 must leave the character where it is.
    level.world.m_spawnPointCount = 0;
    stranger->m_position = vector3df(-5, -5, -5);
    stranger->PlaceAtSpawnPoint(3);
    stranger->PlaceAtSpawnPoint(2);
    EXPECT_EQ(stranger->m_position, vector3df(-5, -5, -5));
}

} // namespace
