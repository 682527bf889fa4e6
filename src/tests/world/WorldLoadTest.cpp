/*
 * Loads a small level put together in memory and checks what World::Load leaves behind, from the
 * choice of level files to rooms, physics, pools, objects and sound. A test first edits the
 * level's record, resource names, metatypes or gmaps, then loads, then reads the World's members,
 * the scene manager singleton, the recorded calls and the captured console. The edits have to come
 * before the load, because the load is what turns them into objects. The scene manager, the call
 * log, the animation set registry and the task manager are static, so a test that changes one of
 * them by hand puts it back.
 */
#include <gtest/gtest.h>

#include "ai/NavMesh.h"
#include "ai/NavMeshPathFinding.h"

#include <algorithm>
#include <string>
#include <vector>

#include "brum/TaskManager.h"
#include "graphics/ShadowManager.h"
#include "objects/GameObjectManager.h"
#include "zanith/TaskKinds.h"
#include "objects/IterationConditionMetatype.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsManager.h"
#include "records/RoomDescriptor.h"
#include "support/CallLog.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "render/CustomColladaFactory.h"
#include "support/ConsoleCapture.h"
#include "support/GlyphCacheProbe.h"
#include "support/LevelKitCheckPoint.h"
#include "support/LevelKitMatch.h"
#include "support/LevelKitWorldLoad.h"
#include "support/LogFilterScope.h"
#include "support/SceneObjectModels.h"
#include "render/CurtainManager.h"
#include "world/World.h"
#include "zanith/core/aabbox3d.h"

namespace {

using gametest::LoadedLevel;

// The printed lines among the wanted ones, in the order printed.
std::vector<std::string> LinesAmong(const std::string& printed, const std::vector<std::string>& wanted)
{
    // Lines that are not wanted are dropped and repeated ones are kept, so comparing the result
    // checks presence, order and count together. For example "x\nLoad 1\ny" with "Load 1" wanted
    // gives just "Load 1".
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < printed.size()) {
        std::size_t end = printed.find('\n', start);
        if (end == std::string::npos)
            end = printed.size();
        const std::string line = printed.substr(start, end - start);
        // Whole lines are compared, so a wanted "Load Meshes" does not pick up a printed "Load
        // Meshes END".
        if (std::find(wanted.begin(), wanted.end(), line) != wanted.end())
            found.push_back(line);
        // Steps past the line end. For a last line without one, end is the text's size, so start
        // becomes size + 1 and the loop stops.
        start = end + 1;
    }
    return found;
}

// Gives the place of the first recorded call equal to the text, or the size of the log when there
// is none. A test for presence therefore compares with the size, and a missing call counts as
// later than any recorded one.
std::size_t CallIndex(const std::string& call)
{
    const auto& calls = CallLog::Calls();
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

// The main map's file holds one "room_" node, "room_a".
void GiveTheMainMapARoom(LoadedLevel& level)
{
    // The name matters as much as the content: it is cut at its last underscore to give "lvl_one",
    // from which the names of the level's other files are built.
    level.resources.SetNamed(LoadedLevel::kMainMap, "lvl_one_bsdb",
                             gametest::ModelFile({gametest::ModelNode("room_a")}));
}

// The level's model files load through a factory of the test's.
class WorldLoadTest : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse. The model scope holds on to the
    // resources and the factory, so it must stay declared after both.
    gametest::LogFilterScope filters;
    LoadedLevel level;
    gametest::TreeFactory factory;
    gametest::ModelFileScope models{level.resources, &factory};
};

// The same range is used on the three axes, so one pair of numbers per case describes the whole
// box. The result holds the three minimums first and then the three maximums.
TEST(WorldLoadBoundsTest, PhysicsBoundsHoldTheOriginWithAMargin)
{
    struct Case
    {
        bool multiplayer;
        float min;
        float max;
        float expectedMin;
        float expectedMax;
    };
    // Rooms over 100..1100 widen to 0..1100; a tenth is below 500, half below 20000.
    const Case cases[] = {{false, 100, 1100, -500, 1600},
                          {true, 100, 1100, -20000, 21100},
                          {false, -20000, -10000, -22000, 2000}};
    // In the third case the box widens to -20000..0, whose extent is 20000. A tenth of it, 2000,
    // is above the least margin of 500, so the bounds become -22000 and 2000.
    for (const Case& c : cases) {
        float bounds[6];
        World::ComputePhysicsBounds(zanith::core::aabbox3df(c.min, c.min, c.min, c.max, c.max, c.max),
                                    c.multiplayer, bounds);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_FLOAT_EQ(bounds[axis], c.expectedMin) << c.min << " " << c.multiplayer;
            EXPECT_FLOAT_EQ(bounds[axis + 3], c.expectedMax) << c.max << " " << c.multiplayer;
        }
    }
}

