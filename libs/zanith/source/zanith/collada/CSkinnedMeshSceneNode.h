#pragma once

#include "zanith/collada/CMeshSceneNode.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/collada/animation/ISkinnedMesh.h"

namespace zanith {
namespace collada {

// Draws a skinned mesh of a scene database. Drawing and culling see the
// mesh's render transformation of the node's matrix as the node's absolute
// transformation (the identity while the skin is active, its vertices being
// in world space), and the world box is recomputed whenever the skin moved or
// skinning was switched.
class CSkinnedMeshSceneNode : public CMeshSceneNode
{
public:
    CSkinnedMeshSceneNode(const boost::intrusive_ptr<ISkinnedMesh>& mesh, const res::SRecord& record,
                          std::int32_t id, const core::vector3df& position, const core::quaternion& rotation,
                          const core::vector3df& scale);
    ~CSkinnedMeshSceneNode() override;

    void onAnimate(std::uint32_t timeMs) override;
    // The node's box under getAbsoluteTransformation; an empty box is kept as it is.
    const core::aabbox3df& getTransformedBoundingBox(std::uint32_t part) override;
    const core::CMatrix4& getAbsoluteTransformation() const override;
    std::uint32_t getType() const override { return ESNT_DAE_SKINNED_MESH; }

    // The game switches skinning through the nodes of this type.
    void setSkinningEnabled(bool enabled);
    ISkinnedMesh* getSkinnedMesh() const { return m_skinnedMesh; }

private:
    ISkinnedMesh* m_skinnedMesh;
    mutable core::CMatrix4 m_renderTransformation;
    core::aabbox3df m_worldBox;
};

} // namespace collada
} // namespace zanith
