#pragma once

#include "zanith/collada/CSceneNode.h"
#include "zanith/collada/IMesh.h"
#include "zanith/res/SRecord.h"
#include "zanith/scene/IMeshSceneNode.h"

namespace zanith {
namespace collada {

// Shows a database mesh (or any mesh a database builds): registers every
// buffer the mesh says is drawable, lets the mesh prepare each buffer, and
// draws one buffer per call, at once on the main thread or, from any other
// thread, as a graphics task the caller waits for. The render data of buffer
// i is i + 1.
class CMeshSceneNode : public scene::IMeshSceneNode
{
public:
    CMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, const res::SRecord& record, std::int32_t id,
                   const core::vector3df& position, const core::quaternion& rotation, const core::vector3df& scale);
    ~CMeshSceneNode() override;

    bool onRegisterSceneNode(std::uint32_t context) override;
    void render(std::uint32_t part) override;
    // Sets the driver's world transformation to world (with its box) and
    // draws buffer i of mesh with its material and map: all the driver work of
    // one draw, in one piece, so a worker's draw runs it as one graphics task
    // and another worker's draw cannot change the transformation in between.
    // The render transformation and the preparation are computed by then.
    void renderTask(IMesh& mesh, std::uint32_t buffer, const core::CMatrix4& world, const core::aabbox3df& worldBox);
    void onAnimate(std::uint32_t timeMs) override;
    // The vertex count of buffer part - 1; -1 when there is no such buffer.
    std::int32_t queryPartValue(std::uint32_t part) override;
    const core::aabbox3df& getBoundingBox(std::uint32_t part) const override;
    // With ESNF_BOX_FROM_VERTICES, the box of every float position of every
    // buffer under the absolute transformation, with the children's boxes.
    const core::aabbox3df& getTransformedBoundingBox(std::uint32_t part) override;
    // The record's UID, else the mesh's identifier, else "".
    const char* getUID() const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    std::uint32_t getMaterialCount() const override { return m_mesh ? m_mesh->getMeshBufferCount() : 0; }
    void setAutomaticCulling(std::uint32_t, std::uint32_t mode) override { m_culling = mode; }
    std::uint32_t getAutomaticCulling(std::uint32_t) const override { return m_culling; }
    std::uint32_t getType() const override { return ESNT_DAE_MESH; }
    // A database mesh node is not cloned.
    Ptr clone() override { return nullptr; }
    boost::intrusive_ptr<scene::IMesh> getMesh() const override { return m_mesh; }
    // The node keeps the mesh it was built with.
    void setMesh(const boost::intrusive_ptr<scene::IMesh>&) override {}

    const boost::intrusive_ptr<IMesh>& getDatabaseMesh() const { return m_mesh; }
    const res::SRecord& getRecord() const { return m_record; }
    // Two 16-bit values kinds of mesh nodes set apart: 0xFFFF, 0xFFFF here,
    // 0xFFFE, 0xFFFE for skinned nodes.
    std::uint16_t getValuePair(std::uint32_t i) const { return m_valuePair[i & 1]; }

protected:
    // Draws buffer index of mesh as render does for the node's own mesh; the
    // mesh is passed in, so draws of different meshes may run at once.
    void drawBuffer(IMesh& mesh, std::uint32_t index);
    void setValuePair(std::uint16_t first, std::uint16_t second)
    {
        m_valuePair[0] = first;
        m_valuePair[1] = second;
    }

private:
    void computeVertexBox();

    res::SRecord m_record;
    boost::intrusive_ptr<IMesh> m_mesh;
    std::uint32_t m_culling = scene::EAC_FRUSTUM_BOX;
    core::aabbox3df m_vertexBox;
    std::uint16_t m_valuePair[2] = {0xFFFF, 0xFFFF};
};

} // namespace collada
} // namespace zanith
