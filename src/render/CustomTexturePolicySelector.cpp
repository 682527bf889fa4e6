/*
 * Builds a single texture policy with its own memory budget and answers every query with it,
 * whatever the texture.
 */
#include "render/CustomTexturePolicySelector.h"

#include "zanith/video/texture/CTextureMemoryBudget.h"

CustomTexturePolicySelector::CustomTexturePolicySelector(zanith::video::CTextureManager* manager,
                                                         const Structs::PerformanceProfile* profile)
    : m_policy(new CustomTexturePolicy(new zanith::video::CTextureMemoryBudget(kBudgetBytes, manager), profile))
{
}

zanith::video::ITexturePolicy* CustomTexturePolicySelector::getTexturePolicy(
    const boost::intrusive_ptr<zanith::video::ITexture>&)
{
    // The caller gets a plain pointer and no ownership.
    return m_policy.get();
}
