/*
 * Answers the texture loading questions with constants, whatever the texture, and forwards the
 * calls about resident textures to the budget. The budget is used without a check, so it must not
 * be null.
 */
#include "zanith/video/texture/CDefaultTexturePolicy.h"

#include "zanith/video/texture/CTextureMemoryBudget.h"
#include "zanith/video/texture/ITexture.h"

namespace zanith {
namespace video {

CDefaultTexturePolicy::CDefaultTexturePolicy(CTextureMemoryBudget* budget) : m_budget(budget) {}

// The budget has to come from new, and a pointer obtained through getBudget ends with the policy.
CDefaultTexturePolicy::~CDefaultTexturePolicy() { delete m_budget; }

std::uint32_t CDefaultTexturePolicy::getSkippedLevelCount(const boost::intrusive_ptr<ITexture>&) { return 0; }
bool CDefaultTexturePolicy::isMipmappingDisabled(const boost::intrusive_ptr<ITexture>&) { return false; }
bool CDefaultTexturePolicy::isReducedOnly(const boost::intrusive_ptr<ITexture>&) { return false; }
bool CDefaultTexturePolicy::isLoadedInBackgroundAtOnce(const boost::intrusive_ptr<ITexture>&) { return false; }
bool CDefaultTexturePolicy::isStreamingAllowed(const boost::intrusive_ptr<ITexture>&) { return true; }
std::uint32_t CDefaultTexturePolicy::getReducedLevelCount(const boost::intrusive_ptr<ITexture>&) { return 2; }

boost::intrusive_ptr<ITexture> CDefaultTexturePolicy::getReducedTexture(const boost::intrusive_ptr<ITexture>&)
{
    // Null is the normal answer here, so callers have to expect it.
    return nullptr;
}

bool CDefaultTexturePolicy::addResidentTexture(ITexture* texture) { return m_budget->add(texture); }
bool CDefaultTexturePolicy::removeResidentTexture(ITexture* texture) { return m_budget->remove(texture); }
// The stamp is ignored; the budget is told only which texture was touched.
void CDefaultTexturePolicy::touchTexture(ITexture* texture, std::uint32_t) { m_budget->touch(texture); }
bool CDefaultTexturePolicy::makeRoom(std::uint32_t bytes) { return m_budget->makeRoom(bytes); }

} // namespace video
} // namespace zanith
