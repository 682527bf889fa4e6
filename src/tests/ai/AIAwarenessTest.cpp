#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIAwareness.h"
#include "ai/AIManager.h"
#include "characters/Character.h"
#include "support/LevelKitAwareness.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "support/RecordingSoundManager.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

using vector3df = zanith::core::vector3df;
using Record = Structs::Character;

using gametest::kPi;

// A level of the kit (no walls unless a test adds them) whose World owns the
// AI manager. Soldiers see 180 degrees in combat, 90 while calm; yaw 0 faces
// +z.
class AIAwarenessTest : public ::testing::Test
{
protected:
    AIAwarenessTest() { ai = level.world.m_aiManager = new AIManager(&level.world); }
    ~AIAwarenessTest() override
    {
        level.Offline();
        level.world.m_isMultiplayer = false;
    }

    Character* Soldier(std::int32_t faction, const vector3df& at, float yaw = 0.0f)
    {
        Character* c = level.AddCharacter("Soldier" + std::to_string(++made), faction, at);
        c->GetCharacterRecord()->words[Record::kFieldOfView] = 180;
        c->m_rotation.Y = yaw;
        return c;
    }
    AIAwareness* Serve(Character* c) { return ai->AssignAwareness(c); }
    std::vector<gametest::RecordedSounds::Event>& Events() { return gametest::RecordingSoundManager::Get().events; }

    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    AIManager* ai = nullptr;
    std::int32_t made = 0;
};

TEST_F(AIAwarenessTest, FortyEightRecordsTakenInOrderAndNeutralAnswersOutsideThem)
{
    Character* owner = Soldier(1, {});
    AIAwareness* table = Serve(owner);
    EXPECT_EQ(table->GetQueryRecord(owner, 0), nullptr);
    EXPECT_EQ(table->GetOwnQueryRecord().recastPeriod, AIAwareness::k_ownRecastPeriod);
    EXPECT_EQ(table->GetOwnQueryRecord().tolerance, AIAwareness::k_ownTolerance);

    std::vector<Character*> hostiles;
    for (std::int32_t i = 0; i <= AIAwareness::k_records; ++i) {
        hostiles.push_back(Soldier(2, {0, 0, 100.0f + static_cast<float>(i)}));
        table->Track(hostiles.back());
    }
    EXPECT_EQ(table->GetTrackedCount(), AIAwareness::k_records);
    EXPECT_EQ(table->GetRecord(0).character, hostiles[0]);
    EXPECT_EQ(table->GetRecord(47).character, hostiles[47]);
    const RayCastCache* query = table->GetQueryRecord(hostiles[3], 1);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->recastPeriod, AIAwareness::k_recastPeriod);
    EXPECT_EQ(query->tolerance, AIAwareness::k_tolerance);

    // The 49th is not tracked: every lookup gives the neutral answer.
    Character* untracked = hostiles.back();
    table->SetAwareness(untracked, 2);
    EXPECT_EQ(table->GetAwareness(untracked), 0);
    EXPECT_FALSE(table->IsAware(untracked));
    EXPECT_EQ(table->WasSeen(untracked), 0);
    EXPECT_EQ(table->GetLastSeenPosition(untracked), vector3df());
    EXPECT_EQ(table->GetQueryRecord(untracked, 0), nullptr);

    // A freed record is the first taken again, with the server's settings on
    // a match server.
    table->Forget(hostiles[5]);
    level.Network(true);
    table->Track(untracked);
    EXPECT_EQ(table->GetRecord(5).character, untracked);
    EXPECT_EQ(table->GetQueryRecord(untracked, 0)->recastPeriod, AIAwareness::k_serverRecastPeriod);
    EXPECT_EQ(table->GetQueryRecord(untracked, 0)->tolerance, AIAwareness::k_serverTolerance);
}

