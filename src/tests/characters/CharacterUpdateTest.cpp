#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "characters/Character.h"
#include "level/SceneObject.h"
#include "objects/IdleState.h"
#include "records/Weapon.h"
#include "ai/AIAwareness.h"
#include "ai/AIManager.h"
#include "progression/AchievementsManager.h"
#include "support/LevelKitAnimations.h"
#include "support/RecordingSoundManager.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitNavigation.h"
#include "support/AudioEngineScope.h"
#include "support/LevelKitSound.h"
#include "support/LevelKitStates.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "support/RecordingKinds.h"
#include "support/CallLog.h"
#include "weapons/Weapon.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using vector3df = zanith::core::vector3df;

// A level with a flat floor at height 0 (x 0 to 400, z 0 to 800) under the
// characters, the AI manager that hears of idle players, and the player
// standing on the floor at (200, 93.5, 200).
class CharacterUpdate : public ::testing::Test
{
protected:
    CharacterUpdate()
    {
        floor.AddStrip({{0, 400, 0}, {400, 800, 0}});
        level.world.m_pathFinding = &floor.search;
        level.world.m_aiManager = &ai;
        player = level.AddPlayer({200, GameObject::kEyeHeight, 200});
        Stand(player);
        gametest::RecordingSoundManager::Get().plays.clear();
        CallLog::Clear();
    }
    ~CharacterUpdate() override
    {
        level.Offline();
        level.world.m_pathFinding = nullptr;
        level.world.m_aiManager = nullptr;
        gametest::RecordingSoundManager::Get().plays.clear();
        gametest::RecordingSoundManager::Get().playing.clear();
    }
    void Stand(Character* c)
    {
        c->m_navNode = floor.At(c->m_position.X, c->m_position.Z);
        c->idleAnchor = c->m_position;
    }
    std::vector<std::int32_t> SoundsPlayed() const
    {
        std::vector<std::int32_t> ids;
        for (const gametest::RecordedSounds::Play& play : gametest::RecordingSoundManager::Get().plays)
            ids.push_back(play.soundId);
        return ids;
    }

    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    gametest::NavMeshKit floor;
    AIManager ai{&level.world};
    Character* player = nullptr;
};

// Sprinting drains 0.001 per ms; the frame that empties the stamina ends the
// sprint for a cooldown (3000 ms, 1500 in a match) after which the stamina is
// full at once; at rest it refills at 0.025 per ms.
TEST_F(CharacterUpdate, StaminaDrainsExhaustsAndRefills)
{
    struct Case
    {
        const char* name;
        bool match;
        float stamina;
        bool exhausted;
        std::int32_t cooldown;
    };
    const Case cases[] = {
        {"5 left", false, 5.0f, false, 0},
        {"0.005 left", false, 0.005f, true, 3000},
        {"0.005 left in a match", true, 0.005f, true, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.match)
            level.Network(true);
        player->stamina = c.stamina;
        player->staminaCooldown = 0;
        player->sprinting = 1;
        player->Update(10);
        EXPECT_EQ(player->sprinting, c.exhausted ? 0 : 1);
        EXPECT_EQ(player->staminaCooldown, c.cooldown);
        if (c.exhausted) {
            EXPECT_EQ(player->stamina, 0.0f);
            EXPECT_FALSE(player->IsSprinting(false));
            player->Update(c.cooldown - 1);
            EXPECT_EQ(player->stamina, 0.0f);
            player->Update(2);
            EXPECT_EQ(player->staminaCooldown, 0);
            EXPECT_EQ(player->stamina, 10000.0f);
        } else {
            EXPECT_FLOAT_EQ(player->stamina, 4.99f);
            EXPECT_TRUE(player->IsSprinting(false));
        }
        level.Offline();
    }
    player->sprinting = 0;
    player->stamina = 100.0f;
    player->Update(100);
    EXPECT_FLOAT_EQ(player->stamina, 102.5f);
    player->stamina = 9999.0f;
    player->Update(100);
    EXPECT_EQ(player->stamina, 10000.0f);
}

// A long sprint makes the player breathe hard: after 3000 ms (5000 in a
// match), once, not while the sound still plays.
TEST_F(CharacterUpdate, BreathingAfterALongSprint)
{
    struct Case
    {
        bool match;
        std::int32_t sprintTime;
        bool playing;
        bool breathes;
    };
    const Case cases[] = {
        {false, 3000, false, false}, {false, 3001, false, true}, {false, 3001, true, false},
        {true, 3001, false, false},  {true, 5001, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sprintTime) + (c.match ? " match" : "") + (c.playing ? " playing" : ""));
        if (c.match)
            level.Network(true);
        gametest::RecordingSoundManager* sounds = &gametest::RecordingSoundManager::Get();
        sounds->plays.clear();
        sounds->playing.clear();
        if (c.playing)
            sounds->playing.insert(6810);
        player->stamina = 10000.0f;
        player->sprinting = 1;
        player->sprintTime = c.sprintTime;
        player->Update(10);
        EXPECT_EQ(SoundsPlayed(), c.breathes ? std::vector<std::int32_t>{6810} : std::vector<std::int32_t>{});
        level.Offline();
    }
}

