#pragma once

#include "render/DecimatedEffect.h"

// The nuclear flash: the shared decimated stages, composed by "NukeStage3"
// with the effect factor the manager sets.
class NukeEffect : public DecimatedEffect
{
public:
    explicit NukeEffect(PostEffects* manager, bool usesDepth = false, bool usesDepthChain = false)
        : DecimatedEffect(manager, usesDepth, usesDepthChain)
    {
    }
    const char* const* GetStageNames() const override;
    void BindParameters(zanith::video::CMaterial& material, std::uint32_t stage) override;

    float m_effectFactor = 0.0f;
};
