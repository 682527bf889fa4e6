#pragma once

#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/animation/ISkinnedMesh.h"
#include "zanith/collada/animation/SSkinRecord.h"
#include "zanith/collada/animation/ISkinTechnique.h"
#include "zanith/res/SRecord.h"

#include <memory>
#include <vector>

namespace zanith {
namespace res {
class COnDemandBlock;
}
namespace collada {

// The mesh of a skin controller: it wraps the controller's source mesh (the
// database mesh of the skinned geometry, which holds the bind-pose vertices),
// keeps one output buffer per source buffer and skins each buffer with the
// technique its material allows, in the vertex shader or on the processor.
// The skin record is read in place, in the file's image or in the skin's
// on-demand block, which the meshes of one skin share. Without a readable
// skin record or source mesh the mesh has no buffers and does nothing.
class CSkinnedMesh : public ISkinnedMesh
{
public:
    CSkinnedMesh(const CColladaDatabase& database, video::IVideoDriver* driver, const res::SRecord& controller,
                 CRootSceneNode* root, bool skinOncePerTick);
    ~CSkinnedMesh() override;

    // A skinned mesh is not copied.
    boost::intrusive_ptr<scene::IMesh> clone() override { return nullptr; }
    std::uint32_t getMeshBufferCount() const override { return static_cast<std::uint32_t>(m_entries.size()); }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap>
    getMaterialVertexAttributeMap(std::uint32_t index) const override;
    // Makes the next registration choose and prepare the buffer again.
    void setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) override;
    // Recomputed first when the joints moved.
    const core::aabbox3df& getBoundingBox() const override;
    // Prepares every buffer, then applies a pending off switch again.
    void onRegisterSceneNode(std::uint32_t context) override;
    std::uint32_t getMeshType() const override { return EMT_SKINNED; }
    void onAnimate(std::uint32_t timeMs) override;
    std::uint32_t onPrepareBuffer(std::uint32_t pass, video::IVideoDriver* driver, std::uint32_t buffer) override;
    void onBufferDrawn(video::IVideoDriver* driver, std::uint32_t buffer) override;
    // Sets the source up to be drawn from (no written data of its own), then
    // prepares the largest groups first and sets the initial skinning state.
    std::uint32_t setBufferUsage(video::IVideoDriver* driver, bool pooledOutput,
                                 const CColladaFactory::SSkinnedBufferConfig& usage,
                                 const std::uint32_t* hints) override;
    CColladaFactory::SSkinnedBufferConfig getBufferUsage() const override { return m_usage; }
    const scene::SGeometryBlock* getGeometryData() const override;

    bool prepareBuffer(std::uint32_t buffer, std::uint32_t hint) override;
    bool isSoftwareSkinned() override;
    bool isBufferSoftwareSkinned(std::uint32_t buffer) const override;
    void skinBuffer(std::uint32_t buffer) override;
    void updateJointMatrices(std::uint32_t buffer, video::CMaterial* material) override;
    void bindRoot(CRootSceneNode* root) override;
    const core::CMatrix4& getBindShapeMatrix() const override { return m_bindShape; }
    detail::ISkinTechnique* getSkinTechnique(std::uint32_t buffer) const override;
    detail::ISkinTechnique* getOwnSkinTechnique(std::uint32_t which) const override
    {
        return which == 0 ? m_hardware.get() : which == 1 ? m_software.get() : nullptr;
    }
    std::uint8_t getBufferJointOffset(std::uint32_t buffer) const override;
    void setBufferJointOffset(std::uint32_t buffer, std::uint8_t offset) override;
    std::uint8_t getBufferInfluenceCount(std::uint32_t buffer) const override;
    void setBufferInfluenceCount(std::uint32_t buffer, std::uint8_t count) override;
    // On: the software buffers' position and normal streams are detached for
    // the next skinning to fill. Off: they draw the source's again, unless
    // buffer 0 holds a processed (frozen) pose.
    void setSkinningEnabled(bool enabled) override;

    // Bone remap entry 0 to 6: the vertices bound to each source node follow
    // its target node instead, from the next skinning on; applying an entry
    // again replaces its pairs. Pairs with a missing node are skipped; false
    // for an entry out of range.
    bool applyBoneRemap(std::uint32_t entry, scene::ISceneNode* const* from, scene::ISceneNode* const* to,
                        std::int32_t count);
    // Drops the entry's pairs: its vertices follow their own joints again.
    void resetBoneRemap(std::uint32_t entry);

    // Null when the controller's skin could not be read.
    const SSkinRecord& getSkinRecord() const { return m_skin; }
    const detail::SSkinState& getSkinState() const { return m_skinState; }
    IMesh* getSourceMesh() const { return m_source.get(); }
    CRootSceneNode* getRootNode() const { return m_root; }
    res::COnDemandBlock* getSkinBlock() const { return m_block.get(); }
    detail::ISkinTechnique* getHardwareTechnique() const { return m_hardware.get(); }
    detail::ISkinTechnique* getSoftwareTechnique() const { return m_software.get(); }

private:
    // The skin record of the controller, in the image or in its on-demand block.
    bool openSkinRecord(video::IVideoDriver* driver, const res::SRecord& controller);
    // The source mesh of the skin's geometry and one entry per buffer.
    void loadSkinRecord(video::IVideoDriver* driver);
    void selectTechnique(std::uint32_t buffer);
    void computeBoundingBox() const;
    // Run by the last mesh of an on-demand skin before the block's data goes.
    void releaseBlockContent();
    detail::SBufferEntry* entry(std::uint32_t buffer);
    const detail::SBufferEntry* entry(std::uint32_t buffer) const;
    boost::intrusive_ptr<scene::CMeshBuffer> sourceBuffer(std::uint32_t buffer) const;

    SSkinRecord m_skin;
    core::CMatrix4 m_bindShape;
    std::vector<detail::SBufferEntry> m_entries;
    // Per buffer: its vertices reach past the skin's influence records, so the
    // shader cannot skin it.
    std::vector<bool> m_outsideInfluences;
    boost::intrusive_ptr<IMesh> m_source;
    CRootSceneNode* m_root = nullptr;
    CColladaFactory::SSkinnedBufferConfig m_usage;
    mutable core::aabbox3df m_box;
    std::unique_ptr<detail::ISkinTechnique> m_hardware;
    std::unique_ptr<detail::ISkinTechnique> m_software;
    boost::intrusive_ptr<res::COnDemandBlock> m_block;
    mutable detail::SSkinState m_skinState;
};

} // namespace collada
} // namespace zanith