// A hostile soldier newly seen by a friendly soldier is called out from the
// friendly soldier's eyes, by where it stands from the player's view.
TEST_F(AIAwarenessTest, NewlySeenHostileSoldiersAreCalledOutByDirection)
{
    level.AddPlayer({0, 0, 0});
    Character* friendly = Soldier(1, {50, 0, -200});
    AIAwareness* table = Serve(friendly);
    Weapon launcher(GameObject::kTypeWeapon, nullptr, nullptr, nullptr);
    launcher.GetWeaponDescriptor().weaponClass = Weapon::kClassLauncher;
    struct Case
    {
        const char* name;
        vector3df at;
        bool launcher;
        std::int32_t sound;
    };
    const Case cases[] = {
        {"in front of the player", {0, 0, 1000}, false, AIAwareness::k_soundFront},
        {"to its right", {1000, 0, 0}, false, AIAwareness::k_soundRight},
        {"to its left", {-1000, 0, 0}, false, AIAwareness::k_soundLeft},
        {"behind it", {0, 0, -1000}, false, AIAwareness::k_soundBehind},
        {"with a launcher, in front", {0, 0, 1000}, true, AIAwareness::k_soundLauncher},
    };
    Character* armed = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* hostile = Soldier(2, c.at);
        if (c.launcher)
            gametest::HandWeapon(armed = hostile, &launcher);
        table->Track(hostile);
        Events().clear();
        table->SetAwareness(hostile, 2);
        ASSERT_EQ(Events().size(), 1u);
        EXPECT_EQ(Events()[0].eventId, c.sound);
        EXPECT_TRUE(Events()[0].hasPosition);
        EXPECT_EQ(Events()[0].position, friendly->GetEyePosition());
        // Seen already: no second call-out.
        table->SetAwareness(hostile, 1);
        EXPECT_EQ(Events().size(), 1u);
        table->Forget(hostile);
    }

    // Nothing for a friendly, dead or machine character, nor for a player's
    // table.
    Character* mate = Soldier(1, {0, 0, 1000});
    Character* dead = Soldier(2, {0, 0, 1000});
    dead->health = 0.0f;
    Character* machine = level.Join(gametest::MakeMachine("Drone", 0, 0, &level.world));
    machine->GetCharacterRecord()->words[Record::kFaction] = 2;
    Events().clear();
    for (Character* seen : {mate, dead, machine}) {
        table->Track(seen);
        table->SetAwareness(seen, 2);
    }
    Character* hostile = Soldier(2, {0, 0, 1000});
    AIAwareness* players = Serve(level.AddPlayer({}, "Second"));
    players->Track(hostile);
    players->SetAwareness(hostile, 2);
    EXPECT_TRUE(Events().empty());
    gametest::HandWeapon(armed, nullptr);
}

TEST_F(AIAwarenessTest, ForgettingDropsTheOwnersReferencesButKeepsALivingEnemy)
{
    Character* owner = Soldier(1, {});
    Character* enemy = Soldier(2, {0, 0, 300});
    AIAwareness* table = Serve(owner);
    gametest::Know(*table, enemy, 2);
    owner->SetLookAtTarget(enemy);
    owner->SetLinkedObject(enemy);
    owner->detectedObject = enemy;
    table->Forget(enemy);
    EXPECT_EQ(table->GetTrackedCount(), 0);
    EXPECT_EQ(table->GetAwareness(enemy), 0);
    EXPECT_EQ(owner->GetLookAtTarget(), nullptr);
    EXPECT_EQ(owner->GetLinkedObject(), nullptr);
    EXPECT_EQ(owner->detectedObject, nullptr);

    for (const bool alive : {true, false}) {
        SCOPED_TRACE(alive ? "a living enemy" : "a dead enemy");
        enemy->health = alive ? 100.0f : 0.0f;
        gametest::Know(*table, enemy, 2);
        owner->target = enemy;
        table->Forget(enemy);
        EXPECT_EQ(owner->target, alive ? enemy : nullptr);
    }
}

