#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "objects/CoverZone.h"
#include "objects/GameObjectManager.h"
#include "support/CallLog.h"
#include "characters/FPArms.h"
#include "weapons/Weapon.h"
#include "support/LevelKitCampaign.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCheckPoint.h"
#include "support/LevelKitCover.h"
#include "support/LevelKitWorldLoad.h"
#include "support/LogFilterScope.h"
#include "world/World.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::LoadedLevel;

constexpr std::int32_t kGmapC = 313;

// Gmap A is frozen at checkpoint 1, gmap B reset and frozen there (so
// deleted), gmap C made again. B holds the player and an object of the
// default pool metatype, which the pool's cached condition lists; C1 takes a
// free pooled object and reads the characters in its Init.
class WorldReloadTest : public ::testing::Test
{
protected:
    WorldReloadTest()
    {
        level.spec.wordLists[86] = {LoadedLevel::kGmapA, LoadedLevel::kGmapB, kGmapC};
        level.spec.checkpointGmaps[90] = {{}, {LoadedLevel::kGmapB}};
        level.spec.checkpointGmaps[91] = {{}, {LoadedLevel::kGmapA, LoadedLevel::kGmapB}};
        level.gmaps[LoadedLevel::kGmapB] = {LoadedLevel::Plain("B1", LoadedLevel::kDefaultPool),
                                            LoadedLevel::CharacterRecord("Player")};
        level.gmaps[kGmapC] = {LoadedLevel::Plain("C1", 0, 0, 0, LoadedLevel::kDefaultPool)};
    }

    std::int32_t CountPooled() const
    {
        std::int32_t count = 0;
        for (GameObject* o = level.world->m_objectManager->GetHead(); o; o = o->m_next)
            count += (o->m_runtimeFlags & GameObject::kRuntimePooled) ? 1 : 0;
        return count;
    }
    std::int32_t CountPooledInits() const
    {
        std::int32_t inits = 0;
        for (GameObject* o = level.world->m_objectManager->GetHead(); o; o = o->m_next)
            if (auto* loaded = dynamic_cast<gametest::LoadedObject*>(o);
                loaded && (o->m_runtimeFlags & GameObject::kRuntimePooled))
                inits += loaded->inits;
        return inits;
    }

    gametest::LogFilterScope filters;
    LoadedLevel level;
};

TEST_F(WorldReloadTest, FrozenObjectsStayDeletedGmapsStayOutAndTheRestIsMadeAgain)
{
    ASSERT_TRUE(level.Load());
    World& world = *level.world;
    ASSERT_NE(world.m_mainCharacter, nullptr);
    auto* a1 = dynamic_cast<gametest::LoadedObject*>(level.Find("A1"));
    ASSERT_NE(a1, nullptr);
    a1->m_position = {5, 6, 7};
    const std::int32_t pooled = CountPooled();
    const std::int32_t pooledInits = CountPooledInits();

    // The fresh start's record went to the level's own home, which the
    // reload reads.
    EXPECT_EQ(gametest::CheckPointLevel::Path(), (level.scope.Home() / "CheckPoint.bin").string());
    gametest::CheckPointLevel::WriteFile(gametest::SampleCheckPointRecord(0, 1).ToBytes());
    world.m_tickCount = 40;
    zanith::scene::ICameraSceneNode* inUse = gametest::PlaceCamera(level.rooms.scene, {0, 0, 0});
    gametest::ConsoleCapture console;
    world.ReloadCheckpoint();
    const std::string printed = console.Take();

    EXPECT_NE(printed.find("Reloading checkpoint 1\n"), std::string::npos);
    EXPECT_NE(printed.find("Not loading gmap gmap_311: deleted for checkpoint 1!"), std::string::npos);
    EXPECT_NE(printed.find("Not loading gmap gmap_310: frozen for checkpoint 1!"), std::string::npos);
    EXPECT_EQ(printed.find("Not loading gmap gmap_311: frozen"), std::string::npos);

    // The frozen object is the same, unchanged and not initialised again.
    EXPECT_EQ(level.Find("A1"), a1);
    EXPECT_EQ(a1->inits, 1);
    EXPECT_EQ(a1->m_position, zanith::core::vector3df(5, 6, 7));
    EXPECT_FALSE(a1->IsFrozen());
    EXPECT_EQ(level.Find("B1"), nullptr);
    EXPECT_EQ(level.Find("Player"), nullptr);
    auto* c1 = dynamic_cast<gametest::LoadedObject*>(level.Find("C1"));
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->inits, 1);
    // The new object's Init saw no deleted object: a pooled one free, no
    // characters left.
    ASSERT_NE(c1->taken, nullptr);
    EXPECT_TRUE(c1->taken->m_runtimeFlags & GameObject::kRuntimePooled);
    EXPECT_TRUE(c1->characterNames.empty());

    // Pooled objects stay, deactivated, and plain ones are not initialised again.
    EXPECT_EQ(CountPooled(), pooled);
    EXPECT_EQ(CountPooledInits(), pooledInits);
    for (GameObject* o = world.m_objectManager->GetHead(); o; o = o->m_next)
        if (o->m_runtimeFlags & GameObject::kRuntimePooled) {
            EXPECT_TRUE(o->IsInactive()) << o->GetName();
        }

    // The tables were built again over the objects there now.
    EXPECT_EQ(world.m_mainCharacter, nullptr);
    std::int32_t characters = -1;
    world.GetCharacters(&characters);
    EXPECT_EQ(characters, 0);
    EXPECT_EQ(world.m_poolConditions.count(LoadedLevel::kDefaultPool), 1u);
    ASSERT_NE(world.m_hiddenLevelObject, nullptr);
    EXPECT_EQ(level.CountMetatype(2489), 1); // the old one was deleted
    EXPECT_EQ(world.m_tickCount, 3);
    EXPECT_EQ(world.m_time, 0);
    EXPECT_EQ(world.m_blackoutTicks, 5);
    // Without a player's view the camera in use stays active.
    EXPECT_EQ(level.rooms.scene.getActiveCamera(), inUse);
}

