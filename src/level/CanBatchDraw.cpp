/*
 * Decides from vertex count, node type and rendering layer whether one part of a node can be
 * merged with other small draws.
 */
#include "level/CanBatchDraw.h"

#include "level/SceneNodeKinds.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/IMeshSceneNode.h"
#include "zanith/video/material/CMaterial.h"

namespace {

// The rendering layer of nodes that draw through the batch.
constexpr std::int32_t kBatchedLayer = 1111;

} // namespace

bool CanBatchDraw(zanith::scene::ISceneNode* node, std::uint32_t part)
{
    // Tested before the type, so the limit binds emitters and layer 1111 nodes too: 256 passes,
    // 257 does not.
    if (!node || node->queryPartValue(part) > kBatchVertexLimit)
        return false;
    const std::uint32_t type = node->getType();
    if (type == zanith::collada::ESNT_DAE_MESH || type == zanith::collada::ESNT_DAE_SKINNED_MESH) {
        const auto mesh = scenenodekinds::MeshOf(node);
        // Mesh parts count from 1: part 3 reads buffer 2, and part 0 gets null and is refused.
        const auto buffer = mesh && part > 0 ? mesh->getMeshBuffer(part - 1) : nullptr;
        return buffer && buffer->PrimitiveStream.IndexBuffer && buffer->VertexStreams &&
               !buffer->VertexStreams->streams.empty() && buffer->VertexStreams->streams.front().buffer;
    }
    if (type == zanith::collada::ESNT_DAE_PARTICLE_EMITTER)
        return true;
    return node->getRenderingLayer() == kBatchedLayer;
}
