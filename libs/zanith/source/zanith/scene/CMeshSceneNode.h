#pragma once

#include "zanith/scene/IMeshSceneNode.h"

namespace zanith {
namespace scene {

constexpr std::uint32_t ESNT_MESH = makeTypeCode('m', 'e', 's', 'h');

// Shows any mesh: registers each of its buffers for drawing in the mesh pass
// (and again in the second pass when the node's mesh flag is set) and draws one
// buffer per call with the node's absolute transformation. The render data of
// buffer i is i + 1.
class CMeshSceneNode : public IMeshSceneNode
{
public:
    CMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, std::int32_t id, const core::vector3df& position,
                   const core::quaternion& rotation, const core::vector3df& scale);

    bool onRegisterSceneNode(std::uint32_t part) override;
    // Draws buffer part - 1 with the node's absolute transformation.
    void render(std::uint32_t part) override;
    // The mesh's box; the empty box without a mesh.
    const core::aabbox3df& getBoundingBox(std::uint32_t) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    std::uint32_t getMaterialCount() const override { return m_mesh ? m_mesh->getMeshBufferCount() : 0; }
    // The culling setting is kept whole, not only its three low bits.
    void setAutomaticCulling(std::uint32_t, std::uint32_t mode) override { m_culling = mode; }
    std::uint32_t getAutomaticCulling(std::uint32_t) const override { return m_culling; }
    std::uint32_t getType() const override { return ESNT_MESH; }
    // Shares the mesh's buffers, materials and maps with this node.
    Ptr clone() override;
    boost::intrusive_ptr<IMesh> getMesh() const override { return m_mesh; }
    void setMesh(const boost::intrusive_ptr<IMesh>& mesh) override { m_mesh = mesh; }

private:
    boost::intrusive_ptr<IMesh> m_mesh;
    std::uint32_t m_culling;
};

} // namespace scene
} // namespace zanith
