/*
 * Passes each segment the batch compiler reports on to the batch node, which holds its key and
 * material until the mesh is built.
 */
#include "render/ManualBatchCompileCallback.h"

#include "level/SceneObject.h"
#include "render/ManualBatchSceneNode.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/scene/ISceneNode.h"

void ManualBatchCompileCallback::onSegmentCompiled(zanith::scene::SSegmentCompileInfo& info)
{
    info.result = 0;
    if (!m_node || !info.node)
        return;
    const SceneObject::UserData* data = SceneObject::UserData::Of(info.node);
    // Buffer position 2 of a node with id 7 gives 0x0000000200000007.
    const std::uint64_t key = (std::uint64_t(info.bufferIndex) << 32) | (data ? data->m_id : 0u);
    m_node->AddCompiledSegment(info.node, info.segmentId, key);
    // Position 0 is excluded because the material index is one less.
    if (info.node->getType() == zanith::collada::ESNT_DAE_MESH && info.bufferIndex > 0)
        m_node->SetSourceMaterial(static_cast<std::int32_t>(info.segmentId),
                                  info.node->getMaterial(info.bufferIndex - 1));
}
