// The level tools' build sequence on the kit's level with floors that draw
// on the recording driver: the rooms batched with their indices, their
// collision put in a Bullet world, the room map computed from vertical rays,
// the portal masks computed; then the room file written from the results and
// read back into a fresh scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "level/BatchMeshFixture.h"
#include "level/CustomSceneManager.h"
#include "level/SceneNodeKinds.h"
#include "level/ScenePortal.h"
#include "level/SceneRoom.h"
#include "level/SceneRoomMap.h"
#include "physics/PhysicsManager.h"
#include "render/SetupSceneNode.h"
#include "resources/DataStream.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LevelKitRoomFile.h"
#include "support/LevelKitRoomMap.h"
#include "support/LevelKitRooms.h"
#include "support/LogFilterScope.h"

namespace levelbuildtest {

using zanith::core::aabbox3df;
using zanith::core::vector3df;
using zanith::scene::ISceneNode;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kRoomFile = 7;

// A floor of the level model: a mesh-kind node drawing one quad at height y
// over x and z from min to max.
class Floor : public gametest::BatchSourceNode
{
public:
    Floor(zanith::video::IVideoDriver* driver, const boost::intrusive_ptr<zanith::video::CMaterial>& material,
          float x0, float z0, float x1, float z1, float y)
        : BatchSourceNode("floor", gametest::TriangleBuffer(driver, {x0, y, z0, x1, y, z0, x1, y, z1, x0, y, z1},
                                                            {0, 1, 2, 0, 2, 3}),
                          material, vector3df(0, 0, 0))
    {
        box = aabbox3df(x0, y - 1, z0, x1, y + 1, z1);
    }
    std::uint32_t getType() const override { return scenenodekinds::kTypeMesh; }
    boost::intrusive_ptr<zanith::video::CMaterial> getMaterial(std::uint32_t index) const override
    {
        return index == 0 ? material : nullptr;
    }
};

// The kit's level (room_a, room_b, room_c_a side by side, multi_x above
// them) with a floor at y 0 in each room (room_a's under its pivot) and
// room_up, stacked on room_a with its floor at 300.
struct FlooredLevel
{
    FlooredLevel(gametest::BatchScene& s, CustomSceneManager& scene)
    {
        gametest::AddKitLevel(level);
        level.Add("room_up", {0, 300, 0, 1000, 600, 1000});
        const auto material = s.Material("floor", "f");
        const auto add = [&](const char* room, float x0, float x1, float y) {
            ISceneNode* parent = level.model.GetRootNode()->getSceneNodeFromName(room).get();
            ISceneNode::Ptr floor(new Floor(s.driver.get(), material, x0, 0, x1, 1000, y));
            parent->addChild(floor);
            SetupSceneNode(floor.get());
        };
        add("room_a_PIVOT", 0, 1000, 0);
        add("room_b", 1000, 2000, 0);
        add("room_c_a", 2000, 3000, 0);
        add("room_up", 0, 1000, 300);
        scene.getRootSceneNode()->addChild(level.model.m_rootNode);
    }
    ~FlooredLevel() { level.model.m_rootNode->remove(); }
    gametest::RoomModel level;
};

class LevelBuildTest : public ::testing::Test
{
protected:
    LevelBuildTest() { s.driver->hostBuffers = true; }
    ~LevelBuildTest() override { scene->clear(); }

