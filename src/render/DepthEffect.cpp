/*
 * Names the shader stages of the depth effect and adds one parameter, depthInfo, to those the
 * decimated base class binds.
 */
#include "render/DepthEffect.h"

#include "graphics/PostEffects.h"

const char* const* DepthEffect::GetStageNames() const
{
    static const char* const names[] = {"DepthStage1", "DepthStage2", "DepthStage3"};
    return names;
}

const char* const* DepthEffect::GetDepthStageNames() const
{
    static const char* const names[] = {"DepthStageDepth1", "DepthStageDepth2"};
    return names;
}

void DepthEffect::BindParameters(zanith::video::CMaterial& material, std::uint32_t stage)
{
    DecimatedEffect::BindParameters(material, stage);
    const float a = m_manager ? m_manager->m_depthValues[0] : 0.0f;
    const float b = m_manager ? m_manager->m_depthValues[1] : 0.0f;
    // The third component is the first depth value divided by 16777215; without a manager all
    // three are 0.
    SetFloat3(material, "depthInfo", a, b, a / kDepthRange);
}
