/*
 * Adds a third stage name to the decimated effect and binds the lens-dirt texture after the base
 * parameters, or null without a manager.
 */
#include "render/SelectiveBlurEffect.h"

#include "graphics/PostEffects.h"

const char* const* SelectiveBlurEffect::GetStageNames() const
{
    static const char* const names[] = {"DecimatedStage1", "DecimatedStage2", "SelectiveBlurStage3"};
    return names;
}

void SelectiveBlurEffect::BindParameters(zanith::video::CMaterial& material, std::uint32_t stage)
{
    DecimatedEffect::BindParameters(material, stage);
    SetTexture(material, "LensDirtSampler", m_manager ? m_manager->m_lensDirtTexture : nullptr);
}
