#pragma once

#include "render/DecimatedEffect.h"

// The bloom: the decimated stages of "BloomStage1" to "BloomStage3" with the
// base parameters only.
class BloomEffect : public DecimatedEffect
{
public:
    explicit BloomEffect(PostEffects* manager, bool usesDepth = false, bool usesDepthChain = false)
        : DecimatedEffect(manager, usesDepth, usesDepthChain)
    {
    }
    const char* const* GetStageNames() const override;
};
