/*
 * Skins on the graphics side by handing joint matrices to the material instead of rewriting
 * vertices. A shader technique is first checked for the inputs this needs, the output buffer is
 * then prepared once, and each drawing call computes the matrices and stores them in the material.
 * The parameter ids found for a material renderer are kept between draws. The joint state is
 * shared with the skin technique base and must be current when matrices are computed.
 */
#include "zanith/collada/animation/CHardwareMatrixSkinTechnique.h"

#include "zanith/collada/animation/SSkinRecord.h"
#include "zanith/collada/animation/SkinVertices.h"
#include "zanith/core/vector4d.h"
#include "zanith/res/CRuntimeSlots.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/shader/IShader.h"
#include "zanith/video/material/SShaderParameterDef.h"

#include <algorithm>

namespace zanith {
namespace collada {
namespace detail {

namespace {

constexpr std::uint32_t SkinStreamMask = (1u << video::EVA_SKIN_WEIGHTS) | (1u << video::EVA_SKIN_INDICES);

// The blend data is no longer changed once the shader reads it, so its buffer is marked static. A
// missing skin, state or buffer is passed over.
void makeBlendDataStatic(const SSkinRecord* skin, const SSkinState* state)
{
    if (!skin || !state)
        return;
    if (const boost::intrusive_ptr<video::IBuffer> blend = ISkinTechnique::getBlendDataBuffer(*skin, state->Slots))
        blend->setUsage(video::EBU_STATIC);
}

} // namespace

bool CHardwareMatrixSkinTechnique::supportsTechnique(const video::STechnique* technique,
                                                     std::int32_t jointCount) const
{
    if (!technique || !technique->PassCount || !technique->Passes || jointCount < 0)
        return false;
    if (jointCount > MaxJoints || (m_skin && m_skin->getInfluenceCount() > MaxInfluences))
        return false;
    // The attribute masks of all passes are united, so one pass may read the weights and another
    // the indices.
    std::uint32_t mask = 0;
    for (std::uint8_t p = 0; p < technique->PassCount; ++p)
        if (const video::IShader* shader = technique->Passes[p].Shader.get())
            mask |= shader->getVertexAttributeMask();
    if ((mask & SkinStreamMask) != SkinStreamMask)
        return false;
    // The matrix array is looked for in the first pass only, and that pass must have a shader.
    const video::IShader* shader = technique->Passes[0].Shader.get();
    if (!shader)
        return false;
    // The first stage that has the parameter decides, even when its array is too small: 40 joints
    // against 32 elements is refused without trying the next stage.
    for (std::uint32_t stage = 0; stage < 2; ++stage) {
        const std::uint16_t k = shader->getParameterIDByType(BoneMatricesSemantic, stage);
        if (k != 0xFFFF && k < shader->getParameterCount(stage))
            return jointCount <= shader->getParameters(stage)[k].ArraySize;
    }
    return false;
}

// Unlike supportsTechnique, a positive answer here also changes the blend buffer's usage.
bool CHardwareMatrixSkinTechnique::supports(const video::STechnique* technique, std::int32_t jointCount)
{
    const bool supported = supportsTechnique(technique, jointCount);
    if (supported)
        makeBlendDataStatic(m_skin, m_state);
    return supported;
}

bool CHardwareMatrixSkinTechnique::prepare(SBufferEntry& entry, scene::CMeshBuffer* source,
                                           video::IVideoDriver* driver, bool,
                                           const CColladaFactory::SSkinnedBufferConfig&, std::uint32_t)
{
    if (!m_skin)
        return false;
    prepareOutputBuffer(source, entry, *m_skin, driver);
    makeBlendDataStatic(m_skin, m_state);
    return false;
}

std::uint32_t CHardwareMatrixSkinTechnique::process(std::uint32_t mode, std::uint32_t index, video::IVideoDriver*,
                                                    SBufferEntry& entry, scene::CMeshBuffer* source)
{
    if (mode == 1)
        update(index, entry, source);
    return 16;
}

void CHardwareMatrixSkinTechnique::update(std::uint32_t index, SBufferEntry& entry, scene::CMeshBuffer* source)
{
    // A reference of its own keeps the material alive for the whole update.
    const boost::intrusive_ptr<video::CMaterial> material = entry.Material;
    update(index, entry, source, material.get());
}

void CHardwareMatrixSkinTechnique::update(std::uint32_t, SBufferEntry& entry, scene::CMeshBuffer*,
                                          video::CMaterial* material)
{
    bindJoints();
    if (!material || !material->getMaterialRenderer() || !m_skin)
        return;
    const video::CMaterialRenderer& renderer = *material->getMaterialRenderer();
    // The lookup by semantic is done once per renderer id; a missing parameter is cached as 0xFFFF
    // too, so it is not searched for again.
    auto cached = m_parameters.find(renderer.getID());
    if (cached == m_parameters.end()) {
        const std::uint16_t boneParameter = renderer.getParameterIDBySemantic(BoneMatricesSemantic, 0);
        const std::uint16_t maskParameter = renderer.getParameterIDBySemantic(WeightMaskSemantic, 0);
        cached = m_parameters.emplace(renderer.getID(), std::make_pair(boneParameter, maskParameter)).first;
    }
    const std::uint16_t bones = cached->second.first;
    const std::uint16_t weightMask = cached->second.second;

    if (bones != 0xFFFF && m_state) {
        // The smaller of the two counts keeps the index valid in both the joint list and the
        // skin's inverse bind matrices.
        const std::uint32_t joints =
            std::min<std::uint32_t>(static_cast<std::uint32_t>(m_state->Joints.size()), m_skin->getJointCount());
        core::CMatrix4 skinning;
        for (std::uint32_t u = 0; u < joints; ++u) {
            computeSkinningMatrix(m_state->Joints[u], m_skin->getInverseBindMatrix(u), skinning);
            // JointOffset places this buffer's joints in an array shared with others: with offset
            // 20, joint 3 goes to element 23.
            material->setParameter(bones, u + entry.JointOffset, skinning);
        }
    }
    if (weightMask != 0xFFFF) {
        // An influence count of 255 means that none was set for the entry and the skin's own
        // applies. Two influences give the mask (1, 1, 0, 0).
        std::uint32_t n = entry.InfluenceCount == 255 ? m_skin->getInfluenceCount() : entry.InfluenceCount;
        n = std::min(n, MaxInfluences);
        const core::vector4df mask(n > 0 ? 1.f : 0.f, n > 1 ? 1.f : 0.f, n > 2 ? 1.f : 0.f, n > 3 ? 1.f : 0.f);
        material->setParameter(weightMask, 0u, mask);
    }
}

} // namespace detail
} // namespace collada
} // namespace zanith
