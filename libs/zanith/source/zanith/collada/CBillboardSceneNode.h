#pragma once

#include "zanith/collada/CSceneNode.h"

namespace zanith {
namespace collada {

// A database node that turns its subtree towards the active camera whenever
// its absolute transformation is brought up to date: fully (its front axis at
// the camera or parallel to the screen) or only about its up axis.
//
// Billboard block (self-relative at node record offset 76): 0 orientation
// mode (s32, 2 = about the up axis only), 4 facing reference (s32, 2 = the
// camera's view axes, else the direction to the camera's position), 8 front
// axis, 20 up axis (3 × f32 each, in the parent's space).
class CBillboardSceneNode : public CSceneNode
{
public:
    static constexpr std::uint32_t BlockSize = 32;

    CBillboardSceneNode(const CColladaDatabase& database, const res::SRecord& record);

    std::uint32_t getType() const override { return ESNT_DAE_BILLBOARD; }
    // The local box under the parent's absolute transformation (not the node's
    // own, which holds the facing rotation), so the box does not turn with the
    // camera. Recomputed while the box-dirty flag is set.
    const core::aabbox3df& getTransformedBoundingBox(std::uint32_t part) override;
    // Recomputes the facing on every call; answers true.
    bool updateAbsolutePosition() override;
    // The children's box widened to every orientation the facing can give.
    void computeBoundingBox() override;

    // The first and second word of the block; 0 when the node has none.
    std::int32_t getOrientationMode() const;
    std::int32_t getFacingReference() const;

private:
    res::SRecord block() const;
    core::vector3df blockVector(std::uint32_t offset) const;

    // A degenerate block is a content error that makes the subtree vanish:
    // said once per node.
    bool m_degenerateLogged = false;
};

} // namespace collada
} // namespace zanith
