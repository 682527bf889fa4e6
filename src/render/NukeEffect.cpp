/*
 * Adds a third stage name to the decimated effect and sets effectFactor after the base binding,
 * whatever the stage.
 */
#include "render/NukeEffect.h"

const char* const* NukeEffect::GetStageNames() const
{
    static const char* const names[] = {"DecimatedStage1", "DecimatedStage2", "NukeStage3"};
    return names;
}

void NukeEffect::BindParameters(zanith::video::CMaterial& material, std::uint32_t stage)
{
    DecimatedEffect::BindParameters(material, stage);
    SetFloat(material, "effectFactor", m_effectFactor);
}