TEST_F(WorldLoadTest, LevelFilesAreNamedAfterTheMainMapUpToItsLastUnderscore)
{
    GiveTheMainMapARoom(level);
    // The lookups below run before Load, so the level's files are mounted by hand here.
    level.Mount();
    // The cut is at the last underscore: "lvl_one_bsdb" gives "lvl_one", where a cut at the first
    // one would give "lvl".
    EXPECT_EQ(World::LevelBaseName(LoadedLevel::kMainMap), "lvl_one");
    EXPECT_EQ(World::FindLevelFile(LoadedLevel::kMainMap, "_mesh"), LoadedLevel::kMesh);
    // Both failures answer -1: a known map without a file of that suffix, and a map id that does
    // not exist at all.
    EXPECT_EQ(World::FindLevelFile(LoadedLevel::kMainMap, "_mopp"), -1);
    EXPECT_EQ(World::FindLevelFile(999999, "_mesh"), -1);
    // The rooms come from the main map's "room_" nodes and take the level's
    // room settings (the "_wmap" file names none of them).
    ASSERT_TRUE(level.Load());
    const CustomSceneManager& scene = *CustomSceneManager::s_instance;
    EXPECT_EQ(scene.m_levelModelFileId, LoadedLevel::kMainMap);
    // An assertion that stops the test, because the first room is read straight after it.
    ASSERT_EQ(scene.GetRoomCount(), 1);
    EXPECT_STREQ(scene.GetRooms()[0]->GetName(), "room_a");
    // The addresses are compared: the room points at the world's own settings and does not hold a
    // copy with the same values.
    EXPECT_EQ(scene.GetRooms()[0]->GetUserProperties(), level.world->m_levelRoomSettings);
}

TEST_F(WorldLoadTest, StepsRunInOrderWithTheNullDriversCollisionFromTheMeshFile)
{
    // The dynamic map has a node "Door": its body binds, "Ghost" has no node.
    level.AddDynamicMap({"Door", "Ghost"});
    // The movie glyph caches are emptied before the main map is built.
    gametest::GlyphCacheProbe glyphs;
    // Noted at the moment the main map's node is built. A look at the caches after the load could
    // not tell whether they were emptied before or after that.
    bool clearedBeforeMainMap = false;
    // The node is called "map" and not "room_" something, so it gives the factory a name to hook
    // on without adding a room.
    level.resources.SetNamed(LoadedLevel::kMainMap, "lvl_one_bsdb", gametest::ModelFile({gametest::ModelNode("map")}));
    // The hook captures locals by reference while the factory belongs to the fixture and outlives
    // them. No model with a "map" node may be built through it once the test body has returned.
    factory.nodes["map"] = [&](const zanith::collada::CColladaDatabase& database, const zanith::res::SRecord& node) {
        clearedBeforeMainMap = glyphs.Cleared();
        return boost::intrusive_ptr<zanith::collada::CSceneNode>(new zanith::collada::CSceneNode(database, node));
    };
    level.resources.SetNamed(LoadedLevel::kDynamicMap, "lvl_one_dynamic_bsdb",
                             gametest::ModelFile({gametest::ModelNode("Door")}));
    gametest::ConsoleCapture console;
    ASSERT_TRUE(level.Load());
    // This list holds more than is expected to be printed. The batch and mesh compile lines belong
    // to the path taken with a real driver, and listing them here is what makes their absence show
    // in the comparison.
    const std::vector<std::string> steps = {"World loading: graphical maps",
                                            "World loading: graphical pool",
                                            "World loading: physics",
                                            "Load Resource = lvl_one_hkt",
                                            "Load Resource END",
                                            "Load 1",
                                            "CompileBatch",
                                            "CompileBatch END",
                                            "Mesh Compile",
                                            "Mesh Compile END",
                                            "Load Meshes",
                                            "Load Meshes END",
                                            "Mesh Compile 1",
                                            "Mesh Compile END 2",
                                            "World loading: game objects",
                                            "World loading: initializing objects",
                                            // The path finder's line stands on a line of its own.
                                            "NavMeshPathFinding Graph: Number of nodes = 2"};
    // The expected lines are the list above without "CompileBatch", "Mesh Compile" and their END
    // lines. The path finder's line also moves: it is printed after the physics step and before
    // the game objects.
    EXPECT_EQ(LinesAmong(console.Take(), steps),
              (std::vector<std::string>{"World loading: graphical maps", "World loading: graphical pool",
                                        "World loading: physics", "Load Resource = lvl_one_hkt",
                                        "Load Resource END", "Load 1", "Load Meshes", "Load Meshes END",
                                        "Mesh Compile 1", "Mesh Compile END 2",
                                        "NavMeshPathFinding Graph: Number of nodes = 2", "World loading: game objects",
                                        "World loading: initializing objects"}));
    World& world = *level.world;
    EXPECT_TRUE(clearedBeforeMainMap);
    // The physics file's bodies are bound to the dynamic map's nodes; an
    // unbound one leaves the physics world.
    const auto* bindings = world.m_physicsManager->GetBindings(world.m_dynamicModel);
    ASSERT_NE(bindings, nullptr);
    // Two bodies were added and one binding is left. The size is asserted before the first binding
    // is read.
    ASSERT_EQ(bindings->size(), 1u);
    EXPECT_STREQ((*bindings)[0].node->getName(), "Door");
    EXPECT_FLOAT_EQ((*bindings)[0].weight, -1.0f);
    // The main map stays; the collision comes from "_mesh".
    ASSERT_NE(world.m_levelModel, nullptr);
    EXPECT_EQ(world.m_levelModel->m_modelId, LoadedLevel::kMainMap);
    EXPECT_EQ(world.m_levelModel->m_creationFlags, 2);
    EXPECT_TRUE(world.m_physicsManager->GetEnvironmentMesh()->IsCompiled());
    EXPECT_EQ(world.m_physicsManager->GetEnvironmentMesh()->GetPartCount(), 1);
    ASSERT_NE(world.m_dynamicModel, nullptr);
    EXPECT_EQ(world.m_dynamicModel->m_modelId, LoadedLevel::kDynamicMap);
    EXPECT_TRUE(world.m_dynamicModel->fog);
    // The scene was set up for the world before its rooms were loaded.
    EXPECT_EQ(CustomSceneManager::s_instance->m_world, &world);
    EXPECT_NE(CustomSceneManager::s_instance->m_interpolatedCamera, nullptr);
    EXPECT_EQ(CustomSceneManager::s_instance->m_levelModelFileId, LoadedLevel::kMainMap);
    // The level's navigation mesh is read from its file and is the path
    // finder's graph.
    ASSERT_EQ(world.m_navMeshCount, 1);
    // The same count as in the "Number of nodes = 2" line above, read here from the mesh itself.
    EXPECT_EQ(world.m_navMeshes[0]->GetNodeCount(), 2);
    ASSERT_NE(world.m_pathFinding, nullptr);
    // Compared by address: the path finder searches the world's mesh and has no copy of its own.
    EXPECT_EQ(world.m_pathFinding->GetMesh(), world.m_navMeshes[0]);
    EXPECT_EQ(world.m_pathFinding->GetNodeListSize(), 2);
    EXPECT_EQ(world.m_time, 1);
}

