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
// its node. While the skin is active its vertices and box are in world space.
class ISkinnedMesh : public IMesh
{
public:
    // Bits of the state word.
    enum E_SKIN_STATE : std::uint32_t
    {
        ESS_ENABLED = 0x1,
        ESS_PREVIOUSLY_ENABLED = 0x2,
        ESS_SKIN_THIS_FRAME = 0x4,
        ESS_REQUEST_FORCED = 0x8,
        ESS_ACTIVE = 0x10,
        ESS_BOX_REEXPRESSED = 0x20
    };

    explicit ISkinnedMesh(const CColladaDatabase& database) : IMesh(database) {}

    // The box is already in the space the node draws in.
    core::aabbox3df getTransformedBoundingBox(const core::CMatrix4&) const override { return getBoundingBox(); }
    void setBoundingBox(const core::aabbox3df&) override {}

    // The matrix the node draws the mesh with, given the node's absolute one.
    virtual core::CMatrix4 getRenderTransformation(const core::CMatrix4& absolute) = 0;
    virtual bool isSoftwareSkinned() const = 0;
    virtual bool isBufferSoftwareSkinned(std::uint32_t buffer) const = 0;
    // Skins buffer i on the CPU into its stream records.
    virtual void skinBuffer(std::uint32_t buffer) = 0;
    // Writes buffer i's joint matrices into the material at the buffer's joint offset.
    virtual void updateJointMatrices(std::uint32_t buffer, video::CMaterial* material) = 0;
    // Records the root the skeleton binds to and resets the binding state.
    virtual void bindRoot(CRootSceneNode* root) = 0;
    virtual detail::ISkinTechnique* getSkinTechnique(std::uint32_t) const { return nullptr; }
    virtual std::uint8_t getBufferJointOffset(std::uint32_t) const { return 0; }
    virtual void setBufferJointOffset(std::uint32_t, std::uint8_t) {}
    virtual std::uint8_t getBufferInfluenceCount(std::uint32_t) const { return 255; }
    virtual void setBufferInfluenceCount(std::uint32_t, std::uint8_t) {}
    virtual void setSkinningEnabled(bool enabled) { setState(ESS_ENABLED, enabled); }
    // Chooses the skin technique of buffer i again for its material's
    // technique in effect; answers what changed (0: nothing).
    virtual std::uint8_t updateSkinTechnique(std::uint32_t buffer, std::uint32_t argument) { return 0; }

    // Skins this frame as asked, whatever the enabled state says.
    void requestSkinning(bool skin)
    {
        m_state |= ESS_REQUEST_FORCED;
        setState(ESS_SKIN_THIS_FRAME, skin);
    }
    void setSkinningActive(bool active)
    {
        setState(ESS_SKIN_THIS_FRAME | ESS_ACTIVE, active || (m_state & ESS_ENABLED));
    }
    // The per-step update: a skin switched off while its data is produced
    // outside drawing (processed) skins one more step to keep its last pose.
    void updateSkinningState(bool processed);
    // Moves a frozen skin's box with its node, once per step.
    void updateBoundingBox(core::aabbox3df& box);

    std::uint32_t getSkinningState() const { return m_state; }

protected:
    void setState(std::uint32_t bits, bool value) { m_state = value ? m_state | bits : m_state & ~bits; }

    std::uint32_t m_state = ESS_ENABLED | ESS_PREVIOUSLY_ENABLED;
    core::CMatrix4 m_freezeMatrix;
    core::CMatrix4 m_nodeMatrix;
};

} // namespace collada
} // namespace zanith
