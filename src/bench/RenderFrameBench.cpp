// One frame of the level scene (RenderFrame: portal visibility from the
// camera's room, registration of the three rooms' 5,000 mesh nodes, every
// pass in the game's order) into the recording driver, beside the engine's
// own frame (renderFrame: the culler's walk, registration and its lists) over
// 5,000 nodes of the same meshes, materials and places under an engine scene
// manager's root.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "level/LevelSceneDriver.h"
#include "level/RenderMaterials.h"
#include "level/ScenePortal.h"
#include "level/SceneRoom.h"
#include "resources/AKLogger.h"
#include "support/LevelKitMeshes.h"
#include "support/LevelKitRooms.h"
#include "zanith/scene/CMesh.h"
#include "zanith/scene/CMeshSceneNode.h"
#include "zanith/scene/CSceneGraphCuller.h"

namespace {

using zanith::core::aabbox3df;
using zanith::core::vector3df;

constexpr int kRooms = 3;
constexpr int kNodes = 5000;
constexpr std::size_t kMaterials = 16;
// Rooms in a row along +z, each kRoomDepth deep, joined by whole walls.
constexpr float kRoomDepth = 400.0f;
constexpr float kHalfWidth = 400.0f;
constexpr float kHalfHeight = 100.0f;
const vector3df kEye(0, 0, 10);

// The place of node i, in room i % kRooms, inside the camera's view.
vector3df PlaceOf(int i)
{
    const int room = i % kRooms;
    const float z = static_cast<float>(room) * kRoomDepth + 30.0f + static_cast<float>(i % 37) * 9.0f;
    const float x = (static_cast<float>(i % 41) / 40.0f - 0.5f) * 0.6f * z;
    const float y = (static_cast<float>(i % 13) / 12.0f - 0.5f) * 0.6f * std::min(z, kHalfHeight);
    return {x, y, z};
}

// Mesh nodes drawing one buffer each, of kMaterials materials, as children
// of the parent that place i gives.
struct Nodes
{
    template <class ParentOf>
    Nodes(zanith::video::IVideoDriver* driver, const ParentOf& parentOf) : materials(driver)
    {
        for (std::size_t i = 0; i < kMaterials; ++i)
            made.push_back(materials.Make("m", static_cast<std::uint16_t>(1 + i % 4), false, 1 + i % 3));
        for (int i = 0; i < kNodes; ++i) {
            boost::intrusive_ptr<zanith::scene::CMesh> mesh(new zanith::scene::CMesh());
            mesh->addMeshBuffer(gametest::KitMeshBuffer(driver, {}), made[static_cast<std::size_t>(i) % kMaterials],
                                nullptr);
            boost::intrusive_ptr<zanith::scene::CMeshSceneNode> node(new zanith::scene::CMeshSceneNode(
                mesh, -1, PlaceOf(i), zanith::core::quaternion(0, 0, 0, 1), vector3df(1, 1, 1)));
            parentOf(i)->addChild(node);
            node->updateAbsolutePosition();
        }
    }
    gametest::RenderMaterials materials;
    std::vector<boost::intrusive_ptr<zanith::video::CMaterial>> made;
};

// Empties what the recording driver keeps of a frame; answers the nodes
// drawn (world transformations set).
std::int64_t EndFrame(gametest::LevelSceneDriver& driver)
{
    std::int64_t drawn = 0;
    for (const auto& transform : driver.transforms)
        drawn += transform.state == zanith::video::ETS_WORLD;
    driver.calls.clear();
    driver.transforms.clear();
    driver.clearStates.clear();
    driver.viewports.clear();
    return drawn;
}

struct LevelFrame
{
    LevelFrame()
    {
        AKLogger::s_akLogLevel = 4;
        for (int r = 0; r < kRooms; ++r) {
            const float z = static_cast<float>(r) * kRoomDepth;
            SceneRoom* room = kit.AddRoom({-kHalfWidth, -kHalfHeight, z}, {kHalfWidth, kHalfHeight, z + kRoomDepth});
            room->m_node = new gametest::KitMeshNode("room", zanith::collada::ESNT_DAE_NODE);
            kit.scene.getRootSceneNode()->addChild(room->m_node);
            rooms.push_back(room);
        }
        for (int r = 0; r + 1 < kRooms; ++r)
            Wall(rooms[r], rooms[r + 1], static_cast<float>(r + 1) * kRoomDepth);
        // Every portal of the room behind except the way back.
        for (SceneRoom* room : rooms)
            for (int i = 0; i < room->GetPortalCount(); ++i) {
                ScenePortal* portal = room->GetPortals()[i];
                std::uint32_t mask = 0;
                for (int j = 0; j < portal->m_farRoom->GetPortalCount(); ++j)
                    if (portal->m_farRoom->GetPortals()[j] != portal->m_twin)
                        mask |= 1u << j;
                portal->m_visibleMask = mask;
            }
        gametest::PlaceCamera(kit.scene, kEye);
        kit.scene.getActiveCamera()->setFarValue(5000.0f);
        kit.scene.m_previousCameraPosition = kEye;
        kit.scene.SetCurrentRoom(rooms.front());
        nodes = std::make_unique<Nodes>(level.driver.get(), [this](int i) {
            return rooms[static_cast<std::size_t>(i % kRooms)]->m_node;
        });
    }
    // A doorway over the whole wall at depth z.
    void Wall(SceneRoom* a, SceneRoom* b, float z)
    {
        ScenePortal* there =
            kit.Connect(a, b, aabbox3df(-kHalfWidth, -kHalfHeight, z - 10, kHalfWidth, kHalfHeight, z + 10));
        for (ScenePortal* p : {there, there->m_twin}) {
            p->m_corners[0] = {-kHalfWidth, -kHalfHeight, z};
            p->m_corners[1] = {-kHalfWidth, kHalfHeight, z};
            p->m_corners[2] = {kHalfWidth, kHalfHeight, z};
            p->m_corners[3] = {kHalfWidth, -kHalfHeight, z};
        }
        there->m_normal = vector3df(0, 0, 1);
        there->m_twin->m_normal = vector3df(0, 0, -1);
    }

