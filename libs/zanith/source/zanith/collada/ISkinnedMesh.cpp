/*
 * Decides for each step whether a skin is active, and which matrix its node draws with as a
 * result. updateSkinningState settles the state bits, getRenderTransformation reads them and
 * captures the node's matrix when skinning ends, and onBufferDrawn releases the streams and clears
 * the buffer's flag. All of them share m_state, so the order of calls within a step matters.
 */
#include "zanith/collada/ISkinnedMesh.h"

#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/CMaterial.h"
#include "zanith/video/CMaterialRenderer.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IShader.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/SRenderPass.h"
#include "zanith/video/STechnique.h"

namespace zanith {
namespace collada {

namespace {

// N·S for affine matrices: the 3x3 parts multiplied, S's translation carried
// through N, and the last row (0, 0, 0, 1) whatever the inputs hold there.
core::CMatrix4 affineProduct(const core::CMatrix4& n, const core::CMatrix4& s)
{
    core::CMatrix4 out(core::CMatrix4::EM4CONST_NOTHING);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r) {
            // Matrices are stored by columns: element (r, c) is at 4 * c + r, and the translation
            // is at 12 to 14.
            float v = n.M[r] * s.M[4 * c] + n.M[4 + r] * s.M[4 * c + 1] + n.M[8 + r] * s.M[4 * c + 2];
            if (c == 3)
                v += n.M[12 + r];
            out.M[4 * c + r] = v;
        }
        out.M[4 * c + 3] = c == 3 ? 1.0f : 0.0f;
    }
    return out;
}

constexpr std::uint32_t PositionAndNormal = (1u << video::EVA_POSITION) | (1u << video::EVA_NORMAL);

// The vertex attributes the first pass of the material's technique reads.
std::uint32_t attributesDrawn(const video::CMaterial* material)
{
    // A zero mask means no attribute is known to be read, and onBufferDrawn passes it on as it is.
    if (!material || !material->getMaterialRenderer())
        return 0;
    const video::STechnique* technique = material->getMaterialRenderer()->getTechnique(material->getTechnique());
    if (!technique || !technique->PassCount || !technique->Passes || !technique->Passes[0].Shader)
        return 0;
    return technique->Passes[0].Shader->getVertexAttributeMask();
}

} // namespace

void ISkinnedMesh::updateSkinningState(bool processed)
{
    // With processed set, a skin just switched off stays active for this step through the
    // previously-enabled bit; that bit is cleared below, so the next step turns it inactive. A
    // forced step keeps the active bit it was given.
    if (!(m_state & ESS_FORCED))
        setState(ESS_ACTIVE, (m_state & ESS_ENABLED) || ((m_state & ESS_PREVIOUSLY_ENABLED) && processed));
    setState(ESS_PREVIOUSLY_ENABLED, (m_state & ESS_ENABLED) != 0);
    // Forcing lasts for one step.
    m_state &= ~ESS_FORCED;
    if (m_state & ESS_BOX_MOVED)
        m_state &= ~ESS_RUN;
    if (m_state & ESS_ACTIVE)
        m_state |= ESS_RUN;
    m_state &= ~ESS_BOX_MOVED;
}

void ISkinnedMesh::updateBoundingBox(core::aabbox3df& box)
{
    // An active skin's box is already in world space. The moved bit blocks a second call in the
    // same step, and updateSkinningState clears it for the next.
    if (!(m_state & (ESS_BOX_MOVED | ESS_ACTIVE))) {
        const core::CMatrix4 move = m_nodeMatrix * m_freezeMatrix;
        box = move.transformBox(box);
        m_freezeMatrix = m_nodeMatrix;
        core::CMatrix4 inverse;
        if (m_freezeMatrix.getInverse(inverse))
            m_freezeMatrix = inverse;
    }
    m_state |= ESS_BOX_MOVED;
}

core::CMatrix4 ISkinnedMesh::getRenderTransformation(const core::CMatrix4& absolute)
{
    if (m_state & ESS_ACTIVE) {
        // The last active step after switching off captures the node.
        if (!(m_state & ESS_ENABLED)) {
            m_freezeMatrix = absolute;
            m_state |= ESS_INVERT_PENDING;
        }
        // Active vertices are already in world space, so the node's matrix must not be applied
        // again.
        return core::CMatrix4();
    }
    // Buffer 0's flag decides for the whole mesh: when it is clear, the bind shape is placed under
    // the node.
    if (!getBufferFlag(0))
        return affineProduct(absolute, getBindShapeMatrix());
    // Inverted once, after the last capture; a second inversion would give the captured matrix
    // back.
    if (m_state & ESS_INVERT_PENDING) {
        core::CMatrix4 inverse;
        if (m_freezeMatrix.getInverse(inverse))
            m_freezeMatrix = inverse;
        m_state &= ~ESS_INVERT_PENDING;
    }
    if (m_state & ESS_RUN)
        m_nodeMatrix = absolute;
    // Moves the frozen pose by what the node has moved since the capture: captured at x = 10 and
    // now at 13, it shifts by 3.
    return absolute * m_freezeMatrix;
}

void ISkinnedMesh::setTransform(video::IVideoDriver* driver, const core::CMatrix4& absolute,
                                const core::aabbox3df& worldBox)
{
    IMesh::setTransform(driver, getRenderTransformation(absolute), worldBox);
}

void ISkinnedMesh::onBufferDrawn(video::IVideoDriver* driver, std::uint32_t buffer)
{
    const bool active = (m_state & ESS_ACTIVE) != 0;
    // Restored afterwards as it was, not simply switched off: a skin whose
    // step was forced inactive keeps its enabled state.
    const bool enabled = (m_state & ESS_ENABLED) != 0;
    // Skinning counts as enabled while the streams are released, even for an inactive skin.
    if (!active)
        setSkinningEnabled(true);
    const boost::intrusive_ptr<scene::CMeshBuffer> drawn = getMeshBuffer(buffer);
    if (driver && drawn && drawn->VertexStreams) {
        const boost::intrusive_ptr<video::CMaterial> material = getMaterial(buffer);
        driver->releaseStreamBuffer(0, *drawn->VertexStreams, attributesDrawn(material.get()) & PositionAndNormal,
                                    nullptr);
    }
    // Cleared even when there was nothing to release. For buffer 0 this sends an inactive skin
    // back to the bind-shape path until the flag is set again.
    setBufferFlag(buffer, false);
    if (!active)
        setSkinningEnabled(enabled);
}

} // namespace collada
} // namespace zanith