// Heal over time: after its delay, rate x 0.001 per ms, never above the
// maximum.
TEST_F(CharacterUpdate, HealOverTimeAfterItsDelay)
{
    Character* soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
    soldier->healOverTimeRate = 20;
    soldier->health = 50.0f;
    soldier->Update(100);
    EXPECT_FLOAT_EQ(soldier->health, 52.0f);
    soldier->healOverTimeDelay = 150;
    soldier->Update(100);
    EXPECT_FLOAT_EQ(soldier->health, 52.0f);
    EXPECT_EQ(soldier->healOverTimeDelay, 50);
    soldier->Update(100);
    EXPECT_FLOAT_EQ(soldier->health, 54.0f);
    EXPECT_EQ(soldier->healOverTimeDelay, 0);
    soldier->health = 99.5f;
    soldier->Update(100);
    EXPECT_EQ(soldier->health, 100.0f);
}

// Slow motion: the player's sound level is the time left x 0.0004 while it
// is at most 1 (0 above); running out sets the time scale back to 1.
TEST_F(CharacterUpdate, SlowMotionSoundLevelAndTimeScale)
{
    struct Case
    {
        std::int32_t left;
        float level;
        float timeScale;
    };
    const Case cases[] = {{3100, 0.0f, 0.25f}, {2100, 0.8f, 0.25f}, {50, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        level.world.m_targetTimeScale = 0.25f;
        gametest::RecordingSoundManager::Get().lowPassAmount = -1.0f;
        player->slowMotionTime = c.left;
        player->Update(100);
        EXPECT_EQ(player->slowMotionTime, c.left - 100);
        EXPECT_FLOAT_EQ(gametest::RecordingSoundManager::Get().lowPassAmount, c.level);
        EXPECT_EQ(level.world.m_targetTimeScale, c.timeScale);
    }
}

// In single player flag A is drawn every 5000 ms (true on an even draw);
// a crouch change clears it and draws again 2500 ms later. Flag B takes the
// record's chance, and a match runs the radar sweeps down instead.
TEST_F(CharacterUpdate, VarietyFlagsAndRadarSweeps)
{
    Character* soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
    soldier->GetCharacterRecord()->words[3] = 30;
    gametest::ScriptedDraws draws{4, 29};
    soldier->flagTimerA = 5;
    soldier->flagTimerB = 5;
    soldier->Update(10);
    EXPECT_EQ(soldier->randomFlagA, 1);
    EXPECT_EQ(soldier->flagTimerA, 5000);
    EXPECT_EQ(soldier->randomFlagB, 1);
    EXPECT_EQ(soldier->flagTimerB, 5000);

    soldier->crouched = 1;
    soldier->Update(10);
    EXPECT_EQ(soldier->crouchChanged, 1);
    EXPECT_EQ(soldier->randomFlagA, 0);
    EXPECT_EQ(soldier->flagTimerA, 2490);
    EXPECT_EQ(soldier->flagTimerB, 4990);
    EXPECT_EQ(soldier->flagTimerC, 4990);
    draws.Set({7, 30});
    soldier->Update(2491);
    EXPECT_EQ(soldier->crouchChanged, 0);
    EXPECT_EQ(soldier->randomFlagA, 0);
    EXPECT_EQ(soldier->flagTimerA, 5000);

    level.Network(true);
    soldier->radarSatelliteTimes[0] = 100;
    soldier->radarSatelliteTimes[2] = -5;
    soldier->flagTimerA = 3;
    soldier->Update(40);
    EXPECT_EQ(soldier->radarSatelliteTimes[0], 60);
    EXPECT_EQ(soldier->radarSatelliteTimes[1], 0);
    EXPECT_EQ(soldier->radarSatelliteTimes[2], -5);
    EXPECT_EQ(soldier->flagTimerA, 3);
}

// The player near one spot for 10 s is reported idle once, then counting
// starts again; moving 100 units away restarts it without a report.
TEST_F(CharacterUpdate, IdlePlayerIsReportedOnceThenTheCountRestarts)
{
    player->Update(5000);
    player->Update(4999);
    EXPECT_EQ(ai.GetIdlePlayer(), nullptr);
    level.world.m_time = 777;
    player->Update(1);
    EXPECT_EQ(ai.GetIdlePlayer(), player);
    EXPECT_EQ(ai.GetIdlePlayerTime(), 777);
    EXPECT_EQ(player->idleTime, 0);
    level.world.m_time = 778;
    player->Update(9999);
    EXPECT_EQ(ai.GetIdlePlayerTime(), 777);
    player->idleAnchor = player->m_position + vector3df(100, 0, 0);
    player->Update(9999);
    EXPECT_EQ(player->idleTime, 0);
    EXPECT_EQ(player->idleAnchor, player->m_position);
}

// A character on a line is pulled toward its foot point by at most dt x 0.5
// units, only while its projection lies in (0, 1].
TEST_F(CharacterUpdate, LineFollowingPullsTowardTheFootPoint)
{
    Character* soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
    soldier->lineFollowing = 1;
    soldier->linePointA = vector3df(0, 0, 0);
    soldier->linePointB = vector3df(100, 0, 0);
    struct Case
    {
        vector3df from;
        vector3df to;
    };
    const Case cases[] = {
        {{50, 0, 30}, {50, 0, 20}},   {{50, 0, 4}, {50, 0, 0}},    {{100, 0, -30}, {100, 0, -20}},
        {{0, 0, 30}, {0, 0, 30}},     {{-10, 0, 30}, {-10, 0, 30}}, {{101, 0, 30}, {101, 0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.X);
        soldier->m_position = c.from;
        // Without a cover zone each update ends the line following: whoever
        // wants it sets it again.
        soldier->lineFollowing = 1;
        soldier->Update(20);
        EXPECT_NEAR(soldier->m_position.X, c.to.X, 1e-4f);
        EXPECT_NEAR(soldier->m_position.Z, c.to.Z, 1e-4f);
        EXPECT_EQ(soldier->lineFollowing, 0);
    }
}

// In the air: gravity -3924 units/s^2, and the player's air control takes
// 800 units/s^2 off each horizontal speed above 0.1.
TEST_F(CharacterUpdate, AirborneGravityAndAirControl)
{
    struct Case
    {
        float vx;
        float after;
    };
    const Case cases[] = {{-300.0f, -220.0f}, {300.0f, 220.0f}, {0.05f, 0.05f}, {50.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vx);
        player->m_position = vector3df(200, 1000, 200);
        player->fallStartHeight = 1000.0f;
        player->airborne = 1;
        player->airVelocity = vector3df(c.vx, 0, 0);
        player->Update(100);
        EXPECT_NEAR(player->airVelocity.X, c.after, 1e-3f);
        EXPECT_NEAR(player->airVelocity.Y, -392.4f, 1e-3f);
        // Within the first 90 units the fall is free.
        EXPECT_NEAR(player->m_position.Y, 1000.0f - 39.24f, 1e-3f);
        EXPECT_EQ(player->airborne, 1);
    }
    Character* soldier = level.AddCharacter("Soldier", 2, {200, 1000, 200});
    soldier->airborne = 1;
    soldier->airVelocity = vector3df(-300, 0, 0);
    soldier->Update(100);
    EXPECT_EQ(soldier->airVelocity.X, -300.0f);
}

// The player lands less than 2 units above its standing height, or at once
// with no floor below; a fall of 400 units or more costs 60 health, never
// the last point.
TEST_F(CharacterUpdate, LandingAndFallDamage)
{
    struct Case
    {
        const char* name;
        float fall;
        float health;
        float after;
        std::vector<std::int32_t> sounds;
    };
    // A hurting fall sounds the player's hit and pain; the last point left
    // starts the critical-health sound.
    const Case cases[] = {
        {"399 units", 399.0f, 100.0f, 100.0f, {822, 820}},
        {"400 units", 400.0f, 100.0f, 40.0f, {822, 6809, 8601, 820}},
        {"400 units, 50 health", 400.0f, 50.0f, 1.0f, {822, 6809, 8601, 820, 904}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::RecordingSoundManager::Get().plays.clear();
        player->health = c.health;
        player->airborne = 1;
        player->landed = 0;
        player->m_position = vector3df(200, GameObject::kEyeHeight + 1.5f, 200);
        player->fallStartHeight = GameObject::kEyeHeight + c.fall;
        player->airVelocity = vector3df(0, -1000, 0);
        player->stunTime = 0;
        SceneObject model;
        player->m_sceneObject = &model;
        player->Update(100);
        player->m_sceneObject = nullptr;
        EXPECT_EQ(player->airborne, 0);
        EXPECT_EQ(player->landed, 0);
        EXPECT_NEAR(player->m_position.Y, GameObject::kEyeHeight, 1e-3f);
        EXPECT_EQ(player->health, c.after);
        // The arms spring back from the dip with their sound, and a hard
        // fall shakes the view (kind 13).
        EXPECT_EQ(SoundsPlayed(), c.sounds);
        EXPECT_EQ(player->fpArms->dipTimer, 1000);
        EXPECT_EQ(player->fpArms->shakeKind, c.fall >= 400.0f ? 13 : -1);
        player->fpArms->shakeKind = -1;
        // A hard fall stuns the player for 800 ms, counted down from this
        // very frame.
        EXPECT_EQ(player->stunTime, c.fall >= 400.0f ? 700 : 0);
        // The model is set onto the floor it landed on.
        EXPECT_NEAR(model.innerRootOffset.Y, GameObject::kEyeHeight, 1e-3f);
    }
    // Still 2 units above: in the air.
    player->airborne = 1;
    player->m_position = vector3df(200, GameObject::kEyeHeight + 2.0f, 200);
    player->fallStartHeight = 1000.0f;
    player->airVelocity = vector3df(0, 10000, 0);
    player->Update(1);
    EXPECT_EQ(player->airborne, 1);

    // No floor under it: landed at once.
    level.world.m_pathFinding = nullptr;
    player->m_navNode = nullptr;
    player->m_position = vector3df(200, 500, 200);
    player->airVelocity = vector3df();
    player->Update(10);
    EXPECT_EQ(player->airborne, 0);
    EXPECT_EQ(player->landed, 1);

    // In a match a hard landing scores, and its stun counts the landing
    // timer down from this frame.
    level.world.m_pathFinding = &floor.search;
    level.Network(true);
    Stand(player);
    CallLog::Clear();
    player->health = 100.0f;
    player->airborne = 1;
    player->m_position = vector3df(200, GameObject::kEyeHeight + 1.5f, 200);
    player->fallStartHeight = GameObject::kEyeHeight + 500.0f;
    player->Update(100);
    EXPECT_EQ(AchievementsManager::singleton()->GetTimer(), 700) << "800 started, 100 counted down";
}

// A dead body that has fallen more than 150 units off its node's floor, or
// lost its node, is off the navigation floor (and keeps the old node).
TEST_F(CharacterUpdate, DeadBodiesOffTheNavigationFloor)
{
    struct Case
    {
        float height;
        float health;
        std::uint8_t off;
    };
    const Case cases[] = {{150.0f, 0.0f, 0}, {151.0f, 0.0f, 1}, {-151.0f, 0.0f, 1}, {151.0f, 100.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Character* soldier = level.AddCharacter("Body", 2, {100, c.height, 100});
        Stand(soldier);
        soldier->health = c.health;
        soldier->Update(10);
        EXPECT_EQ(soldier->offNavFloor, c.off);
    }
    Character* soldier = level.AddCharacter("Body", 2, {100, 0, 100});
    Stand(soldier);
    NavMeshPathFindingNode* node = soldier->m_navNode;
    ASSERT_NE(node, nullptr);
    soldier->health = 0.0f;
    soldier->m_position = vector3df(100000, 0, 100000);
    ASSERT_EQ(level.world.m_pathFinding->FindNodeNear(nullptr, soldier->m_position), nullptr);
    soldier->Update(10);
    EXPECT_EQ(soldier->m_navNode, node);
    EXPECT_EQ(soldier->offNavFloor, 1);
}

// The dead player turns toward its killer by at most 8 degrees an update (4
// while an interpolated move runs); a match adds 0.3 rad and looks at a
// humanoid killer's eyes.
TEST_F(CharacterUpdate, DeadPlayerFacesTheKiller)
{
    // From (200, 200) a killer at +z lies at yaw 0.
    struct Case
    {
        const char* name;
        float yaw;
        bool moving;
        bool match;
        float after;
    };
    const Case cases[] = {
        {"far left", 1.0f, false, false, 1.0f - 0.1396263f},
        {"far right", -1.0f, false, false, -1.0f + 0.1396263f},
        {"near", 0.05f, false, false, 0.0f},
        {"moving", 1.0f, true, false, 1.0f - 0.0698132f},
        {"match", 0.0f, false, true, 0.1396263f},
        {"match, 0.25 off", 0.25f, false, true, 0.3f},
    };
    Character* killer = level.AddCharacter("Killer", 2, {200, GameObject::kEyeHeight, 1000});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.match)
            level.Network(true);
        player->health = 0.0f;
        player->killerKnown = 1;
        player->killer = killer;
        player->killerPosition = vector3df(200, 0, 1000);
        player->m_rotation = vector3df(0, c.yaw, 0);
        if (c.moving) {
            player->m_moveFrom = player->m_moveTo = player->m_position;
            player->m_moveFromRotation = player->m_moveToRotation = player->m_rotation;
            player->m_moveElapsed = 0;
            player->m_moveDuration = 100000;
        }
        player->Update(10);
        EXPECT_NEAR(player->m_rotation.Y, c.after, 1e-5f);
        EXPECT_EQ(player->fpArms->GetRotation().Y, player->m_rotation.Y);
        if (c.match) {
            EXPECT_EQ(player->killerPosition, killer->GetEyePosition());
        }
        player->m_moveElapsed = -1;
        level.Offline();
    }
}

// Timers that run down every update: some stop at 0, others go negative;
// the per-frame marks are reset.
TEST_F(CharacterUpdate, TimersMarksAndTheMoveRestart)
{
    Character* soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
    soldier->flashTime = 5;
    soldier->stunTime = 5;
    soldier->slowdownTime = 5;
    soldier->tagTimer = 5;
    soldier->duckTimer = 0;
    soldier->aiTimerCActive = 1;
    soldier->aiTimerC = 5;
    soldier->sliding = 1;
    soldier->meleeTarget = player;
    soldier->meleeCooldown = 500;
    soldier->hitThisFrame = 1;
    soldier->moveRestartPending = soldier->moveOrderDone = 1;
    soldier->moveRestartTarget = vector3df(1, 2, 3);
    const std::int32_t burst = soldier->burstTimer;
    soldier->Update(10);
    EXPECT_EQ(soldier->flashTime, 0);
    EXPECT_EQ(soldier->stunTime, 0);
    EXPECT_EQ(soldier->slowdownTime, 0);
    EXPECT_EQ(soldier->tagTimer, -5);
    EXPECT_EQ(soldier->duckTimer, -10);
    EXPECT_EQ(soldier->aiTimerC, 0);
    EXPECT_EQ(soldier->aiTimerCActive, 0);
    EXPECT_EQ(soldier->slideTime, 10);
    EXPECT_EQ(soldier->meleeCooldown, 490);
    EXPECT_EQ(soldier->burstTimer, burst - 10);
    EXPECT_EQ(soldier->hitThisFrame, 0);
    EXPECT_EQ(soldier->moveRestartPending, 0);
    EXPECT_EQ(soldier->moveOrderDone, 0);
    EXPECT_EQ(soldier->moveRestartTarget, vector3df());
    soldier->Update(10);
    EXPECT_EQ(soldier->duckTimer, -10);

    player->triggerHeld = 0;
    player->fireReadyFlag = 0;
    player->Update(10);
    EXPECT_EQ(player->fireReadyFlag, 1);
    player->fireReadyFlag = 0;
    player->triggerHeld = 1;
    player->Update(10);
    EXPECT_EQ(player->fireReadyFlag, 0);
}

// The movement queries: sprinting needs stamina and no cooldown (or the
// held sprint), a peer's sprint is its record's stance; moving needs no
// lock bits, some animation speed and more than half speed (the HUD's move
// input for the player).
TEST_F(CharacterUpdate, MovementQueries)
{
    Character* soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
    player->sprinting = 1;
    EXPECT_TRUE(player->IsSprinting(false));
    player->staminaCooldown = 5;
    EXPECT_FALSE(player->IsSprinting(false));
    player->sprintHeld = 1;
    EXPECT_TRUE(player->IsSprinting(true));
    EXPECT_FALSE(player->IsSprinting(false));
    level.hud.hidden = true;
    EXPECT_FALSE(player->IsSprinting(true));
    EXPECT_FALSE(player->IsStill());
    level.hud.hidden = false;
    player->sprinting = player->sprintHeld = 0;
    player->staminaCooldown = 0;
    player->crouched = 1;
    player->sprintRequested = 1;
    EXPECT_FALSE(player->IsSprinting(false));
    player->crouched = 0;
    EXPECT_TRUE(player->IsSprinting(false));
    EXPECT_FALSE(player->IsRunning());
    player->sprintRequested = 0;
    soldier->sprinting = 1;
    EXPECT_FALSE(soldier->IsSprinting(true));
    soldier->m_flags |= GameObject::kFlagHumanControlled;
    soldier->CreateNetworkState();
    // The action code of byte 8 (bits 2 to 4), 6 for a sprint.
    soldier->m_networkState[8] = 6 << 2 | 0x43;
    EXPECT_TRUE(soldier->IsSprinting(false));
    soldier->m_networkState[8] = 5 << 2;
    EXPECT_FALSE(soldier->IsSprinting(false));
    soldier->m_flags &= ~GameObject::kFlagHumanControlled;

    level.hud.moveInput = 0.6f;
    EXPECT_TRUE(player->IsRunning());
    EXPECT_TRUE(player->CanMoveNow());
    level.hud.moveInput = 0.5f;
    EXPECT_FALSE(player->IsRunning());
    EXPECT_FALSE(player->CanMoveNow());

    struct Case
    {
        const char* name;
        std::uint32_t flags;
        float animSpeed;
        std::int32_t aiMode;
        float speed;
        bool canMove;
        bool running;
        bool still;
    };
    const Case cases[] = {
        {"running", 0, 1.0f, 0, 0.6f, true, true, false},
        {"walking", 0, 1.0f, 0, 0.5f, false, false, true},
        {"mode 5", 0, 1.0f, 5, 0.0f, true, false, true},
        {"mode 3", 0, 1.0f, 3, 1.0f, false, true, false},
        {"lock 0x8", 0x8, 1.0f, 0, 1.0f, false, true, false},
        {"never moving", 0x4, 1.0f, 0, 1.0f, false, true, true},
        {"no animation speed", 0, 0.0f, 5, 1.0f, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        soldier->characterFlags = c.flags;
        soldier->m_animSpeed = c.animSpeed;
        soldier->aiMode = c.aiMode;
        soldier->SetSpeedFactor(c.speed);
        EXPECT_EQ(soldier->CanMoveNow(), c.canMove);
        EXPECT_EQ(soldier->IsRunning(), c.running);
        EXPECT_EQ(soldier->IsStill(), c.still);
    }

    soldier->movingAnimation = 1;
    EXPECT_TRUE(soldier->IsPlayingMovingAnimation());
    soldier->headBone = nullptr;
    EXPECT_FALSE(soldier->IsPlayingMovingAnimation());
    soldier->randomFlagA = 1;
    EXPECT_TRUE(soldier->PrefersCrouchedMove());
    soldier->randomFlagA = 0;
    EXPECT_FALSE(soldier->PrefersCrouchedMove());
}

// Emitters whose sound has ended are let go: the first three of the
// player, the first two of others.
TEST_F(CharacterUpdate, FinishedEmittersAreLetGo)
{
    gametest::AudioEngineScope audio;
    Character* soldier = level.AddCharacter("Soldier", 2, {100, 0, 100});
    for (Character* c : {player, soldier})
        for (tymp::EmitterHandle& handle : c->sounds)
            audio.MakePlaying(handle);
    audio.End(player->sounds[1]);
    audio.End(soldier->sounds[0]);
    audio.End(soldier->sounds[2]);
    const tymp::EmitterHandle kept = player->sounds[2];
    player->Update(10);
    soldier->Update(10);
    EXPECT_TRUE(player->sounds[0].IsValid());
    EXPECT_FALSE(player->sounds[1].IsValid());
    EXPECT_EQ(player->sounds[2], kept);
    EXPECT_FALSE(soldier->sounds[0].IsValid());
    EXPECT_TRUE(soldier->sounds[1].IsValid());
    EXPECT_TRUE(soldier->sounds[2].IsValid());
    for (Character* c : {player, soldier})
        for (tymp::EmitterHandle& handle : c->sounds)
            handle = tymp::EmitterHandle();
}

// The steps run in their order: the model's clock, the slow-motion sound,
// the idle report, then the object's own update.
TEST_F(CharacterUpdate, StepsRunInTheirOrder)
{
    SceneObject model;
    player->m_sceneObject = &model;
    player->slowMotionTime = 2100;
    player->idleTime = 9999;
    CallLog::Clear();
    player->Update(10);
    EXPECT_TRUE(model.manualClock);
    EXPECT_EQ(gametest::LoggedCalls("SoundManager::SetLowPassAmount"),
              std::vector<std::string>{"SoundManager::SetLowPassAmount 0.84"});
    EXPECT_EQ(ai.GetIdlePlayer(), player);
    // The object's update wrote the model's transform: the next frame's
    // model runs on its own clock.
    EXPECT_EQ(player->transformUpdated, 1);
    player->Update(10);
    EXPECT_FALSE(model.manualClock);
    player->m_sceneObject = nullptr;
}

// A human-controlled character with a network record that is not shown
// stops after the timers; shown, its model animates with the transform.
TEST_F(CharacterUpdate, NetworkDrivenCharactersStopUnlessShown)
{
    Character* peer = level.AddCharacter("Peer", 2, {100, 0, 100});
    SceneObject model;
    peer->m_sceneObject = &model;
    peer->m_flags |= GameObject::kFlagHumanControlled;
    peer->m_flags &= ~GameObject::kFlagVisible;
    peer->CreateNetworkState();
    peer->flashTime = 50;
    peer->flagTimerC = 0;
    model.animated = false;
    peer->Update(10);
    EXPECT_EQ(peer->flagTimerC, -10);
    EXPECT_EQ(peer->flashTime, 50);
    EXPECT_FALSE(model.animated);

    // Shown: the head's chain is made current at the end (its parent moved
    // since the head's transform was last computed).
    zanith::scene::ISceneNode::Ptr neck(new zanith::scene::CEmptySceneNode(-1));
    zanith::scene::ISceneNode::Ptr head(new zanith::scene::CEmptySceneNode(-1));
    neck->addChild(head);
    head->setPosition(vector3df(0, 20, 0));
    head->updateAbsolutePosition();
    neck->setPosition(vector3df(5, 150, 7));
    peer->headBone = head.get();
    peer->m_flags |= GameObject::kFlagVisible;
    peer->transformUpdated = 1;
    peer->Update(10);
    EXPECT_EQ(peer->flashTime, 40);
    EXPECT_TRUE(model.animated);
    EXPECT_EQ(head->getAbsolutePosition(), vector3df(5, 170, 7));

    // The scene-node refresh of a script action: animated, no pending
    // animation, shown as the transform says.
    model.animated = false;
    peer->m_pendingAnimation = 7;
    peer->transformUpdated = 0;
    peer->RefreshSceneNode();
    EXPECT_TRUE(model.animated);
    EXPECT_EQ(peer->m_pendingAnimation, -1);
    EXPECT_EQ(peer->m_flags & GameObject::kFlagVisible, 0u);
    peer->m_sceneObject = nullptr;
}

// Characters that steer themselves step off a neighbour that stands too
// close; the player in a match among human players does not.
TEST_F(CharacterUpdate, SeparationSteersOffNeighbours)
{
    Character* a = level.AddCharacter("A", 2, {100, 0, 100});
    Character* b = level.AddCharacter("B", 2, {130, 0, 100});
    for (Character* c : {a, b}) {
        c->characterFlags |= Character::kCharacterOwnSteering;
        Stand(c);
    }
    const vector3df before = a->m_position;
    a->Update(16);
    EXPECT_EQ(a->movedThisFrame, 1);
    EXPECT_LT(a->m_position.X, before.X);
    a->characterFlags &= ~Character::kCharacterOwnSteering;
    a->Update(16);
    EXPECT_EQ(a->movedThisFrame, 0);
}

// Soldiers standing in an idle state (record type 21). The state's idle
// lists hold the three reserved names, which resolve to fixed indices
// without an animation set: "self" 0 and "&" 1 mark the list a case must
// reach, every other list holds "cutscene" (2).
class IdleStateAnimation : public CharacterUpdate
{
protected:
    static constexpr std::int32_t kEntrySound = 4321;
    static constexpr std::int32_t kActionPlaySound = 426;

    // Automata of one state each: an idle state whose marker "&" sits at
    // record field f (kMarkedIdle + f, none at kMarkedIdle + kCount), the
    // idle state with "self" at field 10, and a move state (type 14).
    static constexpr std::int32_t kMarkedIdle = 300;
    static constexpr std::int32_t kSelfAtTen = kMarkedIdle + IdleState::kCount + 1;
    static constexpr std::int32_t kMoveState = kSelfAtTen + 1;

    IdleStateAnimation()
    {
        for (std::int32_t f = 0; f < IdleState::kCount; ++f)
            resources.Set(kMarkedIdle + f, gametest::BuildAutomaton({Idle({{f, "&"}})}));
        resources.Set(kMarkedIdle + IdleState::kCount, gametest::BuildAutomaton({Idle({})}));
        resources.Set(kSelfAtTen, gametest::BuildAutomaton({Idle({{10, "self"}})}));
        resources.Set(kMoveState, gametest::BuildAutomaton({gametest::ObjectState(14)}));
        resources.Mount();
    }
    ~IdleStateAnimation() override
    {
        for (Character* c : modelled)
            c->m_sceneObject = nullptr;
    }
    // The character runs the automaton and shows the test's model.
    void RunState(Character* c, std::int32_t automaton)
    {
        c->m_automaton = new StateAutomat(c, nullptr);
        c->m_automaton->InitFromResource(automaton);
        c->m_automaton->Restart();
        if (auto* idle = dynamic_cast<IdleState*>(c->m_automaton->GetState(0)))
            idle->BindToModel(c);
        c->m_sceneObject = &model;
        modelled.push_back(c);
    }
    // An idle state whose lists hold the names at their record fields
    // (0-based) and "cutscene" elsewhere; entering it plays kEntrySound.
    static gametest::StateSpec Idle(const std::vector<std::pair<std::int32_t, std::string>>& names)
    {
        gametest::ObjectStateFields fields;
        fields.names.assign(IdleState::kCount, "cutscene");
        for (const auto& [field, name] : names)
            fields.names[static_cast<std::size_t>(field)] = name;
        fields.action = kActionPlaySound;
        fields.actionParam = kEntrySound;
        return gametest::ObjectState(21, fields);
    }
    Character* Soldier(std::int32_t automaton)
    {
        Character* soldier = level.AddCharacter("Soldier" + std::to_string(modelled.size()), 2, {100, 0, 100});
        Stand(soldier);
        RunState(soldier, automaton);
        soldier->randomFlagB = 1;
        gametest::RecordingSoundManager::Get().plays.clear();
        CallLog::Clear();
        model.m_loop = true;
        return soldier;
    }
    bool LoopSwitchedOff() const { return !model.m_loop; }
    bool StateEnteredAgain() const
    {
        const auto played = SoundsPlayed();
        return std::find(played.begin(), played.end(), kEntrySound) != played.end();
    }

    gametest::LevelResources resources;
    SceneObject model;
    std::vector<Character*> modelled;
    std::vector<std::unique_ptr<Weapon>> weapons;
};

// The choice takes the alert level, the crouch, the crouched-move
// preference (not with a one-handed weapon), the negated second variety
// flag and the two posture bits: each case reaches the one list that holds
// the model's current animation, so the character leaves it playing.
TEST_F(IdleStateAnimation, ChoiceReadsTheCharactersPosture)
{
    struct Case
    {
        const char* name;
        std::int32_t field;
        std::int32_t alertLevel;
        bool crouched;
        bool preferCrouchedMove;
        bool flagB;
        std::uint32_t flags;
        bool oneHanded;
    };
    const Case cases[] = {
        {"alert 1", 5, 1, false, false, true, 0, false},
        {"alert 3, second flag clear", 6, 3, false, false, false, 0, false},
        {"crouched, crouched move preferred", 8, 0, true, true, true, 0, false},
        {"crouched, second flag clear", 7, 0, true, false, false, 0, false},
        {"posture bit 20", 1, 0, false, false, true, 0x100000, false},
        {"posture bit 21", 3, 0, false, false, true, 0x200000, false},
        {"crouched with a one-handed weapon: the secondary", -1, 0, true, true, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* soldier = Soldier(kMarkedIdle + (c.field >= 0 ? c.field : IdleState::kCount));
        soldier->alertLevel = c.alertLevel;
        soldier->crouched = c.crouched ? 1 : 0;
        soldier->randomFlagA = c.preferCrouchedMove ? 1 : 0;
        soldier->randomFlagB = c.flagB ? 1 : 0;
        soldier->characterFlags |= c.flags;
        if (c.oneHanded) {
            auto* record = new Structs::Weapon;
            record->oneHanded = 1;
            weapons.push_back(std::make_unique<Weapon>(GameObject::kTypeWeapon, record, soldier, nullptr));
            gametest::HandWeapon(soldier, weapons.back().get());
            soldier->availableWeaponCount = 1;
        }
        // "&" resolves to index 1; the one-handed crouch has no secondary (-1).
        model.m_currentAnimation = c.field >= 0 ? 1 : -1;
        gametest::SetMainSlotAtEnd(model, false);
        soldier->Update(10);
        EXPECT_FALSE(LoopSwitchedOff());
        soldier->m_sceneObject = nullptr;
    }
}

// Another animation on the model, or a moving animation under way, plays
// out once; its end clears the moving animation and enters the state
// again. The player and a soldier in another state are left alone.
TEST_F(IdleStateAnimation, AFinishedAnimationReturnsToTheState)
{
    struct Case
    {
        const char* name;
        std::int32_t current;
        bool moving;
        bool atEnd;
        bool loopOff;
        bool reentered;
    };
    // Alert level 0 reaches the list of field 10.
    const Case cases[] = {
        {"the choice still running", 0, false, false, false, false},
        {"another animation running", 2, false, false, true, false},
        {"another animation ended", 2, false, true, true, true},
        {"the choice ended", 0, false, true, true, true},
        {"a moving animation running", 0, true, false, true, false},
        {"a moving animation ended", 0, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* soldier = Soldier(kSelfAtTen);
        soldier->movingAnimation = c.moving ? 1 : 0;
        model.m_currentAnimation = c.current;
        gametest::SetMainSlotAtEnd(model, c.atEnd);
        soldier->Update(10);
        EXPECT_EQ(LoopSwitchedOff(), c.loopOff);
        EXPECT_EQ(StateEnteredAgain(), c.reentered);
        EXPECT_EQ(soldier->movingAnimation, c.moving && !c.atEnd ? 1 : 0);
        soldier->m_sceneObject = nullptr;
    }

    // The player and a soldier in a move state (type 14) keep their loops.
    model.m_currentAnimation = 2;
    gametest::SetMainSlotAtEnd(model, true);
    RunState(player, kSelfAtTen);
    Character* walker = level.AddCharacter("Walker", 2, {300, 0, 300});
    Stand(walker);
    RunState(walker, kMoveState);
    for (Character* c : {player, walker}) {
        SCOPED_TRACE(c == player ? "player" : "walker");
        model.m_loop = true;
        c->Update(10);
        EXPECT_FALSE(LoopSwitchedOff());
    }
}

} // namespace

namespace {

// The AI steps of the update: a soldier that keeps an awareness table
// takes one (and a path follower) once it lives, searches for a target when
// its timer runs out while alert, and in a match learns whether an ally
// with the regeneration perk is near.
TEST_F(CharacterUpdate, AwarenessTargetSearchAndRegenerationBoost)
{
    Character* soldier = level.AddCharacter("Soldier", 2, {200, GameObject::kEyeHeight, 100});
    Stand(soldier);
    soldier->m_flags |= GameObject::kFlagEnabled;
    soldier->Update(10);
    EXPECT_EQ(soldier->awarenessManager, nullptr);
    soldier->characterFlags |= 0x8000;
    soldier->Update(10);
    ASSERT_NE(soldier->awarenessManager, nullptr);
    EXPECT_EQ(soldier->awarenessManager->GetOwner(), soldier);
    EXPECT_NE(soldier->aiController, nullptr);

    Structs::Character* record = soldier->GetCharacterRecord();
    record->words[Structs::Character::kThreatRange] = 1000;
    record->words[Structs::Character::kRangeScore] = 100;
    record->words[Structs::Character::kTargetSearchMin] = 400;
    record->words[Structs::Character::kTargetSearchMax] = 400;
    soldier->targetSearchTimer = 5;
    soldier->Update(10);
    EXPECT_EQ(soldier->target, nullptr);
    EXPECT_EQ(soldier->targetSearchTimer, -5);
    soldier->alertLevel = 1;
    soldier->Update(10);
    EXPECT_EQ(soldier->target, player);
    EXPECT_EQ(soldier->targetSearchTimer, 400);

    level.Network(true);
    Character* medic = level.AddCharacter("Medic", 1, {200, GameObject::kEyeHeight, 260});
    medic->m_flags |= GameObject::kFlagEnabled;
    level.tables.SetPerkValues({{Character::kPerkRegenBoost, {1, 0}}});
    player->m_team = medic->m_team = 0;
    player->regenBoost = 1;
    player->Update(10);
    EXPECT_EQ(player->regenBoost, 0);
    medic->perks = PerkSet(Character::kPerkRegenBoost + 1);
    medic->perks.AddPerk(Character::kPerkRegenBoost);
    player->Update(10);
    EXPECT_EQ(player->regenBoost, 1);
    medic->m_position.Z = 301;
    player->Update(10);
    EXPECT_EQ(player->regenBoost, 0);
    soldier->awarenessManager = nullptr;
}

} // namespace
