/*
 * Declares a selector that holds a single policy and ignores the texture it is asked about.
 */
#pragma once

#include "zanith/video/texture/ITexturePolicy.h"
#include "zanith/video/texture/ITexturePolicySelector.h"

namespace zanith {
namespace video {

// Gives every texture the same policy.
class CSimpleTexturePolicySelector : public ITexturePolicySelector
{
public:
    explicit CSimpleTexturePolicySelector(const boost::intrusive_ptr<ITexturePolicy>& policy);
    ITexturePolicy* getTexturePolicy(const boost::intrusive_ptr<ITexture>& texture) override;

private:
    // Keeps the policy alive for the pointers that getTexturePolicy hands out.
    boost::intrusive_ptr<ITexturePolicy> m_policy;
};

} // namespace video
} // namespace zanith
