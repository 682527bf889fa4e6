#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "objects/GameObject.h"
#include "objects/GameObjectState.h"
#include "physics/RagdollBindingParameters.h"
#include "records/StructsGameObjectState.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "standin/CallLog.h"
#include "standin/Character.h"
#include "standin/CharacterManager.h"
#include "standin/SceneObject.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"

namespace {

using gametest::CombatLevel;
using gametest::PooledObject;
using zanith::core::vector3df;

class Conditions : public ::testing::Test
{
protected:
    Conditions()
    {
        level.world.m_time = 100000;
        box = level.AddKind<PooledObject>("Box", 0, 0, {});
    }
    std::int32_t Ask(std::int32_t id, GameObject* object = nullptr, StateAutomat::State* state = nullptr)
    {
        return (object ? object : box)->GetConditionValue(state, id);
    }

    gametest::LogFilterScope filters{false, 0};
    CombatLevel level;
    GameObject* box = nullptr;
};

// Ids the table does not list, and ids outside -1 to 440, answer 0; a few
// plain rows answer their fixed values.
TEST_F(Conditions, UnlistedAndOutOfRangeIdsAnswerZero)
{
    box->m_scriptValue = 7;
    box->m_flags |= GameObject::kFlagEnabled;
    struct Case
    {
        std::int32_t id;
        std::int32_t value;
    };
    for (const Case& c : {Case{-2, 0}, Case{441, 0}, Case{100000, 0}, Case{-100000, 0}, Case{34, 0}, Case{438, 0},
                          Case{50, 0}, Case{51, 0}, Case{29, 1}, Case{11, 7}, Case{30, 1}, Case{152, 0}, Case{-1, 1}})
        EXPECT_EQ(Ask(c.id), c.value) << c.id;
}

// Id 24: 1 for an object that never moved, 0 during a move from its first
// frame (elapsed 0) on, 1 again once the move ended.
TEST_F(Conditions, NoMoveRunsUntilAMoveStartsAndAfterItEnds)
{
    EXPECT_EQ(Ask(24), 1);
    GameObject* target = level.AddKind<PooledObject>("Target", 0, 0, {100, 0, 0});
    box->StartMoveTo(target, 1000, false);
    ASSERT_EQ(box->m_moveElapsed, 0);
    EXPECT_EQ(Ask(24), 0);
    box->UpdateInterpolatedMove(1000);
    EXPECT_EQ(Ask(24), 1);
}

// Ids 53 to 68 consume their own bit only; 52 consumes every bit; a bit set
// twice before a test reads as one event.
TEST_F(Conditions, ScriptEventsAreConsumedBitByBitOrAllAtOnce)
{
    box->Trigger(nullptr, 3, nullptr);
    box->Trigger(nullptr, 3, nullptr);
    box->Trigger(nullptr, 15, nullptr);
    EXPECT_EQ(Ask(53 + 3), 1);
    EXPECT_EQ(Ask(53 + 3), 0);
    EXPECT_EQ(Ask(53 + 15), 1);
    EXPECT_EQ(Ask(52), 0);

    box->Trigger(nullptr, 0, nullptr);
    box->Trigger(nullptr, 9, nullptr);
    EXPECT_EQ(Ask(52), 1);
    EXPECT_EQ(Ask(53), 0);
    EXPECT_EQ(Ask(53 + 9), 0);
}

// Id 309 answers the prompt's success once and marks it consumed, after
// which 308, 309 and 310 all answer 0.
TEST_F(Conditions, APromptSuccessIsConsumedOnce)
{
    level.world.m_promptResult = 1;
    EXPECT_EQ(Ask(308), 1);
    EXPECT_EQ(Ask(309), 1);
    EXPECT_EQ(level.world.m_promptResult, -1);
    EXPECT_EQ(Ask(308), 0);
    EXPECT_EQ(Ask(309), 0);
    EXPECT_EQ(Ask(310), 0);
    level.world.m_promptResult = 0;
    EXPECT_EQ(Ask(310), 1);
}

// Id 76: the linked character's health in whole per cent of its maximum;
// a maximum of 0 answers 0 instead of dividing.
TEST_F(Conditions, HealthPercentTruncatesAndGuardsAZeroMaximum)
{
    Character* linked = level.AddCharacter("Linked", 2, {});
    box->m_linkedObject = linked;
    struct Case
    {
        float health;
        float maximum;
        std::int32_t percent;
    };
    for (const Case& c : {Case{50, 200, 25}, Case{0.5f, 100, 0}, Case{30, 0, 0}, Case{100, 100, 100}}) {
        linked->m_health = c.health;
        linked->m_maxHealth = c.maximum;
        EXPECT_EQ(Ask(76), c.percent) << c.health << " of " << c.maximum;
    }
}

// Pending actions: ids 39 and 41 only look; 323 to 330 report their codes
// once and consume them.
TEST_F(Conditions, PendingActionsAreConsumedOnlyByTheConsumingIds)
{
    Character* linked = level.AddCharacter("Linked", 2, {});
    Character* player = level.AddPlayer({});
    box->m_linkedObject = linked;
    struct Case
    {
        Character* character;
        std::int32_t code;
        std::int32_t id;
        bool consumed;
    };
    for (const Case& c : {Case{linked, 4, 39, false}, Case{linked, 17, 41, false}, Case{linked, 10, 324, true},
                          Case{linked, 7, 326, true}, Case{linked, 6, 328, true}, Case{player, 8, 330, true},
                          Case{player, 23, 259, false}}) {
        c.character->m_pendingAction = c.code;
        EXPECT_EQ(Ask(c.id), 1) << c.id;
        EXPECT_EQ(c.character->m_pendingAction, c.consumed ? 0 : c.code) << c.id;
        EXPECT_EQ(Ask(c.id), c.consumed ? 0 : 1) << c.id;
        c.character->m_pendingAction = 0;
    }
    linked->m_pendingAction = 9;
    EXPECT_EQ(Ask(324), 0);
    EXPECT_EQ(linked->m_pendingAction, 9);
}

// Id 261: free without a user, with a plain user and with a player user;
// an AI character user only while on no turret. Id 258 answers the main
// character's first input mark for players (and no user), else id 261.
TEST_F(Conditions, UserRulesForPlayersAndAICharacters)
{
    Character* player = level.AddPlayer({});
    player->m_inputMarks[0] = true;
    Character* ai = level.AddCharacter("Guard", 2, {});
    GameObject* plain = level.AddKind<PooledObject>("Lever", 0, 0, {});
    GameObject* turret = level.AddKind<PooledObject>("Turret", GameObject::kTypeTurret, 0, {});

    struct Case
    {
        GameObject* user;
        GameObject* turret;
        std::int32_t free;
        std::int32_t input;
    };
    for (const Case& c : {Case{nullptr, nullptr, 1, 1}, Case{plain, nullptr, 1, 1}, Case{player, nullptr, 1, 1},
                          Case{ai, nullptr, 1, 1}, Case{ai, turret, 0, 0}}) {
        box->m_user = c.user;
        ai->m_turret = c.turret;
        EXPECT_EQ(Ask(261), c.free) << (c.user ? c.user->GetName() : "none");
        EXPECT_EQ(Ask(258), c.input) << (c.user ? c.user->GetName() : "none");
    }
    // A plain user is no player: 258 answers 261 for it.
    player->m_inputMarks[0] = false;
    box->m_user = plain;
    EXPECT_EQ(Ask(258), 1);
    box->m_user = player;
    EXPECT_EQ(Ask(258), 0);
}

// Team ids compare unsigned: -1 (no team) never counts as team 0. Single
// player answers 0 throughout; conquest zones take the team that captured
// their zone.
TEST_F(Conditions, TeamsCompareUnsignedAndConquestZonesTakeTheirCaptor)
{
    Character* runner = level.AddCharacter("Runner", 1, {});
    GameObject* zone = level.AddKind<PooledObject>("Zone", 0, 925, {});
    box->m_triggerer = runner;
    for (std::int32_t id : {428, 429, 430, 431, 432})
        EXPECT_EQ(Ask(id, runner) + Ask(id), 0) << id;

    level.Network(true);
    struct Case
    {
        std::int32_t team;
        std::int32_t ids[5]; // 428 to 432, asked of the runner (430-432) and the box (428, 429)
    };
    for (const Case& c : {Case{-1, {0, 0, 1, 0, 0}}, Case{0, {1, 0, 0, 1, 0}}, Case{1, {0, 1, 0, 0, 1}}}) {
        level.synchronizer.m_playerSlots[0] = {runner, c.team};
        EXPECT_EQ(Ask(428), c.ids[0]) << c.team;
        EXPECT_EQ(Ask(429), c.ids[1]) << c.team;
        for (std::int32_t id = 430; id <= 432; ++id)
            EXPECT_EQ(Ask(id, runner), c.ids[id - 428]) << c.team << " " << id;
    }

    // A zone without an index has no team value at all (every id 0); with
    // one, the captor's team, -1 while not captured.
    for (std::int32_t id = 430; id <= 432; ++id)
        EXPECT_EQ(Ask(id, zone), 0) << id;
    level.synchronizer.m_zoneObjects = {{zone, 1}};
    level.synchronizer.m_zoneOwnerTeams = {-1, -1};
    EXPECT_EQ(Ask(430, zone), 1);
    level.synchronizer.m_zoneOwnerTeams = {-1, 0};
    EXPECT_EQ(Ask(431, zone), 1);
    EXPECT_EQ(Ask(430, zone), 0);
}

// Id 363 answers the hitting launcher's metatype once; id 361 answers a
// rocket of the victim's own faction once (clearing the hit mark) and
// leaves the mark of an enemy's rocket alone.
TEST_F(Conditions, HitsByLaunchersAndRocketsAreConsumed)
{
    Character* victim = level.AddCharacter("Victim", 1, {});
    Character* friendly = level.AddCharacter("Friend", 1, {});
    Character* enemy = level.AddCharacter("Enemy", 2, {});
    box->m_linkedObject = victim;
    Rocket* rocket = level.AddKind<Rocket>("Rocket", Rocket::kTypeRocket, 1201, {});

    victim->m_lastHitBy = rocket;
    EXPECT_EQ(Ask(363), 1201);
    EXPECT_EQ(Ask(363), 0);

    victim->m_lastHitBy = rocket;
    victim->m_hitMark = true;
    rocket->m_shooter = enemy;
    EXPECT_EQ(Ask(361), 0);
    EXPECT_TRUE(victim->m_hitMark);
    rocket->m_shooter = friendly;
    EXPECT_EQ(Ask(361), 1);
    EXPECT_FALSE(victim->m_hitMark);
    EXPECT_EQ(Ask(361), 0);
}

// Ids 368 and 369 without a (character) multiplayer owner warn in the
// multiplayer category at level 3 and answer 0.
TEST_F(Conditions, ReconPlaneAndAllyTestsWarnWithoutAnOwner)
{
    box->m_metatype = 77;
    struct Case
    {
        GameObject* owner;
        std::int32_t id;
        const char* text;
    };
    GameObject* plain = level.AddKind<PooledObject>("Crate", 0, 0, {});
    for (const Case& c : {Case{nullptr, 368, "SA_Condition IsInReconPlane - Owner mp is null"},
                          Case{plain, 368, "SA_Condition IsInReconPlane - Owner mp should be a character"},
                          Case{nullptr, 369, "SA_Condition::OwnerMPIsAKAlly - No owner mp on object of metatype 77"}}) {
        box->m_ownerMP = c.owner;
        for (int level3 : {3, 4}) {
            gametest::LogFilterScope only(false, level3);
            AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
            gametest::ConsoleCapture console;
            EXPECT_EQ(Ask(c.id), 0);
            const bool seen = console.Take().find(c.text) != std::string::npos;
            EXPECT_EQ(seen, level3 == 3) << c.text;
        }
    }

    Character* owner = level.AddCharacter("Owner", 2, {});
    box->m_ownerMP = owner;
    EXPECT_EQ(Ask(368), 0);
    owner->m_reconTimers[1] = 5;
    EXPECT_EQ(Ask(368), 1);

    // 369: the main character itself, else the same team outside mode 0.
    Character* player = level.AddPlayer({});
    player->m_team = owner->m_team = 1;
    EXPECT_EQ(Ask(369), 0);
    level.settings.matchSettings.gameMode = 2;
    EXPECT_EQ(Ask(369), 1);
    owner->m_team = 0;
    EXPECT_EQ(Ask(369), 0);
    box->m_ownerMP = player;
    EXPECT_EQ(Ask(369), 1);
}

// Id 72: 0 once the game is over, 1 while the main character waits for no
// respawn, else whether the 900 frames of the wait (30 per second in the
// arms' state) have passed.
TEST_F(Conditions, RespawnWaitCountsTheArmsTimeInState)
{
    Character* player = level.AddPlayer({});
    FPArms* arms = player->m_arms;
    EXPECT_EQ(Ask(72), 1);
    player->m_deathWait = true;
    struct Case
    {
        std::int32_t msInState;
        std::int32_t over;
    };
    for (const Case& c : {Case{0, 0}, Case{29999, 0}, Case{30000, 1}, Case{500000, 1}}) {
        arms->m_stateTime = level.world.m_time - c.msInState;
        EXPECT_EQ(Ask(72), c.over) << c.msInState;
    }
    level.gameplay.gameOver = true;
    EXPECT_EQ(Ask(72), 0);
    player->m_deathWait = false;
    EXPECT_EQ(Ask(72), 0);
    // The in-game state's wait is 2700 once the game is over.
    EXPECT_EQ(level.gameplay.GetRemainingRespawnTime(30000), 1800);
}

// Id 192: any of the 16 enemy entries of the last frame that is aware
// (counter at least 1), alive and aware of the main character or detected
// it.
TEST_F(Conditions, EnemiesSeeingTheMainCharacter)
{
    Character* player = level.AddPlayer({});
    auto* manager = new CharacterManager;
    level.world.m_characterManager = manager;
    EXPECT_EQ(Ask(192), 0);
    Character* watcher = level.AddCharacter("Watcher", 2, {});
    manager->m_enemies[15] = watcher;
    watcher->m_detected = player;
    EXPECT_EQ(Ask(192), 0);
    watcher->m_awareness = 1;
    EXPECT_EQ(Ask(192), 1);
    watcher->m_health = 0;
    EXPECT_EQ(Ask(192), 0);
    watcher->m_health = 10;
    watcher->m_detected = nullptr;
    watcher->m_awareOf = {player};
    EXPECT_EQ(Ask(192), 1);
}

// Id 22 (and -1 for a state with an animation): without a model or an
// animation in the state it has finished; a queued animation holds it; a
// model's controller answers its mixed channel, a single animation its
// last frame; a humanoid with ragdoll bindings in a character weapon state
// asks the character instead.
TEST_F(Conditions, StateAnimationFinishes)
{
    Character* hero = level.AddCharacter("Hero", 1, {});
    Structs::GameObjectState record;
    record.type = 10;
    GameObjectState state(nullptr, &record, hero);
    EXPECT_EQ(Ask(22, hero, &state), 1);
    SceneObject model;
    hero->m_sceneObject = &model;
    EXPECT_EQ(Ask(22, hero, &state), 1);
    state.m_mainList.Load("self", hero);
    ASSERT_TRUE(state.HasAnimation());

    model.animationEnded = false;
    EXPECT_EQ(Ask(22, hero, &state), 0);
    EXPECT_EQ(Ask(-1, hero, &state), 0);
    model.animationEnded = true;
    EXPECT_EQ(Ask(-1, hero, &state), 1);
    hero->m_pendingAnimation = 4;
    EXPECT_EQ(Ask(22, hero, &state), 0);
    hero->m_pendingAnimation = -1;

    model.controllerKind = 0;
    model.animationAtEnd = false;
    EXPECT_EQ(Ask(22, hero, &state), 0);
    model.animationAtEnd = true;
    EXPECT_EQ(Ask(22, hero, &state), 1);

    // The character's own test once any bodies are bound to nodes, in
    // character weapon states (type 23) of humanoids.
    SceneObject ragdollModel;
    level.AddCrate({});
    level.physics->BindBodiesToNodes(&ragdollModel, level.bodies.back().get(), {});
    record.type = 23;
    hero->m_animationAtEnd = false;
    EXPECT_EQ(Ask(22, hero, &state), 0);
    hero->m_humanoid = false;
    EXPECT_EQ(Ask(22, hero, &state), 1);
    hero->m_humanoid = true;
    record.type = 10;
    EXPECT_EQ(Ask(22, hero, &state), 1);
    level.physics->RemoveBindings(&ragdollModel);
}

} // namespace