TEST_F(WorldLoadTest, PhysicsBodiesWithoutADynamicMapLeaveThePhysicsWorld)
{
    level.AddDynamicMap({"Door"});
    // The new name no longer starts with "lvl_one", so the lookup by base name and suffix finds no
    // dynamic map. Unlike the rooms or light file, this one may be missing: the load still
    // succeeds.
    level.resources.SetName(LoadedLevel::kDynamicMap, "renamed_dynamic");
    gametest::ConsoleCapture console;
    ASSERT_TRUE(level.Load());
    EXPECT_EQ(level.world->m_dynamicModel, nullptr);
    EXPECT_NE(console.Take().find("WARNING: Unable to bind Door to a scene node"), std::string::npos);
}

TEST_F(WorldLoadTest, ARealDriverBatchesTheRoomsAndDropsTheMainMap)
{
    // The driver has to be in place before the load, which picks between batching the rooms and
    // keeping the main map by it.
    level.app.m_driver = &level.app.device->Driver();
    GiveTheMainMapARoom(level);
    gametest::ConsoleCapture console;
    ASSERT_TRUE(level.Load());
    const std::string printed = console.Take();
    // "Load Meshes" is among the wanted lines just to show that it is not printed: with a real
    // driver the collision is not read from the mesh file.
    EXPECT_EQ(LinesAmong(printed, {"CompileBatch", "CompileBatch END", "Mesh Compile", "Mesh Compile END",
                                   "Load Meshes"}),
              (std::vector<std::string>{"CompileBatch", "CompileBatch END", "Mesh Compile", "Mesh Compile END"}));
    EXPECT_EQ(level.world->m_levelModel, nullptr);
    // The rooms were batched into the scene before they were released.
    const auto& batch = CustomSceneManager::s_instance->m_batchNode;
    ASSERT_NE(batch, nullptr);
    EXPECT_STREQ(batch->getName(), "RoomBatch");
    EXPECT_EQ(batch->getParent(), CustomSceneManager::s_instance->getRootSceneNode());
    // Then released: no room or portal keeps its source node; the rooms keep
    // their names.
    const auto& rooms = CustomSceneManager::s_instance->GetRooms();
    // Guards the read of the first room, and keeps the loop below from passing with nothing to
    // check.
    ASSERT_FALSE(rooms.empty());
    EXPECT_STREQ(rooms[0]->GetName(), "room_a");
    for (SceneRoom* room : rooms) {
        EXPECT_EQ(room->GetNode(), nullptr);
        for (std::int32_t p = 0; p < room->GetPortalCount(); ++p)
            EXPECT_EQ(room->GetPortals()[p]->GetNode(), nullptr);
    }
}