    // The name of the room the scene's map gives the point, "-" for none.
    static std::string RoomAt(const CustomSceneManager& scene, const vector3df& point)
    {
        const std::int32_t index = scene.m_roomMap ? scene.m_roomMap->GetRoomIndex(point, false) : -1;
        return index < 0 ? "-" : scene.GetRooms()[static_cast<std::size_t>(index)]->GetName();
    }
    gametest::BatchScene s;
    boost::intrusive_ptr<CustomSceneManager> scene{new CustomSceneManager(s.driver, nullptr)};
};

// The build sequence's steps in order, the map's grid over the rooms' box,
// stacked floors told apart, and the round trip through the room file.
TEST_F(LevelBuildTest, LoadLevelComputesWhatTheRoomFileHolds)
{
    FlooredLevel floored(s, *scene);
    std::string printed;
    {
        gametest::ConsoleCapture console;
        scene->LoadLevel(&floored.level.model, 100);
        printed = console.Take();
    }
    std::vector<std::string> steps;
    for (const char* line : {"Loading rooms...\n", "Initializing physics...\n", "Batching rooms...\n",
                             "Computing room map...\n", "Computing portal to portal visibility...\n", "Done\n"}) {
        const std::size_t at = printed.find(line);
        ASSERT_NE(at, std::string::npos) << line << printed;
        steps.push_back(std::to_string(at));
    }
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end(),
                               [](const std::string& a, const std::string& b) { return std::stoul(a) < std::stoul(b); }));

    ASSERT_NE(scene->m_roomMap, nullptr);
    const SceneRoomMap& map = *scene->m_roomMap;
    EXPECT_EQ(map.m_cellSize, 100);
    EXPECT_EQ(map.m_width, 30);
    EXPECT_EQ(map.m_depth, 10);
    EXPECT_EQ(map.m_origin, vector3df(0, 0, 0));

    const std::vector<std::pair<vector3df, std::string>> probes = {
        {{550, 100, 550}, "room_a"}, {{550, 350, 550}, "room_up"}, {{1550, 100, 550}, "room_b"},
        {{2550, 100, 250}, "room_c_a"}, {{2550, 450, 850}, "room_c_a"}, {{4550, 100, 550}, "-"},
    };
    for (const auto& [point, room] : probes)
        EXPECT_EQ(RoomAt(*scene, point), room) << point.X << " " << point.Y << " " << point.Z;
    // Every ordinary portal sees the far room's portals that do not lead
    // back: a->b sees b's portal 1 (to c_a), c_a->b sees b's portal 0 (to a).
    const std::vector<std::uint32_t> masks = gametest::PortalMasks(*scene);
    EXPECT_EQ(masks, (std::vector<std::uint32_t>{0b10, 0, 0, 0b01}));

    // The room file written from the results gives a fresh scene the same
    // rooms and masks.
    const Bytes file = gametest::WrittenBytes([&](DataStream& out) {
        ASSERT_TRUE(scene->m_roomMap->Write(out));
        for (const SceneRoom* room : scene->GetRooms())
            room->WritePortalData(out);
    });
    gametest::LevelResources resources;
    resources.Set(kRoomFile, file);
    resources.Mount();
    gametest::RoomModel fresh;
    gametest::AddKitLevel(fresh);
    fresh.Add("room_up", {0, 300, 0, 1000, 600, 1000});
    gametest::LevelRooms loaded;
    loaded.scene.LoadRooms(&fresh.model, kRoomFile);
    for (const auto& [point, room] : probes)
        EXPECT_EQ(RoomAt(loaded.scene, point), room) << point.X << " " << point.Y << " " << point.Z;
    EXPECT_EQ(gametest::PortalMasks(loaded.scene), masks);
}

// The bake batches the rooms without their indices and logs every step; the
// physics side has no writer of level meshes, which it says.
TEST_F(LevelBuildTest, BakeLevelLogsItsStepsAndBatchesTheRooms)
{
    struct Case
    {
        std::int32_t mesh, mopp;
        const char* saving;
    };
    const Case cases[] = {
        {-1, -1, ""},
        {5, 6, "Saving .MESH...\nERROR: the level collision mesh cannot be saved to 5\n"
               "Compiling and saving .MOPP...\n"},
    };
    for (const Case& c : cases) {
        boost::intrusive_ptr<CustomSceneManager> baked(new CustomSceneManager(s.driver, nullptr));
        FlooredLevel floored(s, *baked);
        gametest::ConsoleCapture console;
        baked->BakeLevel(&floored.level.model, c.mesh, c.mopp);
        const std::string printed = console.Take();
        const std::size_t batching = printed.find("Batching rooms...\n");
        ASSERT_NE(batching, std::string::npos) << printed;
        EXPECT_EQ(printed.rfind("Loading rooms...\nInitializing physics...\n", 0), 0u) << printed;
        EXPECT_EQ(printed.substr(printed.size() - std::strlen(c.saving) - 5), std::string(c.saving) + "Done\n");
        EXPECT_EQ(baked->m_roomMap, nullptr);
        ASSERT_NE(baked->m_batchNode, nullptr);
        EXPECT_EQ(baked->m_batchNode->getParent(), baked->getRootSceneNode());
        baked->clear();
    }
    gametest::ConsoleCapture console;
    scene->LoadLevel(nullptr, 100);
    scene->BakeLevel(nullptr, -1, -1);
    EXPECT_EQ(console.Take(), "ERROR: the level build has no level model\nERROR: the level build has no level model\n");
}

