#pragma once

#include "zanith/collada/IMesh.h"
#include "zanith/res/SRecord.h"

#include <cstdint>
#include <vector>

namespace zanith {
namespace res {
class COnDemandBlock;
}
namespace collada {

class CRootSceneNode;

// The mesh of a morph controller: a base mesh and one mesh per morph target,
// each with a weight. For every buffer of the base it produces positions and
// normals as the weighted sum of the base's and the targets' (everything else
// the buffer draws is the base buffer's, shared). Per-buffer flag i set means
// buffer i is bound to output storage of its own.
//
// Morph data (in the image, or at the start of an on-demand block): 0 the
// source URL ("#" and a geometry or controller id), 4 method (0 normalized:
// the base weight is 1 minus the target weights; else relative), 16 table of
// target geometry indices, 24 table of initial weights (its count unused).
class CMorphingMesh : public IMesh
{
public:
    struct SBufferEntry
    {
        boost::intrusive_ptr<scene::CMeshBuffer> buffer;
        boost::intrusive_ptr<video::CMaterial> material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map;
    };
    struct STarget
    {
        boost::intrusive_ptr<IMesh> mesh;
        float weight = 0.0f;
    };
    // Bit 31 of blendBuffer's argument: map the output with this flag.
    static constexpr std::uint32_t OutputMapFlag = 0x80000000u;

    CMorphingMesh(const CColladaDatabase& database, video::IVideoDriver* driver, const res::SRecord& controller,
                  CRootSceneNode* root);
    ~CMorphingMesh() override;

    // Builds the base (entry 0, weight 1) and the targets, and sizes the
    // buffer entries to the base's buffer count.
    void initTargets(video::IVideoDriver* driver, CRootSceneNode* root);
    // Blends buffer (a & ~OutputMapFlag) into its own position and normal
    // streams. Sources that cannot be read are left out.
    void blendBuffer(std::uint32_t a);

    // A morphing mesh is not cloned.
    boost::intrusive_ptr<scene::IMesh> clone() override { return nullptr; }
    std::uint32_t getMeshBufferCount() const override;
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap>
    getMaterialVertexAttributeMap(std::uint32_t index) const override;
    // The base first, then this mesh's own entry.
    void setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) override;
    const core::aabbox3df& getBoundingBox() const override;
    void setBoundingBox(const core::aabbox3df&) override {}

    std::uint32_t getMeshType() const override { return EMT_MORPHING; }
    std::uint32_t onPrepareBuffer(std::uint32_t pass, video::IVideoDriver* driver, std::uint32_t buffer) override;
    void onBufferDrawn(video::IVideoDriver* driver, std::uint32_t buffer) override;
    // perDraw false: every buffer gets dedicated output storage made with
    // usage; true: output storage is borrowed for each draw.
    std::uint32_t setBufferUsage(video::IVideoDriver* driver, bool perDraw,
                                 const CColladaFactory::SSkinnedBufferConfig& usage,
                                 const std::uint32_t* hints) override;
    const scene::SGeometryBlock* getGeometryData() const override;

    // Entry 0 is the base, entries 1 to n the morph targets.
    std::uint32_t getTargetCount() const { return static_cast<std::uint32_t>(m_targets.size()); }
    const STarget& getTarget(std::uint32_t index) const { return m_targets[index]; }
    // The weight an animation writes for morph target k (counted from 0 after
    // the base); null outside the targets.
    float* getTargetWeight(std::uint32_t k);
    std::int32_t getMethod() const { return m_method; }
    // Told by the root when it goes first: nothing to remove the mesh from then.
    void forgetRoot() { m_root = nullptr; }
    // The on-demand block of the morph data; null when the file keeps it in memory.
    res::COnDemandBlock* getSharedBlock() const { return m_block.get(); }

private:
    // The morph data's fields, read from the image or the loaded block.
    const char* morphSourceUrl() const;
    const std::uint8_t* morphTable(std::uint32_t field, std::uint32_t count) const;
    std::uint32_t morphTargetCount() const;
    res::SRecord morphTargetGeometry(std::uint32_t k) const;
    bool dirty(std::uint32_t buffer) const { return buffer >= m_dirty.size() || m_dirty[buffer]; }
    void logOnce(bool& said, const char* what) const;

    std::vector<SBufferEntry> m_entries;
    std::vector<STarget> m_targets;
    res::SRecord m_morphData;
    boost::intrusive_ptr<res::COnDemandBlock> m_block;
    CRootSceneNode* m_root = nullptr;
    std::int32_t m_method = 0;
    // Buffer i must be blended before its next use with its own storage.
    std::vector<bool> m_dirty;
    mutable bool m_shortTargetSaid = false;
    mutable bool m_unreadableSaid = false;
};

} // namespace collada
} // namespace zanith