TEST_F(WorldLoadTest, RoomSettingsAndColoursComeFromTheRecord)
{
    // These three words are fixed point with 65536 as one, and they arrive in reverse: word 43
    // becomes factor 0 and word 41 becomes factor 2. The colour words below are bytes over 255, so
    // 51 gives 0.2 and 102 gives 0.4.
    level.spec.words[41] = 65536;     // 1.0
    level.spec.words[42] = 32768;     // 0.5
    level.spec.words[43] = 16384;     // 0.25
    level.spec.words[66] = 51;
    level.spec.words[68] = 255;
    level.spec.words[71] = 0;
    level.spec.words[76] = 255;
    level.spec.words[58] = 102;
    ASSERT_TRUE(level.Load());
    World& world = *level.world;
    const Structs::RoomDescriptor& room = *world.m_levelRoomSettings;
    // A word that the test leaves alone holds ten times its field number, so a value names its
    // source. The room's fifth field, 100, comes from field 10 of the record: the room's fields
    // are packed and skip the record fields between them.
    const std::int32_t expected[30] = {10,  20,  30,  40,  100, 110, 120, 130, 140, 150, 160, 170, 180, 210, 220,
                                       230, 240, 250, 260, 270, 540, 630, 650, 770, 780, 790, 800, 810, 820, 830};
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(room.fields[i], expected[i]) << "room field " << i + 1;
    EXPECT_EQ(room.name, nullptr);
    // Right after a load the current settings are the level's own object, while the blend settings
    // are a separate one that starts at zero.
    EXPECT_EQ(world.m_currentRoomSettings, world.m_levelRoomSettings);
    ASSERT_NE(world.m_blendRoomSettings, nullptr);
    EXPECT_EQ(world.m_blendRoomSettings->fields[0], 0);
    // Field 10 of the record again, and the texture with this id is expected in the scene's
    // texture cache below.
    EXPECT_EQ(world.m_levelRoomTexture, 100);
    EXPECT_FLOAT_EQ(world.m_lightmapFactor[0], 0.25f);
    EXPECT_FLOAT_EQ(world.m_lightmapFactor[1], 0.5f);
    EXPECT_FLOAT_EQ(world.m_lightmapFactor[2], 1.0f);
    EXPECT_FLOAT_EQ(world.m_sunColour[0], 1.0f);
    EXPECT_FLOAT_EQ(world.m_sunColour[2], 0.2f);
    EXPECT_FLOAT_EQ(world.m_sunToneGain[0], 1.0f);
    EXPECT_FLOAT_EQ(world.m_sunToneOffset[2], 0.0f);
    EXPECT_FLOAT_EQ(level.rooms.scene.m_shaderColour[2], 0.4f);
    EXPECT_FLOAT_EQ(world.m_creditScale, 0.9f);
    EXPECT_EQ(level.rooms.scene.m_textureCache.count(100), 1u);
    // Values kept for other code: fields 6, 7, 28, 35, 38, 49, 50, 55, 64.
    EXPECT_EQ((std::vector<std::int32_t>{world.m_recordValue1, world.m_recordValue2, world.m_defaultSurfaceSound,
                                         world.m_recordValue5, world.m_levelNameId, world.m_recordValue6,
                                         world.m_recordValue7, world.m_recordValue8, world.m_navHeightTolerance}),
              (std::vector<std::int32_t>{60, 70, 280, 350, 380, 490, 500, 550, 640}));
}

