#pragma once

#include <cstdint>

namespace zanith::scene {
class ISceneNode;
}

// Whether part `part` of a node may join the driver's batch of small draws:
// not when it has more vertices than the batch takes; a mesh or skinned mesh
// part when its buffer (part - 1) keeps its index and vertex data in driver
// buffers; a particle emitter always; any other node only on rendering
// layer 1111.
bool CanBatchDraw(zanith::scene::ISceneNode* node, std::uint32_t part);

// The most vertices one batched part may have.
inline constexpr std::int32_t kBatchVertexLimit = 256;
