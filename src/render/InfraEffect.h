#pragma once

#include <cstdint>

#include "render/DecimatedEffect.h"

// The thermal view: the shared decimated stages, composed by "InfraStage3",
// whose technique switches to an inverted one while the manager's inverted
// flag is set; a new noise value every draw, and scan lines on a device with
// a second screen.
class InfraEffect : public DecimatedEffect
{
public:
    explicit InfraEffect(PostEffects* manager, bool usesDepth = false, bool usesDepthChain = false)
        : DecimatedEffect(manager, usesDepth, usesDepthChain)
    {
    }
    const char* const* GetStageNames() const override;
    void BindParameters(zanith::video::CMaterial& material, std::uint32_t stage) override;
    void LoadMaterials() override;

    // -2.0 to 1.9992 in steps of 0.0008, from the game's random source.
    static float DrawRandom();

    std::uint8_t GetNormalTechnique() const { return m_normalTechnique; }
    std::uint8_t GetInvertedTechnique() const { return m_invertedTechnique; }

    bool m_inverted = false;

private:
    std::uint8_t m_normalTechnique = 0;
    std::uint8_t m_invertedTechnique = 0;
};