TEST_F(WorldLoadTest, MultiplayerLevelsCollectTheirListsAndSlaves)
{
    level.spec.words[96] = 1;
    // The start object's metatype. The object made from it is found below under the name "Meta5".
    level.spec.words[98] = 5;
    // The object is looked up by name, so the gmap below must hold one that is called exactly
    // this.
    level.spec.vipName = "Crate";
    // The name carries the level's base name, "lvl_one", and the key agrees with the metatype
    // given to the object. The world is expected to find 40 as its slave metatype.
    level.metatypes[40] = LoadedLevel::Plain("SlaveMPlvl_one_00", 40);
    gametest::BasicFields crate;
    crate.name = "Crate";
    crate.metatype = 2219;
    // Away from the origin on purpose. With everything at zero, the check that the start object
    // stands where the crate does would pass without anything having been moved.
    crate.position[0] = 300;
    crate.position[2] = 400;
    // Four objects for two lists: metatypes 2219 and 944 are collected as placeables, 1484 goes to
    // a list of its own, and 945 goes to neither.
    level.gmaps[LoadedLevel::kGmapA] = {gametest::BuildKindRecord(GameObject::kTypePlain, crate),
                                        LoadedLevel::Plain("Mine", 944), LoadedLevel::Plain("Beacon", 1484),
                                        LoadedLevel::Plain("Other", 945)};
    ASSERT_TRUE(level.Load());
    World& world = *level.world;
    EXPECT_TRUE(world.m_isMultiplayer);
    // This field is 250 in the single player test above, straight from field 25 of the record. A
    // multiplayer level clears it to 0.
    EXPECT_EQ(world.m_levelRoomSettings->fields[17], 0);
    // A single player level has an object here, "Meta2489" in a later test.
    EXPECT_EQ(world.m_hiddenLevelObject, nullptr);
    EXPECT_EQ(level.CountMetatype(5), 1); // the start object
    // The named object anchors the start object.
    ASSERT_NE(world.m_vipObject, nullptr);
    EXPECT_STREQ(world.m_vipObject->GetName(), "Crate");
    EXPECT_EQ(level.Find("Meta5")->GetPosition(), world.m_vipObject->GetPosition());
    EXPECT_NE(world.m_vipObject->GetPosition(), zanith::core::vector3df(0, 0, 0));
    std::int32_t count = 0;
    // The count is an out parameter and is written again by the second call below, so it is
    // checked before that call.
    GameObject** placeables = world.GetPlaceables(&count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(placeables[0]->GetName(), "Crate");
    EXPECT_STREQ(placeables[1]->GetName(), "Mine");
    GameObject** beacons = world.GetMetatype1484Objects(&count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(beacons[0]->GetName(), "Beacon");
    EXPECT_EQ(world.m_slaveMetatype, 40);
    // An index below the size of the log means that the call was made. Its place among the other
    // calls is not checked here.
    EXPECT_NE(CallIndex("SoundManager::LoadVoiceSets 50 barks"), CallLog::Calls().size());
    EXPECT_NE(CallIndex("SoundManager::LoadPreloadSounds"), CallLog::Calls().size());
}

TEST(WorldLoadListsTest, TeamSpawnPointsAreTheTeamsPointsOfTheTeamMetatype)
{
    gametest::MatchLevel level(0);
    World& world = level.world;
    // The kit adds a spawn point with a metatype of its own, so the wanted one is written over it
    // before the lists are collected.
    const auto add = [&](const char* name, std::int32_t team, std::int32_t metatype) {
        GameObject* point = level.AddSpawnPoint(name, {0, 0, 0}, 0x3ff, team);
        point->m_metatype = metatype;
        return point;
    };
    GameObject* red1 = add("Red1", 0, 2374);
    GameObject* blue = add("Blue", 1, 2374);
    // "Plain" has the right team but metatype 15, and "Either" has the right metatype but team -1.
    // Neither may appear in a team's list.
    add("Plain", 0, 15);
    add("Either", -1, 2374);
    GameObject* red2 = add("Red2", 0, 2374);
    world.CollectMultiplayerLists();
    // The counts are asserted first, since the entries are then read by index. Within a team the
    // points keep the order in which they were added.
    ASSERT_EQ(world.m_teamSpawnCount[0], 2);
    ASSERT_EQ(world.m_teamSpawnCount[1], 1);
    EXPECT_EQ(world.m_teamSpawns[0][0], red1);
    EXPECT_EQ(world.m_teamSpawns[0][1], red2);
    EXPECT_EQ(world.m_teamSpawns[1][0], blue);
}

TEST_F(WorldLoadTest, GraphicalPoolMakesEachEntrysCountWithItsOption)
{
    // An entry's second value is the number of copies and its last the model. The two entries for
    // 401 differ in the flag at the front and in the third value, which is how the copies of one
    // model can be told apart below.
    level.spec.graphicalPools[93] = {{false, 3, 0, 400}, {true, 2, 8, 401}, {false, 5, 0, 401}};
    level.spec.graphicalPools[94] = {{false, 4, 0, 402}};
    // The loading mode each scene object is made under: each model file
    // holds one node. The models lie at paths of their own, as the game's
    // do (the kit's default path of 401 is archived under the name of 320's).
    std::vector<std::int32_t> modes;
    level.resources.SetNamed(LoadedLevel::kMainMap, "lvl_one_bsdb", gametest::ModelFile({gametest::ModelNode("one")}));
    level.resources.SetNamed(400, "pooled_a_bsdb", gametest::ModelFile({gametest::ModelNode("one")}));
    level.resources.SetPath(400, "data/3d/pooled_a.bsdb");
    level.resources.SetNamed(401, "pooled_b_bsdb", gametest::ModelFile({gametest::ModelNode("one")}));
    level.resources.SetPath(401, "data/3d/pooled_b.bsdb");
    factory.nodes["one"] = [&](const zanith::collada::CColladaDatabase& database, const zanith::res::SRecord& node) {
        // Read while the node is being built. The mode is put back after each model, so a look
        // after the load would not show what a copy was made under.
        modes.push_back(factory.GetLoadingMode());
        return boost::intrusive_ptr<zanith::collada::CSceneNode>(new zanith::collada::CSceneNode(database, node));
    };
    const bool loaded = level.Load();
    ASSERT_TRUE(loaded);
    // Not const, because the index operator is used, which adds an empty entry for an unknown key.
    // That is why model 402 is looked up with count further down.
    auto& pool = level.world->m_graphicalPool;
    EXPECT_EQ(pool[400].size(), 3u);
    // Two entries of one model give the larger count, not the sum.
    ASSERT_EQ(pool[401].size(), 5u);
    // The first entry makes two copies with option 1, at places 0 and 1. The second entry asks for
    // five and adds the missing three with option 0, so place 2 is the first of those.
    EXPECT_EQ(pool[401][0].option, 1);
    EXPECT_FALSE(pool[401][0].object->lighting);
    EXPECT_TRUE(pool[401][0].object->fog);
    EXPECT_EQ(pool[401][2].option, 0);
    // The optional list needs the option.
    EXPECT_EQ(pool.count(402), 0u);
    EXPECT_EQ(std::count(modes.begin(), modes.end(), 1), 3); // the main map's and the two optional copies'
    // A depth of one shows that the modes set during the load were taken off again.
    EXPECT_EQ(CustomColladaFactory::factory->GetLoadingModeDepth(), 1u);
}

TEST_F(WorldLoadTest, CountsFromTheRecordAreCapped)
{
    // Both requests are far above their limits, and the load is still expected to succeed with
    // fewer copies.
    level.spec.graphicalPools[93] = {{false, 100000, 0, 400}};
    level.spec.metatypePools[88] = {{100000, 2}};
    gametest::ConsoleCapture console;
    ASSERT_TRUE(level.Load());
    EXPECT_EQ(level.world->m_graphicalPool[400].size(), static_cast<std::size_t>(World::kMaxGraphicalPoolCopies));
    EXPECT_EQ(level.CountMetatype(2), World::kMaxPoolCount);
    const std::string printed = console.Take();
    // The warning names the count asked for and the count made, so a cut is visible in the console
    // and not just in the pool's size.
    EXPECT_NE(printed.find("WARNING: 100000 copies of model 400 asked for the graphical pool: 256 made"),
              std::string::npos);
    EXPECT_NE(printed.find("WARNING: 100000 pooled objects of metatype 2 asked for: 256 made"), std::string::npos);
}

TEST(WorldLoadRefusalTest, MissingRequiredFilesRefuseTheLevel)
{
    gametest::LogFilterScope filters;
    struct Case
    {
        // The main map's id as written into the record. An id without a file is itself one of the
        // refusals.
        std::int32_t mainMap;
        // The name of the level file to take away, or null to leave the files as they are.
        const char* dropped;
        const char* message;
        // Off unless a case sets it, so the other cases can leave it out of their lists.
        bool unreadableRecord = false;
    };
    const Case cases[] = {{LoadedLevel::kMainMap, nullptr, "ERROR: World loading: the world record cannot be read",
                           true},
                          {999999, nullptr, "ERROR: World loading: the main map 999999 does not exist"},
                          {LoadedLevel::kMainMap, "lvl_one_room",
                           "ERROR: World loading: the level file lvl_one_room does not exist"},
                          {LoadedLevel::kMainMap, "lvl_one_light_bsdb",
                           "ERROR: World loading: the level file lvl_one_light_bsdb does not exist"}};
    for (const Case& c : cases) {
        LoadedLevel broken;
        broken.spec.wordLists[92] = {c.mainMap};
        // A file is taken away by renaming it. Names other than "lvl_one_room" fall to the light
        // map, so a case for a third file needs a branch of its own here.
        if (c.dropped)
            broken.resources.SetName(c.dropped == std::string("lvl_one_room") ? LoadedLevel::kRooms
                                                                              : LoadedLevel::kLightMap,
                                     "renamed_" + std::to_string(c.mainMap));
        if (c.unreadableRecord) {
            // Mounted first, because that is what provides the usual record. The one put in its
            // place names a record id that cannot be read.
            broken.Mount();
            broken.record = std::make_unique<Structs::WorldDescriptor>(999999);
        }
        // A refused level must leave the running game as it was. The glyph is still there
        // afterwards, whereas a load that goes ahead empties these caches before it builds the
        // main map.
        gametest::GlyphCacheProbe glyphs;
        gametest::ConsoleCapture console;
        EXPECT_FALSE(broken.Load());
        EXPECT_NE(console.Take().find(c.message), std::string::npos) << c.message;
        EXPECT_TRUE(glyphs.HasGlyph()) << c.message;
        // Neither manager exists, so the refusal came before the world began to build anything.
        EXPECT_EQ(broken.world->m_objectManager, nullptr);
        EXPECT_EQ(broken.world->m_physicsManager, nullptr);
    }
}

TEST(WorldLoadGmapsTest, CheckpointRulesChooseTheGmaps)
{
    gametest::LogFilterScope filters;
    struct Case
    {
        // The checkpoint picks an entry of field 90 by index. Entries 0 and 1 are empty and keep
        // B1, while entry 2 names gmap B and drops it. Optional content adds "Extra", but with
        // gameplay switched off both "B1" and "Extra" stay out.
        std::int32_t checkpoint;
        bool noGameplay;
        bool optional;
        std::vector<std::string> objects;
    };
    const Case cases[] = {{1, false, false, {"A1", "A2", "B1"}},
                          {2, false, false, {"A1", "A2"}},
                          {0, false, true, {"A1", "A2", "B1", "Extra"}},
                          {0, true, true, {"A1", "A2"}}};
    for (const Case& c : cases) {
        LoadedLevel run;
        // Entry 2 of field 90 resets gmap B.
        run.spec.checkpointGmaps[90] = {{}, {}, {LoadedLevel::kGmapB}};
        run.app.m_noGameplay = c.noGameplay;
        run.app.m_optionalContent = c.optional;
        run.gameplay.m_missionStartCount = 1;
        run.Mount();
        // The world is made by hand here, because the test passes the second argument of
        // World::Load itself to ask for a resume.
        run.world = std::make_unique<World>();
        // A resume reads the checkpoint number from the file.
        gametest::CheckPointLevel::WriteFile(gametest::SampleCheckPointRecord(0, c.checkpoint).ToBytes());
        gametest::ConsoleCapture console;
        ASSERT_TRUE(run.world->Load(*run.record, true));
        std::vector<std::string> placed;
        // Objects made from metatypes carry names such as "Meta2" and are skipped, which leaves
        // those placed by the gmaps. A reverse search from position 0 can match at the start
        // alone, so this tests for a prefix.
        for (const std::string& name : run.Names())
            if (name.rfind("Meta", 0) != 0)
                placed.push_back(name);
        EXPECT_EQ(placed, c.objects) << c.checkpoint;
        // A mission starts only at checkpoint 0; the full record was read.
        EXPECT_EQ(run.gameplay.m_missionStart, c.checkpoint < 1) << c.checkpoint;
        // A resumed level waits before it saves; a fresh start leaves -1 here, as a later test
        // shows.
        EXPECT_EQ(run.world->m_checkpointSaveDelay, 4) << c.checkpoint;
        const std::string printed = console.Take();
        EXPECT_NE(printed.find("Loading checkpoint " + std::to_string(c.checkpoint)), std::string::npos);
        // Comparing the two truth values checks both directions: the line is printed for
        // checkpoint 2 and is absent for the others.
        EXPECT_EQ(printed.find("Not loading gmap gmap_311: reset for checkpoint 2!") != std::string::npos,
                  c.checkpoint == 2);
    }
}

TEST_F(WorldLoadTest, PoolsTakeTheLargerCountAndTheLeastOfTheBuiltInMetatypes)
{
    // A pair is a count and a metatype. Metatype 2 is asked for twice and gets the larger count,
    // 6, not the sum of 9. The pair with metatype -1 must do no harm, and a count of 0 makes no
    // object.
    level.spec.metatypePools[88] = {{3, 2}, {6, 2}, {5, -1}, {0, 7}};
    level.app.m_extraEffects = true;
    ASSERT_TRUE(level.Load());
    EXPECT_EQ(level.CountMetatype(2), 6);
    EXPECT_EQ(level.CountMetatype(7), 0);
    // The record above does not ask for this metatype or for those around 900. Their counts come
    // from the load's own minimums, 8 for most and 4 for 900.
    EXPECT_EQ(level.CountMetatype(LoadedLevel::kDefaultPool), 8);
    EXPECT_EQ(level.CountMetatype(900), 4);
    for (std::int32_t extra : {898, 905, 902, 901, 903, 904})
        EXPECT_EQ(level.CountMetatype(extra), 8) << extra;
    GameObject* pooled = level.Find("Meta2");
    ASSERT_NE(pooled, nullptr);
    EXPECT_TRUE(pooled->m_runtimeFlags & GameObject::kRuntimePooled);
    EXPECT_TRUE(pooled->IsInactive());
    // Every pooled metatype has its cached condition, the built-in ones too.
    std::vector<std::int32_t> keys;
    // The keys are collected as the map gives them and compared as one list, so an additional key
    // fails the check as well as a missing one.
    for (const auto& entry : level.world->m_poolConditions)
        keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::int32_t>{LoadedLevel::kDefaultPool, 896, 897, 898, 899, 900, 901, 902, 903,
                                                904, 905}));
}