TEST_F(WorldReloadTest, SpawnPointsAndObjectTablesStartEmpty)
{
    ASSERT_TRUE(level.Load());
    World& world = *level.world;
    // Registered points of objects about to go, and the other tables.
    GameObject* b1 = level.Find("B1");
    ASSERT_NE(b1, nullptr);
    world.RegisterSpawnPoint(b1);
    world.m_lastChosenSpawnPoint = b1;
    world.m_vipObject = b1;
    world.m_designatorNear = b1;
    world.AddMountedObject(b1);
    gametest::CheckPointLevel::WriteFile(gametest::SampleCheckPointRecord(0, 1).ToBytes());
    world.ReloadCheckpoint();
    EXPECT_EQ(world.m_spawnPointCount, 0);
    EXPECT_EQ(world.m_spawnPoints[0], nullptr);
    EXPECT_EQ(world.m_lastChosenSpawnPoint, nullptr);
    EXPECT_EQ(world.m_vipObject, nullptr);
    EXPECT_EQ(world.m_designatorNear, nullptr);
    EXPECT_EQ(world.m_mountedObjects[0], nullptr);
    EXPECT_EQ(world.GetSpawnAnchor(), nullptr);
}

TEST_F(WorldReloadTest, OnlyPooledObjectsOfTheReusedKindsAreInitialisedAgain)
{
    GameObjectManager::RegisterKind(GameObject::kTypePickableObject,
                                    [](std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner,
                                       World* world) -> GameObject* {
                                        return new gametest::LoadedObject(type, record, owner, world);
                                    });
    gametest::BasicFields pickup;
    pickup.name = "Pickup";
    pickup.metatype = 20;
    level.metatypes[20] = gametest::BuildKindRecord(GameObject::kTypePickableObject, pickup);
    level.spec.metatypePools[88] = {{2, 20}, {2, 21}};
    ASSERT_TRUE(level.Load());
    // Initialisation runs once per object: only pooled objects that no longer
    // count as initialised (as a kind whose deactivation forgets it would)
    // can be initialised again, and of those only the reused kinds are.
    for (GameObject* o = level.world->m_objectManager->GetHead(); o; o = o->m_next)
        if (o->m_metatype == 20 || o->m_metatype == 21)
            o->m_runtimeFlags &= ~GameObject::kRuntimeInitialised;
    gametest::CheckPointLevel::WriteFile(gametest::SampleCheckPointRecord(0, 1).ToBytes());
    level.world->ReloadCheckpoint();
    std::vector<std::pair<std::int32_t, std::int32_t>> inits;
    for (GameObject* o = level.world->m_objectManager->GetHead(); o; o = o->m_next)
        if (o->m_metatype == 20 || o->m_metatype == 21)
            inits.push_back({o->m_metatype, dynamic_cast<gametest::LoadedObject*>(o)->inits});
    EXPECT_EQ(inits, (std::vector<std::pair<std::int32_t, std::int32_t>>{{20, 2}, {20, 2}, {21, 1}, {21, 1}}));
    GameObjectManager::RegisterKind(GameObject::kTypePickableObject, nullptr);
}

