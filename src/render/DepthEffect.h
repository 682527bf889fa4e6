#pragma once

#include "render/DecimatedEffect.h"

// The depth effect: its own stages over the scene colour and depth, with the
// depth chain's two stages, and the manager's two depth values as
// "depthInfo".
class DepthEffect : public DecimatedEffect
{
public:
    explicit DepthEffect(PostEffects* manager, bool usesDepth = true, bool usesDepthChain = true)
        : DecimatedEffect(manager, usesDepth, usesDepthChain)
    {
    }
    const char* const* GetStageNames() const override;
    const char* const* GetDepthStageNames() const override;
    void BindParameters(zanith::video::CMaterial& material, std::uint32_t stage) override;

    // The largest value a 24-bit depth buffer holds.
    static constexpr float kDepthRange = 16777215.0f;
};
