#pragma once

#include "zanith/scene/IMesh.h"
#include "zanith/video/material/CMaterial.h"

#include <vector>

namespace zanith {
namespace scene {

// The plain mesh: mesh buffers in the order they were added, each with the
// material that draws it and the map of its streams to that material's
// attributes, and one box for the whole mesh. Clones share the buffers,
// materials and maps; nothing is deep-copied.
class CMesh : public IMesh
{
public:
    struct SBufferEntry
    {
        boost::intrusive_ptr<CMeshBuffer> buffer;
        boost::intrusive_ptr<video::CMaterial> material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> attributeMap;
    };

    CMesh() = default;

    boost::intrusive_ptr<IMesh> clone() override;
    std::uint32_t getMeshBufferCount() const override { return static_cast<std::uint32_t>(m_entries.size()); }
    boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap>
    getMaterialVertexAttributeMap(std::uint32_t index) const override;
    // An index out of range is ignored.
    void setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    void setBoundingBox(const core::aabbox3df& box) override { m_box = box; }

    // Appends an entry; a null buffer is not added. The box is not updated.
    void addMeshBuffer(const boost::intrusive_ptr<CMeshBuffer>& buffer,
                       const boost::intrusive_ptr<video::CMaterial>& material,
                       const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap);
    // The box of the buffers' positions over their vertex ranges (the all-zero
    // box without buffers). A later buffer with no vertices in its range adds
    // nothing: its empty box would otherwise stretch the mesh box to the whole
    // float range.
    void recalculateBoundingBox();
    // Drops every entry; the box stays as it was.
    void clear();

private:
    std::vector<SBufferEntry> m_entries;
    core::aabbox3df m_box;
};

} // namespace scene
} // namespace zanith