TEST_F(WorldReloadTest, CoverZonesAreCountedAndCollectedAgain)
{
    GameObjectManager::RegisterKind(GameObject::kTypeCoverZone,
                                    [](std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner,
                                       World* world) -> GameObject* {
                                        return new CoverZone(type, record, owner, world);
                                    });
    gametest::BasicFields cover;
    cover.name = "Cover1";
    gametest::Bytes first = gametest::BuildCoverZoneRecord({}, cover);
    cover.name = "Cover2";
    level.gmaps[kGmapC].push_back(first);
    level.gmaps[kGmapC].push_back(gametest::BuildCoverZoneRecord({}, cover));
    const auto names = [&] {
        std::int32_t count = 0;
        CoverZone** zones = level.world->GetCoverZones(&count);
        std::vector<std::string> out;
        for (std::int32_t i = 0; i < count; ++i)
            out.push_back(static_cast<GameObject*>(zones[i])->GetName());
        return out;
    };
    ASSERT_TRUE(level.Load());
    EXPECT_EQ(names(), (std::vector<std::string>{"Cover1", "Cover2"}));
    gametest::CheckPointLevel::WriteFile(gametest::SampleCheckPointRecord(0, 1).ToBytes());
    level.world->ReloadCheckpoint();
    // The zones made again count themselves once more, from 0.
    EXPECT_EQ(names(), (std::vector<std::string>{"Cover1", "Cover2"}));
    EXPECT_EQ(level.Find("Cover1")->m_type, GameObject::kTypeCoverZone);
    GameObjectManager::RegisterKind(GameObject::kTypeCoverZone, nullptr);
}

TEST_F(WorldReloadTest, TheLastChapterHidesTheSceneLongerAfterACheckpoint)
{
    struct Case
    {
        std::int32_t chapter;
        std::int32_t afterResume;
        std::int32_t afterReload;
    };
    for (const Case c : {Case{8, 100, 320}, Case{7, 5, 5}}) {
        LoadedLevel run;
        run.settings.continueChapter = c.chapter;
        std::vector<gametest::CampaignChapter> campaign(9);
        campaign[static_cast<std::size_t>(c.chapter)].worlds = {LoadedLevel::kWorld};
        run.gameplay.SetCampaign(gametest::MakeStory(campaign));
        gametest::CheckPointLevel::WriteFile(gametest::SampleCheckPointRecord(0, 1).ToBytes());
        ASSERT_TRUE(run.Load(true));
        EXPECT_EQ(run.world->m_blackoutTicks, c.afterResume) << c.chapter;
        run.world->m_blackoutTicks = 0;
        run.world->ReloadCheckpoint();
        EXPECT_EQ(run.world->m_blackoutTicks, c.afterReload) << c.chapter;
        EXPECT_EQ(run.world->m_missionStats.m_outsideChapter8, c.chapter == 8 ? 0 : 1);
    }
}

TEST_F(WorldReloadTest, ThePlayerLetsGoOfTheLevelAndTakesUpItsWeaponAgain)
{
    level.gmaps[LoadedLevel::kGmapB] = {};
    level.gmaps[LoadedLevel::kGmapA] = {LoadedLevel::CharacterRecord("Player")};
    level.spec.checkpointGmaps[90] = {};
    level.spec.checkpointGmaps[91] = {{}, {LoadedLevel::kGmapA}};
    ASSERT_TRUE(level.Load());
    auto* player = dynamic_cast<Character*>(level.world->m_mainCharacter);
    ASSERT_NE(player, nullptr);
    FPArms arms(nullptr, nullptr, level.world.get());
    zanith::scene::ISceneNode::Ptr view(new zanith::scene::CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 100}, false));
    arms.camera = dynamic_cast<zanith::scene::ICameraSceneNode*>(view.get());
    Weapon weapon(GameObject::kTypeWeapon, nullptr, nullptr, level.world.get());
    player->fpArms = &arms;
    gametest::HandWeapon(player, &weapon);
    player->m_checkpointStateWord = 7;
    gametest::CheckPointLevel::WriteFile(gametest::SampleCheckPointRecord(0, 1).ToBytes());
    CallLog::Clear();
    level.world->ReloadCheckpoint();
    // The frozen player stays the main character.
    EXPECT_EQ(level.world->m_mainCharacter, player);
    EXPECT_EQ(player->m_checkpointStateWord, 0);
    // The player's first-person view becomes the active camera.
    EXPECT_EQ(level.rooms.scene.getActiveCamera(), view.get());
    player->fpArms = nullptr;
    gametest::HandWeapon(player, nullptr);
}

