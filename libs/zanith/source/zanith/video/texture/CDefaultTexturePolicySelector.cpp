/*
 * Builds the chain of selector, policy and budget in the constructor, the short form delegating
 * with DefaultBudget.
 */
#include "zanith/video/texture/CDefaultTexturePolicySelector.h"

#include "zanith/video/texture/CDefaultTexturePolicy.h"
#include "zanith/video/texture/CTextureMemoryBudget.h"

namespace zanith {
namespace video {

CDefaultTexturePolicySelector::CDefaultTexturePolicySelector(CTextureManager* manager)
    : CDefaultTexturePolicySelector(DefaultBudget, manager)
{
}

// The policy owns the budget, and the base class holds the policy by reference count.
CDefaultTexturePolicySelector::CDefaultTexturePolicySelector(std::uint32_t budget, CTextureManager* manager)
    : CSimpleTexturePolicySelector(new CDefaultTexturePolicy(new CTextureMemoryBudget(budget, manager)))
{
}

} // namespace video
} // namespace zanith
