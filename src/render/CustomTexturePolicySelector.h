#pragma once

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "render/CustomTexturePolicy.h"
#include "zanith/video/texture/ITexturePolicySelector.h"

namespace zanith::video {
class CTextureManager;
}

// The selector the application installs in the texture manager: the one
// CustomTexturePolicy for every texture, over a video-memory budget of its own.
class CustomTexturePolicySelector : public zanith::video::ITexturePolicySelector
{
public:
    static constexpr std::uint32_t kBudgetBytes = 0x4000000;

    CustomTexturePolicySelector(zanith::video::CTextureManager* manager, const Structs::PerformanceProfile* profile);

    zanith::video::ITexturePolicy* getTexturePolicy(const boost::intrusive_ptr<zanith::video::ITexture>& texture) override;

    CustomTexturePolicy* GetPolicy() const { return m_policy.get(); }

private:
    boost::intrusive_ptr<CustomTexturePolicy> m_policy;
};
