/*
 * Drives the character manager by registering characters and spawn points by hand, then reading
 * back its tables and counters. Registration fills a list of enemies and a list of listeners
 * during a frame; Update closes that frame, publishing the alerted and ordered counts and emptying
 * both lists by count. Enemies therefore have to be read before Update and the alerted count after
 * it. The last test replaces the hand registration with the object manager's own update.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "objects/GameObjectManager.h"
#include "ai/AIManager.h"
#include "weapons/SpawnPoint.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"

namespace {

using vector3df = zanith::core::vector3df;

class CharacterCensus : public ::testing::Test
{
protected:
    CharacterCensus() : census(&level.world, false) {}

    // Member order matters: the log filter is in place before the level is built and outlasts it,
    // and the level's world exists before census takes its address and is destroyed after census.
    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    CharacterManager census;
};

// The limit is exclusive: with the multiplayer maximum, 9 alive still allows a spawn and 10 does
// not, while kNoLimit allows one at the same 10.
TEST_F(CharacterCensus, TheSpawnLimitDependsOnTheLevelAndTheReset)
{
    CharacterManager match(&level.world, true);
    EXPECT_EQ(match.m_maxAlive, CharacterManager::kMaxAliveMultiplayer);
    EXPECT_EQ(census.m_maxAlive, CharacterManager::kMaxAliveDefault);
    match.m_aliveCount = 9;
    EXPECT_TRUE(match.CanSpawn());
    match.m_aliveCount = 10;
    EXPECT_FALSE(match.CanSpawn());
    match.m_maxAlive = CharacterManager::kNoLimit;
    EXPECT_TRUE(match.CanSpawn());

    SpawnPoint point(GameObject::kTypeSpawnPoint, nullptr, nullptr, &level.world);
    match.AddSpawnPoint(&point);
    match.RegisterCharacter(level.AddCharacter("Enemy", 2, {}));
    // Reset restores the default limit even on a manager built for a match, so a caller wanting
    // another limit has to set it again afterwards. Unlike Update, it also clears the first
    // listener slot.
    match.Reset();
    EXPECT_EQ(match.m_maxAlive, CharacterManager::kMaxAliveDefault);
    EXPECT_EQ(match.GetSpawnPointCount(), 0);
    EXPECT_EQ(match.m_aliveCount, 0);
    std::int32_t count = -1;
    match.GetLivingEnemies(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(match.GetListeners()[0], nullptr);
}

TEST_F(CharacterCensus, SpawnPointsLeaveByTheLastTakingTheirPlace)
{
    std::vector<std::unique_ptr<SpawnPoint>> points;
    for (int i = 0; i < 4; ++i)
        points.push_back(std::make_unique<SpawnPoint>(GameObject::kTypeSpawnPoint, nullptr, nullptr, &level.world));
    for (int i = 0; i < 3; ++i)
        census.AddSpawnPoint(points[std::size_t(i)].get());
    // The fourth point was never added, so removing it leaves the count at 3.
    census.RemoveSpawnPoint(points[3].get());
    EXPECT_EQ(census.GetSpawnPointCount(), 3);
    // Slots hold points 0, 1, 2. Removing 0 moves the last, 2, into slot 0, giving 2, 1: indices
    // are not stable across a removal, and an index at the count yields null.
    census.RemoveSpawnPoint(points[0].get());
    EXPECT_EQ(census.GetSpawnPointCount(), 2);
    EXPECT_EQ(census.GetSpawnPoint(0), points[2].get());
    EXPECT_EQ(census.GetSpawnPoint(1), points[1].get());
    EXPECT_EQ(census.GetSpawnPoint(2), nullptr);

    // The table holds 32: the overflow is dropped with a line.
    census.Reset();
    // One point fills every slot, since adding does not reject duplicates.
    for (int i = 0; i < CharacterManager::kMaxSpawnPoints; ++i)
        census.AddSpawnPoint(points[0].get());
    gametest::LogFilterScope on(true, 2);
    gametest::ConsoleCapture console;
    census.AddSpawnPoint(points[1].get());
    EXPECT_EQ(console.Take(), "CharacterManager: more than 32 spawn points; one is left out\n");
    EXPECT_EQ(census.GetSpawnPointCount(), CharacterManager::kMaxSpawnPoints);
}

TEST_F(CharacterCensus, TheFrameKeepsLivingEnemiesListenersAndTheAlertedCount)
{
    Character* alert = level.AddCharacter("Alert", 2, {});
    Character* calm = level.AddCharacter("Calm", 2, {});
    Character* dead = level.AddCharacter("Dead", 2, {});
    Character* ally = level.AddCharacter("Ally", 1, {});
    Character* away = level.AddCharacter("Away", 2, {});
    Character* drone = level.Join(gametest::MakeMachine("Drone", 0, 0, &level.world));
    // Each character differs in one respect, to separate the two tables. The dead enemy stays
    // among the enemies but is no listener; the ally, the inactive one and the drone are listeners
    // but no enemies.
    alert->alertLevel = dead->alertLevel = 3;
    dead->health = 0.0f;
    calm->removalOrder = 2;
    away->m_runtimeFlags |= GameObject::kRuntimeInactive;
    drone->m_flags |= GameObject::kFlagFlashBlindable;
    for (Character* c : {alert, calm, dead, ally, away, drone})
        census.RegisterCharacter(c);

    std::int32_t count = 0;
    Character* const* enemies = census.GetLivingEnemies(&count);
    EXPECT_EQ(std::vector<Character*>(enemies, enemies + count), (std::vector<Character*>{alert, calm, dead}));
    const std::vector<Character*> listeners(census.GetListeners(), census.GetListeners() + 16);
    EXPECT_EQ(std::vector<Character*>(listeners.begin(), listeners.begin() + 5),
              (std::vector<Character*>{alert, calm, ally, away, drone}));
    EXPECT_EQ(census.m_listenerCount, 5);

    census.Update(16);
    // The dead one is in the table but not alerted.
    EXPECT_EQ(census.GetAlertedCount(), 1);
    // The three table entries split by removalOrder: calm, with 2, is the ordered one, while alert
    // and dead make up the unordered two.
    EXPECT_EQ(census.m_unorderedEnemyCount, 2);
    EXPECT_EQ(census.m_previousOrderedEnemyCount, 1);
    census.GetLivingEnemies(&count);
    EXPECT_EQ(count, 0);
    // The listener slots stay filled until overwritten.
    EXPECT_EQ(census.m_listenerCount, 0);
    EXPECT_EQ(census.GetListeners()[4], drone);
    // Registration starts again at slot 0 after Update, so slot 1 still shows calm from the frame
    // before; only the listener count tells which slots are current.
    census.RegisterCharacter(ally);
    EXPECT_EQ(census.GetListeners()[0], ally);
    EXPECT_EQ(census.GetListeners()[1], calm);
}

TEST_F(CharacterCensus, FullTablesDropTheRestWithOneLinePerFrame)
{
    std::vector<Character*> enemies;
    // Eighteen enemies overfill both tables, yet only the enemy table reports it; the listeners
    // stop at their maximum without a line.
    for (int i = 0; i < 18; ++i)
        enemies.push_back(level.AddCharacter("E" + std::to_string(i), 2, {}));
    gametest::LogFilterScope on(true, 2);
    {
        gametest::ConsoleCapture console;
        for (Character* c : enemies)
            census.RegisterCharacter(c);
        EXPECT_EQ(console.Take(),
                  "CharacterManager: the living enemies table is full; the rest of this frame is dropped\n");
    }
    std::int32_t count = 0;
    census.GetLivingEnemies(&count);
    EXPECT_EQ(count, CharacterManager::kMaxLivingEnemies);
    EXPECT_EQ(census.m_listenerCount, CharacterManager::kMaxListeners);
    census.Update(16);
    gametest::ConsoleCapture console;
    // Update has made room again, so the same enemy registers without a message.
    census.RegisterCharacter(enemies[0]);
    EXPECT_EQ(console.Take(), "");
}

TEST_F(CharacterCensus, TheObjectWalkRegistersAndTheMusicReadsTheAlerted)
{
    // This local hides the fixture's census; the world has to point at it, because the object walk
    // registers characters without being handed a manager.
    auto* census = new CharacterManager(&level.world, false);
    level.world.m_characterManager = census;
    Character* enemy = level.AddCharacter("Enemy", 2, {});
    enemy->alertLevel = 3;
    // The flag is set before the update list is rebuilt, so that the rebuild sees it.
    enemy->m_flags |= GameObject::kFlagAlwaysUpdated;
    level.world.m_objectManager->RebuildUpdateList();
    level.world.m_time = 100;
    level.world.m_objectManager->Update(16);
    std::int32_t count = 0;
    census->GetLivingEnemies(&count);
    EXPECT_EQ(count, 1);
    census->Update(16);
    EXPECT_EQ(census->GetAlertedCount(), 1);
}

} // namespace
