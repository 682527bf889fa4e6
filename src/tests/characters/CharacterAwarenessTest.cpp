/*
 * Exercises how characters notice one another: awareness tables, detected objects, noises, attack
 * alerts, aim cones and nearby-character checks. Each test places soldiers in a fresh level,
 * writes their hearing, sight and field of view straight into their records, then makes one call
 * and reads back what it left on the character. Most cases sit just inside and just outside a
 * limit, so a changed scale or comparison shows up. Characters often keep what they noticed first,
 * so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "characters/Character.h"
#include "ai/AIAwareness.h"
#include "ai/AIManager.h"
#include "support/LevelKitAwareness.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"

namespace {

using vector3df = zanith::core::vector3df;
using Record = Structs::Character;

class CharacterAwareness : public ::testing::Test
{
protected:
    // Runs once the level member is built, so the manager gets a complete world; Serve
    // dereferences this pointer and needs it set first.
    CharacterAwareness() { level.world.m_aiManager = new AIManager(&level.world); }

    // A soldier of the faction at the position whose record hears, sees and
    // looks as given (field of view in degrees; half of it while not in
    // combat).
    Character* Soldier(const std::string& name, std::int32_t faction, const vector3df& at, std::int32_t hearing = 1000,
                       std::int32_t sight = 5000, std::int32_t fieldOfView = 180)
    {
        Character* c = level.AddCharacter(name, faction, at);
        c->GetCharacterRecord()->words[Record::kHearingRange] = hearing;
        c->GetCharacterRecord()->words[Record::kSightRange] = sight;
        c->GetCharacterRecord()->words[Record::kFieldOfView] = fieldOfView;
        return c;
    }
    // The AI manager's next awareness table serves c.
    AIAwareness* Serve(Character* c) { return level.world.m_aiManager->AssignAwareness(c); }

    // Declared before the level, so it is built first and destroyed last, and covers the level's
    // setup and teardown too.
    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
};

TEST_F(CharacterAwareness, TheTableAnswersAwarenessAndTheNearestTracked)
{
    Character* c = Soldier("C", 2, {});
    Character* near = Soldier("Near", 1, {100, 0, 0});
    Character* far = Soldier("Far", 1, {0, 0, 300});
    Character* both = Soldier("Both", 3, {50, 0, 0});
    Character* faded = Soldier("Faded", 1, {10, 0, 0});
    // With no table attached, the queries fall back to false, 0 and null.
    EXPECT_FALSE(c->IsAwareOf(near));
    EXPECT_EQ(c->GetAwarenessOf(near), 0);
    EXPECT_EQ(c->FindNearestTrackedCharacter(-1.0f, true), nullptr);

    AIAwareness table;
    gametest::Know(table, far, 3);
    gametest::Know(table, near, 7);
    gametest::Know(table, both, 2);
    gametest::Know(table, faded, 0);
    table.SetOwner(c);
    c->awarenessManager = &table;
    EXPECT_TRUE(c->IsAwareOf(near));
    EXPECT_EQ(c->GetAwarenessOf(near), 7);
    EXPECT_FALSE(c->IsAwareOf(faded));
    EXPECT_EQ(c->GetAwarenessOf(faded), 0);

    // A negative radius sets no limit. Faded stands closest, at 10 units, but its awareness of 0
    // keeps it from being chosen. Near at 100 therefore beats Far at 300, and Both at 50 wins only
    // when side 3 is let in. At radius 80 without side 3 nobody is left.
    const struct
    {
        float radius;
        bool side3;
        Character* nearest;
    } cases[] = {{-1.0f, false, near}, {-1.0f, true, both}, {80.0f, false, nullptr}, {80.0f, true, both},
                 {500.0f, false, near}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.radius) + (k.side3 ? " with side 3" : ""));
        EXPECT_EQ(c->FindNearestTrackedCharacter(k.radius, k.side3), k.nearest);
    }
    // The table is a local and dies before the fixture's level does, so the character must not
    // keep pointing at it.
    c->awarenessManager = nullptr;
}

// First and Same are both 200 units away, so the tie keeps First. Nearer, at 100, replaces it, and
// offering First again changes nothing.
TEST_F(CharacterAwareness, ADetectionKeepsTheStrictlyNearerObject)
{
    Character* c = Soldier("C", 2, {});
    Character* first = Soldier("First", 1, {0, 0, 200});
    Character* same = Soldier("Same", 1, {200, 0, 0});
    Character* nearer = Soldier("Nearer", 1, {0, 0, -100});
    c->SetDetectedObject(first);
    EXPECT_EQ(c->detectedObject, first);
    EXPECT_EQ(c->alertLevel, 2);
    c->SetDetectedObject(same);
    EXPECT_EQ(c->detectedObject, first);
    c->SetDetectedObject(nearer);
    EXPECT_EQ(c->detectedObject, nearer);
    c->SetDetectedObject(first);
    EXPECT_EQ(c->detectedObject, nearer);
}

TEST_F(CharacterAwareness, TheNoiseKindScalesTheHearingRange)
{
    // With a hearing range of 1000, kind 0 carries the full 1000 units, kind 1 a twentieth (50),
    // kind 2 a fifth (200) and kind 3 three times as far (3000). Each pair of cases lies one unit
    // either side of its limit.
    const struct
    {
        std::int32_t kind;
        float distance;
        bool heard;
    } cases[] = {{0, 999, true},  {0, 1001, false}, {1, 49, true},    {1, 51, false},
                 {2, 199, true},  {2, 201, false},  {3, 2999, true},  {3, 3001, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.kind) + " at " + std::to_string(k.distance));
        // Each case needs a new listener, because a noise already held would block the next one.
        Character* c = Soldier("Listener", 2, {});
        // The second argument is the squared distance, which the caller supplies alongside the
        // position.
        c->HearNoise({k.distance, 0, 0}, k.distance * k.distance, k.kind);
        EXPECT_EQ(c->heardNoise != 0, k.heard);
        EXPECT_EQ(c->alertLevel, k.heard ? 2 : 0);
        if (k.heard) {
            EXPECT_EQ(c->noisePosition, vector3df(k.distance, 0, 0));
        }
    }
}

TEST_F(CharacterAwareness, AlliesNeedAClearRayAndTheFirstNoiseHolds)
{
    // The wall crosses the line from the origin to x = 400 but not the one to z = 400. Both noises
    // are well within the 1000 range, so only the blocked ray can explain the ally's silence.
    level.AddWall({200, -100, -100}, {220, 100, 100});
    Character* ally = Soldier("Ally", 1, {});
    Character* enemy = Soldier("Enemy", 2, {});
    const vector3df behind(400, 0, 0);
    ally->HearNoise(behind, 400 * 400, 0);
    EXPECT_FALSE(ally->heardNoise);
    enemy->HearNoise(behind, 400 * 400, 0);
    EXPECT_TRUE(enemy->heardNoise);
    ally->HearNoise({0, 0, 400}, 400 * 400, 0);
    EXPECT_TRUE(ally->heardNoise);

    // The first noise stays until it is dealt with.
    enemy->HearNoise({0, 0, 10}, 100, 0);
    EXPECT_EQ(enemy->noisePosition, behind);
    // A character that already tracks somebody does not listen.
    Character* busy = Soldier("Busy", 2, {});
    AIAwareness table;
    gametest::Know(table, ally, 1);
    busy->awarenessManager = &table;
    // The same noise 10 units away that any idle soldier is near enough to hear; an awareness of 1
    // is enough to shut it out.
    busy->HearNoise({0, 0, 10}, 100, 0);
    EXPECT_FALSE(busy->heardNoise);
    busy->awarenessManager = nullptr;
}

// Each bystander isolates one condition. Close hears the attack at 150 units; Seeing, at 300, is
// out of earshot and must see it; Walled faces it through a wall; Away looks elsewhere; Mate is
// near enough to hear but belongs to another faction.
TEST_F(CharacterAwareness, AnAttackAlertsTheSoldiersThatHearOrSeeIt)
{
    level.AddWall({-100, -100, 500}, {100, 100, 520});
    Character* player = level.AddPlayer({0, 0, -600});
    Character* attacked = Soldier("Attacked", 2, {});
    // Hearing 1000: a fifth of it is 200 units.
    Character* close = Soldier("Close", 2, {150, 0, 0});
    Character* seeing = Soldier("Seeing", 2, {0, 0, -300});
    Character* walled = Soldier("Walled", 2, {0, 0, 800});
    Character* away = Soldier("Away", 2, {-300, 0, 0});
    Character* mate = Soldier("Mate", 1, {100, 0, 0});
    seeing->m_rotation.Y = 0.0f;  // faces +z, toward the attacked
    // Half a turn makes it face -z, toward the attacked, so the wall alone blocks its view.
    walled->m_rotation.Y = 3.14159265f;
    away->m_rotation.Y = 0.0f;  // the attacked lies to its side, out of a 90 degree cone
    away->GetCharacterRecord()->words[Record::kFieldOfView] = 90;
    for (Character* c : {close, seeing, walled, away, mate})
        Serve(c);

    // An attacker of no threat alerts nobody.
    player->threatWeight = 0;
    // Has to come before the real alert, while every detected object is still null.
    attacked->AlertAlliesOfAttack(player, 0);
    EXPECT_EQ(attacked->detectedObject, nullptr);
    player->threatWeight = 100;

    attacked->AlertAlliesOfAttack(player, 0);
    EXPECT_EQ(attacked->detectedObject, player);
    EXPECT_EQ(close->detectedObject, player);
    EXPECT_EQ(seeing->detectedObject, player);
    EXPECT_EQ(walled->detectedObject, nullptr);
    EXPECT_EQ(away->detectedObject, nullptr);
    EXPECT_EQ(mate->detectedObject, nullptr);

    // A melee attack is not heard: only sight counts.
    close->detectedObject = seeing->detectedObject = nullptr;
    // Without this reset, Seeing would pass on the player left over from the first alert, and
    // Close would fail because of it.
    close->alertLevel = seeing->alertLevel = 0;
    // Facing +z puts the attacked 90 degrees to its side, outside the narrowed view, so hearing is
    // the only way left to alert it.
    close->m_rotation.Y = 0.0f;
    close->GetCharacterRecord()->words[Record::kFieldOfView] = 90;
    attacked->AlertAlliesOfAttack(player, Character::kDamageMelee);
    EXPECT_EQ(close->detectedObject, nullptr);
    EXPECT_EQ(seeing->detectedObject, player);
}

TEST_F(CharacterAwareness, AimPointAndAimCone)
{
    Character* soldier = Soldier("Soldier", 2, {10, 0, 20});
    vector3df point;
    Character::GetAimPoint(point, soldier);
    EXPECT_EQ(point, vector3df(10, Character::kAimPointLift, 20));
    // In the last stand the aim point loses its lift and drops to the character's own position.
    soldier->pendingReaction = Character::kReactionLastStand;
    Character::GetAimPoint(point, soldier);
    EXPECT_EQ(point, vector3df(10, 0, 20));
    Character* drone = level.Join(gametest::MakeMachine("Drone", 0, 0, &level.world));
    drone->m_position = {0, 100, 0};
    // A machine is aimed at by its box centre: heights 0 to 40 give 20, added to its position at
    // 100.
    drone->m_localBox = zanith::core::aabbox3df(-10, 0, -10, 10, 40, 10);
    Character::GetAimPoint(point, drone);
    EXPECT_EQ(point, vector3df(0, 120, 0));

    // The player at the origin faces +z (yaw 0); the cone is 0.3 wide in
    // yaw (0.035 to the left of the facing) and 0.7 in pitch at the muzzle,
    // 0.04 and 0.1 from 2500 units on.
    Character* player = level.AddPlayer({});
    Character* target = Soldier("Target", 2, {});
    // Yaw is measured from the 0.035 offset, so the near edge is lopsided: 0.3 is 0.265 off and
    // inside, while -0.27 is 0.305 off and outside. Far away, 0.1 is 0.065 off and misses the 0.04
    // limit.
    const struct
    {
        const char* name;
        float yaw;
        float pitch;
        float distance;
        bool inside;
    } cases[] = {{"ahead", 0.0f, 0.0f, 100.0f, true},
                 {"yaw edge near", 0.3f, 0.0f, 10.0f, true},
                 {"past the yaw edge near", 0.36f, 0.0f, 10.0f, false},
                 {"the offset side", -0.27f, 0.0f, 10.0f, false},
                 {"far and slightly off", 0.1f, 0.0f, 3000.0f, false},
                 {"far on the offset", 0.035f, 0.0f, 3000.0f, true},
                 {"pitch near", 0.035f, 0.6f, 10.0f, true},
                 {"pitch far", 0.035f, 0.2f, 3000.0f, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Yaw y looks along (-sin y, 0, cos y).
        const float h = k.distance * std::cos(k.pitch);
        // Using h for the horizontal part keeps the target exactly the case's distance from the
        // player: 10 units at pitch 0.6 gives about 8.25 across and 5.65 up.
        target->m_position = {-std::sin(k.yaw) * h, k.distance * std::sin(k.pitch), std::cos(k.yaw) * h};
        EXPECT_EQ(player->IsInAimCone(target), k.inside);
    }
}

TEST_F(CharacterAwareness, NearbyCharactersCountInReachableRoomsOnly)
{
    SceneRoom* rooms[3] = {level.rooms.AddRowRoom(0), level.rooms.AddRowRoom(1), level.rooms.AddRowRoom(5)};
    // Joins only the first two rooms; the third stays unconnected, so a character in it does not
    // count even at 100 units.
    level.rooms.Connect(rooms[0], rooms[1], zanith::core::aabbox3df(90, -50, -50, 110, 50, 50));
    Character* c = Soldier("C", 2, {50, 0, 0});
    Character* other = Soldier("Other", 2, {150, 0, 0});
    c->m_room = rooms[0];
    other->m_room = rooms[2];
    EXPECT_FALSE(c->IsAnyCharacterWithin(200));
    other->m_room = rooms[1];
    EXPECT_TRUE(c->IsAnyCharacterWithin(200));
    // The two stand exactly 100 units apart, so a distance equal to the radius is already too far.
    EXPECT_FALSE(c->IsAnyCharacterWithin(100));
    other->m_runtimeFlags |= GameObject::kRuntimeInactive;
    EXPECT_FALSE(c->IsAnyCharacterWithin(200));
    // A match ignores the rooms.
    other->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
    other->m_room = rooms[2];
    level.Network(true);
    EXPECT_TRUE(c->IsAnyCharacterWithin(200));
    c->m_room = other->m_room = nullptr;
}

TEST_F(CharacterAwareness, ClearingTheAttackersEmptiesEveryEntry)
{
    Character* c = Soldier("C", 2, {});
    Character* a = Soldier("A", 1, {});
    c->AddRecentAttacker(a);
    c->AddRecentAttacker(a);
    c->ClearRecentAttackers();
    EXPECT_EQ(c->GetRecentAttackerCount(), 0);
    // Checks the slots as well as the count, since a count of 0 alone could hide stale pointers.
    for (GameObject* entry : c->recentAttackers)
        EXPECT_EQ(entry, nullptr);
}

} // namespace
