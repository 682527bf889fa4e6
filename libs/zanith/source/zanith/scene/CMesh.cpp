/*
 * Keeps a mesh as one list of entries and computes its box from the vertices those entries refer
 * to. Access by index is checked against the list: past the end, getters give null and the setter
 * does nothing. Changes to the list leave the box alone, so it has to be recalculated or set
 * afterwards.
 */
#include "zanith/scene/CMesh.h"

namespace zanith {
namespace scene {

boost::intrusive_ptr<IMesh> CMesh::clone()
{
    boost::intrusive_ptr<CMesh> copy(new CMesh);
    // Copies the pointers: replacing a material in the clone leaves the source alone, but a change
    // inside a shared material shows in both.
    copy->m_entries = m_entries;
    copy->m_box = m_box;
    return copy;
}

boost::intrusive_ptr<CMeshBuffer> CMesh::getMeshBuffer(std::uint32_t index) const
{
    return index < m_entries.size() ? m_entries[index].buffer : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CMesh::getMaterial(std::uint32_t index) const
{
    return index < m_entries.size() ? m_entries[index].material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CMesh::getMaterialVertexAttributeMap(std::uint32_t index) const
{
    return index < m_entries.size() ? m_entries[index].attributeMap : nullptr;
}

void CMesh::setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                        const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap)
{
    if (index >= m_entries.size())
        return;
    m_entries[index].material = material;
    m_entries[index].attributeMap = attributeMap;
}

void CMesh::addMeshBuffer(const boost::intrusive_ptr<CMeshBuffer>& buffer,
                          const boost::intrusive_ptr<video::CMaterial>& material,
                          const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap)
{
    if (buffer)
        m_entries.push_back(SBufferEntry{buffer, material, attributeMap});
}

void CMesh::recalculateBoundingBox()
{
    if (m_entries.empty()) {
        m_box = core::aabbox3df(0, 0, 0, 0, 0, 0);
        return;
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // Can be dereferenced unchecked because addMeshBuffer admits no null buffer.
        const CMeshBuffer& buffer = *m_entries[i].buffer;
        const std::uint32_t first = buffer.PrimitiveStream.VertexStart;
        const std::uint32_t end = buffer.PrimitiveStream.VertexEnd;
        core::aabbox3df box;
        if (buffer.VertexStreams && first < end)
            buffer.VertexStreams->computeBoundingBox(first, end, box);
        // The first box replaces the old one even when it is empty.
        if (i == 0) {
            m_box = box;
        } else if (!box.isEmpty()) {
            m_box.addInternalPoint(box.MaxEdge);
            m_box.addInternalPoint(box.MinEdge);
        }
    }
}

void CMesh::clear()
{
    // Swapping with a temporary gives the storage back too, where the vector's own clear would
    // keep its capacity.
    std::vector<SBufferEntry>().swap(m_entries);
}

} // namespace scene
} // namespace zanith
