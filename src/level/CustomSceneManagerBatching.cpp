// The level's static batching: every room's geometry, the rooms' skinned-only
// dynamic objects and the flagged placed objects are drawn once into the
// draw compiler, whose batch-mesh pass bakes them into the "RoomBatch" node's
// mesh; the rooms and objects then claim their segment groups from the node.
#include <cassert>
#include <cstddef>
#include <vector>

#include "level/CBatchMesh.h"
#include "level/CCreateBatchMeshPass.h"
#include "level/CustomSceneManager.h"
#include "level/SceneNodeKinds.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "render/ManualBatchCompileCallback.h"
#include "render/ManualBatchSceneNode.h"
#include "shell/Application.h"
#include "zanith/scene/SDrawCompiler.h"

namespace {

using zanith::scene::ISceneNode;

// Game-data bit of dynamic objects whose geometry went into the room batch;
// the room bind gives them segment groups of their own.
constexpr std::uint32_t kGameDataBatchedDynamic = SceneRoom::k_batchedDynamicGameData;

// A dynamic object is batched when its subtree draws skinned meshes only.
bool IsSkinnedOnly(ISceneNode* node)
{
    std::vector<ISceneNode::Ptr> found;
    node->getSceneNodesFromType(scenenodekinds::kTypeMesh, found);
    if (!found.empty())
        return false;
    node->getSceneNodesFromType(scenenodekinds::kTypeSkinned, found);
    return !found.empty();
}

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

} // namespace

void CustomSceneManager::CompileBatches(const BatchObjectTable* table, PhysicsEnvironmentMesh* collisionMesh,
                                        bool roomIndices)
{
    using Mesh = ManualBatchSceneNode::Mesh;
    boost::intrusive_ptr<Mesh> mesh(new Mesh());
    boost::intrusive_ptr<ManualBatchSceneNode> batch(new ManualBatchSceneNode(-1, getVideoDriver(), mesh));
    if (m_batchNode)
        m_batchNode->remove();
    m_batchNode = batch;

    std::vector<ISceneNode::Ptr> nodes;
    for (SceneRoom* room : m_rooms) {
        if (room->m_node)
            nodes.push_back(room->m_node);
        for (ISceneNode* dynamic : room->m_dynamicNodes) {
            if (!dynamic || !IsSkinnedOnly(dynamic))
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
        Application::PumpWhileLoading();
        assert(m_rooms.size() == roomCount);
    }

    ForEachFlaggedEntry(table, [](SceneObject& object) {
        object.SetBatchSegment();
        object.ResetLevelOfDetail();
    });
    batch->FinishCompile();
    m_batchObjectTable = nullptr;
}