TEST_F(WorldLoadTest, PoolPassesMakeWhatCreatedObjectsAskForBeyondTheirPool)
{
    // Pooled metatype 10 objects (8 of them) each ask for 10 of metatype 11,
    // of which the record pools 8: the second pass makes 2 more. Metatype 12
    // asks for 5 of itself: the loop ends once 5 are there.
    level.metatypes[10] = LoadedLevel::Plain("Asker", 10, 10, 11);
    // The last two values are the count and the metatype that an object asks for when it is
    // created. Here the object asks for more of its own kind, which would go on without end if
    // requests were added up.
    level.metatypes[12] = LoadedLevel::Plain("Self", 12, 5, 12);
    level.spec.metatypePools[88] = {{8, 10}, {8, 11}, {1, 12}};
    ASSERT_TRUE(level.Load());
    EXPECT_EQ(level.CountMetatype(10), 8);
    // The 8 objects ask for 10 each, and the result is 10, not 80: a request is a least size for
    // the pool, not an addition to it.
    EXPECT_EQ(level.CountMetatype(11), 10);
    // One is pooled and asks for 5, so 4 more are made. Those ask for 5 as well, which is already
    // met.
    EXPECT_EQ(level.CountMetatype(12), 5);
}

TEST_F(WorldLoadTest, ObjectsAreInitialisedOnceWithTheMainCharacterAndTheHiddenObject)
{
    // "Guard" stands before "Player", so a load that took the first character as the main one
    // would fail below.
    level.gmaps[LoadedLevel::kGmapA] = {LoadedLevel::Plain("A1"), LoadedLevel::CharacterRecord("Guard"),
                                        LoadedLevel::CharacterRecord("Player")};
    auto* set = new SceneAnimationSet("probe");
    // Registered by hand in the static map before the load, which is how the load comes to see it.
    SceneAnimationSet::s_animationSets["probe"] = set;
    ASSERT_TRUE(level.Load());
    World& world = *level.world;
    ASSERT_NE(world.m_mainCharacter, nullptr);
    EXPECT_STREQ(world.m_mainCharacter->GetName(), "Player");
    ASSERT_NE(world.m_hiddenLevelObject, nullptr);
    EXPECT_STREQ(world.m_hiddenLevelObject->GetName(), "Meta2489");
    EXPECT_TRUE(world.m_hiddenLevelObject->IsInactive());
    // The counter belongs to the test's own object type. The cast gives null for another type, so
    // the assertion below checks the kind as well as the presence.
    auto* a1 = dynamic_cast<gametest::LoadedObject*>(level.Find("A1"));
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->inits, 1);
    // The shared animation sets are finalized by the load.
    EXPECT_TRUE(set->IsFinalized());
    // Empties the static registry so that the probe does not reach later tests. The set was
    // checked before this and is not used after it.
    SceneAnimationSet::DestroyAll();
    std::int32_t count = 0;
    world.GetCharacters(&count);
    // The two characters of the gmap; the plain object "A1" is not counted.
    EXPECT_EQ(count, 2);
    EXPECT_NE(world.m_characterManager, nullptr);
    EXPECT_NE(world.m_aiManager, nullptr);
    // A fresh start leaves no save pending, where a resumed level has 4 here.
    EXPECT_EQ(world.m_checkpointSaveDelay, -1);
    EXPECT_NE(world.m_lightSimulator, nullptr);
    // This record names no decoration model. The next test sets one and expects an object.
    EXPECT_EQ(world.m_levelDecoration, nullptr);
    // A fresh start writes the mission-start record, in the level's own home.
    EXPECT_FALSE(gametest::CheckPointLevel::FileBytes().empty());
    EXPECT_EQ(gametest::CheckPointLevel::Path(), (level.scope.Home() / "CheckPoint.bin").string());
}