// A second build over the same model finds the same rooms and computes
// the same results, for the bake as for the load.
TEST_F(LevelBuildTest, ASecondBuildOverOneModelFindsItsRoomsAgain)
{
    FlooredLevel floored(s, *scene);
    gametest::ConsoleCapture console;
    scene->LoadLevel(&floored.level.model, 100);
    const std::size_t rooms = scene->GetRooms().size();
    ASSERT_GT(rooms, 0u);
    const std::vector<std::uint32_t> masks = gametest::PortalMasks(*scene);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "bake" : "load");
        if (pass == 0)
            scene->BakeLevel(&floored.level.model, -1, -1);
        else
            scene->LoadLevel(&floored.level.model, 100);
        EXPECT_EQ(scene->GetRooms().size(), rooms);
    }
    EXPECT_EQ(RoomAt(*scene, {550, 350, 550}), "room_up");
    EXPECT_EQ(gametest::PortalMasks(*scene), masks);
}

// Without a physics world, or with cells smaller than a unit, the map stays
// empty and finds no room.
TEST(LevelRoomMapCompute, RefusesWithoutPhysicsOrCellSize)
{
    gametest::LogFilterScope filters(true, 0);
    gametest::LevelRooms rooms;
    rooms.AddRowRoom(0);
    const float bounds[6] = {-100, -100, -100, 100, 100, 100};
    PhysicsManager physics(bounds);
    for (std::int32_t cellSize : {100, 0}) {
        SceneRoomMap map(&rooms.scene);
        gametest::ConsoleCapture console;
        map.Compute(cellSize, cellSize ? nullptr : &physics);
        EXPECT_EQ(console.Take(), "ERROR: the room map needs a physics world and a cell size of 1 or more\n");
        EXPECT_EQ(map.m_grid, nullptr);
        EXPECT_EQ(map.GetRoomIndex({50, 0, 0}, true), -1);
    }
}

// A portal's mask names the far room's ordinary portals (k below 32) that do
// not lead back; the room's data sums what was hidden (nothing: every pair
// of portals counts as mutually visible).
TEST(LevelPortalData, MasksLeaveOutTheWayBackAndBypasses)
{
    gametest::LevelRooms rooms;
    SceneRoom* a = rooms.AddRowRoom(0);
    SceneRoom* b = rooms.AddRowRoom(1);
    SceneRoom* c = rooms.AddRowRoom(2);
    SceneRoom* d = rooms.AddRowRoom(3);
    const aabbox3df door(95, 0, 0, 105, 10, 10);
    ScenePortal* ab = rooms.Connect(a, b, door);
    ScenePortal* bc = rooms.Connect(b, c, door);
    rooms.ConnectOneWay(b, a, true);
    rooms.Connect(b, d, door);
    // b's portals: back to a, to c, the bypass, to d.
    EXPECT_EQ(a->ComputePortalData(), 0);
    EXPECT_EQ(ab->m_visibleMask, 0b1010u);
    EXPECT_EQ(b->ComputePortalData(), 0);
    EXPECT_EQ(bc->m_visibleMask, 0u) << "c has only the way back";
    EXPECT_TRUE(SceneRoom::ArePortalsMutuallyVisible(b, ab, bc));

    // Portals of the far room from index 32 on have no bit.
    SceneRoom* hub = rooms.AddRowRoom(4);
    ScenePortal* into = rooms.Connect(a, hub, door);
    for (int i = 0; i < 33; ++i)
        rooms.ConnectOneWay(hub, rooms.AddRowRoom(5 + i));
    into->ComputeVisibleMask();
    EXPECT_EQ(into->m_visibleMask, 0xFFFFFFFEu);
}

} // namespace levelbuildtest
