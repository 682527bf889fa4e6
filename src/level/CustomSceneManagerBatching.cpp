// The level's static batching: every room's geometry, the rooms' skinned-only
// dynamic objects and the flagged placed objects are drawn once into the
// draw compiler, whose batch-mesh pass bakes them into the "RoomBatch" node's
// mesh; the rooms and objects then claim their segment groups from the node.
#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

#include "level/CBatchMesh.h"
#include "level/CCreateBatchMeshPass.h"
#include "level/CustomSceneManager.h"
#include "level/SceneNodeKinds.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "level/SceneRoomMap.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsManager.h"
#include "resources/AKLogger.h"
#include "render/ManualBatchCompileCallback.h"
#include "render/ManualBatchSceneNode.h"
#include "services/GameServices.h"
#include "zanith/scene/SDrawCompiler.h"

namespace {

using zanith::scene::ISceneNode;

// Game-data bit of dynamic objects whose geometry went into the room batch;
// the room bind gives them segment groups of their own.
constexpr std::uint32_t kGameDataBatchedDynamic = SceneRoom::k_batchedDynamicGameData;

template <class Visit>
void ForEachFlaggedEntry(const BatchObjectTable* table, Visit visit)
{
    if (!table)
        return;
    for (const auto& [key, entries] : *table)
        for (const BatchObjectEntry& entry : entries)
            if (entry.batch && entry.object)
                visit(*entry.object);
}

// The first steps of both build sequences: the model's rooms collected and
// a physics world around them, the rooms' box grown by half its size on
// every side. Null, logged, without a model.
std::unique_ptr<PhysicsManager> CollectToolRooms(CustomSceneManager& scene, SceneObject* levelModel)
{
    if (!levelModel || !levelModel->GetRootNode()) {
        AKLogger::LogGeneral("ERROR: the level build has no level model\n");
        return nullptr;
    }
    scene.m_levelModelFileId = levelModel->GetModelId();
    AKLogger::LogGeneral("Loading rooms...\n");
    scene.CollectRooms(levelModel->GetRootNode());
    AKLogger::LogGeneral("Initializing physics...\n");
    const zanith::core::aabbox3df rooms = scene.GetRoomsBoundingBox();
    const zanith::core::vector3df half = (rooms.MaxEdge - rooms.MinEdge) * 0.5f;
    const zanith::core::vector3df min = rooms.MinEdge - half;
    const zanith::core::vector3df max = rooms.MaxEdge + half;
    const float bounds[6] = {min.X, min.Y, min.Z, max.X, max.Y, max.Z};
    return std::make_unique<PhysicsManager>(bounds);
}

} // namespace

void CustomSceneManager::BakeLevel(SceneObject* levelModel, std::int32_t meshFileId, std::int32_t moppFileId)
{
    const std::unique_ptr<PhysicsManager> physics = CollectToolRooms(*this, levelModel);
    if (!physics)
        return;
    AKLogger::LogGeneral("Batching rooms...\n");
    CompileBatches(nullptr, physics->GetEnvironmentMesh(), false);
    if (meshFileId != -1) {
        AKLogger::LogGeneral("Saving .MESH...\n");
        // The physics side reads level meshes but has no writer for them.
        AKLogger::LogGeneral("ERROR: the level collision mesh cannot be saved to %d\n", meshFileId);
    }
    if (moppFileId != -1) {
        AKLogger::LogGeneral("Compiling and saving .MOPP...\n");
        physics->GetEnvironmentMesh()->Compile(moppFileId, true);
    }
    AKLogger::LogGeneral("Done\n");
}

void CustomSceneManager::LoadLevel(SceneObject* levelModel, std::int32_t cellSize)
{
    const std::unique_ptr<PhysicsManager> physics = CollectToolRooms(*this, levelModel);
    if (!physics)
        return;
    AKLogger::LogGeneral("Batching rooms...\n");
    CompileBatches(nullptr, physics->GetEnvironmentMesh(), true);
    physics->GetEnvironmentMesh()->Compile(-1, false);
    AKLogger::LogGeneral("Computing room map...\n");
    m_roomMap = std::make_unique<SceneRoomMap>(this);
    m_roomMap->Compute(cellSize, physics.get());
    AKLogger::LogGeneral("Computing portal to portal visibility...\n");
    SetupRooms(levelModel->GetRootNode());
    for (SceneRoom* room : m_rooms)
        room->ComputePortalData();
    AKLogger::LogGeneral("Done\n");
}

void CustomSceneManager::CompileBatches(const BatchObjectTable* table, PhysicsEnvironmentMesh* collisionMesh,
                                        bool roomIndices)
{
    using Mesh = ManualBatchSceneNode::Mesh;
    boost::intrusive_ptr<Mesh> mesh(new Mesh());
    boost::intrusive_ptr<ManualBatchSceneNode> batch(new ManualBatchSceneNode(-1, getVideoDriver(), mesh));
    // A previous batch leaves the scene now but lives until every room has
    // been bound anew: until then rooms still point into its groups, and the
    // loading pump may draw them.
    const NodePtr previous = m_batchNode;
    if (previous)
        previous->remove();
    m_batchNode = batch;

    std::vector<ISceneNode::Ptr> nodes;
    for (SceneRoom* room : m_rooms) {
        if (room->m_node)
            nodes.push_back(room->m_node);
        for (ISceneNode* dynamic : room->m_dynamicNodes) {
            if (!dynamic || !HasOnlySkinnedMeshes(dynamic))
                continue;
            SceneObject::SetGameData(dynamic, kGameDataBatchedDynamic, true);
            nodes.push_back(dynamic);
        }
    }

    m_batchObjectTable = table;
    ForEachFlaggedEntry(table, [&](SceneObject& object) {
        object.SetBatchNode(batch.get(), this);
        object.RebuildLevelOfDetail();
        HideMuzzleNodes(&object);
        object.SelectMostDetailedLevel();
        if (object.GetRootNode())
            nodes.push_back(object.GetRootNode());
    });

    {
        boost::intrusive_ptr<zanith::scene::SDrawCompiler> compiler(
            new zanith::scene::SDrawCompiler(this, getVideoDriver()));
        ManualBatchCompileCallback callback(this, batch.get());
        zanith::scene::CCreateBatchMeshPass<ManualBatchSceneNode> pass(mesh.get(), batch.get());
        pass.setSegmentCompileCallback(&callback);
        pass.setStartOfBatchCallback(&callback);
        pass.setEndOfBatchCallback(&callback);
        compiler->addPass(&pass);
        compiler->compileNodes(nodes);
        batch->onMeshUpdated();
    }
    nodes.clear();
    getRootSceneNode()->addChild(batch);

    // The pump runs the loading screen's frame; it must leave the room array
    // alone, so the loop walks it by index and checks that in debug builds.
    const std::size_t roomCount = m_rooms.size();
    for (std::size_t i = 0; i < roomCount; ++i) {
        m_rooms[i]->Init(batch.get(), collisionMesh, roomIndices ? static_cast<std::int32_t>(i) : -1);
        if (GameServices* services = GameServices::Get())
            services->PumpWhileLoading();
        assert(m_rooms.size() == roomCount);
    }

    ForEachFlaggedEntry(table, [](SceneObject& object) {
        object.SetBatchSegment();
        object.ResetLevelOfDetail();
    });
    batch->FinishCompile();
    m_batchObjectTable = nullptr;
}
