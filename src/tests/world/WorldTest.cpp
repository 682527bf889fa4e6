/*
 * Checks World at the two ends of its life, along with its name registry and the MissionStats
 * counters it carries. The first tests read the state a new World or MissionStats starts with,
 * then call the small methods that change it. The destruction tests delete a World, first bare and
 * then filled with managers, rooms and pooled objects, and compare the entire call log with an
 * expected sequence. That log is shared by all the recorders, so the fixture empties it around
 * each test, and an extra, missing or reordered call fails the comparison.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "level/CustomSceneManager.h"
#include "level/SceneAnimationSet.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionMetatype.h"
#include "physics/PhysicsManager.h"
#include "resources/HashString.h"
#include "support/CallLog.h"
#include "characters/CharacterManager.h"
#include "shell/Gameplay.h"
#include "graphics/PostEffectsFixture.h"
#include "render/InfraEffect.h"
#include "level/SceneObject.h"
#include "render/CollisionMaterialTexture.h"
#include "support/RecordingSoundManager.h"
#include "support/LevelKitPhysics.h"
#include "support/LevelKitRooms.h"
#include "support/RecordedCensus.h"
#include "support/LogFilterScope.h"
#include "records/MissionStats.h"
#include "world/World.h"

namespace {

// The real physics world, whose deletion is recorded in the call log.
class RecordedPhysicsManager : public PhysicsManager
{
public:
    // The bounds can be passed to the base constructor because they are static; an ordinary member
    // would not be initialised yet when the base is built.
    RecordedPhysicsManager() : PhysicsManager(kBounds) {}
    // This body runs before the base destructor, so the entry marks the moment the deletion of the
    // physics world begins.
    ~RecordedPhysicsManager() override { CallLog::Record("PhysicsManager::~PhysicsManager"); }

private:
    static constexpr float kBounds[6] = {-100.0f, -100.0f, -100.0f, 100.0f, 100.0f, 100.0f};
};

using Calls = std::vector<std::string>;

TEST(WorldTest, ConstructorValues)
{
    World world;
    // Fatal on a mismatch, because the loop below indexes four entries.
    ASSERT_EQ(world.m_musicStateNames.size(), 4u);
    const char* names[] = {"ambient", "low_action", "high_action", "high_action2"};
    for (std::int32_t id = 0; id < 4; ++id)
        EXPECT_STREQ(world.m_musicStateNames[id], names[id]);
    EXPECT_NE(world.m_musicStateNames[0], World::s_musicStateStr[0]); // owned copies
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(world.m_objectiveProgress[i], 0);

    // The values are copied into one array, so a failure prints the wrong value but not the field
    // it came from.
    const std::int32_t minusOne[] = {world.m_countdownBeepTimer, world.m_currentMusicId, world.m_levelMusicId,
                                     world.m_levelMusicState, world.m_currentMusicState, world.m_pendingMusicState,
                                     world.m_defaultSurfaceSound, world.m_lastPreparedTime,
                                     world.m_defaultPoolMetatype, world.m_pendingObjective, world.m_lastWaypointIndex,
                                     world.m_promptResult, world.m_timerA, world.m_timerB, world.m_fireLoopKind,
                                     world.m_levelRoomTexture, world.m_currentRoomTexture};
    for (std::int32_t value : minusOne)
        EXPECT_EQ(value, -1);
    EXPECT_EQ(world.m_checkpointSaveDelay, 4);
    EXPECT_EQ(world.m_fogBlendTime, 1000);
    EXPECT_EQ(world.m_time, 0);
    EXPECT_FLOAT_EQ(world.m_sunGlowLevel, 1.0f);
    EXPECT_TRUE(world.m_sunGlowEnabled);
    EXPECT_FLOAT_EQ(world.m_targetTimeScale, 1.0f);
    EXPECT_FLOAT_EQ(world.m_timeScale, 1.0f);
    EXPECT_FLOAT_EQ(world.m_viewLightLevel, 0.8f);
    EXPECT_FLOAT_EQ(world.m_ambientLightLevel, 0.8f);
    EXPECT_FLOAT_EQ(world.m_fogNear, 500.0f);
    EXPECT_FLOAT_EQ(world.m_fogFar, 20000.0f);
    EXPECT_FLOAT_EQ(world.m_sunColour[0], 0.1f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(world.m_fogColour[i], 1.0f);
        EXPECT_FLOAT_EQ(world.m_toneGainTarget[i], 1.0f);
        EXPECT_FLOAT_EQ(world.m_toneOffsetTarget[i], 0.0f);
        EXPECT_FLOAT_EQ(world.m_darkToneGain[i], 1.0f);
        EXPECT_FLOAT_EQ(world.m_darkToneOffset[i], 0.07f);
        EXPECT_FLOAT_EQ(world.m_brightToneGain[i], -0.6f);
        EXPECT_FLOAT_EQ(world.m_brightToneOffset[i], 0.0f);
    }
    // A new World starts without managers; the test of a loaded world has to install its own
    // before deleting it.
    EXPECT_EQ(world.m_objectManager, nullptr);
    EXPECT_EQ(world.m_physicsManager, nullptr);
    EXPECT_TRUE(world.m_graphicalPool.empty());
    EXPECT_TRUE(world.m_poolConditions.empty());
    EXPECT_EQ(world.m_missionStats.m_killChain, -1);
}

// A name is kept, copied, under the game's hash of it; a later text of the
// same hash leaves the first in place; no text stores nothing.
TEST(WorldTest, RegisteredNamesKeepTheFirstTextOfAHash)
{
    World world;
    // A writable array, so that the text can change to "Moor" after it was registered. The map at
    // the end still has to hold "Door", which it could not if only the pointer had been kept.
    char door[] = "Door";
    EXPECT_EQ(world.RegisterName(door), HashString("Door"));
    door[0] = 'M';
    EXPECT_EQ(world.RegisterName("Aa"), HashString("Aa"));
    // "BB" hashes as "Aa" does.
    ASSERT_EQ(HashString("BB"), HashString("Aa"));
    EXPECT_EQ(world.RegisterName("BB"), HashString("Aa"));
    EXPECT_EQ(world.RegisterName(nullptr), 0u);
    EXPECT_EQ(world.RegisterName(""), 0u);
    // Five registrations leave two entries: "BB" falls on the entry of "Aa", and the null and
    // empty names add nothing, not even an entry under 0.
    const std::map<std::uint32_t, std::string> expected = {{HashString("Door"), "Door"}, {HashString("Aa"), "Aa"}};
    EXPECT_EQ(world.m_registeredNames, expected);
}

TEST(WorldTest, MissionStatsDefaultsAndCounters)
{
    MissionStats stats;
    // The object is compared as 21 raw 32-bit words, so the layout is checked together with the
    // defaults. Moving a field or changing its size can fail here even if each default is kept.
    // The word 0x01010101 is four bytes of 1, which reads the same in either byte order.
    std::int32_t words[21];
    std::memcpy(words, &stats, sizeof words);
    const std::int32_t expected[21] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0x01010101, 0, -1, -1, -1, -1, 1, 0};
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(words[i], expected[i]) << "word " << i;

    // A kill counts as a chain kill only while a counted chain runs.
    struct Case
    {
        std::int32_t chain;
        std::int32_t chainKills;
    };
    // Chains of 0 and 7 are running and count the kill; -1 and 24 do not, though m_kills still
    // rises to 1. The upper limit therefore lies somewhere above 7 and no higher than 24.
    for (const Case& c : {Case{-1, 0}, Case{24, 0}, Case{0, 1}, Case{7, 1}}) {
        MissionStats s;
        s.m_killChain = c.chain;
        s.AddKill();
        EXPECT_EQ(s.m_kills, 1);
        EXPECT_EQ(s.m_chainKills, c.chainKills) << "chain " << c.chain;
    }
    // With a chain running, the other counters must leave m_chainKills alone: it is still 1 after
    // all five calls.
    stats.m_killChain = 3;
    stats.AddChainKill();
    stats.AddSpecialKill();
    stats.AddHeadshot();
    stats.AddStat4();
    stats.AddStat7();
    EXPECT_EQ(stats.m_chainKills, 1);
    EXPECT_EQ(stats.m_specialKills, 1);
    EXPECT_EQ(stats.m_headshots, 1);
    EXPECT_EQ(stats.m_stat4, 1);
    EXPECT_EQ(stats.m_stat7, 1);
    stats.ResetKillChain();
    EXPECT_EQ(stats.m_chainKills, 0);
    EXPECT_EQ(stats.m_killChain, -1);
}

class WorldDestructionTest : public ::testing::Test
{
protected:
    void SetUp() override { CallLog::Clear(); }
    void TearDown() override
    {
        // The instance may point at a Gameplay local to the test body, which is already destroyed
        // by now; clearing it keeps the next test from reading a dead object.
        Gameplay::s_instance = nullptr;
        CallLog::Clear();
    }
    gametest::LogFilterScope filters{false};
};

TEST_F(WorldDestructionTest, BareWorldStopsEverySoundAndClearsNothingElse)
{
    // The shared animation sets go with the world.
    SceneAnimationSet::s_animationSets["probe"] = new SceneAnimationSet("probe");
    delete new World;
    EXPECT_EQ(CallLog::Calls(), (Calls{"SoundManager::StopGroups 0xffffffff 1 0.50", "SoundManager::UnloadLevelSounds",
                                       "SoundManager::SetTimeScale 1.00"}));
    EXPECT_TRUE(SceneAnimationSet::s_animationSets.empty());
}

// Found from outside: nothing released the surface maps at a level's end, so
// a second level in the same process kept the first level's surfaces.
TEST_F(WorldDestructionTest, ALevelsSurfaceMapsGoWithIt)
{
    const auto level = [](std::int8_t surface) {
        gametest::LevelResources resources;
        resources.Set(1, gametest::BuildCollisionMaterialTexture(1, 1, {surface}));
        resources.Mount();
        // Declared after the resources, so it is destroyed first, while they are still mounted.
        // The result is computed before either goes, and -1 stands for a map that was not found.
        World world;
        const auto map = CollisionMaterialTexture::Get(1);
        return map ? map->GetValue(0, 0) : -1;
    };
    EXPECT_EQ(level(5), 5);
    // The same id with another surface: a map kept from the first call would give 5 here.
    EXPECT_EQ(level(9), 9);
}

TEST_F(WorldDestructionTest, LoadedWorldReleasesInOrder)
{
    // The recorder is shared between tests, so this mask has to be put back at the end.
    gametest::RecordingSoundManager::Get().musicGroupsMask = 0x30;
    Gameplay gameplay;
    gameplay.m_resumeAtCheckpoint = true;
    Gameplay::s_instance = &gameplay;
    gametest::PostEffectsRig rig;
    PostEffects effects(rig.device.get());
    // Switched on first, so that finding it off after the deletion proves something.
    effects.SetInfraEnabled(true);

    gametest::LevelRooms rooms;
    SceneRoom* room = rooms.AddRowRoom(0);
    auto* world = new World;
    // The scene belongs to the local rooms and is read after the delete, so the world may clear it
    // but must not free it. The objects made with new below are handed over to the world.
    world->m_sceneManager = &rooms.scene;
    world->m_objectManager = new GameObjectManager(world);
    world->m_characterManager = new gametest::RecordedCensus(world);
    world->m_physicsManager = new RecordedPhysicsManager;
    world->m_levelModel = new SceneObject;
    world->m_graphicalPool[12].resize(2);
    world->m_graphicalPool[12][0].object = new SceneObject;
    world->m_graphicalPool[12][1].object = new SceneObject;
    auto* pooled = new IterationConditionMetatype(3);
    world->m_poolConditions[3] = pooled;
    world->m_objectManager->BuildConditionCache(pooled);
    for (const char* name : {"Crate", "Barrel", "Box"}) {
        gametest::BasicFields basic;
        basic.name = name;
        // Ownership passes to the object manager, while the room also refers to the object; it has
        // to be out of the room before it is deleted.
        GameObject* object = gametest::MakeObject(gametest::BuildKindRecord(0, basic)).release();
        world->m_objectManager->Add(object);
        room->AddObject(object);
    }

    delete world;
    // The objects left their room before they went, and the scene's clear
    // deleted the rooms.
    EXPECT_TRUE(rooms.scene.GetRooms().empty());
    // The sounds stop first, then the characters go, then the physics world. The stop mask spares
    // the music groups and bit 0: without 0x30 and 0x01, 0xffffffff becomes 0xffffffce.
    EXPECT_EQ(CallLog::Calls(),
              (Calls{"SoundManager::StopGroups 0xffffffce 1 0.50", "SoundManager::UnloadLevelSounds",
                     "SoundManager::SetTimeScale 1.00", "CharacterManager::~CharacterManager",
                     "PhysicsManager::~PhysicsManager"}));
    // The infrared view goes off with the world.
    EXPECT_FALSE(effects.GetInfraEffect()->m_enabled);
    // The checks above are all non-fatal, so a failed one still lets this line run.
    gametest::RecordingSoundManager::Get().musicGroupsMask = 66;
}

} // namespace
