/*
 * Returns one shared policy for whatever texture is asked about, as a bare pointer that the
 * selector's own reference keeps alive.
 */
#include "zanith/video/texture/CSimpleTexturePolicySelector.h"

namespace zanith {
namespace video {

CSimpleTexturePolicySelector::CSimpleTexturePolicySelector(const boost::intrusive_ptr<ITexturePolicy>& policy)
    : m_policy(policy)
{
}

ITexturePolicy* CSimpleTexturePolicySelector::getTexturePolicy(const boost::intrusive_ptr<ITexture>&)
{
    return m_policy.get();
}

} // namespace video
} // namespace zanith
