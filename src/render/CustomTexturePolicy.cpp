/*
 * Decides how much of a texture is loaded from its level count and one profile flag, read anew at
 * each call.
 */
#include "render/CustomTexturePolicy.h"

#include "records/PerformanceProfile.h"
#include "zanith/video/texture/ITexture.h"

CustomTexturePolicy::CustomTexturePolicy(zanith::video::CTextureMemoryBudget* budget,
                                         const Structs::PerformanceProfile* profile)
    : CDefaultTexturePolicy(budget), m_profile(profile)
{
}

bool CustomTexturePolicy::isReducedOnly(const boost::intrusive_ptr<zanith::video::ITexture>& texture)
{
    // Without a profile the flag counts as clear.
    if (m_profile && m_profile->Flag(kTextureMipFlag))
        return false;
    return texture && texture->getLevelCount() > 1;
}

bool CustomTexturePolicy::isStreamingAllowed(const boost::intrusive_ptr<zanith::video::ITexture>&)
{
    return false;
}

std::uint32_t CustomTexturePolicy::getReducedLevelCount(const boost::intrusive_ptr<zanith::video::ITexture>& texture)
{
    const std::uint32_t levels = texture ? texture->getLevelCount() : 0;
    // Ten levels give 9; the test keeps 0 from wrapping round in the unsigned subtraction.
    return levels > 0 ? levels - 1 : 0;
}
