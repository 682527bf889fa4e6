/*
 * Hands out three stage names from a static array, so the returned pointer stays valid.
 */
#include "render/BloomEffect.h"

const char* const* BloomEffect::GetStageNames() const
{
    static const char* const names[] = {"BloomStage1", "BloomStage2", "BloomStage3"};
    return names;
}