// One refresh: the hostile in view is tracked and seen, the owner goes to
// alert 3 with its timer at 1000, and a hostile soldier with a table that
// sees the owner becomes aware of it in turn; out of view or behind a wall
// the awareness goes, and a character that leaves the candidates is
// forgotten.
TEST_F(AIAwarenessTest, ARefreshSeesTracksAndForgets)
{
    Character* owner = Soldier(1, {});
    Character* hostile = Soldier(2, {0, 0, 500}, kPi);
    AIAwareness* table = Serve(owner);
    AIAwareness* theirs = Serve(hostile);
    table->Refresh(16);
    EXPECT_EQ(table->GetAwareness(hostile), 2);
    EXPECT_EQ(table->WasSeen(hostile), 1);
    EXPECT_EQ(table->GetLastSeenPosition(hostile), hostile->m_position);
    EXPECT_EQ(table->GetVisibleCount(), 1);
    EXPECT_EQ(owner->alertLevel, 3);
    EXPECT_EQ(table->GetAlertTimer(), AIAwareness::k_alertTime);
    EXPECT_EQ(theirs->GetAwareness(owner), 2);

    // Calm and turned away: still tracked, no longer seen.
    owner->alertLevel = 2;
    owner->m_rotation.Y = kPi;
    table->Refresh(16);
    EXPECT_EQ(table->GetAwareness(hostile), 0);
    EXPECT_EQ(table->GetTrackedCount(), 1);
    EXPECT_EQ(table->GetVisibleCount(), 0);

    // Behind a wall: once the rays are cast again (within the records'
    // recast period, the hostile having moved past their reuse tolerance)
    // the awareness goes on both sides.
    owner->m_rotation.Y = 0.0f;
    table->Refresh(16);
    ASSERT_EQ(table->GetAwareness(hostile), 2);
    level.AddWall({-200, -200, 240}, {200, 300, 260});
    hostile->m_position.X += 20.0f;
    for (std::int32_t i = 0; i < AIAwareness::k_recastPeriod && table->GetAwareness(hostile) != 0; ++i)
        table->Refresh(16);
    EXPECT_EQ(table->GetAwareness(hostile), 0);
    EXPECT_EQ(theirs->GetAwareness(owner), 0);

    // Dead, it is no candidate any more: forgotten.
    hostile->health = 0.0f;
    table->Refresh(16);
    EXPECT_EQ(table->GetTrackedCount(), 0);

    // One first tracked behind the wall is not seen at its first refresh: a
    // fresh record casts its rays at once.
    Character* hidden = Soldier(2, {0, 0, 400}, kPi);
    table->Refresh(16);
    EXPECT_EQ(table->GetTrackedCount(), 1);
    EXPECT_EQ(table->GetAwareness(hidden), 0);
}

// A pooled character that nobody was given (inactive, health still full)
// is neither tracked nor seen; one tracked that goes back to the pool is
// forgotten, and tracked again once it is handed out.
TEST_F(AIAwarenessTest, InactivePooledCharactersAreNeitherTrackedNorSeen)
{
    Character* owner = Soldier(1, {});
    Character* pooled = Soldier(2, {0, 0, 500}, kPi);
    Character* hostile = Soldier(2, {100, 0, 500}, kPi);
    pooled->m_runtimeFlags |= GameObject::kRuntimeInactive;
    AIAwareness* table = Serve(owner);
    table->Refresh(16);
    EXPECT_EQ(table->GetTrackedCount(), 1);
    EXPECT_EQ(table->GetQueryRecord(pooled, 0), nullptr) << "no record";
    EXPECT_EQ(table->GetAwareness(hostile), 2);
    EXPECT_EQ(table->GetVisibleCount(), 1);

    hostile->m_runtimeFlags |= GameObject::kRuntimeInactive;
    pooled->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
    table->Refresh(16);
    EXPECT_EQ(table->GetQueryRecord(hostile, 0), nullptr) << "no record";
    EXPECT_EQ(table->GetAwareness(pooled), 2);
    EXPECT_EQ(table->GetTrackedCount(), 1);
}

// A hostile that leaves view in the refresh that sees another does not
// cancel it, even when its record comes after the other's.
TEST_F(AIAwarenessTest, OneLeavingViewDoesNotCancelOneSeen)
{
    Character* owner = Soldier(1, {});
    Character* staying = Soldier(2, {0, 0, 800});
    Character* leaving = Soldier(2, {0, 0, 500});
    AIAwareness* table = Serve(owner);
    table->Refresh(16);
    ASSERT_EQ(table->GetVisibleCount(), 2);
    ASSERT_EQ(table->GetRecord(1).character, leaving);
    owner->alertLevel = 2;
    leaving->m_position = {0, 0, -500};
    table->Refresh(16);
    EXPECT_EQ(table->GetAwareness(leaving), 0);
    EXPECT_EQ(table->GetVisibleCount(), 1);
    EXPECT_EQ(owner->alertLevel, 3);
    // Outside a refresh, losing sight of one lowers the count.
    table->SetAwareness(staying, 0);
    EXPECT_EQ(table->GetVisibleCount(), 0);
}

