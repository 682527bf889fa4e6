/*
 * Chooses the technique and sets the per-draw parameters of the thermal view. LoadMaterials has to
 * run before drawing: it looks up the composition stage's normal and inverted techniques for the
 * current quality. BindParameters then only picks one of the two by m_inverted, so a change of the
 * flag takes effect at the next bind.
 */
#include "render/InfraEffect.h"

#include "random/GameRandom.h"
#include "graphics/PostEffects.h"
#include "zanith/core/SSharedString.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"

namespace {

std::uint8_t FindTechnique(const zanith::video::CMaterialRenderer& renderer, const char* name)
{
    return renderer.getTechniqueID(zanith::core::SSharedString::acquire(name, false));
}

} // namespace

const char* const* InfraEffect::GetStageNames() const
{
    static const char* const names[] = {"DecimatedStage1", "DecimatedStage2", "InfraStage3"};
    return names;
}

void InfraEffect::LoadMaterials()
{
    DecimatedEffect::LoadMaterials();
    zanith::video::CMaterial* composition = m_stageMaterials[2].get();
    if (!composition)
        return;
    const zanith::video::CMaterialRenderer& renderer = *composition->getMaterialRenderer();
    std::uint8_t inverted;
    switch (Quality()) {
    case 1:
        inverted = FindTechnique(renderer, "Low_Inverted");
        break;
    case 2:
        inverted = FindTechnique(renderer, "VeryLow_Inverted");
        break;
    default:
        inverted = FindTechnique(renderer, "Inverted");
        // At this quality the inverted technique can go by either of two names; the second is
        // tried only when the first is not found.
        if (inverted == zanith::video::CMaterialRenderer::InvalidTechnique)
            inverted = FindTechnique(renderer, "Default_Inverted");
        break;
    }
    m_normalTechnique = composition->getBaseTechnique();
    // Without an inverted technique both members hold the base technique, and m_inverted then
    // changes nothing.
    m_invertedTechnique = inverted != zanith::video::CMaterialRenderer::InvalidTechnique ? inverted : m_normalTechnique;
}

float InfraEffect::DrawRandom()
{
    // A remainder of 2500 gives -2 + 2 = 0, the middle of the range.
    return -2.0f + static_cast<float>(GameRandom::Next() % 5000) * 0.0008f;
}

void InfraEffect::BindParameters(zanith::video::CMaterial& material, std::uint32_t stage)
{
    DecimatedEffect::BindParameters(material, stage);
    if (stage == 2)
        material.setTechnique(m_inverted ? m_invertedTechnique : m_normalTechnique);
    // Drawn at every bind, so the stages of one frame get separate values and each takes a number
    // from the game's random source.
    SetFloat(material, "random", DrawRandom());
    const zanith::video::IVideoDriver* driver = Driver();
    const bool secondScreen =
        driver && (driver->getSecondaryScreenWidth() != 0 || driver->getSecondaryScreenHeight() != 0);
    SetFloat(material, "infraLinesFactor", secondScreen ? 1.0f : 0.0f);
}