    gametest::LevelScene level;
    gametest::LevelRooms kit{level.driver};
    std::vector<SceneRoom*> rooms;
    std::unique_ptr<Nodes> nodes;
};

struct EngineFrame
{
    EngineFrame()
    {
        camera = new zanith::scene::CCameraSceneNode(-1, kEye, kEye + vector3df(0, 0, 100), false);
        camera->setFarValue(5000.0f);
        scene->getRootSceneNode()->addChild(camera);
        camera->updateAbsolutePosition();
        scene->setActiveCamera(camera);
    }
    gametest::LevelScene level;
    boost::intrusive_ptr<zanith::scene::CSceneManager> scene{
        new zanith::scene::CSceneManager(level.driver, nullptr, new zanith::scene::CSceneGraphCuller)};
    boost::intrusive_ptr<zanith::scene::ICameraSceneNode> camera;
    Nodes nodes{level.driver.get(), [this](int) { return scene->getRootSceneNode(); }};
};

void BM_RenderFrame(benchmark::State& state)
{
    LevelFrame frame;
    std::int64_t drawn = 0;
    for (auto _ : state) {
        frame.kit.scene.RenderFrame(nullptr);
        drawn = EndFrame(*frame.level.driver);
    }
    state.counters["drawn"] = static_cast<double>(drawn);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kNodes);
    // The engine's frame is our own code too, with its own culler and lists where the level scene walks its portals and
    // runs the game's passes: other work, a self-check.
    state.SetLabel("check=BM_EngineRenderFrame");
}

void BM_EngineRenderFrame(benchmark::State& state)
{
    EngineFrame frame;
    std::int64_t drawn = 0;
    for (auto _ : state) {
        frame.scene->renderFrame(frame.camera, false, true);
        drawn = EndFrame(*frame.level.driver);
    }
    state.counters["drawn"] = static_cast<double>(drawn);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kNodes);
}

BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineRenderFrame)->Unit(benchmark::kMicrosecond);

} // namespace
