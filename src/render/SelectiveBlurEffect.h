#pragma once

#include "render/DecimatedEffect.h"

// The selective blur: the shared decimated stages, composed by
// "SelectiveBlurStage3" with the manager's lens-dirt texture.
class SelectiveBlurEffect : public DecimatedEffect
{
public:
    explicit SelectiveBlurEffect(PostEffects* manager, bool usesDepth = false, bool usesDepthChain = false)
        : DecimatedEffect(manager, usesDepth, usesDepthChain)
    {
    }
    const char* const* GetStageNames() const override;
    void BindParameters(zanith::video::CMaterial& material, std::uint32_t stage) override;
};
