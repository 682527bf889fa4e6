#pragma once

#include "zanith/collada/IMesh.h"
#include "zanith/core/CMatrix4.h"

#include <cstdint>

namespace zanith {
namespace video {
class CMaterial;
}
namespace collada {

class CRootSceneNode;
namespace detail {
class ISkinTechnique;
}

// Base of the skinned meshes of a scene database: the skinning state that
// decides whether the skin follows its joints, stays frozen in its last pose
// or shows its bind pose, and the two matrices that let a frozen skin follow
// its node. While the skin is active its vertices (or the shader's joint
// matrices) already hold the joints' world transformations: the mesh is
// drawn with the identity and its box is a world-space box.
class ISkinnedMesh : public IMesh
{
public:
    // Bits of the state word.
    enum E_SKIN_STATE : std::uint32_t
    {
        // Skinning is switched on.
        ESS_ENABLED = 0x1,
        // ESS_ENABLED as it was at the last animation step.
        ESS_PREVIOUSLY_ENABLED = 0x2,
        // The skin follows its joints this step.
        ESS_ACTIVE = 0x4,
        // ESS_ACTIVE was set from outside for the next step.
        ESS_FORCED = 0x8,
        // The technique processes the buffers.
        ESS_RUN = 0x10,
        // The box was moved with the node once this step.
        ESS_BOX_MOVED = 0x20,
        // The freeze matrix holds a forward transformation still to invert.
        ESS_INVERT_PENDING = 0x40,
        // Processed vertices go to buffers the driver lends per draw.
        ESS_POOLED_OUTPUT = 0x80,
        // The source mesh processed the buffer being drawn.
        ESS_SOURCE_PROCESSED = 0x200,
        // A buffer was prepared again while skinning was off: the off switch
        // must be applied again.
        ESS_REAPPLY_PENDING = 0x400
    };

    explicit ISkinnedMesh(const CColladaDatabase& database) : IMesh(database) {}

    // The box is already in the space the node draws in.
    core::aabbox3df getTransformedBoundingBox(const core::CMatrix4&) const override { return getBoundingBox(); }
    void setBoundingBox(const core::aabbox3df&) override {}
    // Gives the driver back the lent position and normal storage of buffer i
    // after its draw; an inactive mesh switches skinning on around it so the
    // streams are detached as they are while skinning.
    void onBufferDrawn(video::IVideoDriver* driver, std::uint32_t buffer) override;
    // The matrix the node draws the mesh with, given the node's absolute
    // one: the identity while active, the node's matrix times the bind shape
    // in bind pose, and for a frozen skin the node's matrix times the inverse
    // of its matrix at freeze time.
    core::CMatrix4 getRenderTransformation(const core::CMatrix4& absolute) override;
    // Chooses buffer i's technique and prepares its output; false when it was
    // prepared for the material's technique already.
    virtual bool prepareBuffer(std::uint32_t buffer, std::uint32_t hint) = 0;
    // Whether any buffer is skinned on the processor (choosing first).
    virtual bool isSoftwareSkinned() = 0;
    // Whether buffer i's current technique skins on the processor.
    virtual bool isBufferSoftwareSkinned(std::uint32_t buffer) const = 0;
    // Skins buffer i on the processor into its stream records.
    virtual void skinBuffer(std::uint32_t buffer) = 0;
    // Writes buffer i's joint matrices into the material at the buffer's joint offset.
    virtual void updateJointMatrices(std::uint32_t buffer, video::CMaterial* material) = 0;
    // Records the root the skeleton binds to and makes the joints be bound again.
    virtual void bindRoot(CRootSceneNode* root) = 0;
    virtual const core::CMatrix4& getBindShapeMatrix() const = 0;
    virtual detail::ISkinTechnique* getSkinTechnique(std::uint32_t) const { return nullptr; }
    // The mesh's own two skin techniques, 0 the first (hardware) and 1 the
    // second (software); null where the mesh has none.
    virtual detail::ISkinTechnique* getOwnSkinTechnique(std::uint32_t) const { return nullptr; }
    virtual std::uint8_t getBufferJointOffset(std::uint32_t) const { return 0; }
    virtual void setBufferJointOffset(std::uint32_t, std::uint8_t) {}
    virtual std::uint8_t getBufferInfluenceCount(std::uint32_t) const { return 255; }
    virtual void setBufferInfluenceCount(std::uint32_t, std::uint8_t) {}
    virtual void setSkinningEnabled(bool enabled) { setState(ESS_ENABLED, enabled); }
    // Chooses the skin technique of buffer i again for its material's
    // technique in effect; answers what changed (0: nothing).
    virtual std::uint8_t updateSkinTechnique(std::uint32_t buffer, std::uint32_t argument) { return 0; }

    // Makes the next step active or not, whatever the enabled state says.
    void requestSkinning(bool active)
    {
        m_state |= ESS_FORCED;
        setState(ESS_ACTIVE, active);
    }
    // The state after set-up: active and running unless skinning is off and
    // buffer 0 is drawn from the source.
    void setSkinningActive(bool processed)
    {
        setState(ESS_ACTIVE | ESS_RUN, processed || (m_state & ESS_ENABLED));
    }
    // The per-step update: a skin switched off while its data is produced
    // outside drawing (processed) stays active one more step to keep its
    // last pose.
    void updateSkinningState(bool processed);
    // Moves a frozen skin's box with its node, once per step.
    void updateBoundingBox(core::aabbox3df& box);

    std::uint32_t getSkinningState() const { return m_state; }
    bool isSkinningActive() const { return (m_state & ESS_ACTIVE) != 0; }
    bool isSkinningEnabled() const { return (m_state & ESS_ENABLED) != 0; }

protected:
    void setState(std::uint32_t bits, bool value) { m_state = value ? m_state | bits : m_state & ~bits; }

    std::uint32_t m_state = ESS_ENABLED | ESS_PREVIOUSLY_ENABLED;
    core::CMatrix4 m_freezeMatrix;
    core::CMatrix4 m_nodeMatrix;
};

} // namespace collada
} // namespace zanith
