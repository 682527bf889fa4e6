/*
 * Sets up a selector around a default policy with a new memory budget; the constructor without a
 * budget size delegates to the other one with DefaultBudget.
 */
#include "zanith/video/CDefaultTexturePolicySelector.h"

#include "zanith/video/CDefaultTexturePolicy.h"
#include "zanith/video/CTextureMemoryBudget.h"

namespace zanith {
namespace video {

CDefaultTexturePolicySelector::CDefaultTexturePolicySelector(CTextureManager* manager)
    : CDefaultTexturePolicySelector(DefaultBudget, manager)
{
}

CDefaultTexturePolicySelector::CDefaultTexturePolicySelector(std::uint32_t budget, CTextureManager* manager)
    : CSimpleTexturePolicySelector(new CDefaultTexturePolicy(new CTextureMemoryBudget(budget, manager)))
{
}

} // namespace video
} // namespace zanith