// Found from outside: the guard of a gmap that the checkpoint keeps came
// back from the reload without the two objects it made at its load (they
// belong to no gmap, so they were deleted), and a reload that kept the gmap
// gave a level of two objects fewer than one that made it again. Twenty
// rounds of play, save and reload each give the level of the first: with the
// gmap kept at every checkpoint the same objects, in their state of the
// play; with it kept at checkpoint 1 only (each save counts one checkpoint
// more) the first keeps them and the later ones make them again, and the
// level is the same all the same.
TEST(WorldReloadRounds, EveryRoundOfPlaySaveAndReloadGivesTheLevelOfTheFirst)
{
    constexpr std::int32_t kRounds = 20;
    struct Level
    {
        std::int32_t objects = 0;
        std::int32_t pooled = 0;
        std::vector<std::string> characters;
        std::int32_t carriedByTheGuard = 0;
        std::vector<GameObject*> kept;
    };
    for (const bool keptAtEvery : {true, false}) {
        SCOPED_TRACE(keptAtEvery ? "kept at every checkpoint" : "kept at checkpoint 1");
        gametest::LogFilterScope filters;
        LoadedLevel level;
        level.spec.wordLists[86] = {LoadedLevel::kGmapA, LoadedLevel::kGmapB};
        std::vector<std::vector<std::int32_t>>& frozen = level.spec.checkpointGmaps[91];
        frozen.assign(keptAtEvery ? kRounds + 1 : 2, {LoadedLevel::kGmapA});
        frozen[0].clear();
        level.gmaps[LoadedLevel::kGmapA] = {LoadedLevel::Plain("Prop1"), LoadedLevel::Plain("Prop2"),
                                            LoadedLevel::CharacterRecord("Guard")};
        level.gmaps[LoadedLevel::kGmapB] = {LoadedLevel::CharacterRecord("Player")};
        ASSERT_TRUE(level.Load());
        World& world = *level.world;
        const auto look = [&] {
            Level now;
            GameObject* guard = level.Find("Guard");
            for (GameObject* o = world.m_objectManager->GetHead(); o; o = o->m_next) {
                ++now.objects;
                now.pooled += (o->m_runtimeFlags & GameObject::kRuntimePooled) ? 1 : 0;
                now.carriedByTheGuard += guard && o->m_owner == guard ? 1 : 0;
            }
            std::int32_t count = 0;
            GameObject** characters = world.GetCharacters(&count);
            for (std::int32_t i = 0; i < count; ++i)
                now.characters.push_back(characters[i]->GetName());
            std::sort(now.characters.begin(), now.characters.end());
            now.kept = {level.Find("Prop1"), level.Find("Prop2"), guard};
            return now;
        };
        const Level loaded = look();
        ASSERT_EQ(loaded.carriedByTheGuard, 2);
        Level first;
        for (std::int32_t round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // Play: past the save delay of the last reload, a prop moved.
            for (std::int32_t tick = 0; tick < 6; ++tick)
                world.Update(33);
            const zanith::core::vector3df moved(static_cast<float>(10 * round), 20, 30);
            level.Find("Prop1")->SetPosition(moved);
            ASSERT_TRUE(world.SaveCheckPointFile(false, nullptr, false));
            ASSERT_EQ(world.m_checkpoint, round);
            world.ReloadCheckpoint();

            const Level now = look();
            const bool kept = keptAtEvery || round == 1;
            EXPECT_EQ(now.objects, loaded.objects);
            EXPECT_EQ(now.pooled, loaded.pooled);
            EXPECT_EQ(now.characters, loaded.characters);
            EXPECT_EQ(now.carriedByTheGuard, loaded.carriedByTheGuard);
            if (kept) {
                EXPECT_EQ(now.kept, loaded.kept);
                EXPECT_EQ(level.Find("Prop1")->GetPosition(), moved);
            } else {
                EXPECT_EQ(level.Find("Prop1")->GetPosition(), zanith::core::vector3df());
            }
            if (round == 1) {
                first = now;
                continue;
            }
            EXPECT_EQ(now.objects, first.objects);
            EXPECT_EQ(now.pooled, first.pooled);
            EXPECT_EQ(now.characters, first.characters);
            if (keptAtEvery) {
                EXPECT_EQ(now.kept, first.kept);
            }
            // One round that differs tells it all.
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

TEST_F(WorldReloadTest, AnUnreadableWorldRecordKeepsTheObjects)
{
    ASSERT_TRUE(level.Load());
    const std::vector<std::string> before = level.Names();
    level.gameplay.m_currentWorldId = 999999;
    gametest::ConsoleCapture console;
    level.world->ReloadCheckpoint();
    EXPECT_NE(console.Take().find("ERROR: Reloading checkpoint: the world record 999999 cannot be read"),
              std::string::npos);
    EXPECT_EQ(level.Names(), before);
}

} // namespace

