#pragma once

#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/IMesh.h"
#include "zanith/res/SRecord.h"
#include "zanith/scene/SGeometryBlock.h"

#include "brum/SpinLock.h"

#include <vector>

namespace zanith {
namespace res {
class COnDemandBlock;
}
namespace collada {

// The static mesh of one geometry record of a scene database: one mesh buffer
// per primitive group, reading the file's memory. By default every mesh of a
// geometry shares the same mesh buffers, cached in the file's runtime slots.
// In a file that keeps its geometry on disk (on demand), the geometry's block
// is read by the first mesh (or clone) that needs it and freed with the last;
// buffers still held elsewhere then first copy their data out of the block.
class CMesh : public IMesh
{
public:
    CMesh(const CColladaDatabase& database, video::IVideoDriver* driver, const res::SRecord& geometry,
          const CColladaFactory::SMeshBufferConfig& vertexUsage,
          const CColladaFactory::SMeshBufferConfig& indexUsage, bool shareBuffers, std::uint32_t extraMask);
    ~CMesh() override;

    // Guards the cached mesh buffers of the groups of loaded files.
    static brum::SpinLock ResFileSharedContentLock;

    // Shares the entries and the box; the identifier is empty. In an on-demand
    // file the clone takes a use of the block, so the data it draws lives as
    // long as it does.
    boost::intrusive_ptr<scene::IMesh> clone() override;
    std::uint32_t getMeshBufferCount() const override { return static_cast<std::uint32_t>(m_entries.size()); }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap>
    getMaterialVertexAttributeMap(std::uint32_t index) const override;
    void setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    void setBoundingBox(const core::aabbox3df& box) override { m_box = box; }

    std::uint32_t getMeshType() const override { return EMT_DATABASE; }
    const scene::SGeometryBlock* getGeometryData() const override { return m_hasBlock ? &m_block : nullptr; }

    const res::SRecord& getGeometry() const { return m_geometry; }
    // The on-demand block this mesh uses; null in files kept in memory.
    res::COnDemandBlock* getSharedBlock() const { return m_sharedBlock.get(); }

private:
    struct SEntry
    {
        boost::intrusive_ptr<scene::CMeshBuffer> buffer;
        boost::intrusive_ptr<video::CMaterial> material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map;
    };

    explicit CMesh(const CMesh& source);
    // Takes a use of the geometry's on-demand block; false when it cannot be read.
    bool acquireBlock(video::IVideoDriver* driver);
    void buildEntries(video::IVideoDriver* driver, const CColladaFactory::SMeshBufferConfig& vertexUsage,
                      const CColladaFactory::SMeshBufferConfig& indexUsage, bool shareBuffers,
                      std::uint32_t extraMask);
    // Run by the last user of the block before it is freed.
    void releaseBlockContent();

    std::vector<SEntry> m_entries;
    boost::intrusive_ptr<res::COnDemandBlock> m_sharedBlock;
    res::SRecord m_descriptor;
    res::SRecord m_geometry;
    scene::SGeometryBlock m_block;
    bool m_hasBlock = false;
    core::aabbox3df m_box;
};

} // namespace collada
} // namespace zanith