// Where an owner looks from and how wide: machines of types 470, 471 and
// 474 see from 100 units up (over a low wall), others from their position;
// an owner on a mounted gun sees all around. The records' rays are cast
// again on every 15th refresh.
TEST_F(AIAwarenessTest, EyeHeightAndTheMountedGunsFullCircle)
{
    level.AddWall({-200, -200, 240}, {4000, 100, 260});
    struct Case
    {
        std::int32_t metatype;
        bool seen;
    };
    const Case cases[] = {{470, true}, {471, true}, {474, true}, {0, false}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metatype);
        Character* machine = level.Join(gametest::MakeMachine("Gun", 0, c.metatype, &level.world));
        machine->GetCharacterRecord()->words[Record::kFaction] = 1;
        machine->GetCharacterRecord()->words[Record::kFieldOfView] = 180;
        machine->m_position = {x, 0, 0};
        Character* hostile = Soldier(2, {x, 100, 500});
        AIAwareness* table = Serve(machine);
        for (std::int32_t i = 0; i < AIAwareness::k_recastPeriod; ++i)
            table->Refresh(16);
        EXPECT_EQ(table->IsAware(hostile), c.seen);
        // Out of each other's way for the next case.
        x += 1000.0f;
        machine->health = hostile->health = 0.0f;
    }

    Character* gunner = Soldier(1, {5000, 0, 0});
    Character* behind = Soldier(2, {5000, 0, -500});
    AIAwareness* table = Serve(gunner);
    table->Refresh(16);
    EXPECT_FALSE(table->IsAware(behind));
    gunner->mountedTurret = behind;
    table->Refresh(16);
    EXPECT_TRUE(table->IsAware(behind));
    gunner->mountedTurret = nullptr;
}

TEST_F(AIAwarenessTest, MutualAwarenessOnlyOutsideTheSpecialModes)
{
    Character* owner = Soldier(1, {});
    Character* hostile = Soldier(2, {0, 0, 500}, kPi);
    AIAwareness* table = Serve(owner);
    AIAwareness* theirs = Serve(hostile);
    level.world.m_isMultiplayer = true;
    table->Refresh(16);
    EXPECT_EQ(table->GetAwareness(hostile), 2);
    EXPECT_EQ(theirs->GetTrackedCount(), 0);
}

TEST_F(AIAwarenessTest, AFriendlySoldierCalmsDownStepByStepAHostileOneDoesNot)
{
    Character* friendly = Soldier(1, {});
    Character* hostile = Soldier(2, {0, 0, 50000});
    AIAwareness* friendlyTable = Serve(friendly);
    AIAwareness* hostileTable = Serve(hostile);
    for (Character* c : {friendly, hostile})
        c->SetAlertLevel(2, true);
    // Out of each other's sight range, nothing is seen.
    for (Character* c : {friendly, hostile})
        c->m_rotation.Y = kPi / 2;
    const struct
    {
        std::int32_t dt;
        std::int32_t level;
    } steps[] = {{500, 2}, {500, 2}, {1, 1}, {999, 1}, {1, 1}, {1, 0}, {5000, 0}};
    for (const auto& step : steps) {
        friendlyTable->Refresh(step.dt);
        hostileTable->Refresh(step.dt);
        EXPECT_EQ(friendly->alertLevel, step.level);
        EXPECT_EQ(hostile->alertLevel, 2);
    }
}

TEST_F(AIAwarenessTest, ACalmHostileSoldierNoticesAFallenComradeAhead)
{
    struct Case
    {
        const char* name;
        vector3df fallenAt;
        float health;
        std::int32_t alert;
        bool match;
        bool noticed;
    };
    const Case cases[] = {
        {"1500 units ahead", {0, 0, 1500}, 0.0f, 1, false, true},
        {"behind", {0, 0, -1500}, 0.0f, 1, false, false},
        {"2000 units ahead", {0, 0, 2000}, 0.0f, 1, false, false},
        {"still alive", {0, 0, 1500}, 10.0f, 1, false, false},
        {"already alert", {0, 0, 1500}, 0.0f, 2, false, false},
        {"in a special mode", {0, 0, 1500}, 0.0f, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* owner = Soldier(2, {});
        Character* fallen = Soldier(2, c.fallenAt);
        fallen->health = c.health;
        owner->alertLevel = c.alert;
        AIAwareness* table = Serve(owner);
        level.world.m_isMultiplayer = c.match;
        table->Refresh(16);
        level.world.m_isMultiplayer = false;
        EXPECT_EQ(owner->alertLevel, c.noticed ? 3 : c.alert);
        EXPECT_EQ(owner->heardNoise, c.noticed ? 1 : 0);
        if (c.noticed) {
            EXPECT_EQ(owner->noisePosition, fallen->m_position);
        }
        // Out of the lists for the next case.
        owner->m_runtimeFlags |= GameObject::kRuntimeInactive;
        fallen->m_runtimeFlags |= GameObject::kRuntimeInactive;
        fallen->m_position.X = 100000.0f;
        owner->m_position.X = -100000.0f;
        ai->Update(16);
    }
}

} // namespace