TEST_F(WorldLoadTest, SoundEffectsAndMusicAreSetUp)
{
    level.spec.words[61] = 4400; // the level decoration's model
    level.spec.words[51] = 4321;
    level.spec.words[52] = 2;
    level.spec.words[97] = 0;
    level.app.m_shadows = true;
    // The blob material is prepared at once, as on the main thread.
    brum::TaskManager& graphics = brum::TaskManager::Holder<zanith::CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
    // This task manager is shared by the whole process. The setting is taken back before the
    // result is asserted, because a failed assertion leaves the test at once and would carry the
    // setting into later tests.
    graphics.m_RunInPlace = 1;
    const bool loaded = level.Load();
    graphics.m_RunInPlace = 0;
    ASSERT_TRUE(loaded);
    World& world = *level.world;
    std::vector<std::string> preloads;
    // The prefix with its trailing space is 24 characters long, so what is kept is the sound id
    // and the value after it, such as "8609 0".
    for (const std::string& call : CallLog::Calls())
        if (call.rfind("SoundManager::LoadSound ", 0) == 0)
            preloads.push_back(call.substr(24));
    // The order of the calls is compared too: 8611 comes after 8615, so the list is not sorted by
    // id.
    EXPECT_EQ(preloads, (std::vector<std::string>{"8609 0", "8610 0", "8612 0", "8613 0", "8615 0", "8611 0",
                                                  "8569 0", "8570 0", "8571 0", "8572 0", "8573 0"}));
    // The voice sets are loaded before the ambient sounds start again. If they were not loaded at
    // all, the index would be the size of the log and this would fail as well.
    EXPECT_LT(CallIndex("SoundManager::LoadVoiceSets 50 voices"),
              CallIndex("SoundManager::SetAmbientSoundsPaused off"));
    EXPECT_EQ(world.m_levelMusicId, 4321);
    EXPECT_EQ(world.m_currentMusicId, 4321);
    // The wanted state comes from the record while the current one is still -1: the load asks for
    // the music, and the change of state is still to come.
    EXPECT_EQ(world.m_pendingMusicState, 2);
    EXPECT_EQ(world.m_currentMusicState, -1);
    ASSERT_TRUE(world.m_bulletTraces);
    ASSERT_TRUE(dynamic_cast<ShadowManager*>(world.m_shadowManager.get()));
    // The curtain switch was left off in this test, so there is no curtain manager. The next test
    // turns it on.
    EXPECT_FALSE(world.m_curtainManager);
    EXPECT_STREQ(world.m_shadowManager->getParent()->getName(), "AlwaysRenderNode");
    EXPECT_EQ(world.m_blackoutTicks, 5);
    EXPECT_NE(world.m_levelDecoration, nullptr);
    EXPECT_FALSE(level.hud.shopButtonShown);
}

TEST_F(WorldLoadTest, TheGlowCurtainSwitchGivesTheLevelItsCurtainNode)
{
    // Set before the load, since the curtain node is made during it.
    level.app.m_glowCurtain = true;
    ASSERT_TRUE(level.Load());
    const auto* curtains = dynamic_cast<CurtainManager*>(level.world->m_curtainManager.get());
    ASSERT_NE(curtains, nullptr);
    EXPECT_STREQ(curtains->getName(), "CurtainManager");
    // The same parent as the shadow manager has in the test above.
    EXPECT_STREQ(curtains->getParent()->getName(), "AlwaysRenderNode");
}

} // namespace
